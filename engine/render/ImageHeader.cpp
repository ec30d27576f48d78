/*
 * Extracts the claimed width and height from the leading bytes of PNG or JPEG data and checks them
 * against the size limits. The claimed-size parsers only report what the header says; plausible
 * judges it afterwards. The read functions join both steps through accept and answer just true or
 * false, while imageFileProblem runs them separately so that its message can quote a refused size.
 */
#include "engine/render/ImageHeader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

uint32_t be32(const std::string& s, size_t at) {
    // char may be signed, so each byte passes through uint8_t first; otherwise 0xFF would widen to
    // 0xFFFFFFFF. Callers check that the bytes exist.
    auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

uint32_t be16(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 8) | uint32_t(uint8_t(s[at + 1]));
}

bool plausible(uint32_t w, uint32_t h) {
    // The product is taken in 64 bits. 4096x4096 is exactly the pixel limit and passes; 8192x8192
    // passes each side test but fails here.
    return w > 0 && h > 0 && w <= uint32_t(kMaxImageSide) && h <= uint32_t(kMaxImageSide) &&
           (long long)w * (long long)h <= kMaxImagePixels;
}

// The claimed size, whatever it is; false when the bytes hold no header.
bool claimedPngSize(const std::string& bytes, uint32_t& w, uint32_t& h) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return false;
    if (bytes.compare(12, 4, "IHDR") != 0)
        return false;
    w = be32(bytes, 16);
    h = be32(bytes, 20);
    return true;
}

bool claimedJpegSize(const std::string& bytes, uint32_t& w, uint32_t& h) {
    if (bytes.size() < 4 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xD8)
        return false;
    size_t pos = 2;
    // Walks from marker to marker, skipping each segment by its length until a frame header turns
    // up.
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
        // The length includes its own two bytes, so anything smaller is malformed.
        if (length < 2)
            return false;
        // C4, C8 and CC fall inside the range but do not start a frame.
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // length, precision, height, width
            if (length < 7 || pos + 7 > bytes.size())
                return false;
            h = be16(bytes, pos + 3);
            w = be16(bytes, pos + 5);
            return true;
        }
        // pos stands on the length field, so adding the length lands on the next marker: 4 with
        // length 16 gives 20. A jump past the end stops the loop and returns false.
        pos += length;
    }
    return false;
}

// Writes the outputs only on success, so a failed read leaves the caller's values alone.
bool accept(bool found, uint32_t w, uint32_t h, int& width, int& height) {
    if (!found || !plausible(w, h))
        return false;
    width = int(w);
    height = int(h);
    return true;
}

}  // namespace

bool readPngSize(const std::string& bytes, int& width, int& height) {
    uint32_t w = 0, h = 0;
    return accept(claimedPngSize(bytes, w, h), w, h, width, height);
}

bool readJpegSize(const std::string& bytes, int& width, int& height) {
    uint32_t w = 0, h = 0;
    return accept(claimedJpegSize(bytes, w, h), w, h, width, height);
}

bool readImageSize(const std::string& bytes, int& width, int& height) {
    return readPngSize(bytes, width, height) || readJpegSize(bytes, width, height);
}

std::string imageFileProblem(const std::string& fullPath, int& width, int& height) {
    width = height = 0;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in)
        return "cannot be opened";
    // Headers come first: try a small prefix, and read further only when JPEG
    // metadata blocks push the frame header out (bounded: no picture we ship has
    // megabytes of metadata).
    std::string bytes(64 * 1024, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer is normal; gcount drops the unread zero bytes so the parsers
    // cannot take them for data.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.empty())
        return "is empty";
    uint32_t w = 0, h = 0;
    bool found = claimedPngSize(bytes, w, h) || claimedJpegSize(bytes, w, h);
    // The stream is still good only if the first read filled the buffer, so there may be more to
    // read. PNG has its size in the first 24 bytes, so only data starting like a JPEG gets a
    // second try.
    if (!found && in && uint8_t(bytes[0]) == 0xFF) {
        std::string more(4 * 1024 * 1024, '\0');
        in.read(more.data(), static_cast<std::streamsize>(more.size()));
        // Appended to the prefix because the parser starts over from the first marker.
        bytes.append(more.data(), static_cast<size_t>(in.gcount()));
        found = claimedJpegSize(bytes, w, h);
    }
    if (!found)
        return "is not a PNG or JPEG picture, or its header is cut short";
    if (!plausible(w, h)) {
        return "claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels, outside 1.." +
               std::to_string(kMaxImageSide) + " a side and " + std::to_string(kMaxImagePixels) + " in all";
    }
    width = int(w);
    height = int(h);
    return {};
}

}  // namespace eng
