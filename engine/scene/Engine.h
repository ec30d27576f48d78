#pragma once
// The engine: installed backend, scene stack, frame loop and view geometry.
//
// One frame (stepFrame) runs, in this order:
//   1. the pending scene switch: the old running scene's exit hooks, popped
//      scenes cleaned up and released (destroyed when nobody else holds them),
//      the new running scene's enter hooks; repeated while an enter hook asks
//      for another switch;
//   2. input queued since the last frame, then asynchronous texture completions;
//   3. scheduled node updates, then interval callbacks;
//   4. actions;
//   5. a scene switch asked for in steps 2 to 4 (the same work as step 1);
//   6. the release pool is drained;
//   7. the running scene is drawn (unless the backend wants no screen).
// Steps 3 and 4 get dt times the global time scale. dt is clamped to 0..0.1 s.
// Nothing here reads a clock: the backend (or a test) passes dt.
//
// Scene requests (run, push, pop) made during a frame take effect in step 5 of
// that frame, so the scene being left is not drawn again (a screen often takes
// its children down as it asks to leave); a scene's first update and first
// input still come in the next frame. Requests from outside a frame take effect
// in step 1 of the next one, and one made inside an enter hook in the same step.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class ActionManager;
class Backend;
class Scene;

enum class ResolutionPolicy { ShowAll };

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

class Engine {
public:
    static Engine& shared();

    // First call: wires the renderer and sound to the backend's and reads the device.
    void install(Backend& backend);
    // Exits and releases every scene, drops input, schedules, actions and textures,
    // drains the pool and forgets the backend: ready for a new install.
    void shutdown();
    Backend* getBackend() const { return m_backend; }
    bool isInstalled() const { return m_backend != nullptr; }

    // --- view -------------------------------------------------------------------
    // Show-all: the whole design area is visible, scaled uniformly to fit the
    // frame, with bars on the frame's longer side. Until set, the design size is
    // the frame size.
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    Size getDesignResolution() const;
    Size getFrameSize() const;    // the device's view, in pixels
    Size getVisibleSize() const;  // design units; the whole design area under show-all
    Vec2 getVisibleOrigin() const;
    float getScaleX() const;  // pixels per design unit
    float getScaleY() const;
    // Design units (y up) to frame pixels (y down), bars included.
    AffineTransform getDesignToPixels() const;
    Vec2 convertFrameToDesign(const Vec2& framePixelsYDown) const;
    Rect getViewportInPixels() const;  // where the design area lands in the frame

    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool on) { m_displayStats = on; }
    bool isDisplayStats() const { return m_displayStats; }
    void setClearColor(const Color4F& color) { m_clearColor = color; }
    // For runs whose frames nobody looks at (simulation): emitters keep their
    // life cycle but emit and move no particles, and the game may skip other
    // work that only changes what would be seen. Off by default.
    // Decoration loops (RepeatForever::setDecoration) are not stepped then.
    void setFramesUnseen(bool unseen);
    bool areFramesUnseen() const { return m_framesUnseen; }

    // --- scene stack ----------------------------------------------------------------
    void runWithScene(Scene* scene);  // the first scene (or replaces the top one)
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Pops the top scene; popping the last one ends the application.
    void popScene();
    // Pops until `level` scenes are left (1 = only the bottom one); 0 ends.
    void popToSceneStackLevel(int level);
    // The scene whose enter hooks ran last (changes in step 1 or 5 of a frame).
    Scene* getRunningScene() const { return m_runningScene.get(); }
    const std::vector<Scene*>& getSceneStack() const { return m_stack; }
    // True once the last scene was popped.
    bool isEnded() const { return m_ended; }

    // --- frame loop -----------------------------------------------------------------
    void stepFrame(float dt);
    uint64_t getFrameCount() const { return m_frameCount; }
    // With this on, a frame in which nothing could have changed the picture (no
    // scene switch, no input, no texture arriving, no scheduled update or timer
    // firing, no action stepped, no redraw asked for) is not drawn: the screen
    // keeps the last one. Off by default; a window that keeps its contents turns
    // it on. requestRedraw() draws the next frame anyway (the window was exposed,
    // a screenshot is due, something changed the scene from outside a frame).
    void setSkipUnchangedFrames(bool on) { m_skipUnchangedFrames = on; }
    bool isSkipUnchangedFrames() const { return m_skipUnchangedFrames; }
    // The frame is then drawn whole, not only where it changed.
    void requestRedraw();
    // Frames that were not drawn because nothing had changed.
    uint64_t getSkippedFrameCount() const { return m_skippedFrames; }
    void setTimeScale(float scale) { m_scheduler.setTimeScale(scale); }
    float getTimeScale() const { return m_scheduler.getTimeScale(); }
    Scheduler& getScheduler() { return m_scheduler; }
    ActionManager& getActionManager() { return *m_actions; }

    // --- input (delivered in the next frame's input step) --------------------------
    void queueTouch(TouchPhase phase, unsigned id, const Vec2& designLocation);
    void queueTouches(TouchPhase phase, const std::vector<std::pair<unsigned, Vec2>>& touches);
    void queueKeyReleased(int keyCode);
    // Runs the call in the next frame's input step, in turn with the queued input
    // (for a driver that acts as a tap would, after that frame's scene switch).
    void queueCall(std::function<void()> call);
    InputDispatcher& getInputDispatcher() { return m_input; }

    // --- application life cycle -----------------------------------------------------
    void setApplicationDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }
    ApplicationDelegate* getApplicationDelegate() const { return m_delegate; }
    // Background: the loop stops (stepFrame does nothing), the delegate is told,
    // then the key-value store is flushed. Foreground: the delegate is told and the
    // loop restarts; the first frame after it runs with dt 0.
    void enterBackground();
    void enterForeground();
    bool isPaused() const { return m_paused; }

private:
    Engine();
    ~Engine();

    struct QueuedInput {
        bool isKey;
        int keyCode;
        TouchPhase phase;
        std::vector<std::pair<unsigned, Vec2>> touches;
        std::function<void()> call;  // set: a queued call instead of input
    };

    // Both answer whether they did anything.
    bool processSceneSwitch();
    bool deliverInput();
    void requestScene(Scene* scene);
    void popOne();

    Backend* m_backend = nullptr;
    ApplicationDelegate* m_delegate = nullptr;
    Scheduler m_scheduler;
    ActionManager* m_actions;
    InputDispatcher m_input;
    std::vector<QueuedInput> m_queuedInput;

    std::vector<Scene*> m_stack;  // retained
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;  // pending switch
    bool m_switchPending = false;
    std::vector<RefPtr<Scene>> m_popped;  // to clean up in the next switch step
    bool m_ended = false;
    bool m_inSwitch = false;

    Size m_designSize;
    bool m_designSet = false;
    double m_animationInterval = 1.0 / 60.0;
    bool m_displayStats = false;
    bool m_framesUnseen = false;
    Color4F m_clearColor{0.f, 0.f, 0.f, 1.f};
    bool m_paused = false;
    bool m_zeroNextDt = false;
    uint64_t m_frameCount = 0;
    bool m_skipUnchangedFrames = false;
    bool m_needsRedraw = true;  // until a frame has been drawn
    uint64_t m_skippedFrames = 0;
};

}  // namespace eng
