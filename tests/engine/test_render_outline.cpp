// Frames that carry an outline (a convex polygon around what they show): how a
// sheet gives it, which outlines are refused, how sprites and particles draw only
// what lies inside it, and where the pixels of a frame are counted.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../common/QuadArea.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "test_render_env.h"

using namespace eng;
using testkit::quadArea;
using testkit::totalArea;

namespace {

// An octagon in a 32 x 32 picture: the corners cut 8 texels along each edge.
const std::vector<Vec2> kOctagon = {{32, 24}, {24, 32}, {8, 32}, {0, 24}, {0, 8}, {8, 0}, {24, 0}, {32, 8}};
constexpr double kOctagonArea = 32.0 * 32.0 - 4 * (8.0 * 8.0 / 2);

struct CutAwareRenderer : HeadlessRenderer {
    CutAwareRenderer() : HeadlessRenderer(400, 300) {}
    bool drawsCutPicturesSeamlessly() const override { return seamless; }
    bool seamless = true;
};

class RenderOutline : public ::testing::Test {
protected:
    void SetUp() override {
        Renderer::shared().setBackend(&backend);
        // A 64 x 32 texture; the frame is its right half.
        texture = Texture::create(64, 32, nullptr, "sheet");
        frame =
            SpriteFrame::create(texture.get(), Rect(32, 0, 32, 32), false, Vec2{}, Size(32, 32), "octagon");
        ASSERT_TRUE(frame->setOutline(kOctagon));
    }
    void TearDown() override {
        frame.reset();
        texture.reset();
        AutoreleasePool::shared().drain();
        Renderer::shared().setBackend(nullptr);
    }

    // Draws `node` on a 400 x 300 screen (y down in pixels) and returns its quads.
    std::vector<Quad> draw(Node* node) {
        Renderer& r = Renderer::shared();
        r.resetStats();
        r.beginScreen(AffineTransform{1, 0, 0, -1, 0, 300}, Color4F{0, 0, 0, 1});
        node->visit(r, AffineTransform::identity());
        r.endScreen();
        std::vector<Quad> quads;
        for (const auto& batch : backend.lastFrame())
            quads.insert(quads.end(), batch.quads.begin(), batch.quads.end());
        return quads;
    }

