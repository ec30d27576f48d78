/*
 * Drives the program's real scenes frame by frame from a test. Suite set-up points file lookup at
 * the shipped resources, SetUp() swaps in an in-memory store, and launch() installs the backend
 * and opens the main menu. The input helpers queue touches or keys on the shared engine and then
 * step it, so a caller sees the effect as soon as they return. Engine, texture cache and store are
 * process-wide, so TearDown() has to run before launch() is called again.
 */
#include "FrontEndSupport.h"

#include <stdexcept>

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "scenes/AudioMenu.h"
#include "scenes/GameMenu.h"
#include "scenes/LevelPackIslands.h"
#include "scenes/MainGS.h"
#include "scenes/Map2.h"
#include "support/UserData.h"

void FrontEnd::SetUpTestSuite() {
    eng::FileService::shared().setResourceRoot(SHIPPED_RESOURCES_DIR);
    // A throw unwinds to the test, where fatalMessageOf() catches std::runtime_error and returns
    // the text.
    eng::setFatalHandler([](const std::string& message) { throw std::runtime_error(message); });
}

void FrontEnd::SetUp() {
    DesignScale = 1.f;
    eng::KeyValueStore::shared().openInMemory();
}

void FrontEnd::launch() {
    m_backend.setWantsScreenDrawn(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(m_backend);
    engine.setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
    engine.setAnimationInterval(1.0 / 45);
    // Each frame waits for the loads but hands over one completion, so a preload advances one
    // texture per frame on a fast or slow disk.
    eng::TextureCache::shared().setWaitForLoadsEachFrame(true);
    eng::TextureCache::shared().setCompletionsPerFrame(1);
    engine.runWithScene(MainGS::scene());
    step();
    // ASSERT_* leaves only this function, so a caller that needs the menu checks for it again.
    ASSERT_NE(running<MainGS>(), nullptr);
}

void FrontEnd::TearDown() {
    eng::Engine::shared().shutdown();
    eng::TextureCache::shared().setCompletionsPerFrame(0);
    eng::TextureCache::shared().setWaitForLoadsEachFrame(false);
}

void FrontEnd::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        eng::Engine::shared().stepFrame(kDt);
    }
}

void FrontEnd::tap(const eng::Point& point) {
    eng::Engine::shared().queueTouch(eng::TouchPhase::Began, 0, point);
    eng::Engine::shared().queueTouch(eng::TouchPhase::Ended, 0, point);
    step();
}

void FrontEnd::tapNode(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(worldCentre(node));
}

void FrontEnd::drag(const eng::Point& from, const eng::Point& to, int moves) {
    eng::Engine& engine = eng::Engine::shared();
    engine.queueTouch(eng::TouchPhase::Began, 0, from);
    step();
    // With moves = 4, t is 0.25, 0.5, 0.75 and 1, so the last move already lies on the end point
    // before the release.
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        engine.queueTouch(eng::TouchPhase::Moved, 0, from + (to - from) * t);
        step();
    }
    engine.queueTouch(eng::TouchPhase::Ended, 0, to);
    step();
}

void FrontEnd::back() {
    eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
    step();
}

void FrontEnd::playToMap() {
    MainGS* menu = running<MainGS>();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getPlayMenu()->getChildren().empty());
    tapNode(menu->getPlayMenu()->getChildren()[0]);
    ASSERT_TRUE(stepUntil([this] { return map() != nullptr; })) << "the map never came";
}

MapLayer* FrontEnd::map() const {
    return running<MapLayer>();
}

LevelPackIsland* FrontEnd::island(int index) const {
    // Needs the map to be the running layer; a pack of another type gives null.
    return dynamic_cast<LevelPackIsland*>(map()->getPacks()[index]);
}

void FrontEnd::passLevels(int count, int stars) {
    for (int level = 0; level < count; ++level) {
        UserData::level_complite(level);
        UserData::level_setScoresByIndex(level, stars);
    }
    // A count of 3 completes levels 0, 1 and 2 and stores 3, which is also the index of the next
    // level.
    UserData::level_setCountPassed(count);
}
