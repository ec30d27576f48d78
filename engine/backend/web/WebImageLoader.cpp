#include "engine/backend/web/WebImageLoader.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/ImageHeader.h"

namespace eng {

bool WebImageLoader::load(const std::string& fullPath, Image& out) {
    int width = 0;
    int height = 0;
    // The file is in the page's file system too: its header says whether it may be used.
    if (!imageFileProblem(fullPath, width, height).empty())
        return false;
    // Straight-alpha RGBA rows, top first, in memory the caller frees.
    char* pixels = emscripten_get_preloaded_image_data(fullPath.c_str(), &width, &height);
    if (!pixels)
        return false;
    if (width <= 0 || height <= 0) {
        std::free(pixels);
        return false;
    }
    out.width = width;
    out.height = height;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    out.rgba.resize(bytes);
    std::memcpy(out.rgba.data(), pixels, bytes);
    std::free(pixels);
    return true;
}

}  // namespace eng
