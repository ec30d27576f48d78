#include "engine/backend/sdl/SdlImageLoader.h"

#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/backend/sdl/SdlHandles.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// IMG_Init may load decoder libraries lazily and is not thread-safe, so it runs
// once, before any loader thread can get to it.
void initDecoders() {
    static std::once_flag once;
    std::call_once(once, [] {
        int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(wanted) & wanted) != wanted)
            log("image decoders: %s", IMG_GetError());
    });
}

}  // namespace

SdlImageLoader::SdlImageLoader() {
    initDecoders();
}

bool SdlImageLoader::load(const std::string& fullPath, Image& out) {
    initDecoders();
    sdl::SurfacePtr loaded(IMG_Load(fullPath.c_str()));
    if (!loaded)
        return false;
    // Most of our pictures decode straight into the wanted layout: no second copy.
    sdl::SurfacePtr rgba(loaded->format->format == SDL_PIXELFORMAT_RGBA32
                             ? loaded.release()
                             : SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        log("cannot convert image %s: %s", fullPath.c_str(), SDL_GetError());
        return false;
    }
    const int w = rgba->w;
    const int h = rgba->h;
    const size_t rowBytes = size_t(w) * 4;
    out.width = w;
    out.height = h;
    out.rgba.resize(rowBytes * size_t(h));
    if (SDL_MUSTLOCK(rgba.get()))
        SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < h; ++y) {
        std::memcpy(out.rgba.data() + rowBytes * size_t(y), src + size_t(rgba->pitch) * size_t(y), rowBytes);
    }
    if (SDL_MUSTLOCK(rgba.get()))
        SDL_UnlockSurface(rgba.get());
    return true;
}

}  // namespace eng