    CutAwareRenderer backend;
    RefPtr<Texture> texture;
    RefPtr<SpriteFrame> frame;
};

TEST_F(RenderOutline, OnlyConvexPolygonsInsideTheBlockAreKept) {
    struct Case {
        const char* what;
        std::vector<Vec2> corners;
        bool ok;
    };
    const Case cases[] = {
        {"a triangle", {{0, 0}, {32, 0}, {0, 32}}, true},
        {"corners on a line in between", {{0, 0}, {16, 0}, {32, 0}, {32, 32}, {0, 32}}, true},
        {"two corners", {{0, 0}, {32, 32}}, false},
        {"a corner outside the block", {{0, 0}, {33, 0}, {0, 32}}, false},
        {"a corner above the block", {{0, -1}, {32, 0}, {0, 32}}, false},
        {"crossing itself", {{0, 0}, {32, 32}, {32, 0}, {0, 32}}, false},
        {"a notch", {{0, 0}, {32, 0}, {16, 8}, {32, 32}, {0, 32}}, false},
        {"all on one line", {{0, 0}, {16, 16}, {32, 32}}, false},
        {"not a number", {{0, 0}, {NAN, 0}, {0, 32}}, false},
    };
    for (const Case& c : cases) {
        RefPtr<SpriteFrame> f(
            SpriteFrame::create(texture.get(), Rect(32, 0, 32, 32), false, Vec2{}, Size(32, 32), "f"));
        ASSERT_TRUE(f->setOutline(kOctagon));
        EXPECT_EQ(f->setOutline(c.corners), c.ok) << c.what;
        EXPECT_EQ(f->getOutline().size(), c.ok ? c.corners.size() : kOctagon.size())
            << c.what << ": kept on refusal";
    }
    // A frame stored turned has its block turned too: 32 wide and 16 high here.
    RefPtr<SpriteFrame> turned(
        SpriteFrame::create(texture.get(), Rect(0, 0, 16, 32), true, Vec2{}, Size(16, 32), "t"));
    EXPECT_TRUE(turned->setOutline({{0, 0}, {32, 0}, {32, 16}}));
    EXPECT_FALSE(turned->setOutline({{0, 0}, {16, 0}, {16, 32}}));
    EXPECT_TRUE(frame->setOutline({}));
    EXPECT_TRUE(frame->getOutline().empty());
}

TEST_F(RenderOutline, ASheetGivesOutlinesAndIgnoresBrokenOnes) {
    FileService::shared().setResourceRoot(render_test::fixtureDir());
    LogCapture log;
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("outline.plist", texture.get()));
    SpriteFrame* good = SpriteFrameCache::shared().getSpriteFrameByName("outline.plist::octagon.png");
    SpriteFrame* broken = SpriteFrameCache::shared().getSpriteFrameByName("outline.plist::broken.png");
    SpriteFrame* plain = SpriteFrameCache::shared().getSpriteFrameByName("outline.plist::plain.png");
    ASSERT_NE(good, nullptr);
    ASSERT_NE(broken, nullptr) << "a bad outline leaves the frame itself";
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(good->getOutline().size(), 8u);
    EXPECT_FLOAT_EQ(good->getOutline()[1].x, 23.5f);
    EXPECT_FLOAT_EQ(good->getOutline()[1].y, 32.f);
    EXPECT_TRUE(broken->getOutline().empty());
    EXPECT_TRUE(plain->getOutline().empty());
    EXPECT_TRUE(log.contains("broken.png"));
    // Pieces: polygons separated by ';', all or none.
    SpriteFrame* split = SpriteFrameCache::shared().getSpriteFrameByName("outline.plist::split.png");
    SpriteFrame* brokenSplit =
        SpriteFrameCache::shared().getSpriteFrameByName("outline.plist::brokensplit.png");
    ASSERT_NE(split, nullptr);
    ASSERT_NE(brokenSplit, nullptr);
    ASSERT_EQ(split->getPieces().size(), 2u);
    EXPECT_EQ(split->getPieces()[1].size(), 4u);
    EXPECT_FLOAT_EQ(split->getPieces()[1][1].x, 32.f);
    EXPECT_TRUE(brokenSplit->getPieces().empty());
    EXPECT_TRUE(log.contains("brokensplit.png"));
    EXPECT_TRUE(good->getPieces().empty());
    SpriteFrameCache::shared().removeSpriteFramesFromFile("outline.plist");
    FileService::shared().clearTestOverrides();
}

