// SDL events pushed into the real queue and read by the run loop: the mouse and
// fingers become design-space touches under letterboxing, Escape and Backspace
// the Back key, Alt+Enter and F11 switch full screen.
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace sdltest {
namespace {

// Holds plain copies of what a touch said, so a test can look at them after the frame is over.
struct SeenTouch {
    eng::TouchPhase phase;
    unsigned id;
    eng::Vec2 location;
};

// Tests push SDL events, run a frame and compare what the scene's listeners noted. Touches and
// keys are kept in order of arrival, so an index stands for a place in the pushed sequence, less
// the events that were ignored.
class InputTest : public SdlEngineTest {
protected:
    void start(int windowWidth, int windowHeight) {
        install(windowWidth, windowHeight);
        eng::Engine& engine = eng::Engine::shared();
        engine.setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
        eng::Scene* scene = eng::Scene::create();
        auto touches = std::make_shared<eng::TouchListenerAllAtOnce>();
        // Makes one listener function per phase. The inner lambda copies `phase`, because the
        // parameter is gone by the time a touch arrives.
        auto record = [this](eng::TouchPhase phase) {
            return [this, phase](const std::vector<eng::Touch*>& list) {
                for (eng::Touch* t : list)
                    m_touches.push_back({phase, t->getId(), t->getLocation()});
            };
        };
        touches->onTouchesBegan = record(eng::TouchPhase::Began);
        touches->onTouchesMoved = record(eng::TouchPhase::Moved);
        touches->onTouchesEnded = record(eng::TouchPhase::Ended);
        touches->onTouchesCancelled = record(eng::TouchPhase::Cancelled);
        scene->addEventListener(touches);
        auto keys = std::make_shared<eng::KeyboardListener>();
        keys->onKeyReleased = [this](int code) { m_keys.push_back(code); };
        scene->addEventListener(keys);
        engine.runWithScene(scene);
        m_runner = std::make_unique<eng::SdlRunner>(backend());
        // One frame runs before a test pushes anything, and touches noted in it are dropped, so
        // that index 0 is the test's own first touch.
        frame();
        m_touches.clear();
    }

    // One frame of the real loop: it reads the queued events, then steps the engine.
    void frame() {
        eng::SdlRunOptions run;
        run.fixedStep = true;
        // With a limit of one, run() returns after a single frame and the test can look at the
        // result.
        run.maxFrames = 1;
        m_runner->run(run);
    }

    // The show-all mapping worked out independently of the engine.
    eng::Vec2 expectedDesign(float px, float py) const {
        eng::Size frame = eng::Engine::shared().getFrameSize();
        // For a 1000 x 1000 window s is the smaller of 0.732 and 1.302, so the width is filled: ox
        // is 0 and oy about 218.9. The pixel (500, 500) becomes (683, 384). The y is turned over
        // because window pixels count down and design units count up.
        float s = std::min(frame.width / 1366.f, frame.height / 768.f);
        float ox = (frame.width - 1366.f * s) / 2.f;
        float oy = (frame.height - 768.f * s) / 2.f;
        return eng::Vec2((px - ox) / s, 768.f - (py - oy) / s);
    }

    // Takes window pixels. `which` names the mouse; SDL_TOUCH_MOUSEID there marks an event that
    // SDL made from a finger.
    static void pushMouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        // SDL copies the event into its queue, so the local variable may go.
        SDL_PushEvent(&e);
    }
    static void pushMouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // Unlike the mouse, fingers are placed in fractions of the window, from 0 to 1: x = 0.25 in a
    // window 1000 wide is pixel 250.
    static void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void pushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }

    // The index is checked first because reading past the end would crash the test. ASSERT leaves
    // only this helper, so the test itself goes on. The 0.05 allows for float rounding.
    void expectTouch(size_t index, eng::TouchPhase phase, unsigned id, const eng::Vec2& where) {
        ASSERT_LT(index, m_touches.size());
        const SeenTouch& t = m_touches[index];
        EXPECT_EQ(t.phase, phase) << "touch " << index;
        EXPECT_EQ(t.id, id) << "touch " << index;
        EXPECT_NEAR(t.location.x, where.x, 0.05f) << "touch " << index;
        EXPECT_NEAR(t.location.y, where.y, 0.05f) << "touch " << index;
    }

    std::vector<SeenTouch> m_touches;
    std::vector<int> m_keys;
    std::unique_ptr<eng::SdlRunner> m_runner;
};

