/*
 * Sets up what a battle test runs on: a temporary resource folder that the engine's file service
 * reads from, and an engine driven frame by frame on a headless backend. TestResourceRoot::create
 * has to come first, because the other methods build on its path and folders. Each test starts and
 * shuts down the shared engine, while the resource root is one object for the process.
 */
#include "GameTestKit.h"

#include <unistd.h>

#include <fstream>

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"

namespace fs = std::filesystem;

void throwOnFatal() {
    eng::setFatalHandler([](const std::string& message) { throw FatalError(message); });
}

TestResourceRoot& TestResourceRoot::shared() {
    static TestResourceRoot root;
    return root;
}

void TestResourceRoot::create(const std::string& name) {
    // The process id keeps test programs running at the same time apart; a folder left under the
    // same name is cleared below.
    m_path = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    m_text = m_path.string();
    fs::remove_all(m_path);
    fs::create_directories(m_path / "ini" / "maps");
    eng::FileService::shared().setResourceRoot(m_text);
}

void TestResourceRoot::copyIn(const fs::path& from, const std::string& into) const {
    const fs::path to = into.empty() ? m_path : m_path / into;
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void TestResourceRoot::remove() {
    fs::remove_all(m_path);
}

fs::path TestResourceRoot::levelPath(int index) const {
    return m_path / "ini" / "maps" / ("map" + std::to_string(index) + ".xml");
}

void TestResourceRoot::installLevel(const fs::path& file, int index) const {
    fs::copy_file(file, levelPath(index), fs::copy_options::overwrite_existing);
}

void TestResourceRoot::writeLevel(int index, const std::string& xml) const {
    std::ofstream(levelPath(index)) << xml;
}

void HeadlessBattleTest::SetUp() {
    DesignScale = 1.f;
    eng::KeyValueStore::shared().openInMemory();
    prepareBackend();
    eng::Engine::shared().install(m_backend);
    afterInstall();
    eng::Engine::shared().runWithScene(GameGS::createScene());
    // One frame has to pass before the instance is checked; a failed ASSERT here makes GoogleTest
    // skip the test body.
    stepFrames(1, m_firstFrameDt);
    ASSERT_NE(GameGS::getInstance(), nullptr);
}

void HeadlessBattleTest::TearDown() {
    // Shutdown comes while m_backend, a member of the fixture, is still alive.
    eng::Engine::shared().shutdown();
    DesignScale = 1.f;
}

void HeadlessBattleTest::stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        eng::Engine::shared().stepFrame(dt);
    }
}
