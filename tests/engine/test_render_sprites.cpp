// Sheets and "sheet::frame" names, and what sprites put on screen: content size,
// anchor, trim offset, rotated frames, flips, tint, blending and batching.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "test_render_env.h"

using namespace eng;

namespace {

// Runs sprites through a recording backend and checks the vertices they produce, along with the
// frame cache that supplies their pictures. Each test starts with "sheet.plist" loaded into the
// shared cache, and most build sprites from its full frame names. The drawing tests hand a node to
// a draw helper and compare the returned quads or batches with numbers worked out from the frame's
// rectangle, trim offset and node transform. The expected values therefore depend on the fixture
// sheet: its texture is 64x32, and moving a frame in it means recalculating the texture
// coordinates here.
class RenderSprites : public render_test::RenderTest {
protected:
    // The base set-up has to come first, since loading the sheet already uses the engine's
    // services. A failed ASSERT here makes GoogleTest skip the test body, so no test goes on to
    // use null frames.
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("sheet.plist"));
    }
};

// Corners come in the order top-left, bottom-left, top-right, bottom-right, with y running up. The
// order belongs to the picture, so after a turn v[0] is still the picture's own top-left.
void expectCorner(const Vertex& v, float x, float y, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-3f) << what;
    EXPECT_NEAR(v.y, y, 1e-3f) << what;
}

// Texture coordinates run from 0 to 1 with v growing downwards, so the top edge has the smaller v.
// The tolerance is far below one texel, which is 1/64 = 0.0156 across the sheet.
void expectUV(const Vertex& v, float u, float vv, const char* what) {
    EXPECT_NEAR(v.u, u, 1e-5f) << what;
    EXPECT_NEAR(v.v, vv, 1e-5f) << what;
}