TEST_F(InputTest, MouseIsTouchZeroInDesignSpaceUnderBarsTopAndBottom) {
    start(1000, 1000);
    ASSERT_EQ(eng::Engine::shared().getFrameSize(), eng::Size(1000, 1000));
    // 1366 x 768 shown at 1000 / 1366: bars of about 219 pixels above and below.
    pushMouseMotion(10, 10);  // no button: not a touch
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 500, 500);
    pushMouseMotion(100, 300);
    // The top bar is about 218.9 pixels high, so row 219 is just inside the picture and maps to
    // about 767.85. Row 781 mirrors it at the bottom, at about 0.15.
    pushMouseMotion(0, 219);
    pushMouseButton(SDL_MOUSEBUTTONUP, 999, 781);
    frame();
    // Five events were pushed, but the motion before the press must leave nothing behind.
    ASSERT_EQ(m_touches.size(), 4u);
    expectTouch(0, eng::TouchPhase::Began, 0, eng::Vec2(683, 384));
    expectTouch(1, eng::TouchPhase::Moved, 0, expectedDesign(100, 300));
    expectTouch(2, eng::TouchPhase::Moved, 0, expectedDesign(0, 219));
    EXPECT_NEAR(m_touches[2].location.y, 768.f, 0.5f) << "the top bar ends at the design area's top";
    expectTouch(3, eng::TouchPhase::Ended, 0, expectedDesign(999, 781));
    EXPECT_NEAR(m_touches[3].location.y, 0.f, 0.5f);

    // Mouse events that a touch screen makes up are not touches of their own.
    m_touches.clear();
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_TOUCH_MOUSEID);
    pushMouseButton(SDL_MOUSEBUTTONUP, 500, 500, SDL_TOUCH_MOUSEID);
    frame();
    EXPECT_TRUE(m_touches.empty());
}

TEST_F(InputTest, FingersGetSmallIdsAndFollowTheBarsAfterAResize) {
    start(1000, 1000);
    // Id 0 belongs to the mouse, so fingers count from 1: 7001 gets 1 and 9002 gets 2. Once 7001
    // lifts, 5003 takes the lowest free id, 1 again. Seven events give five touches.
    pushFinger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 9002, 0.75f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 7001, 0.3f, 0.4f);
    pushFinger(SDL_FINGERUP, 7001, 0.3f, 0.4f);
    pushFinger(SDL_FINGERDOWN, 5003, 0.5f, 0.5f);                  // reuses the freed id 1
    pushFinger(SDL_FINGERMOTION, 4242, 0.5f, 0.5f);                // never went down: ignored
    pushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);  // the mouse again: ignored
    frame();
    ASSERT_EQ(m_touches.size(), 5u);
    expectTouch(0, eng::TouchPhase::Began, 1, expectedDesign(250, 500));
    expectTouch(1, eng::TouchPhase::Began, 2, expectedDesign(750, 500));
    expectTouch(2, eng::TouchPhase::Moved, 1, expectedDesign(300, 400));
    expectTouch(3, eng::TouchPhase::Ended, 1, expectedDesign(300, 400));
    expectTouch(4, eng::TouchPhase::Began, 1, expectedDesign(500, 500));

    // A wide window puts the bars left and right; the next frame already knows.
    SDL_SetWindowSize(backend().getWindow(), 1600, 600);
    // This frame lets the loop see the new window size before the press is mapped with it.
    frame();
    ASSERT_EQ(eng::Engine::shared().getFrameSize(), eng::Size(1600, 600));
    m_touches.clear();
    // The scale is now 600 / 768 = 0.78, and the left bar is about 266.4 pixels wide. Pixel 266 is
    // therefore still in the bar by a fraction and maps to about -0.5, hence the tolerance of 1
    // below.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 266, 0);
    frame();
    ASSERT_EQ(m_touches.size(), 1u);
    expectTouch(0, eng::TouchPhase::Began, 0, expectedDesign(266, 0));
    EXPECT_NEAR(m_touches[0].location.x, 0.f, 1.f) << "the left bar is (1600 - 1366 * 600 / 768) / 2 wide";
    EXPECT_NEAR(m_touches[0].location.y, 768.f, 0.5f);
}

