// A desktop window minimised or hidden puts the application in the background:
// no frame runs, the game is told, the store is flushed, and the loop sleeps
// instead of spinning; restoring the window brings it back.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace sdltest {
namespace {

// Returns the given CPU clock as seconds. Such a clock advances only while code is running, so two
// readings subtracted show how busy the loop was, however long it waited. The thread clock covers
// just the calling thread, so both readings must come from the thread that runs the loop.
double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Keeps the notifications in the order they arrive, so one comparison with the expected list also
// catches a repeated, missing or reversed call.
struct RecordingDelegate : eng::ApplicationDelegate {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// SDL_PushEvent copies the event into SDL's queue, so a local is enough, and it may be called from
// another thread, as the test does for the return event.
void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

class MinimiseTest : public SdlEngineTest {
protected:
    // The delegate is a local of the test body, so the engine has to let go of it before the base
    // class takes the rest down. A passing test comes through here three times: once per case and
    // once more from GoogleTest.
    void TearDown() override {
        eng::Engine::shared().setApplicationDelegate(nullptr);
        SdlEngineTest::TearDown();
    }
};

TEST_F(MinimiseTest, AWindowOutOfSightRunsNoFrameAndSleepsUntilItIsBack) {
    struct Case {
        const char* name;
        Uint8 away;
        Uint8 back;
    };
    for (const Case& c : {Case{"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                          Case{"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}}) {
        SCOPED_TRACE(c.name);
        install(400, 300);
        eng::Engine& engine = eng::Engine::shared();
        RecordingDelegate delegate;
        engine.setApplicationDelegate(&delegate);
        engine.runWithScene(eng::Scene::create());
        eng::SdlRunner runner(backend());
        eng::SdlRunOptions one;
        one.fixedStep = true;
        one.maxFrames = 1;
        runner.run(one);

        eng::KeyValueStore& store = eng::KeyValueStore::shared();
        store.openInMemory();
        // An unsaved change gives the flush something to do; without it the store would look
        // flushed from the start.
        store.setIntegerForKey("progress", 7);
        ASSERT_TRUE(store.hasUnflushedChanges());

        const uint64_t before = engine.getFrameCount();
        uint64_t framesWhenBack = 0;
        bool flushedWhenBack = false;
        // The hook samples the state at the moment the return event is handled. After run()
        // returns it would be too late, since the frame that follows the return has been counted
        // by then.
        runner.setEventHook([&](const SDL_Event& e) {
            if (e.type == SDL_WINDOWEVENT && e.window.event == c.back) {
                framesWhenBack = engine.getFrameCount();
                flushedWhenBack = !store.hasUnflushedChanges();
            }
            return false;
        });
        // Queued before the loop starts, so the single frame that run() is allowed can only come
        // after the window is back.
        pushWindowEvent(c.away);
        // With 0.8 s away, the 1% limit below is 8 ms of CPU, while a poll costing 1.3% would use
        // about 10.4 ms.
        constexpr double kAwaySeconds = 0.8;
        // run() blocks this thread until its one frame is done, so the event that ends the wait
        // has to come from another thread.
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(kAwaySeconds));
            pushWindowEvent(c.back);
        });
        const double cpuBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        runner.run(one);
        const double cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
        const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        // The thread uses locals of this loop pass by reference, and destroying a joinable
        // std::thread would terminate the program.
        later.join();
        std::printf("[ measure ] %s for %.1f s: %.1f ms CPU in the loop, %.1f ms in the whole process\n",
                    c.name, kAwaySeconds, cpu * 1000, process * 1000);

        // framesWhenBack starts at 0 and a frame has already run, so this also fails if the hook
        // never saw the return event.
        EXPECT_EQ(framesWhenBack, before) << "no frame runs while out of sight";
        EXPECT_TRUE(flushedWhenBack) << "the store is written on the way out";
        EXPECT_EQ(delegate.calls, (std::vector<std::string>{"background", "foreground"}));
        EXPECT_FALSE(engine.isPaused());
        EXPECT_EQ(engine.getFrameCount(), before + 1);
        // Asleep, not polling (a millisecond poll costs about 1.3% here): under 1% of
        // the time away, the frame after the return included.
        EXPECT_LT(cpu, 0.01 * kAwaySeconds);
        // Called by hand so the next case installs afresh, and while the delegate is still alive.
        TearDown();
    }
}

}  // namespace
}  // namespace sdltest
