#pragma once
// The browser backend: WebGL on the page's canvas, the browser's image decoder,
// Web Audio, and the device read from the page (canvas size, language). The
// canvas fills the page; the engine's show-all fit keeps the design aspect.
// While the page still downloads the data behind the main menu, texture loads
// wait for their files, and the last pending one for the whole download
// (TextureCache::setArrivalGate).
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "engine/backend/web/WebGlRenderer.h"
#include "engine/backend/web/WebImageLoader.h"
#include "engine/backend/web/WebSound.h"
#include "engine/platform/Backend.h"

namespace eng {

class WebBackend : public Backend {
public:
    // `canvas` is a CSS selector ("#canvas"). Check isReady() afterwards.
    explicit WebBackend(const std::string& canvas = "#canvas");
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // False when the page could give no WebGL context.
    bool isReady() const { return m_render != nullptr && m_render->isReady(); }

    // Backend
    RenderBackend& renderer() override { return *m_render; }
    SoundBackend& sound() override { return m_sound; }
    ImageLoader& images() override { return m_images; }
    Size getFrameSize() const override;
    DeviceLanguage getDeviceLanguage() const override { return m_language; }

    // Sizes the canvas's drawing buffer to its size on the page (times the
    // device's pixel ratio); call when the page changed size.
    void fitCanvas();
    // CSS pixels relative to the canvas's top-left to drawing-buffer pixels.
    Vec2 pageToPixels(float x, float y) const;
    const std::string& getCanvas() const { return m_canvas; }

    void toggleFullscreen();

private:
    std::string m_canvas;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_context = 0;
    std::unique_ptr<WebGlRenderer> m_render;
    WebImageLoader m_images;
    WebSound m_sound;
    DeviceLanguage m_language = DeviceLanguage::English;
    double m_cssWidth = 0;
    double m_cssHeight = 0;
};

}  // namespace eng
