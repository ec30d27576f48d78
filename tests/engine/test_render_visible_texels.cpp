// How many pixels a drawing would cover if its quads held only the texels that
// show something: counting such texels inside polygons, over drawn triangles
// (scaled, turned, partly outside the target), and per picture in the renderer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/VisibleTexels.h"
#include "test_render_env.h"

using namespace eng;

namespace {

// 8 x 4 texels; '#' shows something (alpha 1 is enough), '.' is fully clear.
const char* const kPicture[] = {
    "........",
    ".####...",
    ".######.",
    "...##...",
};
constexpr int kW = 8;
constexpr int kH = 4;
constexpr size_t kShown = 4 + 6 + 2;

std::vector<uint8_t> pictureRgba() {
    std::vector<uint8_t> rgba(size_t(kW) * kH * 4, 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            rgba[(size_t(y) * kW + x) * 4 + 3] = kPicture[y][x] == '#' ? 1 : 0;
    return rgba;
}

const VisibleTexels& picture() {
    static const std::vector<uint8_t> rgba = pictureRgba();
    static const VisibleTexels texels(kW, kH, rgba.data());
    return texels;
}

TEST(VisibleTexels, CountsShownTexelsWhoseCentreIsInside) {
    struct Case {
        const char* what;
        std::vector<Vec2> polygon;
        size_t expected;
    };
    const Case cases[] = {
        {"the whole picture", {{0, 0}, {8, 0}, {8, 4}, {0, 4}}, kShown},
        {"the same, the other way round", {{0, 0}, {0, 4}, {8, 4}, {8, 0}}, kShown},
        {"bigger than the picture", {{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}, kShown},
        {"left half", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 3 + 3 + 1},
        {"right half: a centre on the shared edge is counted once",
         {{4, 0}, {8, 0}, {8, 4}, {4, 4}},
         1 + 3 + 1},
        {"row 2 only", {{0, 2}, {8, 2}, {8, 3}, {0, 3}}, 6},
        {"a triangle over the top-left corner", {{0, 0}, {4, 0}, {0, 4}}, 1},
        {"past the centres of column 1", {{1.6f, 0}, {8, 0}, {8, 4}, {1.6f, 4}}, 3 + 5 + 2},
        {"outside", {{9, 0}, {12, 0}, {12, 4}, {9, 4}}, 0},
        {"a line", {{0, 0}, {8, 4}, {0, 0}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture().countInside(c.polygon.data(), c.polygon.size()), c.expected) << c.what;
}

TEST(VisibleTexels, TrianglesCountPixelsOfShownTexelsAtTheirScale) {
    // The picture drawn 3 times its size at (10, 20), as its two triangles: every
    // texel covers 9 pixels.
    auto corner = [](float x, float y, float u, float v) { return Vertex{x, y, u, v, 255, 255, 255, 255}; };
    const Vertex tl = corner(10, 20, 0, 0), bl = corner(10, 32, 0, 1), tr = corner(34, 20, 1, 0),
                 br = corner(34, 32, 1, 1);
    const VisibleTexels& t = picture();
    EXPECT_NEAR(t.visibleArea(tl, bl, tr) + t.visibleArea(tr, bl, br), kShown * 9.0, 1e-6);
    // Cut by a 22-pixel-wide target: columns 0 to 3 stay (x 10 to 22), 7 texels.
    EXPECT_NEAR(t.visibleArea(tl, bl, tr, 22, 100) + t.visibleArea(tr, bl, br, 22, 100), 7 * 9.0, 1e-6);
    // Turned a quarter: the same pixels.
    const Vertex a = corner(0, 0, 0, 1), b = corner(12, 0, 1, 1), c = corner(0, 24, 0, 0),
                 d = corner(12, 24, 1, 0);
    EXPECT_NEAR(t.visibleArea(a, b, c) + t.visibleArea(c, b, d), kShown * 9.0, 1e-6);
    // A triangle with no extent covers nothing.
    EXPECT_EQ(t.visibleArea(tl, tl, br), 0.0);
}

struct SizedRenderer : HeadlessRenderer {
    SizedRenderer() : HeadlessRenderer(400, 300) {}
};

TEST(VisibleTexels, TheRendererCountsTheFloorByPicture) {
    SizedRenderer backend;
    Renderer& r = Renderer::shared();
    r.setBackend(&backend);
    {
        RefPtr<Texture> known(Texture::create(kW, kH, nullptr, "known"));
        RefPtr<Texture> unknown(Texture::create(kW, kH, nullptr, "unknown"));
        RefPtr<Sprite> a(Sprite::createWithTexture(known.get()));
        RefPtr<Sprite> b(Sprite::createWithTexture(unknown.get()));
        a->setScale(2.f);
        a->setPosition(100, 100);
        b->setPosition(400, 100);  // half outside the screen
        std::map<std::string, double> drawn, floor;
        auto frame = [&] {
            r.beginScreen(AffineTransform{1, 0, 0, -1, 0, 300}, Color4F{0, 0, 0, 1});
            a->visit(r, AffineTransform::identity());
            b->visit(r, AffineTransform::identity());
            r.endScreen();
        };
        r.setPixelBreakdown(&drawn);
        r.setPixelFloor(&floor,
                        [&](const Texture& t) { return t.getName() == "known" ? &picture() : nullptr; });
        frame();
        r.setPixelFloor(nullptr, nullptr);
        r.setPixelBreakdown(nullptr);
        EXPECT_NEAR(drawn["known"], kW * kH * 4.0, 1e-3);
        EXPECT_NEAR(floor["known"], kShown * 4.0, 1e-3);
        // Nothing known of the picture: it counts as drawn, inside the screen only.
        EXPECT_NEAR(drawn["unknown"], kW * kH / 2.0, 1e-3);
        EXPECT_NEAR(floor["unknown"], drawn["unknown"], 1e-3);
        // Off again: nothing more is added.
        frame();
        EXPECT_NEAR(floor["known"], kShown * 4.0, 1e-3);
    }
    AutoreleasePool::shared().drain();
    r.setBackend(nullptr);
}

}  // namespace
