#pragma once
// The desktop frame loop: reads SDL events, measures the wall clock, paces frames
// at the engine's animation interval and steps the engine. The clock lives here,
// never in the core.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlInput.h"

namespace eng {

class SdlBackend;

struct SdlRunOptions {
    // Every frame gets exactly the animation interval as dt (reproducible runs).
    bool fixedStep = false;
    // Stop after this many frames (0: run until the game ends or the window closes).
    int maxFrames = 0;
    // Written from the last frame (needs maxFrames).
    std::string screenshotPath;
    // Also a PNG of every screenshotEvery-th frame into screenshotDir (0: none).
    int screenshotEvery = 0;
    std::string screenshotDir;
    // Called with the frame's number (from 1) just before it is stepped, e.g. to
    // queue a scripted player's input for that frame.
    std::function<void(int frame)> beforeFrame;
    // Frames in which nothing changed are not drawn again (the window keeps the
    // last picture); screenshots and window events still draw.
    bool skipUnchangedFrames = true;
};

struct SdlRunResult {
    int frames = 0;
    bool screenshotWritten = false;  // the last frame's
    int screenshotsWritten = 0;      // the periodic ones
    bool screenshotFailed = false;   // any screenshot that could not be written
};

class SdlRunner {
public:
    explicit SdlRunner(SdlBackend& backend) : m_backend(backend), m_input(backend) {}

    // Runs frames until the engine ends, the window closes or maxFrames is reached.
    SdlRunResult run(const SdlRunOptions& options);

    // Called with every event before the engine's input sees it; returning true
    // swallows it (tests, tools).
    void setEventHook(std::function<bool(const SDL_Event&)> hook) { m_hook = std::move(hook); }
    SdlInput& getInput() { return m_input; }

private:
    bool pumpEvents();  // false when asked to quit
    // Saves the frame just drawn to every path; per path, whether it was written.
    std::vector<bool> saveScreenshots(const std::vector<std::string>& paths);

    SdlBackend& m_backend;
    SdlInput m_input;
    std::function<bool(const SDL_Event&)> m_hook;
};

}  // namespace eng
