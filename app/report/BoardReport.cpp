#include "app/report/BoardReport.h"

#include "consts.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "support/ScoreCounter.h"

namespace sim {

void collectBoardReport(const GameBoard& board, SimReport& r) {
    const BattleResults& statistics = board.getStatistics();
    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    bool finished = board.getGameFinished();
    r.healthTotal = statistics.healthTotal;
    r.healthLeft = finished ? statistics.healthLeft : score.getMoney(kMoneyHealth);
    r.result = !finished ? "timeout" : statistics.healthLeft > 0 ? "victory" : "defeat";
    r.stars = finished ? statistics.stars : 0;
    r.moneyEarned = statistics.moneyEarned;
    r.moneySpent = statistics.moneySpent;
    r.moneyLeft = score.getMoney(kMoneyBattle);
    r.crystalsFound = statistics.crystals;
    r.damageByTower = board.getDamageByName();
    r.damageOverTimeByTower = board.getExtendedDamageByName();
    r.bestTower = statistics.bestTower;
    if (!finished) {
        // The same rule as the end of the game: the most damage, ties to the name sorting last.
        float most = 0;
        for (const auto& [name, damage] : r.damageByTower) {
            if (r.bestTower.empty() || damage >= most) {
                r.bestTower = name;
                most = damage;
            }
        }
    }
    r.wavesStarted = board.getWavesStarted();

    // Every creep is on the field or on the removed list; each one that reached
    // the base cost exactly one health.
    unsigned removed = 0;
    r.creepsByKind.clear();
    for (mlCreep* creep : board.getCreeps()) {
        ++r.creepsByKind[creep->getName()];
    }
    for (mlObject* object : board.getRemovedObjects()) {
        if (board.isCreep(object)) {
            ++removed;
            ++r.creepsByKind[object->getName()];
        }
    }
    r.creepsCreated = static_cast<unsigned>(board.getCreeps().size()) + removed;
    int escaped = r.healthTotal - score.getMoney(kMoneyHealth);
    r.creepsEscaped = escaped > 0 ? static_cast<unsigned>(escaped) : 0;
    r.creepsKilled = removed > r.creepsEscaped ? removed - r.creepsEscaped : 0;
}

}  // namespace sim
