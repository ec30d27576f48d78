#include "game/outcry.h"

#include "engine/scene/Engine.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "scenes/GameGS.h"
#include "support/Assert.h"
#include "support/support.h"

static const char* const kOutcryKey = "OutcryTimer::tick";

OutcryTimer::~OutcryTimer() {
    // The scheduler does not retain its targets; it is gone by now at process exit.
}

void OutcryTimer::set(float left, float right) {
    m_left = left;
    m_right = right;
    ML_ASSERT(m_left <= m_right);
}

void OutcryTimer::start() {
    float interval = m_left + mlRandomFloat() * (m_right - m_left);
    eng::Engine::shared().getScheduler().schedule([this](float dt) { tick(dt); }, this, interval, kOutcryKey);
}

void OutcryTimer::stop() {
    eng::Engine::shared().getScheduler().unschedule(kOutcryKey, this);
}

void OutcryTimer::tick(float) {
    GameGS* scene = GameGS::getInstance();
    if (!scene) {
        stop();
        return;
    }
    GameBoard* board = scene->getGameBoard();
    long a = mlRandom();
    mlObject* unit = nullptr;
    if (a % 2 == 0 && !board->getCreeps().empty()) {
        unit = board->getCreeps()[static_cast<size_t>(mlRandom()) % board->getCreeps().size()];
    } else if (a % 2 == 1 && !board->getTowers().empty()) {
        unit = board->getTowers()[static_cast<size_t>(mlRandom()) % board->getTowers().size()];
    }
    // The speech cloud over the unit comes with the localised shout texts.
    (void)unit;
    stop();
    start();
}