// Each piece lies where the whole picture puts its texels, and together they
// cover the octagon, however the sprite is turned, mirrored or scaled; a renderer
// that places quads on whole pixels by itself gets the whole picture.
TEST_F(RenderOutline, ASpriteDrawsOnlyWhatItsOutlineHolds) {
    struct Case {
        const char* what;
        float rotation;
        float scale;
        bool flipped;
        bool seamless;
    };
    const Case cases[] = {
        {"unturned", 0, 1, false, true},
        {"turned", 30, 1, false, true},
        {"mirrored", 0, 1, true, true},
        {"scaled", 0, 2.5f, false, true},
        {"rounding renderer", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        backend.seamless = c.seamless;
        RefPtr<Sprite> whole(Sprite::createWithTexture(texture.get(), Rect(32, 0, 32, 32)));
        RefPtr<Sprite> cut(Sprite::createWithSpriteFrame(frame.get()));
        for (Sprite* s : {whole.get(), cut.get()}) {
            s->setPosition(200, 150);
            s->setRotation(c.rotation);
            s->setScale(c.scale);
            s->setFlippedX(c.flipped);
        }
        const std::vector<Quad> one = draw(whole.get());
        ASSERT_EQ(one.size(), 1u) << c.what;
        const std::vector<Quad> pieces = draw(cut.get());
        const double pixels = Renderer::shared().getStats().pixels;
        if (!c.seamless) {
            ASSERT_EQ(pieces.size(), 1u) << c.what;
            EXPECT_NEAR(quadArea(pieces[0]), quadArea(one[0]), 1e-2) << c.what;
            continue;
        }
        ASSERT_EQ(pieces.size(), 3u) << c.what;
        const Vertex &tl = one[0].v[0], &bl = one[0].v[1], &tr = one[0].v[2];
        for (const Quad& q : pieces) {
            for (const Vertex& v : q.v) {
                const float fu = (v.u - tl.u) / (tr.u - tl.u);
                const float fv = (v.v - tl.v) / (bl.v - tl.v);
                EXPECT_NEAR(v.x, tl.x + fu * (tr.x - tl.x) + fv * (bl.x - tl.x), 1e-3) << c.what;
                EXPECT_NEAR(v.y, tl.y + fu * (tr.y - tl.y) + fv * (bl.y - tl.y), 1e-3) << c.what;
            }
        }
        const double expected = kOctagonArea * c.scale * c.scale;
        EXPECT_NEAR(totalArea(pieces), expected, 1e-2) << c.what;
        EXPECT_NEAR(pixels, expected, 1e-2) << c.what << ": the renderer counts the pieces";
    }
}

// A tail and a boom: each piece drawn where the whole picture has it, the outline
// left aside, and the whole picture on a renderer that rounds.
TEST_F(RenderOutline, ASpriteOfAFrameInPiecesDrawsEachPiece) {
    RefPtr<SpriteFrame> split(
        SpriteFrame::create(texture.get(), Rect(0, 0, 32, 16), false, Vec2{}, Size(32, 16), "split"));
    ASSERT_TRUE(split->setOutline({{0, 0}, {32, 0}, {32, 16}, {0, 16}}));
    ASSERT_TRUE(split->setPieces({{{0, 0}, {8, 0}, {8, 16}, {0, 16}}, {{8, 6}, {32, 6}, {32, 10}, {8, 10}}}));
    EXPECT_FALSE(split->setPieces({{{0, 0}, {8, 0}, {8, 16}}, {{0, 0}, {33, 0}, {0, 4}}}))
        << "one broken piece";
    EXPECT_EQ(split->getPieces().size(), 2u) << "kept on refusal";
    RefPtr<Sprite> s(Sprite::createWithSpriteFrame(split.get()));
    s->setPosition(200, 150);
    s->setScale(2.f);
    const std::vector<Quad> quads = draw(s.get());
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(totalArea(quads), (8.0 * 16 + 24.0 * 4) * 4, 1e-2);
    // The boom: texels x 8..32, y 6..10 of a picture centred at (200, 150), twice its size.
    EXPECT_NEAR(quads[1].v[0].x, 200 - 32 + 16, 1e-3);
    EXPECT_NEAR(quads[1].v[0].y, 300 - (150 + 16 - 12), 1e-3);
    backend.seamless = false;
    const std::vector<Quad> whole = draw(s.get());
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NEAR(totalArea(whole), 32.0 * 16 * 4, 1e-2);
}

TEST_F(RenderOutline, FanQuadsCoverPolygonsWithoutEmptyTriangles) {
    for (size_t corners = 3; corners <= 8; ++corners) {
        // A regular polygon of radius 10.
        std::vector<Vertex> ring;
        for (size_t i = 0; i < corners; ++i) {
            const double a = 2 * M_PI * double(i) / double(corners);
            Vertex v{};
            v.x = float(10 * std::cos(a));
            v.y = float(10 * std::sin(a));
            ring.push_back(v);
        }
        std::vector<Quad> quads;
        fanQuads(ring.data(), ring.size(), quads);
        EXPECT_EQ(quads.size(), (corners - 1) / 2) << corners;
        const double expected = 0.5 * double(corners) * 100 * std::sin(2 * M_PI / double(corners));
        EXPECT_NEAR(totalArea(quads), expected, 1e-3) << corners;
        for (const Quad& q : quads) {
            for (auto [i, j, k] : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{2, 1, 3}}) {
                const Vertex &a = q.v[i], &b = q.v[j], &c = q.v[k];
                EXPECT_GT(std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)), 1e-3) << corners;
            }
        }
    }
}

