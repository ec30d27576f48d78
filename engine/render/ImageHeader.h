#pragma once
// The pixel size a PNG or JPEG file claims, read from its header without decoding.
// Every loader asks this first: a damaged or hostile header claiming 30000 x 30000
// would otherwise have the decoder allocate gigabytes before it finds the file short.
#include <string>

namespace eng {

// Far above any picture the game ships (the largest is 1366 x 768).
inline constexpr int kMaxImageSide = 8192;
inline constexpr long long kMaxImagePixels = 16LL * 1024 * 1024;

// The size from the file's leading bytes; false when they are not a PNG or JPEG header
// or the size is 0 or beyond the limits.
bool readPngSize(const std::string& bytes, int& width, int& height);
bool readJpegSize(const std::string& bytes, int& width, int& height);
bool readImageSize(const std::string& bytes, int& width, int& height);

// Reads the header of the file at `fullPath`. Empty when the picture may be decoded,
// with its size; otherwise what is wrong, for one log line: "is empty", "is not a PNG
// or JPEG picture", "claims 30000x30000 pixels, more than ...".
std::string imageFileProblem(const std::string& fullPath, int& width, int& height);

}  // namespace eng
