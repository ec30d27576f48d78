#include "engine/backend/sdl/SdlScreenshot.h"

#include <SDL_image.h>

#include "engine/backend/sdl/SdlHandles.h"
#include "engine/base/Log.h"

namespace eng {

bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool opaque) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4)
        return false;
    std::vector<uint8_t> pixels = rgba;
    if (opaque) {
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
    }
    sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                               SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        log("screenshot surface: %s", SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        log("cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
