// Picture headers and decoding: any bytes as a PNG or JPEG file are refused or
// decoded, and never decoded beyond the size limits; what the header reader
// accepts is what the loaders then allocate for.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/backend/headless/HeadlessImageLoader.h"
#include "engine/render/ImageHeader.h"
#if defined(FUZZ_WITH_SDL)
#include "engine/backend/sdl/SdlImageLoader.h"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int width = 0;
    int height = 0;
    const bool sized = eng::readImageSize(bytes, width, height);
    if (sized && (width <= 0 || height <= 0 || width > eng::kMaxImageSide || height > eng::kMaxImageSide ||
                  (long long)width * height > eng::kMaxImagePixels)) {
        std::abort();  // the limits are the point of the reader
    }
    // The same bytes as a file of each kind the game names.
    for (const char* name : {"fuzz.png", "fuzz.jpg"}) {
        const std::string path = fuzz::writeScratchFile(name, data, size);
        int w = 0;
        int h = 0;
        const bool accepted = eng::imageFileProblem(path, w, h).empty();
        eng::Image headless;
        if (eng::HeadlessImageLoader().load(path, headless) != accepted) {
            std::abort();
        }
#if defined(FUZZ_WITH_SDL)
        eng::Image decoded;
        if (eng::SdlImageLoader().load(path, decoded)) {
            if (!accepted || decoded.width > eng::kMaxImageSide || decoded.height > eng::kMaxImageSide ||
                decoded.rgba.size() != size_t(decoded.width) * size_t(decoded.height) * 4) {
                std::abort();
            }
        }
#endif
    }
    return 0;
}