TEST_F(RenderOutline, ParticlesOfAnOutlinedFrameAreDrawnInsideIt) {
    RefPtr<ParticleSystem> p(ParticleSystem::create(10));
    p->setEmissionRate(100.f);
    p->setLife(10.f);
    p->setStartSize(16.f);
    p->setSpriteFrame(frame.get());
    p->setPosition(200, 150);
    p->update(0.05f);
    const int alive = p->getParticleCount();
    ASSERT_GT(alive, 0);
    const std::vector<Quad> pieces = draw(p.get());
    EXPECT_EQ(pieces.size(), size_t(alive) * 3);
    // The same size of picture: the octagon of a 16-pixel square.
    EXPECT_NEAR(totalArea(pieces), alive * kOctagonArea / 4, 1e-2);
    backend.seamless = false;
    const std::vector<Quad> whole = draw(p.get());
    EXPECT_EQ(whole.size(), size_t(alive));
    EXPECT_NEAR(totalArea(whole), alive * 16.0 * 16.0, 1e-2);
    // Another picture drops the outline.
    backend.seamless = true;
    p->setTexture(texture.get());
    EXPECT_EQ(draw(p.get()).size(), size_t(alive));
}

TEST_F(RenderOutline, ParticlesOfATrimmedFrameKeepTheirPlaceInTheWholePicture) {
    // A 16 x 8 picture cut from a 32 x 32 one, 4 texels from its left, 2 from its
    // top (offset: from the whole centre to the trimmed one, y up).
    RefPtr<SpriteFrame> trimmed(
        SpriteFrame::create(texture.get(), Rect(32, 0, 16, 8), false, Vec2{-4, 10}, Size(32, 32), "trimmed"));
    RefPtr<ParticleSystem> p(ParticleSystem::create(1));
    p->setEmissionRate(100.f);
    p->setLife(10.f);
    p->setStartSize(64.f);  // the whole picture, twice its texels
    p->setSpriteFrame(trimmed.get());
    p->setPosition(200, 150);
    p->update(0.05f);
    ASSERT_EQ(p->getParticleCount(), 1);
    std::vector<Quad> quads = draw(p.get());
    ASSERT_EQ(quads.size(), 1u);
    // The square spans x 168..232 and y 86..150 on the screen (y down); the
    // picture covers its part of it.
    const float x[4] = {176, 176, 208, 208}, y[4] = {122, 138, 122, 138};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quads[0].v[i].x, x[i], 1e-3) << i;
        EXPECT_NEAR(quads[0].v[i].y, y[i], 1e-3) << i;
    }
    // Its outline, given in the trimmed block, lands inside that part too.
    ASSERT_TRUE(trimmed->setOutline({{16, 0}, {16, 8}, {0, 8}, {0, 4}}));
    p->setSpriteFrame(trimmed.get());
    quads = draw(p.get());
    EXPECT_NEAR(totalArea(quads), 32.0 * 16.0 - 4 * (16.0 * 4.0 / 2),
                1e-2);  // less the corner, 4 pixels a texel
    for (const Quad& q : quads)
        for (const Vertex& v : q.v) {
            EXPECT_GE(v.x, 176.f - 1e-3f);
            EXPECT_LE(v.x, 208.f + 1e-3f);
            EXPECT_GE(v.y, 122.f - 1e-3f);
            EXPECT_LE(v.y, 138.f + 1e-3f);
        }
}

TEST_F(RenderOutline, PixelsAreCountedByWhatDrewThem) {
    RefPtr<Sprite> a(Sprite::createWithSpriteFrame(frame.get()));
    RefPtr<Sprite> b(Sprite::createWithTexture(texture.get()));
    a->setPosition(100, 100);
    b->setPosition(150, 50);
    a->addChild(b.get());
    std::map<std::string, double> byName;
    Renderer::shared().setPixelBreakdown(&byName);
    draw(a.get());
    Renderer::shared().setPixelBreakdown(nullptr);
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_NEAR(byName["octagon"], kOctagonArea, 1e-2);
    EXPECT_NEAR(byName["sheet"], 64.0 * 32.0, 1e-2);
    // Off again: nothing more is added.
    draw(a.get());
    EXPECT_NEAR(byName["octagon"], kOctagonArea, 1e-2);
}

}  // namespace