TEST_F(RenderSprites, SheetRegistersEveryFrameUnderItsFullName) {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    EXPECT_TRUE(cache.isSheetLoaded("sheet.plist"));
    // The vectors are compared element by element, so the order matters too: the names are
    // expected sorted, "dir/..." before "plain", "rotated" and "trimmed".
    const std::vector<std::string> expected = {"sheet.plist::dir/with space.png", "sheet.plist::plain.png",
                                               "sheet.plist::rotated.png", "sheet.plist::trimmed.png"};
    EXPECT_EQ(cache.getFrameNamesOfSheet("sheet.plist"), expected);

    SpriteFrame* trimmed = cache.getSpriteFrameByName("sheet.plist::trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getName(), "sheet.plist::trimmed.png");
    // The rectangle is the picture's place in the sheet, in texels from the top-left. Offset and
    // original size describe the untrimmed 20x12 box around it. The drawing tests below reuse
    // these numbers.
    EXPECT_EQ(trimmed->getRect(), Rect(16, 0, 10, 6));
    EXPECT_EQ(trimmed->getOffset(), Vec2(2, -1));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(20, 12));
    ASSERT_NE(trimmed->getTexture(), nullptr);
    EXPECT_EQ(trimmed->getTexture()->getName(), "sheet.png");  // the sheet's name with .png
    EXPECT_TRUE(cache.getSpriteFrameByName("sheet.plist::rotated.png")->isRotated());

    EXPECT_EQ(cache.getSpriteFrameByName("plain.png"), nullptr);  // only full names
    EXPECT_EQ(cache.getSpriteFrameByName("sheet.plist::absent.png"), nullptr);

    // Loading again changes nothing; removing the sheet drops its frames.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    // Still four after the second load: the repeat call reports success without adding duplicates.
    EXPECT_EQ(cache.getSpriteFrames().size(), 4u);
    cache.removeSpriteFramesFromFile("sheet.plist");
    EXPECT_FALSE(cache.isSheetLoaded("sheet.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("sheet.plist::plain.png"), nullptr);
}

TEST_F(RenderSprites, BrokenOrMissingSheetsRegisterNothing) {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    // Captures what the failing loads below log, so the test can check that a refusal leaves a
    // message.
    LogCapture logs;
    // One frame lies outside its texture: the whole sheet is refused.
    EXPECT_FALSE(cache.addSpriteFramesWithFile("overflow.plist"));
    EXPECT_FALSE(cache.isSheetLoaded("overflow.plist"));
    // A refused sheet must not leave part of itself behind: its other frame cannot be found
    // either.
    EXPECT_EQ(cache.getSpriteFrameByName("overflow.plist::fits.png"), nullptr);
    EXPECT_FALSE(cache.addSpriteFramesWithFile("absent.plist"));
    EXPECT_FALSE(logs.lines().empty());

    // A sheet whose texture file is missing.
    cache.removeSpriteFramesFromFile("sheet.plist");
    // The cached texture has to go as well as the frames. With the sheet still registered the call
    // would succeed as a repeat load, and with the texture still cached the missing file might
    // never be noticed.
    TextureCache::shared().removeTextureForKey("sheet.png");
    FileService::shared().setHiddenForTest("sheet.png", true);
    EXPECT_FALSE(cache.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_FALSE(cache.isSheetLoaded("sheet.plist"));
}

TEST_F(RenderSprites, PrivateCacheLeavesTheSharedOneAlone) {
    // SetUp filled the shared cache, so it is emptied first. Otherwise the later check that it is
    // empty could not show that the private load stayed private.
    SpriteFrameCache::shared().removeSpriteFrames();
    SpriteFrameCache mine;
    ASSERT_TRUE(mine.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(mine.getSpriteFrames().size(), 4u);
    EXPECT_EQ(mine.getSpriteFrames().begin()->first, "sheet.plist::dir/with space.png");
    EXPECT_TRUE(SpriteFrameCache::shared().getSpriteFrames().empty());
    // Frames live on through their references after the private cache is gone.
    RefPtr<SpriteFrame> kept = mine.getSpriteFrameByName("sheet.plist::plain.png");
    // The reference was taken before this call, and it keeps the frame alive once the cache has
    // let go of it.
    mine.removeSpriteFrames();
    EXPECT_EQ(kept->getRect(), Rect(0, 0, 16, 8));
}

TEST_F(RenderSprites, TrimmedFrameKeepsItsOriginalBoxAndOffset) {
    Sprite* s = Sprite::createWithSpriteFrameName("sheet.plist::trimmed.png");
    ASSERT_NE(s, nullptr);
    // The content size is the untrimmed box, not the 10x6 picture, so anchor and layout do not
    // depend on how tightly the sheet was packed.
    EXPECT_EQ(s->getContentSize(), Size(20, 12));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getResourceName(), "sheet.plist::trimmed.png");
    s->setPosition(100, 100);

    // Box (90, 94)-(110, 106); the 10x6 picture is centred at the box centre moved by (2, -1).
    auto quads = drawnQuads(s);
    ASSERT_EQ(quads.size(), 1u);
    expectCorner(quads[0].v[0], 97, 102, "top-left");
    expectCorner(quads[0].v[1], 97, 96, "bottom-left");
    expectCorner(quads[0].v[2], 107, 102, "top-right");
    expectCorner(quads[0].v[3], 107, 96, "bottom-right");
    // The frame's rectangle (16, 0, 10, 6) over the 64x32 texture: u runs from 16/64 to 26/64 and
    // v from 0 to 6/32.
    expectUV(quads[0].v[0], 16.f / 64, 0.f, "top-left");
    expectUV(quads[0].v[3], 26.f / 64, 6.f / 32, "bottom-right");

    // A mirrored sprite mirrors its trim as well.
    s->setFlippedX(true);
    quads = drawnQuads(s);
    // Mirroring turns the offset of +2 into -2, so the picture's centre moves from x 102 to 98 and
    // its left edge to 98 - 5 = 93. The vertices keep their places on screen and u is swapped
    // instead: the left edge now samples 26/64.
    expectCorner(quads[0].v[0], 93, 102, "flipped top-left");
    expectUV(quads[0].v[0], 26.f / 64, 0.f, "flipped top-left");
}

TEST_F(RenderSprites, RotatedFrameIsDrawnUpright) {
    Sprite* s = Sprite::createWithSpriteFrameName("sheet.plist::rotated.png");
    ASSERT_NE(s, nullptr);
    // The size is that of the upright picture, although its block in the sheet is 12 wide and 8
    // high.
    EXPECT_EQ(s->getContentSize(), Size(8, 12));
    s->setAnchorPoint(Vec2(0, 0));
    auto quads = drawnQuads(s);
    ASSERT_EQ(quads.size(), 1u);

    // The picture (8 wide, 12 high) is stored turned clockwise at (32, 0) as a
    // 12x8 block: an upright pixel (px, py), y down, sits at texel (32 + 12 - py, px).
    struct Corner {
        float px, py;  // upright picture, y down
        float x, y;    // where it lands, y up
    };
    // Listed in vertex order, so index i serves both the table and the quad. Upright top-left (0,
    // 0) lands at (0, 12) on screen because y changes direction.
    const Corner corners[4] = {{0, 0, 0, 12}, {0, 12, 0, 0}, {8, 0, 8, 12}, {8, 12, 8, 0}};
    for (int i = 0; i < 4; ++i) {
        const Corner& c = corners[i];
        expectCorner(quads[0].v[i], c.x, c.y, "corner");
        // Going down the picture moves left in the sheet: top-left (0, 0) samples texel (44, 0),
        // bottom-left (0, 12) samples (32, 0), and bottom-right (8, 12) samples (32, 8).
        expectUV(quads[0].v[i], (32 + 12 - c.py) / 64, c.px / 32, "corner");
    }
}

TEST_F(RenderSprites, TransformAnchorRotationAndNegativeScale) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float rotation;
        float scaleX;
        // This is where v[0] lands, the picture's own top-left. In the mirrored case that is on
        // the right of the screen, at x = 8.
        float tlx, tly;  // top-left corner on screen
    };
    // The plain frame is 16x8, at the origin.
    const Case cases[] = {
        {"anchor (0,0)", {0, 0}, 0, 1, 0, 8},           {"centred", {0.5f, 0.5f}, 0, 1, -8, 4},
        {"anchor outside", {1.5f, 0.5f}, 0, 1, -24, 4}, {"90 clockwise", {0.5f, 0.5f}, 90, 1, 4, 8},
        {"mirrored", {0.5f, 0.5f}, 0, -1, 8, 4},
    };
    // The anchor point sits at the origin, so the corner starts at (-ax * 16, (1 - ay) * 8). An
    // anchor of 1.5 gives x = -24. A clockwise quarter turn takes (x, y) to (y, -x), so the
    // centred corner (-8, 4) ends at (4, 8).
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithSpriteFrameName("sheet.plist::plain.png");
        s->setAnchorPoint(c.anchor);
        s->setRotation(c.rotation);
        s->setScaleX(c.scaleX);
        auto quads = drawnQuads(s);
        ASSERT_EQ(quads.size(), 1u) << c.what;
        expectCorner(quads[0].v[0], c.tlx, c.tly, c.what);
    }
}

