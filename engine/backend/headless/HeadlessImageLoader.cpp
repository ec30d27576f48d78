/*
 * Gives images a width and height but no pixels, leaving the parsing to free functions.
 */
#include "engine/backend/headless/HeadlessImageLoader.h"

#include "engine/render/ImageHeader.h"

namespace eng {

bool HeadlessImageLoader::readPngSize(const std::string& bytes, int& width, int& height) {
    // Without eng:: the name would find this method itself and recurse forever.
    return eng::readPngSize(bytes, width, height);
}

bool HeadlessImageLoader::readJpegSize(const std::string& bytes, int& width, int& height) {
    return eng::readJpegSize(bytes, width, height);
}

bool HeadlessImageLoader::load(const std::string& fullPath, Image& out) {
    int w = 0;
    int h = 0;
    // On failure `out` keeps its old contents.
    if (!imageFileProblem(fullPath, w, h).empty())
        return false;
    out.width = w;
    out.height = h;
    // A reused Image must not keep another picture's pixels.
    out.rgba.clear();
    return true;
}

}  // namespace eng
