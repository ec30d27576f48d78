#include "engine/backend/sdl/SdlBackend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/platform/Locale.h"

namespace eng {

namespace {

// Asks SDL which driver is running rather than trusting the hints. The name is null until video is
// initialised, which counts as not offscreen.
bool isOffscreenDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

// A variable that is set but empty counts as unset: DISPLAY="" with no WAYLAND_DISPLAY gives true.
bool SdlBackend::displayMissing() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (!x11 || !*x11) && (!wayland || !*wayland);
}

DeviceLanguage SdlBackend::languageFromCode(const std::string& code) {
    return eng::languageFromCode(code);
}

DeviceLanguage SdlBackend::detectLanguage() {
    const std::string code = localeCodeFromEnvironment();
    if (!code.empty()) {
        return eng::languageFromCode(code);
    }
    // No locale variable set (or a platform without them): ask SDL, which knows
    // the other platforms' ways.
    DeviceLanguage result = DeviceLanguage::Other;
    // SDL ends the list with an entry whose language is null, so an empty list fails the inner
    // test and the result stays Other. Only the first, most preferred entry is used; the list is
    // one allocation, freed with one SDL_free.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            result = eng::languageFromCode(locales[0].language);
        }
        SDL_free(locales);
    }
    return result;
}

// The window comes first because the render backend is built on the raw renderer pointer that
// openWindow fills in.
SdlBackend::SdlBackend(const SdlBackendOptions& options) {
    openWindow(options);
    m_render = std::make_unique<SdlRenderBackend>(m_renderer.get());
    m_language = detectLanguage();
    m_sound = std::make_unique<SdlSound>(!options.silent);
}

// Members would otherwise be destroyed only after this body, when SDL video has already been shut
// down, so they are released by hand: users of the renderer, the renderer, then its window.
SdlBackend::~SdlBackend() {
    m_sound.reset();
    m_render.reset();
    m_renderer.reset();
    m_window.reset();
    if (m_videoInitialised)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::openWindow(const SdlBackendOptions& options) {
    if (!options.headless && options.requireDisplay && displayMissing()) {
        throw NoDisplayError("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    if (!options.windowClass.empty()) {
        // SDL 2 reads these variables, not hints, when video starts; a value the
        // user set keeps winning.
        ::setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
    }
    bool wantHeadless = options.headless || displayMissing();
    if (wantHeadless) {
        // Normal priority: a driver named in the environment still wins.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (options.requireDisplay && !wantHeadless) {
            throw NoDisplayError(std::string("cannot open the display: ") + SDL_GetError());
        }
        // The display (or the driver the environment named) cannot be reached:
        // draw offscreen rather than fail.
        logInfo("no display (%s); drawing offscreen", SDL_GetError());
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
        }
    }
    m_videoInitialised = true;
    m_headless = isOffscreenDriver();
    if (m_headless && options.requireDisplay && !options.headless) {
        // SDL found no display driver that works and fell back to drawing offscreen.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoInitialised = false;
        const char* display = std::getenv("DISPLAY");
        throw NoDisplayError(std::string("cannot open the display ") + (display ? display : ""));
    }

    const bool designed = options.designWidth > 0 && options.designHeight > 0;
    const int designW = designed ? options.designWidth : SdlBackendOptions::kFallbackWidth;
    const int designH = designed ? options.designHeight : SdlBackendOptions::kFallbackHeight;
    int w = options.windowWidth > 0 ? options.windowWidth : designW;
    int h = options.windowHeight > 0 ? options.windowHeight : designH;
    SDL_Rect usable;
    if (!m_headless && options.windowWidth <= 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Leave room for the window frame; never enlarge beyond the design size.
        float fit = std::min({1.f, 0.92f * float(usable.w) / float(w), 0.92f * float(usable.h) / float(h)});
        w = std::max(1, int(float(w) * fit));
        h = std::max(1, int(float(h) * fit));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window.reset(
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
    if (!m_window)
        throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    if (!options.iconPath.empty())
        setWindowIcon(options.iconPath);
    // Some room to draw in, so the design-to-pixel mapping stays invertible.
    SDL_SetWindowMinimumSize(m_window.get(), kSmallestWindowWidth, kSmallestWindowHeight);

    // Let SDL merge consecutive draws into few GPU calls.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (m_headless) {
        // No GPU to speak of offscreen; an explicit choice in the environment still wins.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // Otherwise SDL shows the software renderer's window surface through a
        // hidden OpenGL context, which loads a GL driver for nothing.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_renderer.reset(SDL_CreateRenderer(m_window.get(), -1, SDL_RENDERER_TARGETTEXTURE));
    } else {
        m_renderer.reset(
            SDL_CreateRenderer(m_window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
        if (!m_renderer) {
            logInfo("no accelerated renderer (%s); using the software one", SDL_GetError());
            m_renderer.reset(SDL_CreateRenderer(m_window.get(), -1, SDL_RENDERER_SOFTWARE));
        }
    }
    if (!m_renderer)
        throw std::runtime_error(std::string("SDL renderer: ") + SDL_GetError());
    SDL_SetRenderDrawColor(m_renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(m_renderer.get());
    SDL_RenderPresent(m_renderer.get());
}

bool SdlBackend::setWindowIcon(const std::string& pngPath) {
    sdl::SurfacePtr icon(IMG_Load(pngPath.c_str()));
    if (!icon) {
        log("window icon %s: %s", pngPath.c_str(), IMG_GetError());
        return false;
    }
    // SDL keeps its own copy of the icon, so the surface may be freed on return.
    SDL_SetWindowIcon(m_window.get(), icon.get());
    logDebug("window icon %s (%dx%d)", pngPath.c_str(), icon->w, icon->h);
    return true;
}

Size SdlBackend::getFrameSize() const {
    return Size(float(m_render->screenWidth()), float(m_render->screenHeight()));
}

void SdlBackend::onWindowResized() {
    m_render->refreshScreenSize();
}

bool SdlBackend::isFullscreen() const {
    // The desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test covers both
    // kinds.
    return (SDL_GetWindowFlags(m_window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::toggleFullscreen() {
    SDL_SetWindowFullscreen(m_window.get(), isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Refreshes now instead of waiting for the resize event to be handled.
    onWindowResized();
}

// On a high-DPI screen the drawable is larger than the window: with a 1366 wide window and 2732
// pixels, x 100 becomes 200. A window without a size returns the point unchanged, which avoids
// dividing by zero.
Vec2 SdlBackend::windowToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window.get(), &ww, &wh);
    if (ww <= 0 || wh <= 0)
        return Vec2(x, y);
    return Vec2(x * float(m_render->screenWidth()) / float(ww),
                y * float(m_render->screenHeight()) / float(wh));
}

std::string SdlBackend::getRendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer.get(), &info) != 0 || !info.name)
        return "unknown";
    return info.name;
}

}  // namespace eng
