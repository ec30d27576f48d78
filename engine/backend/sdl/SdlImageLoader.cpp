#include "engine/backend/sdl/SdlImageLoader.h"

#include <SDL_image.h>
#include <png.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "engine/backend/sdl/SdlHandles.h"
#include "engine/base/Log.h"
#include "engine/render/ImageHeader.h"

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

namespace {

bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// PNGs decode straight into the image's own buffer: no intermediate surface to
// clear, fill and copy, which is most of what loading a big sheet costs besides
// the decoding itself.
bool loadPng(const std::string& fullPath, Image& out) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, fullPath.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    const size_t rowBytes = size_t(png.width) * 4;
    std::vector<uint8_t> pixels(rowBytes * size_t(png.height));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), png_int_32(rowBytes), nullptr)) {
        png_image_free(&png);
        return false;  // SDL_image gets its turn
    }
    out.width = int(png.width);
    out.height = int(png.height);
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace

bool SdlImageLoader::load(const std::string& fullPath, Image& out) {
    initDecoders();
    // The header first: the decoders allocate what it claims before they find the file short.
    int width = 0;
    int height = 0;
    if (!imageFileProblem(fullPath, width, height).empty())
        return false;
    if (endsWith(fullPath, ".png") && loadPng(fullPath, out))
        return true;
    // Decoded as what its header says, never by SDL_image's guess: a damaged file
    // would otherwise reach decoders of formats the game does not use.
    SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!file)
        return false;
    char signature[8] = {};
    const bool png = SDL_RWread(file, signature, 1, sizeof(signature)) == sizeof(signature) &&
                     std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) == 0;
    SDL_RWseek(file, 0, RW_SEEK_SET);
    sdl::SurfacePtr loaded(png ? IMG_LoadPNG_RW(file) : IMG_LoadJPG_RW(file));
    SDL_RWclose(file);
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
