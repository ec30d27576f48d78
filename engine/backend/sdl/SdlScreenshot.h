#pragma once
// Writes RGBA8 pixels (rows top to bottom) to a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// `opaque` writes every pixel with full alpha, as a window shows it.
bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool opaque);

}  // namespace eng
