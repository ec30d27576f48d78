#include "engine/backend/headless/HeadlessImageLoader.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace eng {

namespace {

// Larger claims are corrupt headers, not pictures a game ships.
constexpr int kMaxDimension = 16384;

uint32_t be32(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

uint32_t be16(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 8) | uint32_t(uint8_t(s[at + 1]));
}

bool plausible(uint32_t w, uint32_t h) {
    return w > 0 && h > 0 && w <= uint32_t(kMaxDimension) && h <= uint32_t(kMaxDimension);
}

}  // namespace

bool HeadlessImageLoader::readPngSize(const std::string& bytes, int& width, int& height) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return false;
    if (bytes.compare(12, 4, "IHDR") != 0)
        return false;
    uint32_t w = be32(bytes, 16);
    uint32_t h = be32(bytes, 20);
    if (!plausible(w, h))
        return false;
    width = int(w);
    height = int(h);
    return true;
}

bool HeadlessImageLoader::readJpegSize(const std::string& bytes, int& width, int& height) {
    if (bytes.size() < 4 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xD8)
        return false;
    size_t pos = 2;
    while (pos + 1 < bytes.size()) {
        if (uint8_t(bytes[pos]) != 0xFF)
            return false;
        uint8_t marker = uint8_t(bytes[pos + 1]);
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        pos += 2;
        // Markers without a length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9 || marker == 0xDA)
            return false;  // end or scan data before any frame header
        if (pos + 2 > bytes.size())
            return false;
        uint32_t length = be16(bytes, pos);
        if (length < 2)
            return false;
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // length, precision, height, width
            if (length < 7 || pos + 7 > bytes.size())
                return false;
            uint32_t h = be16(bytes, pos + 3);
            uint32_t w = be16(bytes, pos + 5);
            if (!plausible(w, h))
                return false;
            width = int(w);
            height = int(h);
            return true;
        }
        pos += length;
    }
    return false;
}

bool HeadlessImageLoader::load(const std::string& fullPath, Image& out) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in)
        return false;
    // Headers come first: try a small prefix, and read the whole file only when
    // JPEG metadata blocks push the frame header further out.
    std::string bytes(64 * 1024, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    int w = 0;
    int h = 0;
    if (!readPngSize(bytes, w, h) && !readJpegSize(bytes, w, h)) {
        if (!in)
            return false;  // the prefix was the whole file
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!readJpegSize(bytes, w, h))
            return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.clear();
    return true;
}

}  // namespace eng
