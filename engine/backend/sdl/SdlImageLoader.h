#pragma once
// Decodes PNG and JPEG files with SDL_image into straight-alpha RGBA8 pixels.
#include <string>

#include "engine/render/ImageLoader.h"

namespace eng {

class SdlImageLoader : public ImageLoader {
public:
    SdlImageLoader();
    // Safe from any thread: decoder set-up happens once, the rest keeps no state.
    bool load(const std::string& fullPath, Image& out) override;
};

}  // namespace eng