TEST_F(RenderSprites, TintAndOpacityStayWithTheirNode) {
    Sprite* parent = Sprite::createWithSpriteFrameName("sheet.plist::plain.png");
    Sprite* child = Sprite::createWithSpriteFrameName("sheet.plist::plain.png");
    parent->addChild(child);
    parent->setColor(Color3B{220, 0, 0});
    parent->setOpacity(128);
    child->setOpacity(64);
    auto quads = drawnQuads(parent);
    // The parent is drawn before its child, so quad 0 is the parent's and quad 1 the child's.
    ASSERT_EQ(quads.size(), 2u);
    // Red stays 220 at opacity 128: vertex colours are not multiplied by their alpha.
    EXPECT_EQ(quads[0].v[0].r, 220);
    EXPECT_EQ(quads[0].v[0].g, 0);
    EXPECT_EQ(quads[0].v[0].a, 128);
    EXPECT_EQ(quads[1].v[0].r, 255);  // the child's own colour, not the parent's
    EXPECT_EQ(quads[1].v[0].a, 64);   // a quarter of 255 on its own
}

TEST_F(RenderSprites, OneSheetDrawsInOneBatchUntilTheTextureOrBlendChanges) {
    Node* root = Node::create();
    for (int i = 0; i < 3; ++i)
        root->addChild(Sprite::createWithSpriteFrameName("sheet.plist::plain.png"));
    root->addChild(Sprite::create("small.png"));
    Sprite* additive = Sprite::createWithSpriteFrameName("sheet.plist::plain.png");
    additive->setBlendMode(BlendMode::Additive);
    root->addChild(additive);
    // Same texture as the first three sprites, but it comes after the additive one. Joining the
    // first batch would change the drawing order, so a fourth batch is expected.
    root->addChild(Sprite::createWithSpriteFrameName("sheet.plist::trimmed.png"));

    const auto& batches = drawAlone(root);
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].quads.size(), 3u);
    EXPECT_EQ(batches[1].texture, TextureCache::shared().getTextureForKey("small.png")->getId());
    EXPECT_EQ(batches[2].blend, BlendMode::Additive);
    EXPECT_EQ(batches[3].blend, BlendMode::Alpha);
}

