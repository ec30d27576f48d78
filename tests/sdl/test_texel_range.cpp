// SDL's software triangles overflow their texel arithmetic on large triangles
// far into a texture: a screen-sized picture drawn as geometry (as the kept
// frame draws one under a clip) sampled outside its texture or crashed. Such
// quads are cut into pieces that keep the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../common/QuadArea.h"
#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTexelRange.h"

using namespace eng;
using testkit::quadArea;
using testkit::totalArea;

namespace {

// An upright w x h quad at the origin showing the whole texture.
Quad upright(float w, float h) {
    Quad q{};
    const float xs[4] = {0, 0, w, w}, ys[4] = {0, h, 0, h};
    for (int i = 0; i < 4; ++i)
        q.v[i] = Vertex{xs[i], ys[i], xs[i] / w, ys[i] / h, 255, 255, 255, 255};
    return q;
}

TEST(SdlTexelRange, OnlyLargeTrianglesFarIntoTheirTextureAreCut) {
    struct Case {
        float w, h;
        int texW, texH;
        bool overflows;
    };
    const Case cases[] = {
        {1366, 767, 1366, 768, true},   // a screen-sized picture, 1:1
        {1366, 768, 64, 64, false},     // a small texture stretched over the screen
        {256, 256, 2048, 2048, false},  // a sprite from a large sheet
        {400, 300, 1366, 768, false},   // a dialog from a screen-sized picture
        {2560, 1440, 2560, 1440, true},
    };
    for (const Case& c : cases) {
        const Quad q = upright(c.w, c.h);
        EXPECT_EQ(sdl::quadOverflowsTexelMath(q, c.texW, c.texH), c.overflows) << c.w << "x" << c.h;
        if (!c.overflows)
            continue;
        std::vector<Quad> pieces;
        sdl::splitForTexelMath(q, c.texW, c.texH, pieces);
        EXPECT_NEAR(totalArea(pieces), quadArea(q), 1e-2) << c.w << "x" << c.h;
        for (const Quad& piece : pieces) {
            EXPECT_FALSE(sdl::quadOverflowsTexelMath(piece, c.texW, c.texH));
            for (const Vertex& v : piece.v) {
                EXPECT_NEAR(v.u, v.x / c.w, 1e-5) << "the picture stays in place";
                EXPECT_NEAR(v.v, v.y / c.h, 1e-5);
            }
        }
    }
}

TEST(SdlTexelRange, AScreenSizedPictureDrawnAsGeometryComesOutWhole) {
    constexpr int kW = 1366, kH = 768;
    SdlBackendOptions options;
    options.windowWidth = kW;
    options.windowHeight = kH;
    options.headless = true;
    options.silent = true;
    SdlBackend backend(options);
    SdlRenderBackend& r = backend.sdlRenderer();
    r.setCopyPathEnabled(false);
    // Each row its own colour, so a row sampled from elsewhere shows.
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kW + x) * 4];
            p[0] = uint8_t(y & 0xff);
            p[1] = uint8_t(y >> 8);
            p[2] = 90;
            p[3] = 255;
        }
    }
    const TextureId picture = r.createTexture(kW, kH, pixels.data());
    const TextureId target = r.createRenderTarget(kW, kH);
    ASSERT_NE(picture, 0u);
    ASSERT_NE(target, 0u);
    r.setTarget(target);
    const Quad q = upright(float(kW), float(kH));
    r.drawQuads(picture, BlendMode::None, &q, 1);
    sdltest::Picture out;
    ASSERT_TRUE(r.readPixels(target, out.width, out.height, out.rgba));
    int wrongRows = 0;
    for (int y = 0; y + 1 < kH; ++y) {
        const Color4B c = out.at(kW / 2, y);
        const int row = c.r | (c.g << 8);
        if (c.b != 90 || std::abs(row - y) > 1)
            ++wrongRows;
    }
    EXPECT_EQ(wrongRows, 0);
}

}  // namespace
