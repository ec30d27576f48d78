#include "engine/backend/sdl/SdlScreenshot.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

#include "engine/base/Log.h"

namespace eng {

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    putU32(out, uint32_t(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    putU32(out, uint32_t(crc));
}

}  // namespace

bool encodePng(int width, int height, const std::vector<uint8_t>& rgba, bool opaque,
               std::vector<uint8_t>& png) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4)
        return false;
    png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putU32(header, uint32_t(width));
    putU32(header, uint32_t(height));
    header.push_back(8);               // bits per channel
    header.push_back(opaque ? 2 : 6);  // RGB or RGBA
    header.push_back(0);               // deflate
    header.push_back(0);               // adaptive filtering
    header.push_back(0);               // not interlaced
    putChunk(png, "IHDR", header.data(), header.size());

    // An opaque picture needs no alpha channel. Each row is stored as its
    // difference from the pixel to the left: cheap, and it makes the flat areas
    // of a game picture compress well at the fastest level. Rows are filtered and
    // compressed one at a time into IDAT chunks, so only the file itself is held.
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK)
        return false;
    const size_t channels = opaque ? 3 : 4;
    const size_t rowBytes = size_t(width) * channels;
    std::vector<uint8_t> row(rowBytes + 1);
    std::vector<uint8_t> out(64 * 1024);
    bool ok = true;
    auto drain = [&](int flush) {
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            int result = deflate(&z, flush);
            if (result == Z_STREAM_ERROR) {
                ok = false;
                return;
            }
            size_t produced = out.size() - z.avail_out;
            if (produced > 0)
                putChunk(png, "IDAT", out.data(), produced);
        } while (z.avail_out == 0);
    };
    for (int y = 0; y < height && ok; ++y) {
        const uint8_t* src = rgba.data() + size_t(y) * size_t(width) * 4;
        uint8_t* dst = row.data();
        *dst++ = 1;  // filter "Sub"
        uint8_t prev[4] = {0, 0, 0, 0};
        for (int x = 0; x < width; ++x, src += 4) {
            for (size_t c = 0; c < channels; ++c) {
                *dst++ = uint8_t(src[c] - prev[c]);
                prev[c] = src[c];
            }
        }
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        drain(Z_NO_FLUSH);
    }
    if (ok)
        drain(Z_FINISH);
    deflateEnd(&z);
    if (!ok)
        return false;
    putChunk(png, "IEND", nullptr, 0);
    return true;
}

bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool opaque) {
    std::vector<uint8_t> png;
    if (!encodePng(width, height, rgba, opaque, png))
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        log("cannot write %s", path.c_str());
        return false;
    }
    if (std::fwrite(png.data(), 1, png.size(), file.get()) != png.size() || std::fflush(file.get()) != 0) {
        log("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
