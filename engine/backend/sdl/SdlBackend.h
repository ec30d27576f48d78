#pragma once
// The desktop backend: one resizable window with an SDL renderer, SDL_image for
// pictures and SDL2_mixer for sound. With no display (or when asked) the window
// lives on SDL's offscreen video driver and draws with the software renderer, so
// screenshots work with no X server and no GPU.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/backend/sdl/SdlHandles.h"
#include "engine/backend/sdl/SdlImageLoader.h"
#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/backend/sdl/SdlSound.h"
#include "engine/platform/Backend.h"

namespace eng {

// Thrown when a display is required (SdlBackendOptions::requireDisplay) and none
// can be reached.
struct NoDisplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SdlBackendOptions {
    std::string title;
    // The picture the window is sized for; the window opens at this size, shrunk
    // to fit the screen if needed. The program names it; with none the window
    // opens at kFallbackWidth x kFallbackHeight.
    int designWidth = 0;
    int designHeight = 0;
    static constexpr int kFallbackWidth = 640;
    static constexpr int kFallbackHeight = 480;
    // An explicit window size (0: from the design size).
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    // Offscreen driver and software renderer even when a display exists.
    bool headless = false;
    // A silent sound backend without touching the audio device (tests, benchmarks).
    bool silent = false;
    // Fail (throw NoDisplayError) rather than draw offscreen when no display can be reached.
    bool requireDisplay = false;
    // A PNG for the window manager to show for the window (empty: none). SDL 2
    // gives a window one icon, so the largest picture serves every size best.
    std::string iconPath;
    // The X11 window class and Wayland app id, which desktops match to the
    // program's desktop entry (empty: SDL's default, the program's file name).
    std::string windowClass;
};

class SdlBackend : public Backend {
public:
    // Throws std::runtime_error when SDL cannot give a window and renderer.
    explicit SdlBackend(const SdlBackendOptions& options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // True when there is no display to open a window on.
    static bool displayMissing();

    // Backend
    RenderBackend& renderer() override { return *m_render; }
    SoundBackend& sound() override { return *m_sound; }
    ImageLoader& images() override { return m_images; }
    Size getFrameSize() const override;
    DeviceLanguage getDeviceLanguage() const override { return m_language; }
    bool wantsScreenDrawn() const override { return m_wantsScreenDrawn; }

    // The run loop decides frame by frame whether anyone will see the screen.
    void setWantsScreenDrawn(bool wants) { m_wantsScreenDrawn = wants; }
    // True on the offscreen driver: nothing is on screen unless captured.
    bool isHeadless() const { return m_headless; }

    // Loads the PNG and hands it to the window manager; false (and logged) for
    // a file that cannot be loaded.
    bool setWindowIcon(const std::string& pngPath);

    void toggleFullscreen();
    bool isFullscreen() const;
    // Call after the window changed size: re-reads the drawable size.
    void onWindowResized();

    SDL_Window* getWindow() const { return m_window.get(); }
    SDL_Renderer* getSdlRenderer() const { return m_renderer.get(); }
    SdlRenderBackend& sdlRenderer() { return *m_render; }
    // Window coordinates (what mouse events carry) to drawable pixels.
    Vec2 windowToPixels(float x, float y) const;
    std::string getRendererName() const;

    // Parses a locale's language code ("en", "ru_RU", "ru-RU.UTF-8").
    static DeviceLanguage languageFromCode(const std::string& code);

private:
    void openWindow(const SdlBackendOptions& options);
    static DeviceLanguage detectLanguage();

    bool m_headless = false;
    bool m_wantsScreenDrawn = true;
    bool m_videoInitialised = false;
    DeviceLanguage m_language = DeviceLanguage::English;
    sdl::WindowPtr m_window;
    sdl::RendererPtr m_renderer;
    std::unique_ptr<SdlRenderBackend> m_render;
    SdlImageLoader m_images;
    std::unique_ptr<SoundBackend> m_sound;
};

}  // namespace eng
