#include "engine/backend/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/Locale.h"
#include "engine/render/TextureCache.h"

// clang-format off
EM_JS(char*, ig_browser_language, (), {
    var code = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    var size = lengthBytesUTF8(code) + 1;
    var out = _malloc(size);
    stringToUTF8(code, out, size);
    return out;
});

// Whether a file of the game's data is in the page's file system yet: the page
// downloads part of the data while the game already runs.
EM_JS(int, ig_file_arrived, (const char* path), {
    try { return FS.analyzePath(UTF8ToString(path)).exists ? 1 : 0; } catch (e) { return 0; }
});

// False while the page still downloads the data behind the main menu.
EM_JS(int, ig_all_files_arrived, (), {
    return Module.igAllFilesArrived === false ? 0 : 1;
});

EM_JS(void, ig_toggle_fullscreen, (), {
    if (document.fullscreenElement) {
        document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(function() {});
    }
});
// clang-format on

namespace eng {

namespace {

// Sharp text on the densest phone screens (3 device pixels to a CSS pixel); no
// more, since every pixel is paid for in fill rate.
constexpr double kMaxPixelRatio = 3.0;

}  // namespace

WebBackend::WebBackend(const std::string& canvas) : m_canvas(canvas) {
    if (char* code = ig_browser_language()) {
        m_language = languageFromCode(code);
        free(code);
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.majorVersion = 1;
    m_context = emscripten_webgl_create_context(m_canvas.c_str(), &attributes);
    if (m_context <= 0) {
        log("WebGL: no context on %s (%d)", m_canvas.c_str(), int(m_context));
        m_context = 0;
        return;
    }
    emscripten_webgl_make_context_current(m_context);
    m_render = std::make_unique<WebGlRenderer>();
    fitCanvas();
    TextureCache::shared().setArrivalGate(
        {[](const std::string& name) {
             return ig_file_arrived(FileService::shared().fullPathForFilename(name).c_str()) != 0;
         },
         [] { return ig_all_files_arrived() != 0; }});
}

WebBackend::~WebBackend() {
    TextureCache::shared().setArrivalGate({});
    m_render.reset();
    if (m_context)
        emscripten_webgl_destroy_context(m_context);
}

void WebBackend::fitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(m_canvas.c_str(), &cssW, &cssH);
    m_cssWidth = std::max(1.0, cssW);
    m_cssHeight = std::max(1.0, cssH);
    // With a CSS size of 800x600, a ratio of 1.5 gives a 1200x900 buffer; a ratio of 3 is held to
    // 2 and gives 1600x1200.
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    const int w = std::max(1, int(std::lround(m_cssWidth * ratio)));
    const int h = std::max(1, int(std::lround(m_cssHeight * ratio)));
    emscripten_set_canvas_element_size(m_canvas.c_str(), w, h);
    if (m_render)
        m_render->setScreenSize(w, h);
}

Size WebBackend::getFrameSize() const {
    if (!m_render)
        return Size();
    return Size(float(m_render->screenWidth()), float(m_render->screenHeight()));
}

Vec2 WebBackend::pageToPixels(float x, float y) const {
    if (!m_render || m_cssWidth <= 0 || m_cssHeight <= 0)
        return Vec2(x, y);
    // Scales by the rounded buffer size rather than by the ratio: at 1200 pixels over 800 CSS
    // pixels, x = 100 becomes 150.
    return Vec2(float(double(x) * m_render->screenWidth() / m_cssWidth),
                float(double(y) * m_render->screenHeight() / m_cssHeight));
}

void WebBackend::toggleFullscreen() {
    ig_toggle_fullscreen();
}

}  // namespace eng
