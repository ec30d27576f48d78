/*
 * Starts a real battle for a test, feeds it touches and takes it down again. start() has to come
 * first in a test, because the accessors reach through scene(), the current battle instance.
 * Touches are only queued by tap() and drag(); the step() at their end lets the engine handle
 * them.
 */
#include "BattleScreenSupport.h"

#include <stdexcept>

#include "app/isleguard/LevelLauncher.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "support/ScoreCounter.h"

void BattleScreen::SetUpTestSuite() {
    eng::FileService::shared().setResourceRoot(SHIPPED_RESOURCES_DIR);
    // Throwing ends the running test with the message as its failure.
    eng::setFatalHandler([](const std::string& message) { throw std::runtime_error(message); });
}

void BattleScreen::start(int level) {
    eng::KeyValueStore::shared().openInMemory();
    m_backend.setWantsScreenDrawn(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(m_backend);
    engine.setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
    engine.runWithScene(isleguard::LevelLauncher::createScene(level));
    step();
    // A failed assertion here leaves only start(), not the test that called it.
    ASSERT_NE(scene(), nullptr);
}

void BattleScreen::TearDown() {
    eng::Engine::shared().shutdown();
    // After the shutdown no battle may be left over for the next test.
    EXPECT_EQ(GameGS::getInstance(), nullptr);
}

void BattleScreen::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // A frame lasts 1/16 of a second, so step(16) is one second of engine time.
        eng::Engine::shared().stepFrame(kDt);
    }
}

void BattleScreen::tap(const eng::Point& point) {
    eng::Engine::shared().queueTouch(eng::TouchPhase::Began, 0, point);
    eng::Engine::shared().queueTouch(eng::TouchPhase::Ended, 0, point);
    step();
}

void BattleScreen::drag(const eng::Point& from, const eng::Point& to) {
    eng::Engine::shared().queueTouch(eng::TouchPhase::Began, 0, from);
    eng::Engine::shared().queueTouch(eng::TouchPhase::Moved, 0, to);
    eng::Engine::shared().queueTouch(eng::TouchPhase::Ended, 0, to);
    step();
}

MenuCreateTower* BattleScreen::panel() const {
    return scene()->getMenuCreateTower();
}

MenuInfoTower* BattleScreen::ring() const {
    return scene()->getMenuInfoTower();
}

int BattleScreen::money() const {
    return mlSinglton<ScoreCounter>::shared().getMoney(kMoneyBattle);
}

void BattleScreen::setMoney(int value) {
    mlSinglton<ScoreCounter>::shared().setMoney(kMoneyBattle, value, false);
}

eng::Point BattleScreen::worldPosition(eng::Node* node) {
    // A position is given in the parent's space, so the parent converts it; a node without a
    // parent is taken as it stands.
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}
