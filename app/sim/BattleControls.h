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
    // The slot the screen has selected (its build panel is open for it), -1 for none.
    int getSelectedSlot() const;
    bool isSlotSelected(size_t slot) const { return getSelectedSlot() == static_cast<int>(slot); }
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
    // The catalogue's kinds in its order (the build panel's).
    const std::vector<std::string>& getCatalogue() const { return m_catalogue; }
    // Why the kind cannot be built now (the level or the tutorial withholds it); empty when it can.
    std::string whyKindUnavailable(const std::string& id) const;
    // Known to the catalogue and the class registry.
    static bool isKnownKind(const std::string& id);
    // What the next level of the tower costs, the price its ring shows.
    static unsigned getUpgradeCost(const mlTower& tower);
    // A refusal that time may lift: the money does not cover it yet, or the
    // tutorial withholds the kind or has not shown the hint yet.
    static bool isPassingRefusal(const std::string& reason);

    // Each returns an empty text when done, else the reason it was not. Build,
    // upgrade and sell tap what they need in the one frame; a slot or a ring a
    // select left open is not tapped again, and its button counts as the screen
    // shows it (greyed or not at its last refresh, once a frame).
    std::string build(size_t slot, const std::string& id);
    std::string upgrade(size_t slot);
    std::string sell(size_t slot);
    std::string setFast(bool on);

    // The other taps a player makes, each refused where the game would not take it.
    // slot, towerSlot: -1 for none.
    std::string select(int slot, int towerSlot);
    std::string closeRing();
    std::string tapUnavailable(const std::string& id);
    std::string upgradeRefused(size_t slot);
    std::string askSell(size_t slot);
    std::string showInfo(const std::string& id);
    std::string closeInfo();
    // The HUD's pause (or settings) button, a real tap delivered with the next frame.
    std::string pause(bool settings);
    // The pause screen's Resume, a real tap delivered with the next frame.
    std::string resume();
    // The pause screen's switches, real taps delivered with the next frame.
    std::string setSound(bool on);
    std::string setMusic(bool on);
    std::string closeHint(const std::string& event);

    // The pause screen stands over the battle, or is about to.
    bool isPaused() const;
    // Called after each frame the battle stepped.
    void noteFrame();
    // While on, the controls act inside a frame's input step (see SimRunner).
    void setInInputStep(bool on) { m_inInputStep = on; }
    // The kind's buy button on the panel is greyed: money short, withdrawn, or no slot chosen.
    bool isBuyButtonGreyed(const std::string& id) const;
    // Where the kind's buy button stands on the screen; false when the panel has none.
    bool getBuyButtonPoint(const std::string& id, eng::Point& point) const;

private:
    std::string describeTower(size_t slot, const mlTower* tower) const;
    bool isExcluded(const std::string& id) const;
    // Why the build panel's button for the kind takes no tap now (paused, or the
    // panel shows none); empty when it does.
    std::string whyNoPanelButton(const std::string& id) const;
    // The ring stands open and enabled on this tower.
    bool isRingOpenOn(const mlTower* tower) const;
    // The tap on a tower that opens its ring, unless it stands open on it already.
    void openRing(mlTower* tower);
    void tapAt(const eng::Point& point);
    std::string tapSwitch(bool sound, bool on);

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
    bool m_pauseAsked = false;
    bool m_inInputStep = false;  // a pause tap queued, its screen not yet up
    mutable std::vector<std::string> m_seenExcluded;
    mutable std::vector<std::string> m_buildable;
    mutable bool m_buildableKnown = false;
    mutable unsigned m_buildableRevision = 0;
};

}  // namespace sim
