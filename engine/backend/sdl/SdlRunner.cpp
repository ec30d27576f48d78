#include "engine/backend/sdl/SdlRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlScreenshot.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

// While the application is in the background, look for events this often.
constexpr int kBackgroundWaitMs = 100;

std::string numberedShot(const std::string& dir, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%06d.png", frame);
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

bool SdlRunner::pumpEvents() {
    SDL_Event event;
    bool keepGoing = true;
    while (SDL_PollEvent(&event)) {
        // A window that was uncovered, resized or brought back may have lost its
        // picture; the engine may be keeping an unchanged one.
        if (event.type == SDL_WINDOWEVENT && event.window.event != SDL_WINDOWEVENT_MOVED)
            Engine::shared().requestRedraw();
        if (m_hook && m_hook(event))
            continue;
        if (m_input.handle(event) == SdlInput::Result::Quit)
            keepGoing = false;
    }
    return keepGoing;
}

std::vector<bool> SdlRunner::saveScreenshots(const std::vector<std::string>& paths) {
    SdlRenderBackend& render = m_backend.sdlRenderer();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // The engine may not have drawn the screen (no scene yet); then the
    // screen is whatever it holds.
    const bool taken = render.takeCapture(w, h, rgba) || render.readPixels(0, w, h, rgba);
    std::vector<bool> written;
    for (const std::string& path : paths) {
        written.push_back(taken && savePng(path, w, h, rgba, true));
        if (!written.back())
            log("screenshot %s not written", path.c_str());
    }
    return written;
}

SdlRunResult SdlRunner::run(const SdlRunOptions& options) {
    Engine& engine = Engine::shared();
    SdlRunResult result;
    const bool headless = m_backend.isHeadless();
    // Offscreen fixed-step runs go as fast as they can; anything shown keeps real time.
    const bool paced = !(headless && options.fixedStep);
    if (options.screenshotEvery > 0) {
        std::error_code ignored;
        std::filesystem::create_directories(options.screenshotDir, ignored);
    }
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    bool first = true;
    // A window keeps what was last presented, so a frame that changes nothing
    // need not be drawn again.
    engine.setSkipUnchangedFrames(options.skipUnchangedFrames);

    while (!engine.isEnded()) {
        if (!pumpEvents())
            break;
        if (engine.isPaused()) {
            // A plain nap: drivers without a blocking wait would poll every millisecond.
            std::this_thread::sleep_for(std::chrono::milliseconds(kBackgroundWaitMs));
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

        const int frame = result.frames + 1;
        if (options.beforeFrame)
            options.beforeFrame(frame);
        const bool lastFrame = options.maxFrames > 0 && frame >= options.maxFrames;
        const bool shootLast = lastFrame && !options.screenshotPath.empty();
        const bool shootEvery = options.screenshotEvery > 0 && frame % options.screenshotEvery == 0;
        const bool shoot = shootLast || shootEvery;
        m_backend.setWantsScreenDrawn(!headless || shoot);
        if (shoot) {
            engine.requestRedraw();
            m_backend.sdlRenderer().requestCapture();
        }
        engine.stepFrame(float(dt));
        ++result.frames;
        if (shoot) {
            // One capture of the frame serves both kinds of screenshot.
            std::vector<std::string> paths;
            if (shootEvery)
                paths.push_back(numberedShot(options.screenshotDir, frame));
            if (shootLast)
                paths.push_back(options.screenshotPath);
            const std::vector<bool> written = saveScreenshots(paths);
            if (shootEvery && written.front())
                ++result.screenshotsWritten;
            if (shootLast)
                result.screenshotWritten = written.back();
            result.screenshotFailed =
                result.screenshotFailed || std::find(written.begin(), written.end(), false) != written.end();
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
    engine.setSkipUnchangedFrames(false);
    // For measuring (bench/redraw): how the frames were drawn.
    if (const char* stats = std::getenv("ISLEGUARD_RENDER_STATS"); stats && *stats && result.frames > 0) {
        const RenderStats& s = Renderer::shared().getStats();
        SdlRenderBackend& render = m_backend.sdlRenderer();
        std::fprintf(stderr,
                     "render-stats frames=%d whole=%zu partial=%zu unchanged=%zu skipped=%llu "
                     "redrawn_px_per_frame=%.0f copied_px_per_frame=%.0f screen_px=%d\n",
                     result.frames, s.wholeFrames, s.partialFrames, s.unchangedFrames,
                     static_cast<unsigned long long>(engine.getSkippedFrameCount()),
                     s.redrawnPixels / result.frames, s.keptCopyPixels / result.frames,
                     render.screenWidth() * render.screenHeight());
    }
    return result;
}

}  // namespace eng
