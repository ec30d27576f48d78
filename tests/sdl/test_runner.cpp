// The run loop's clock: real time when anything could be watching, as fast as
// possible for fixed-step offscreen runs, and dt as the engine sees it.
#include <chrono>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace sdltest {
namespace {

class RunnerTest : public SdlEngineTest {
protected:
    void SetUp() override {
        install(64, 48);
        eng::Engine& engine = eng::Engine::shared();
        engine.setAnimationInterval(1.0 / 45.0);
        eng::Scene* scene = eng::Scene::create();
        scene->schedule(
            [this](float dt) {
                m_dts.push_back(dt);
                // One slow frame, as a busy machine makes them.
                if (m_dts.size() == 3)
                    std::this_thread::sleep_for(std::chrono::milliseconds(70));
            },
            0.f, "record dt");
        engine.runWithScene(scene);
    }

    double runFor(bool fixedStep, int frames) {
        eng::SdlRunOptions run;
        run.fixedStep = fixedStep;
        run.maxFrames = frames;
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(eng::SdlRunner(backend()).run(run).frames, frames);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    std::vector<float> m_dts;
};

TEST_F(RunnerTest, FixedStepOffscreenRunsUnpacedWithExactDt) {
    double seconds = runFor(true, 45);
    // The one slow frame aside.
    seconds -= 0.07;
    // A second of game time; far less than that on the wall clock.
    EXPECT_LT(seconds, 0.5);
    ASSERT_FALSE(m_dts.empty());
    for (float dt : m_dts)
        EXPECT_FLOAT_EQ(dt, 1.f / 45.f);
}

TEST_F(RunnerTest, FreeRunningFollowsTheWallClock) {
    double seconds = runFor(false, 6);
    // Frames start an interval apart, never sooner.
    EXPECT_GE(seconds, 5.0 / 45.0 - 0.002);
    ASSERT_GE(m_dts.size(), 4u);
    EXPECT_GE(m_dts[3], 0.07f) << "the slow frame shows in the next dt";
}

}  // namespace
}  // namespace sdltest
