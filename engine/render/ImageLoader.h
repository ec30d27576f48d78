#pragma once
// Decoding image files is a backend service: the desktop decodes pixels, a headless
// run may read only the size.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom; empty when only the size was read
};

class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    // Must be safe to call from the loader thread, and from several threads at once. Returns false when the
    // file cannot be read or decoded.
    virtual bool load(const std::string& fullPath, Image& out) = 0;
};

}  // namespace eng
