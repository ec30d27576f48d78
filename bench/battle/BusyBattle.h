#pragma once
// The real battle scene on a shipped level in a busy wave: a given number of
// towers of the kinds that fire (on the level's slots, then on extra places next
// to the roads) and a given number of creeps on the field, kept there with
// health they cannot lose and a base that cannot fall.
#include <string>
#include <vector>

#include "engine/base/Types.h"

class GameGS;
class GameBoard;

namespace bench {

struct BusyBattleSetup {
    int level = 0;
    size_t towers = 40;
    size_t creeps = 200;
};

class BusyBattle {
public:
    // Needs an installed engine with the design resolution set and the game's
    // sheets registered. Runs the scene, loads the level, builds the towers and
    // walks the creeps in (frames of 1/45 s, the screen not drawn).
    explicit BusyBattle(const BusyBattleSetup& setup);

    // Sends new creeps in for those that reached the base.
    void topUp();

    GameGS* scene() const { return m_scene; }
    GameBoard* board() const { return m_board; }
    size_t slotTowers() const { return m_slotTowers; }
    const std::vector<eng::Point>& extraPlaces() const { return m_extraPlaces; }
    const std::vector<std::string>& creepKinds() const { return m_creepKinds; }

private:
    void buildTowers();
    void sendCreep();
    std::vector<eng::Point> choosePlaces(size_t count, const std::vector<eng::Point>& taken) const;

    BusyBattleSetup m_setup;
    GameGS* m_scene = nullptr;
    GameBoard* m_board = nullptr;
    size_t m_slotTowers = 0;
    size_t m_sent = 0;
    std::vector<eng::Point> m_extraPlaces;
    std::vector<std::string> m_creepKinds;
};

}  // namespace bench
