/*
 * Steps the engine until it ends, the player quits or the frame limit is reached. Each turn drains
 * SDL's events, picks the time step, queues the scripted actions now due, steps one frame and
 * saves any picture due. While the engine is paused, no frame is stepped or counted.
 */
#include "app/isleguard/AppRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/backend/sdl/SdlScreenshot.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace isleguard {

namespace {

using Clock = std::chrono::steady_clock;

// While the application is in the background, look for events this often.
constexpr int kBackgroundWaitMs = 100;

// Zero padding keeps the names in frame order when sorted: frame 30 becomes frame000030.png.
std::string numberedShot(const std::string& dir, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%06d.png", frame);
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

// Empties the whole queue even after a quit request, so the events behind it still reach m_input.
bool AppRunner::pumpEvents() {
    SDL_Event event;
    bool keepGoing = true;
    while (SDL_PollEvent(&event)) {
        if (m_input.handle(event) == eng::SdlInput::Result::Quit)
            keepGoing = false;
    }
    return keepGoing;
}

AppRunResult AppRunner::run(const AppRunOptions& options) {
    eng::Engine& engine = eng::Engine::shared();
    AppRunResult result;
    const bool headless = m_backend.isHeadless();
    // Offscreen fixed-step runs go as fast as they can; anything shown keeps real time.
    const bool paced = !(headless && options.fixedStep);
    if (options.screenshotEvery > 0) {
        // The error code overload keeps a failure here from throwing and ending the run.
        std::error_code ignored;
        std::filesystem::create_directories(options.screenshotDir, ignored);
    }
    size_t nextAction = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    bool first = true;

    while (!engine.isEnded()) {
        if (!pumpEvents())
            break;
        if (engine.isPaused()) {
            // With a null event SDL leaves what arrived in the queue for pumpEvents. Both clocks
            // restart, so the time spent paused enters neither the next dt nor the pacing.
            SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
            last = Clock::now();
            next = last;
            continue;
        }
        const double interval = std::max(engine.getAnimationInterval(), 1e-4);
        Clock::time_point now = Clock::now();
        // The first frame has no earlier one to measure from, so it takes the nominal interval.
        double dt = interval;
        if (!options.fixedStep && !first)
            dt = std::chrono::duration<double>(now - last).count();
        last = now;
        first = false;

        const int frame = result.frames + 1;
        // Relies on the sort by frame: an action for a later frame holds back everything behind
        // it.
        while (nextAction < options.input.size() && options.input[nextAction].frame <= frame) {
            queueInputAction(options.input[nextAction++]);
        }
        // With maxFrames 120 and screenshotEvery 30, frames 30, 60 and 90 give numbered pictures;
        // frame 120 can give both kinds from one capture.
        const bool lastFrame = options.maxFrames > 0 && frame >= options.maxFrames;
        const bool shootLast = lastFrame && !options.screenshotPath.empty();
        const bool shootEvery = options.screenshotEvery > 0 && frame % options.screenshotEvery == 0;
        const bool shoot = shootLast || shootEvery;
        m_backend.setWantsScreenDrawn(!headless || shoot);
        // Requested before the step, since the step is what draws the frame.
        if (shoot)
            m_backend.sdlRenderer().requestCapture();
        engine.stepFrame(float(dt));
        ++result.frames;
        if (shoot) {
            int w = 0, h = 0;
            std::vector<uint8_t> rgba;
            eng::SdlRenderBackend& render = m_backend.sdlRenderer();
            bool taken = render.takeCapture(w, h, rgba) || render.readPixels(0, w, h, rgba);
            auto save = [&](const std::string& path) {
                bool ok = taken && eng::savePng(path, w, h, rgba, true);
                if (!ok) {
                    eng::log("screenshot %s not written", path.c_str());
                    result.screenshotFailed = true;
                }
                return ok;
            };
            if (shootEvery && save(numberedShot(options.screenshotDir, frame)))
                ++result.screenshotsWritten;
            if (shootLast)
                result.screenshotWritten = save(options.screenshotPath);
        }
        // Leaves before pacing, so the last frame is not followed by a sleep.
        if (lastFrame)
            break;

        if (paced) {
            auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
            // Deadlines advance from the previous deadline, so small oversleeps do not add up.
            // With a 20 ms step and a deadline of 100, arriving at 115 keeps the schedule, while
            // arriving at 130 restarts it from 130.
            next += step;
            now = Clock::now();
            // After a stall, start afresh rather than rush to catch up.
            if (next < now - step)
                next = now;
            std::this_thread::sleep_until(next);
        }
    }
    // An unseen run may have left drawing switched off.
    m_backend.setWantsScreenDrawn(true);
    return result;
}

}  // namespace isleguard
