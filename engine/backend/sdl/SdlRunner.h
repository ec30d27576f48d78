#pragma once
// The desktop frame loop: reads SDL events, measures the wall clock, paces frames
// at the engine's animation interval and steps the engine. The clock lives here,
// never in the core.
#include <SDL.h>

#include <functional>
#include <string>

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
};

struct SdlRunResult {
    int frames = 0;
    bool screenshotWritten = false;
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
    bool captureScreenshot(const std::string& path);

    SdlBackend& m_backend;
    SdlInput m_input;
    std::function<bool(const SDL_Event&)> m_hook;
};

}  // namespace eng
