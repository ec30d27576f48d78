// The wave scheduler's events: the preview of the next wave and the hold
// between waves.
#include "game/gameboard.h"
#include "game/gameboardparts.h"

#include "consts.h"
#include "game/BattleView.h"

// Turns the wave scheduler's events into route markers, wave icons and the hold between waves.
// onPredelayWave shows the preview and onStartWave takes its icons away. When waves finish, the
// creeps still on the field decide whether to go on or wait, and removeCreep completes the waiting
// case.
static bool routeShownForWave(const TripleRoute& route, const WaveInfo& wave) {
    return wave.type == RouteType::mix || route.type == wave.type;
}

void GameBoard::onPredelayWave(const WaveInfo& wave) {
    BattleView* scene = BattleView::current();
    if (!scene) {
        return;
    }
    for (const TripleRoute& route : m_creepsRoutes) {
        if (routeShownForWave(route, wave)) {
            scene->createRoutesMarkers(route.main, route.type);
        }
    }
    for (const TripleRoute& route : m_creepsRoutes) {
        if (!routeShownForWave(route, wave)) {
            continue;
        }
        std::vector<std::string> ids;
        for (size_t i = 0; i < wave.creeps.size(); ++i) {
            unsigned index = wave.routeIndices[i];
            // Index 0 and -1 (4294967295 as unsigned) count for the preview: with indices 0, 1, -1
            // the second creep is skipped.
            if (index != static_cast<unsigned>(-1) && index != 0) {
                continue;
            }
            // Each id is listed once, in order of first appearance.
            if (std::find(ids.begin(), ids.end(), wave.creeps[i]) == ids.end()) {
                ids.push_back(wave.creeps[i]);
            }
        }
        if (!ids.empty()) {
            scene->createIconForWave(route.main, route.type, ids);
        }
    }
}

void GameBoard::onStartWave(const WaveInfo& wave) {
    ++m_wavesStarted;
    if (!wave.creeps.empty() && wave.creeps.front() == kIdRotorplane1) {
        dispatchEvent("waverotorplanes");
    }
    if (BattleView* scene = BattleView::current()) {
        scene->removeIconsForWave();
    }
}

void GameBoard::onFinishWave() {
    // The next wave waits until the field is clear; removeCreep resumes it.
    if (!m_creeps.empty()) {
        waves().pause();
    }
}

void GameBoard::onFinishWaves() {
    m_wavesFinished = true;
    // With creeps left, removeCreep ends the game when the last one goes.
    if (m_creeps.empty()) {
        onFinishGame();
    }
}