TEST_F(RenderSprites, CreationFromFilesFramesAndTextures) {
    LogCapture logs;
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("sheet.plist::nope.png"), nullptr);

    Sprite* photo = Sprite::create("photo.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getContentSize(), Size(40, 24));
    EXPECT_EQ(photo->getResourceName(), "photo.jpg");

    // An empty sprite draws nothing until it gets a picture.
    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_TRUE(drawnQuads(empty).empty());
    empty->setSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName("sheet.plist::trimmed.png"));
    EXPECT_EQ(empty->getContentSize(), Size(20, 12));
    EXPECT_EQ(empty->getResourceName(), "sheet.plist::trimmed.png");
    // A failed change returns false and leaves the sprite with the picture and name it had.
    EXPECT_FALSE(empty->setSpriteFrame("sheet.plist::nope.png"));
    EXPECT_EQ(empty->getResourceName(), "sheet.plist::trimmed.png");
    EXPECT_TRUE(empty->setTexture("small.png"));
    EXPECT_EQ(empty->getContentSize(), Size(20, 10));
    EXPECT_EQ(empty->getResourceName(), "small.png");

    // Clearing texture and rectangle empties it again.
    empty->setTexture(static_cast<Texture*>(nullptr));
    empty->setTextureRect(Rect());
    EXPECT_TRUE(drawnQuads(empty).empty());

    Texture* small = TextureCache::shared().addImage("small.png");
    // Texels 5 to 15 of a 20x10 texture: u from 5/20 = 0.25 to 15/20 = 0.75, over the full height.
    Sprite* part = Sprite::createWithTexture(small, Rect(5, 0, 10, 10));
    EXPECT_EQ(part->getContentSize(), Size(10, 10));
    auto quads = drawnQuads(part);
    ASSERT_EQ(quads.size(), 1u);
    expectUV(quads[0].v[0], 0.25f, 0.f, "part top-left");
    expectUV(quads[0].v[3], 0.75f, 1.f, "part bottom-right");
}

TEST_F(RenderSprites, ProgressBarFillsFromTheLeft) {
    Sprite* picture = Sprite::createWithSpriteFrameName("sheet.plist::trimmed.png");
    ProgressBar* bar = ProgressBar::create(picture);
    ASSERT_NE(bar, nullptr);
    bar->setAnchorPoint(Vec2(0, 0));
    // The bar takes the picture's untrimmed box, and the percentage is measured across that box
    // rather than across the visible part.
    EXPECT_EQ(bar->getContentSize(), Size(20, 12));
    EXPECT_TRUE(drawnQuads(bar).empty());  // starts empty

    // The trimmed picture spans x 7..17, y 2..8 of the 20x12 box.
    struct Case {
        float percentage;
        float expected;  // kept value
        bool drawn;
        float right;
        float rightU;
    };
    // At 50 the fill ends at x = 10, three units into the picture, so u is (16 + 3) / 64. At 30 it
    // ends at x = 6, before the picture starts at 7, and nothing is drawn. At 100 the picture's
    // own edge at 17 is the limit. Values outside 0 to 100 are clamped.
    const Case cases[] = {{50, 50, true, 10, (16.f + 3) / 64},
                          {100, 100, true, 17, 26.f / 64},
                          {150, 100, true, 17, 26.f / 64},
                          {30, 30, false, 0, 0},
                          {-5, 0, false, 0, 0}};
    for (const Case& c : cases) {
        bar->setPercentage(c.percentage);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.expected);
        auto quads = drawnQuads(bar);
        ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u) << c.percentage;
        // With nothing drawn there is no quad to index, and the expected edge values of such a
        // case are unused.
        if (!c.drawn)
            continue;
        expectCorner(quads[0].v[0], 7, 8, "left edge stays");
        expectCorner(quads[0].v[2], c.right, 8, "fill edge");
        // The texture coordinate is cut together with the edge, so the picture is cropped and not
        // squeezed.
        expectUV(quads[0].v[2], c.rightU, 0.f, "fill edge");
    }
}

}  // namespace
