#pragma once
// The simulated player's hands and eyes on a running battle. Every action goes
// through the same board calls as the build panel and the tower ring: a tap on
// the slot selects it, then createTower, upgradeTower or removeTower. What the
// controls show is what a player sees: money, slots, towers, routes, creeps.
#include <string>
#include <vector>

#include "engine/base/Types.h"

class GameGS;
class GameBoard;
class mlTower;

namespace sim {

class BattleControls {
public:
    // What stands on one slot, as a player sees it.
    struct SlotView {
        mlTower* tower = nullptr;  // the first tower of the board's list on the slot
        bool free = false;         // a free tower place stands on the slot
    };

    // slots: the level file's tower slots in file order.
    BattleControls(GameGS* scene, std::vector<eng::Point> slots);

    size_t getSlotCount() const { return m_slots.size(); }
    const eng::Point& getSlotPosition(size_t slot) const { return m_slots[slot]; }
    // A free tower place stands on the slot.
    bool isSlotFree(size_t slot) const;
    mlTower* getTowerOnSlot(size_t slot) const;
    // Every slot at once, in slot order. The answer is worked out again only when
    // the board's towers or the scene's tower places differ from the last look
    // (another unit, or one that stands elsewhere), so asking every frame is cheap.
    const std::vector<SlotView>& getSlotViews() const;
    // Changes whenever getSlotViews worked its answer out again.
    unsigned getSlotViewsRevision() const { return m_slotViewsRevision; }
    int getMoney() const;
    GameBoard* getBoard() const;

    // Tower kinds the build panel offers on this level and that can fight, in
    // catalogue order; the list is kept while the level's excluded kinds stay as
    // they are.
    const std::vector<std::string>& buildableKinds() const;
    // Changes whenever buildableKinds made its list again.
    unsigned getBuildableRevision() const { return m_buildableRevision; }
    // Why the kind cannot be built on this level at all; empty when it can.
    std::string whyKindUnavailable(const std::string& id) const;
    // Known to the catalogue and the class registry.
    static bool isKnownKind(const std::string& id);

    // Each returns an empty text when done, else the reason it was not.
    std::string build(size_t slot, const std::string& id);
    std::string upgrade(size_t slot);
    std::string sell(size_t slot);
    void setFast(bool on);

private:
    std::string describeTower(size_t slot, const mlTower* tower) const;

    GameGS* m_scene;
    std::vector<eng::Point> m_slots;
    std::vector<std::string> m_catalogue;

    // The last look at the slots: which unit stood where.
    struct Seen {
        const void* unit;
        eng::Point position;
    };
    mutable std::vector<Seen> m_seenTowers;
    mutable std::vector<Seen> m_seenPlaces;
    mutable std::vector<SlotView> m_slotViews;
    mutable bool m_slotViewsKnown = false;
    mutable unsigned m_slotViewsRevision = 0;
    mutable std::vector<std::string> m_seenExcluded;
    mutable std::vector<std::string> m_buildable;
    mutable bool m_buildableKnown = false;
    mutable unsigned m_buildableRevision = 0;
};

}  // namespace sim
