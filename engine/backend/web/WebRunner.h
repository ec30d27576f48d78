#pragma once
// The browser's frame loop: one engine frame per animation frame of the page,
// the page's visibility as the application's background and foreground, and the
// saved-progress folder (IndexedDB behind it) written back after every store
// flush and when the page is hidden. The page can read the loop's state from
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

    int getFrames() const { return m_frames; }

private:
    static void tick(void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    void frame();
    void stop();
    double recentMean() const;

    WebInput m_input;
    WebRunOptions m_options;
    bool m_running = false;
    int m_frames = 0;
    double m_last = 0;
    double m_stepTotalMs = 0;
    int m_lastFlushCount = -1;
    std::array<double, 90> m_recent{};
};

}  // namespace eng
