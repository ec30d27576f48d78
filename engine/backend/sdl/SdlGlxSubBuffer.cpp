/*
 * Shows rectangles of the OpenGL back buffer in an X11 window without a swap, through GLX
 * functions looked up at run time. create is the gate: it returns null unless the video driver,
 * renderer, current context and extension list all allow this. show then relies on the function
 * pointers that create has already checked and stored.
 */
#include "engine/backend/sdl/SdlGlxSubBuffer.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace eng::sdl {

namespace {

// GLX's names, looked up at run time so the game links no GL library itself.
constexpr int kGlxScreen = 0x800C;
using GetContext = void* (*)();
using QueryContext = int (*)(void* display, void* context, int attribute, int* value);
using QueryExtensions = const char* (*)(void* display, int screen);

// Accepts word only as a whole entry of a space-separated list, since strstr alone would also
// match inside a longer name: searching for GLX_A passes over GLX_A_B because an underscore
// follows the match. A null list gives false.
bool hasWord(const char* list, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* p = list; p && (p = std::strstr(p, word)) != nullptr; p += n) {
        const bool startsWord = p == list || p[-1] == ' ';
        if (startsWord && (p[n] == ' ' || p[n] == '\0'))
            return true;
    }
    return false;
}

template <class F>
F lookUp(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

}  // namespace

std::unique_ptr<GlxSubBuffer> GlxSubBuffer::create(SDL_Renderer* renderer) {
    // ISLEGUARD_SUB_BUFFER=0 keeps the kept frame in a texture of its own.
    if (const char* off = std::getenv("ISLEGUARD_SUB_BUFFER"); off && std::string(off) == "0")
        return nullptr;
    SDL_RendererInfo info;
    const char* video = SDL_GetCurrentVideoDriver();
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl" ||
        !video || std::string(video) != "x11") {
        return nullptr;
    }
    auto getDisplay = lookUp<GetDisplay>("glXGetCurrentDisplay");
    auto getDrawable = lookUp<GetDrawable>("glXGetCurrentDrawable");
    auto getContext = lookUp<GetContext>("glXGetCurrentContext");
    auto queryContext = lookUp<QueryContext>("glXQueryContext");
    auto queryExtensions = lookUp<QueryExtensions>("glXQueryExtensionsString");
    auto copy = lookUp<CopySubBuffer>("glXCopySubBufferMESA");
    auto flush = lookUp<Flush>("glFlush");
    if (!getDisplay || !getDrawable || !getContext || !queryContext || !queryExtensions || !copy || !flush)
        return nullptr;
    void* display = getDisplay();
    void* context = getContext();
    int screen = 0;
    if (!display || !context || !getDrawable() || queryContext(display, context, kGlxScreen, &screen) != 0) {
        logDebug("kept frame in a texture: no current GLX context to ask");
        return nullptr;
    }
    // A non-null pointer from the look-up is no proof of support, as GLX may return an address for
    // a name it does not implement, so the extension list decides.
    if (!hasWord(queryExtensions(display, screen), "GLX_MESA_copy_sub_buffer")) {
        logDebug("kept frame in a texture: GLX cannot show part of the back buffer");
        return nullptr;
    }
    logDebug("kept frame in the back buffer, shown a part at a time");
    auto sub = std::unique_ptr<GlxSubBuffer>(new GlxSubBuffer);
    sub->m_copy = copy;
    sub->m_display = getDisplay;
    sub->m_drawable = getDrawable;
    sub->m_flush = flush;
    return sub;
}

void GlxSubBuffer::show(const PixelRect* rects, size_t count, int height) const {
    // Asked anew on each call, so the copy goes to the drawable that is current now.
    void* display = m_display();
    const unsigned long drawable = m_drawable();
    if (!display || !drawable)
        return;
    // Right and bottom edges are exclusive: with height 600, a rectangle from y0 100 to y1 150 is
    // 50 rows high and starts at row 600 - 150 = 450 from the bottom.
    for (size_t i = 0; i < count; ++i) {
        const PixelRect& r = rects[i];
        if (r.empty())
            continue;
        // GLX counts rows from the bottom.
        m_copy(display, drawable, r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
    }
    // Sent to the display now, as a swap would be.
    m_flush();
}

}  // namespace eng::sdl
