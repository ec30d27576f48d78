#pragma once
// The browser's frame loop: engine frames at the engine's animation interval
// (1/45 s), run on the page's animation frames whatever the display's rate (a
// frame waits for its time; dt is the time measured since the last one, or
// exactly the interval in scripted runs); the page's visibility, and the page
// holding the game (Module.igPortrait, the phone upright), as the application's
// background and foreground; and the saved-progress folder (IndexedDB behind
// it) written back once after each frame that flushed the store, and when the
// page is hidden. Module.igStarted() is called after the first frame. The page can read the loop's state from
// Module.engineState: frame, firstFrameMs, done, ended, stepMs (mean time of one
// engine frame), stepMsRecent (the same over the last 90 frames), syncs.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/web/WebInput.h"

namespace eng {

class WebBackend;

struct WebRunOptions {
    // Every frame gets exactly the animation interval as dt (reproducible runs).
    bool fixedStep = false;
    // Stop after this many frames (0: run until the game ends).
    int maxFrames = 0;
    // Called with the frame's number (from 1) just before it is stepped.
    std::function<void(int frame)> beforeFrame;
    // Called once when the loop stops (frames done or the game ended).
    std::function<void()> onStopped;
    // The folder whose files persist in IndexedDB ("" : none).
    std::string persistentFolder;
};

class WebRunner {
public:
    explicit WebRunner(WebBackend& backend) : m_input(backend) {}
    ~WebRunner();
    WebRunner(const WebRunner&) = delete;
    WebRunner& operator=(const WebRunner&) = delete;

    // Starts the loop and returns; the page calls back every animation frame.
    void start(WebRunOptions options);
    // Writes the persistent folder to IndexedDB (overlapping requests queue up).
    void syncStorage();
    void onHidden();
    void onVisible();
    // The page covers the game (true) or shows it again.
    void setHeld(bool held);

    int getFrames() const { return m_frames; }

private:
    static void tick(void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    void frame();
    void stop();
    void toBackground();
    void toForeground();
    double recentMean() const;

    WebInput m_input;
    WebRunOptions m_options;
    bool m_running = false;
    int m_frames = 0;
    double m_last = 0;
    double m_due = 0;  // when the next frame may run (ms)
    bool m_hidden = false;
    bool m_held = false;
    double m_stepTotalMs = 0;
    int m_lastFlushCount = -1;
    std::array<double, 90> m_recent{};
};

}  // namespace eng
