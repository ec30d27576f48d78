#pragma once
// On an X11 display, Mesa's OpenGL can show a rectangle of the back buffer in the
// window without swapping buffers (GLX_MESA_copy_sub_buffer). The back buffer
// then lasts from frame to frame by itself and serves as the kept frame: the
// changed regions are drawn straight into it and only they are shown, with no
// screen-sized copy (which costs a software rasteriser more than the rest of a
// still screen together).
#include <SDL.h>

#include <cstddef>
#include <memory>

#include "engine/render/RenderBackend.h"

namespace eng::sdl {

class GlxSubBuffer {
public:
    // Null unless `renderer` is SDL's OpenGL renderer on X11 and its GLX offers
    // the extension. Call with the renderer's context current (after creating it).
    static std::unique_ptr<GlxSubBuffer> create(SDL_Renderer* renderer);

    // Shows `rects` (pixels, y down) of the back buffer, `height` pixels high, in
    // the window. Flush SDL's queued drawing first.
    void show(const PixelRect* rects, size_t count, int height) const;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width,
                                   int height);
    using GetDisplay = void* (*)();
    using GetDrawable = unsigned long (*)();
    using Flush = void (*)();

    CopySubBuffer m_copy = nullptr;
    GetDisplay m_display = nullptr;
    GetDrawable m_drawable = nullptr;
    Flush m_flush = nullptr;
};

}  // namespace eng::sdl
