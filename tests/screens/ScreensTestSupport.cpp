/*
 * Prepares an engine with an empty scene for tests of single screens. Resources are set once for
 * the process, while each test gets a fresh store, an installed backend and a host layer. Touches
 * are only queued, so the helpers step a frame after each one, and a tap takes two frames.
 */
#include "ScreensTestSupport.h"

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "resources.h"
#include "support/ImageManager.h"

namespace {

class ScreensEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        eng::FileService::shared().setResourceRoot(SCREENS_SHIPPED_RESOURCES);
        eng::KeyValueStore::shared().openInMemory();
        throwOnFatal();
    }
};

// Runs during static initialisation, before any test; the framework takes ownership of the object
// and deletes it.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new ScreensEnvironment());

// The manager registers a sheet once per process.
void registerSheets() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        ImageManager& images = mlSinglton<ImageManager>::shared();
        images.load_plist("plist/interface.plist");
        images.load_plist("plist/gamescene.plist");
    }
}

}  // namespace

eng::Size frameSize(const std::string& fullName) {
    eng::SpriteFrame* frame = mlSinglton<ImageManager>::shared().spriteFrame(fullName);
    EXPECT_NE(frame, nullptr) << fullName;
    // The expectation above records a failure but does not stop, so a missing frame yields a
    // default size.
    return frame ? frame->getOriginalSize() : eng::Size();
}

void ScreensTest::SetUp() {
    // A global, so it is reset before and after each test to keep one test's scale out of the
    // next.
    DesignScale = 1.f;
    eng::KeyValueStore::shared().openInMemory();
    eng::Engine::shared().install(m_backend);
    eng::Engine::shared().setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
    registerSheets();
    m_scene = eng::Scene::create();
    m_host = eng::Layer::create();
    m_scene->addChild(m_host);
    eng::Engine::shared().runWithScene(m_scene);
    step();
}

void ScreensTest::TearDown() {
    eng::Engine::shared().shutdown();
    DesignScale = 1.f;
}

void ScreensTest::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        eng::Engine::shared().stepFrame(dt);
    }
}

void ScreensTest::touch(eng::TouchPhase phase, const eng::Point& point, unsigned id) {
    eng::Engine::shared().queueTouch(phase, id, point);
    step();
}

void ScreensTest::tap(const eng::Point& point, unsigned id) {
    touch(eng::TouchPhase::Began, point, id);
    touch(eng::TouchPhase::Ended, point, id);
}
