#pragma once
// Writes RGBA8 pixels (rows top to bottom) as PNG. Written for speed: the fastest
// compression level, so a screenshot costs little more than the frame it shows.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// `opaque` writes every pixel with full alpha, as a window shows it (the file then
// has no alpha channel).
bool encodePng(int width, int height, const std::vector<uint8_t>& rgba, bool opaque,
               std::vector<uint8_t>& png);
bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool opaque);

}  // namespace eng
