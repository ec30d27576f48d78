#include "engine/backend/sdl/SdlRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlScreenshot.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

// While the application is in the background, look for events this often.
constexpr int kBackgroundWaitMs = 100;

}  // namespace

bool SdlRunner::pumpEvents() {
    SDL_Event event;
    bool keepGoing = true;
    while (SDL_PollEvent(&event)) {
        if (m_hook && m_hook(event))
            continue;
        if (m_input.handle(event) == SdlInput::Result::Quit)
            keepGoing = false;
    }
    return keepGoing;
}

bool SdlRunner::captureScreenshot(const std::string& path) {
    SdlRenderBackend& render = m_backend.sdlRenderer();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // The engine may not have drawn the screen (no scene yet); then the
    // screen is whatever it holds.
    if (!render.takeCapture(w, h, rgba) && !render.readPixels(0, w, h, rgba))
        return false;
    return savePng(path, w, h, rgba, true);
}

SdlRunResult SdlRunner::run(const SdlRunOptions& options) {
    Engine& engine = Engine::shared();
    SdlRunResult result;
    const bool headless = m_backend.isHeadless();
    // Offscreen fixed-step runs go as fast as they can; anything shown keeps real time.
    const bool paced = !(headless && options.fixedStep);
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    bool first = true;

    while (!engine.isEnded()) {
        if (!pumpEvents())
            break;
        if (engine.isPaused()) {
            SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
            last = Clock::now();
            next = last;
            continue;
        }
        const double interval = std::max(engine.getAnimationInterval(), 1e-4);
        Clock::time_point now = Clock::now();
        double dt = interval;
        if (!options.fixedStep && !first)
            dt = std::chrono::duration<double>(now - last).count();
        last = now;
        first = false;

        const bool lastFrame = options.maxFrames > 0 && result.frames + 1 >= options.maxFrames;
        const bool capture = lastFrame && !options.screenshotPath.empty();
        m_backend.setWantsScreenDrawn(!headless || capture);
        if (capture)
            m_backend.sdlRenderer().requestCapture();
        engine.stepFrame(float(dt));
        ++result.frames;
        if (capture) {
            result.screenshotWritten = captureScreenshot(options.screenshotPath);
            if (!result.screenshotWritten)
                log("screenshot %s not written", options.screenshotPath.c_str());
        }
        if (lastFrame)
            break;

        if (paced) {
            auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
            next += step;
            now = Clock::now();
            // After a stall, start afresh rather than rush to catch up.
            if (next < now - step)
                next = now;
            std::this_thread::sleep_until(next);
        }
    }
    m_backend.setWantsScreenDrawn(true);
    return result;
}

}  // namespace eng
