/*
 * Builds a white 32 by 32 texture whose alpha falls off from the middle, and serves later calls
 * from the texture cache under a fixed key.
 */
#include "engine/particles/ParticleDot.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
constexpr int kDotSize = 32;
const char* const kDotName = "<particle dot>";
}  // namespace

Texture* particleDotTexture() {
    TextureCache& cache = TextureCache::shared();
    if (Texture* cached = cache.getTextureForKey(kDotName))
        return cached;
    std::vector<uint8_t> pixels(size_t(kDotSize) * kDotSize * 4);
    // Pixel centres run from 0 to 31, so the middle is 15.5. Pixel (15, 15) gets d = 0.044 and
    // alpha 233; a corner gets d = 1.37 and alpha 0.
    const float centre = (kDotSize - 1) * 0.5f;
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            float d = std::hypot(float(x) - centre, float(y) - centre) / (kDotSize * 0.5f);
            float a = d >= 1.f ? 0.f : (1.f - d) * (1.f - d);  // bright core, soft edge
            uint8_t* px = &pixels[(size_t(y) * kDotSize + size_t(x)) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = uint8_t(a * 255.f + 0.5f);
        }
    }
    Texture* texture = Texture::create(kDotSize, kDotSize, pixels.data(), kDotName);
    // A failed creation is not cached, so the next call tries again.
    if (texture)
        cache.addTexture(kDotName, texture);
    return texture;
}

}  // namespace eng