TEST_F(InputTest, BackKeyAndFullScreenKeys) {
    start(400, 300);
    struct Case {
        const char* what;
        Uint32 type;
        SDL_Keycode key;
        Uint16 mod;
        std::vector<int> released;
        bool togglesFullscreen;
    };
    // Back answers to the release of a key, full screen to the press. The release after Alt+Enter
    // is listed because it must not switch a second time.
    const Case cases[] = {
        {"Escape released", SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE, {eng::kKeyBack}, false},
        {"Backspace released", SDL_KEYUP, SDLK_BACKSPACE, KMOD_NONE, {eng::kKeyBack}, false},
        {"Escape pressed", SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, {}, false},
        {"another key", SDL_KEYUP, SDLK_a, KMOD_NONE, {}, false},
        {"Alt+Enter", SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, {}, true},
        {"its Enter released", SDL_KEYUP, SDLK_RETURN, KMOD_LALT, {}, false},
        {"F11", SDL_KEYDOWN, SDLK_F11, KMOD_NONE, {}, true},
        {"Enter alone", SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, {}, false},
    };
    for (const Case& c : cases) {
        m_keys.clear();
        // The window's state carries over from case to case: Alt+Enter changes it and F11 changes
        // it back. So each case is compared with the state just before it, not with a fixed one.
        bool wasFullscreen = backend().isFullscreen();
        pushKey(c.type, c.key, c.mod);
        frame();
        EXPECT_EQ(m_keys, c.released) << c.what;
        EXPECT_EQ(backend().isFullscreen() != wasFullscreen, c.togglesFullscreen) << c.what;
    }
}

TEST_F(InputTest, WindowCloseEndsTheLoop) {
    start(400, 300);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    eng::SdlRunOptions run;
    run.fixedStep = true;
    // The limit is far above the expected count, so the 0 can only come from the quit event, which
    // has to be read before the first frame is stepped.
    run.maxFrames = 100;
    EXPECT_EQ(m_runner->run(run).frames, 0);
}

TEST_F(InputTest, BackgroundStopsFramesUntilForeground) {
    start(400, 300);
    eng::Engine& engine = eng::Engine::shared();
    const uint64_t before = engine.getFrameCount();
    bool pausedAtForeground = false;
    uint64_t framesAtForeground = 0;
    // The hook gets to see the foreground event before the engine is resumed, which is the last
    // moment to find it paused and to read how many frames ran while away.
    m_runner->setEventHook([&](const SDL_Event& e) {
        if (e.type == SDL_APP_DIDENTERFOREGROUND) {
            pausedAtForeground = engine.isPaused();
            framesAtForeground = engine.getFrameCount();
        }
        return false;
    });
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    // Queued behind the background event, so it arrives while the game is away and must be neither
    // lost nor handled by a frame of its own.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 200, 150);
    // The loop idles in the background until this arrives from elsewhere.
    std::thread later([] {
        // frame() below does not return while in the background, so the wake-up has to come from
        // another thread. The delay leaves the loop time to go idle first, and SDL allows pushing
        // events from any thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        SDL_Event f{};
        f.type = SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&f);
    });
    frame();
    // A thread that is still joinable when destroyed ends the program, so it is joined before the
    // ASSERT below can leave the test.
    later.join();
    EXPECT_TRUE(pausedAtForeground);
    EXPECT_EQ(framesAtForeground, before) << "no frame may run in the background";
    EXPECT_FALSE(engine.isPaused());
    // Just the one frame that the run was limited to, stepped after the return to the foreground.
    EXPECT_EQ(engine.getFrameCount(), before + 1);
    // The press made while away still arrives, once the game runs again.
    ASSERT_FALSE(m_touches.empty());
    EXPECT_EQ(m_touches[0].phase, eng::TouchPhase::Began);
}

}  // namespace
}  // namespace sdltest
