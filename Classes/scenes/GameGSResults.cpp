// The end of a battle on the screen: the results window, and leaving or
// restarting the level from it.

#include "scenes/GameGS.h"
#include "scenes/SceneChange.h"

#include <functional>

#include "engine/actions/ActionInstant.h"
#include "resources.h"
#include "scenes/GameGSShared.h"
#include "scenes/Map2.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"

using namespace battlescreen;

static std::function<void(int)> s_restartHandler;

void GameGS::setRestartHandler(std::function<void(int)> handler) {
    s_restartHandler = std::move(handler);
}

// ---------------------------------------------------------------------------
// End of the level

void GameGS::openStatisticWindow(StatisticsWindow::InitParams* params) {
    // Once per battle; after clear() there is no interface to open it in.
    if (m_statisticWindow || !m_interfaceNode) {
        return;
    }
    unscheduleUpdate();
    setTouchEnabled(false);
    menuFastModeEnabled(false);
    // The card locks the battle: only its own buttons act. The build panel and
    // the tower ring are menus of their own and would still take taps.
    lockInterface(true);
    if (m_menuInfoTower) {
        m_menuInfoTower->disappearance();
    }
    ML_ASSERT_MODULE(kModule, m_statisticWindow == nullptr);
    ML_ASSERT_MODULE(kModule, params != nullptr);
    params->frame.size = eng::Size(kDesignWidth * DesignScale, kDesignHeight * DesignScale);
    m_statisticWindow = StatisticsWindow::create(params, this, 2.0f);
    if (!m_statisticWindow) {
        return;
    }
    m_statisticWindow->setPosition(eng::Point(512.f, 384.f) * DesignScale);
    m_interfaceNode->addChild(m_statisticWindow, kZOrderStatistics);
    // Close and Restart leave the battle: the first tap of either is the one that counts.
    m_statisticWindow->setCallBackOnClose([this](eng::MenuItem*) {
        if (!m_leavingResults && canChangeScene(this)) {
            m_leavingResults = true;
            closeStatisticWindow(true);
        }
    });
    m_statisticWindow->setCallBackOnRestart([this](eng::MenuItem*) {
        if (!m_leavingResults && canChangeScene(this)) {
            m_leavingResults = true;
            menuRestart();
        }
    });
    m_statisticWindow->appearance(nullptr);
    mlSinglton<AudioEngine>::shared().playEffect2(params->healthLeft > 0 ? kSoundGameFinishSuccess
                                                                         : kSoundGameFinishFailed);
}

void GameGS::menuRestart() {
    closeStatisticWindow(false);
    requestFastStart();
    eng::Engine::shared().popScene();
}

void GameGS::requestFastStart() {
    if (MapLayer::instanceExists()) {
        MapLayer* map = MapLayer::getInstace();
        map->fastStartGame(map->getCurrentLevel());
        return;
    }
    if (s_restartHandler) {
        s_restartHandler(m_board.getCurrentLevelIndex());
    }
}

void GameGS::closeStatisticWindow(bool exitToMap) {
    if (!m_statisticWindow) {
        return;
    }
    StatisticsWindow* window = m_statisticWindow;
    window->disappearance(eng::CallFunc::create([this, window, exitToMap] {
        lockInterface(false);
        if (m_statisticWindow == window) {
            m_statisticWindow = nullptr;
        }
        if (exitToMap) {
            eng::Engine::shared().popScene();
        }
        // Last: the window goes with its own action.
        window->removeFromParent();
    }));
}
