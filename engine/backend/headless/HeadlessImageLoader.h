#pragma once
// Reads only the pixel size of PNG and JPEG files from their headers; no decoding.
// Enough for layout and sheets in tests, and fast.
#include <string>

#include "engine/render/ImageLoader.h"

namespace eng {

class HeadlessImageLoader : public ImageLoader {
public:
    HeadlessImageLoader() = default;
    // Safe from any thread: keeps no state.
    bool load(const std::string& fullPath, Image& out) override;

    // The size parsers on their own, over the file's leading bytes.
    static bool readPngSize(const std::string& bytes, int& width, int& height);
    static bool readJpegSize(const std::string& bytes, int& width, int& height);
};

}  // namespace eng
