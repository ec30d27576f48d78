#pragma once
// Pictures decoded by the browser: the page's packed files are decoded by its own
// image decoder while they load (PNG and JPEG), and this loader copies the
// pixels out by path. Frame-loop thread only (the web build has no threads).
#include <string>

#include "engine/render/ImageLoader.h"

namespace eng {

class WebImageLoader : public ImageLoader {
public:
    bool load(const std::string& fullPath, Image& out) override;
};

}  // namespace eng
