// The damage statistics and the end of the level: stars, stored progress and
// the results window.
#include "game/gameboard.h"
#include "game/gameboardparts.h"

#include "game/BattleView.h"
#include "game/bullet.h"
#include "game/outcry.h"
#include "support/UserData.h"

void GameBoard::onDamage(mlObject*, mlObject* source, float damage) {
    if (source && !source->getName().empty()) {
        m_damageByName[source->getName()] += damage;
    }
}

void GameBoard::onExtendedDamage(mlObject*, const std::string& source, float damage) {
    if (!source.empty()) {
        m_extendedDamageByName[source] += damage;
    }
}

void GameBoard::onFinishGame() {
    std::vector<std::pair<std::string, float>> damage(m_damageByName.begin(), m_damageByName.end());
    std::stable_sort(damage.begin(), damage.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    if (m_gameFinished) {
        return;
    }
    m_gameFinished = true;

    int healthLeft = score().getMoney(kMoneyHealth);
    m_statistics.healthLeft = healthLeft;
    if (!damage.empty()) {
        m_statistics.bestTower = damage.back().first;
    }
    int stars = 0;
    if (m_star1 <= healthLeft) {
        stars = 1;
    }
    if (m_star2 <= healthLeft) {
        stars = 2;
    }
    if (m_star3 <= healthLeft) {
        stars = 3;
    }
    m_statistics.stars = stars;

    // The battle is over: no more shouts, and a hint the player never answered
    // goes without moving the script on, so nothing new opens over the card.
    mlSinglton<OutcryTimer>::shared().stop();
    dropCurrentEvent();
    if (healthLeft < 1) {
        dispatchEvent("failedgame");
    } else {
        UserData::level_complite(static_cast<unsigned>(m_currentLevelIndex));
        UserData::level_setScoresByIndex(m_currentLevelIndex, stars);
        dispatchEvent("finishgame");
    }
    if (BattleView* scene = BattleView::current()) {
        scene->openStatisticWindow(&m_statistics);
    }
}
