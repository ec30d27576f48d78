// The renderer's batching and projection, the recording backend, and the header-only
// image loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessImageLoader.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "test_render_env.h"

using namespace eng;

namespace {

// Checks the size-reading image loader, then feeds quads and sprites through the shared Renderer
// and reads back what a HeadlessRenderer recorded. The renderer tests install a backend, draw
// between beginScreen and endScreen, and compare the backend's last frame with the renderer's
// counters. Renderer and AutoreleasePool are shared by the whole process, so counters are reset
// before they are compared. Local texture references and the pool must let go while the backend is
// still installed, and the backend must be uninstalled before it is destroyed.
struct SizeCase {
    const char* file;
    bool ok;
    int width;
    int height;
};

TEST(RenderImageLoader, ReadsSizesFromHeadersOnly) {
    const SizeCase cases[] = {
        {"small.png", true, 20, 10}, {"sheet.png", true, 64, 32},  {"photo.jpg", true, 40, 24},
        {"broken.png", false, 0, 0}, {"sheet.plist", false, 0, 0}, {"no_such_file.png", false, 0, 0},
    };
    // One loader serves all the cases in turn, so a failed load must not disturb the ones after
    // it.
    HeadlessImageLoader loader;
    for (const SizeCase& c : cases) {
        Image image;
        bool ok = loader.load(render_test::fixtureDir() + "/" + c.file, image);
        EXPECT_EQ(ok, c.ok) << c.file;
        // After a failed load the image is not looked at; the zeros in the table are just fillers.
        if (c.ok) {
            EXPECT_EQ(image.width, c.width) << c.file;
            EXPECT_EQ(image.height, c.height) << c.file;
            // The loader reports the size and leaves the pixel buffer empty. Code that needs real
            // pixels has to get them elsewhere, as the pictures built by hand further down do.
            EXPECT_TRUE(image.rgba.empty()) << c.file;
        }
    }
}

TEST(RenderImageLoader, RejectsTruncatedAndAbsurdHeaders) {
    int w = 0, h = 0;
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end. The 16 bytes are the 8-byte signature, a 4-byte chunk length and the 4-byte chunk name;
    // width and height would come next.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    EXPECT_FALSE(HeadlessImageLoader::readPngSize(png, w, h));  // cut before the size
    // Width 0x7fffffff is 2147483647 and height is 1. The value fits a signed int, so the reader
    // needs a limit of its own to refuse it, not just a check of the sign.
    std::string huge = png + std::string("\x7f\xff\xff\xff\0\0\0\x01", 8);
    EXPECT_FALSE(HeadlessImageLoader::readPngSize(huge, w, h));
    // Width 0 with height 1: one empty side is enough for refusal.
    std::string zero = png + std::string("\0\0\0\0\0\0\0\x01", 8);
    EXPECT_FALSE(HeadlessImageLoader::readPngSize(zero, w, h));
    // A JPEG whose segment length runs past the end of the data.
    std::string jpeg("\xff\xd8\xff\xe0\x40\x00", 6);
    // The segment claims 0x4000, or 16384, bytes while the string ends after 6, so the reader has
    // to compare the length with what is left before skipping ahead.
    EXPECT_FALSE(HeadlessImageLoader::readJpegSize(jpeg, w, h));
    // The scan marker comes before any frame header, and the frame header is what carries the
    // size. Its length of 2 counts just the length field itself, so the segment is well formed but
    // of no use here.
    std::string scanFirst("\xff\xd8\xff\xda\x00\x02", 6);
    EXPECT_FALSE(HeadlessImageLoader::readJpegSize(scanFirst, w, h));
}

// Gives each test a fresh recording backend behind the shared renderer. The order in TearDown
// matters: the pool lets go of its textures first, while the backend that issued their ids is
// still installed.
class RenderBatching : public ::testing::Test {
protected:
    void SetUp() override { Renderer::shared().setBackend(&backend); }
    void TearDown() override {
        AutoreleasePool::shared().drain();
        // The backend is a member of the fixture and is destroyed soon after this, while the
        // shared renderer lives on and must not keep pointing at it.
        Renderer::shared().setBackend(nullptr);
    }

    // A white, opaque 1 x 1 quad with y running up. The corners go top-left, bottom-left,
    // top-right, bottom-right, so unitQuad(3, 4) starts at (3, 5) and ends at (4, 4). Texture
    // coordinates stay 0.
    static Quad unitQuad(float x, float y) {
        Quad q{};
        const float px[4] = {x, x, x + 1, x + 1};
        const float py[4] = {y + 1, y, y + 1, y};
        for (int i = 0; i < 4; ++i)
            q.v[i] = {px[i], py[i], 0, 0, 255, 255, 255, 255};
        return q;
    }

    // The screen is 100 x 50 pixels. The culling and covering tests further down depend on this
    // size: a quad that fills it counts 5000 pixels.
    HeadlessRenderer backend{100, 50};
};

// Six quads make five batches. The first two share texture and blend and merge; the last one
// matches them again but starts its own batch, because joining the earlier one would change the
// drawing order.
TEST_F(RenderBatching, SplitsBatchesOnlyWhenTextureOrBlendChanges) {
    RefPtr<Texture> a = Texture::create(4, 4, nullptr, "a");
    RefPtr<Texture> b = Texture::create(4, 4, nullptr, "b");
    Renderer& r = Renderer::shared();
    // The counters belong to the shared renderer and may still hold what an earlier test drew.
    r.resetStats();
    r.beginScreen(AffineTransform::identity(), Color4F{0, 0, 0, 1});
    r.addQuad(a.get(), BlendMode::Alpha, unitQuad(0, 0));
    r.addQuad(a.get(), BlendMode::Alpha, unitQuad(1, 0));
    r.addQuad(b.get(), BlendMode::Alpha, unitQuad(2, 0));
    r.addQuad(b.get(), BlendMode::Additive, unitQuad(3, 0));
    r.addQuad(nullptr, BlendMode::Additive, unitQuad(4, 0));
    r.addQuad(a.get(), BlendMode::Alpha, unitQuad(5, 0));
    r.endScreen();

    const auto& frame = backend.lastFrame();
    // Stops here on a wrong count, since the loop below indexes two five-element arrays by the
    // frame's size.
    ASSERT_EQ(frame.size(), 5u);
    // A quad without a texture is recorded under id 0. It differs from the one before it by
    // texture alone, as both are additive.
    const TextureId expected[] = {a->getId(), b->getId(), b->getId(), 0, a->getId()};
    const size_t counts[] = {2, 1, 1, 1, 1};
    for (size_t i = 0; i < frame.size(); ++i) {
        EXPECT_EQ(frame[i].texture, expected[i]) << i;
        EXPECT_EQ(frame[i].quads.size(), counts[i]) << i;
    }
    EXPECT_EQ(frame[2].blend, BlendMode::Additive);
    EXPECT_EQ(r.getStats().batches, 5u);
    EXPECT_EQ(r.getStats().quads, 6u);
    EXPECT_EQ(backend.presentCount(), 1u);

    // The next frame replaces the recorded one.
    r.beginScreen(AffineTransform::identity(), Color4F{0, 0, 0, 1});
    // Six quads went to the screen in the previous frame, yet the count below is 0, so the earlier
    // recording no longer counts once a new screen has begun.
    r.addQuad(b.get(), BlendMode::Alpha, unitQuad(9, 0));
    EXPECT_EQ(backend.quadCountInto(0), 0u);  // still pending in the renderer
    r.flush();
    EXPECT_EQ(backend.quadCountInto(0), 0u);  // the screen's quads wait for the frame's end
    r.endScreen();
    ASSERT_EQ(backend.lastFrame().size(), 1u);
    EXPECT_EQ(backend.lastFrame()[0].texture, b->getId());
    EXPECT_FLOAT_EQ(backend.lastFrame()[0].quads[0].v[0].x, 9.f);
}

TEST_F(RenderBatching, AppliesTheTargetProjectionAndDropsQuadsWithoutTarget) {
    Renderer& r = Renderer::shared();
    r.addQuad(nullptr, BlendMode::Alpha, unitQuad(0, 0));  // no frame begun: nowhere to draw
    r.flush();
    EXPECT_EQ(backend.totalQuadsDrawn(), 0u);

    // Design 2x, y flipped into a 50-pixel-high screen, shifted right by 10.
    AffineTransform toPixels{2.f, 0.f, 0.f, -2.f, 10.f, 50.f};
    // The matrix sends a design point (x, y) to (2x + 10, 50 - 2y). The unit quad becomes 2 x 2
    // pixels, and its upper edge gets the smaller y because pixel rows run down.
    r.beginScreen(toPixels, Color4F{0, 0, 0, 1});
    r.addQuad(nullptr, BlendMode::Alpha, unitQuad(3, 4));
    r.endScreen();
    ASSERT_EQ(backend.lastFrame().size(), 1u);
    const Quad& q = backend.lastFrame()[0].quads[0];
    EXPECT_FLOAT_EQ(q.v[0].x, 16.f);  // top-left (3, 5) -> (16, 40)
    EXPECT_FLOAT_EQ(q.v[0].y, 40.f);
    EXPECT_FLOAT_EQ(q.v[3].x, 18.f);  // bottom-right (4, 4) -> (18, 42)
    EXPECT_FLOAT_EQ(q.v[3].y, 42.f);
    // One clear, of the screen, comes from beginScreen. The quad added before it had no target and
    // left no trace.
    ASSERT_EQ(backend.clears().size(), 1u);
    EXPECT_EQ(backend.clears()[0].target, 0u);
}

TEST_F(RenderBatching, TargetSwitchFlushesAndReturnsToTheScreen) {
    Renderer& r = Renderer::shared();
    // The target is made directly on the backend, so the renderer knows it just by the id passed
    // to pushTarget.
    TextureId target = backend.createRenderTarget(8, 8);
    r.beginScreen(AffineTransform::identity(), Color4F{0, 0, 0, 1});
    r.addQuad(nullptr, BlendMode::Alpha, unitQuad(0, 0));
    r.pushTarget(target, AffineTransform::identity());
    r.addQuad(nullptr, BlendMode::Alpha, unitQuad(1, 1));
    r.addQuad(nullptr, BlendMode::Alpha, unitQuad(2, 2));
    r.popTarget();
    r.addQuad(nullptr, BlendMode::Alpha, unitQuad(3, 3));
    r.endScreen();

    EXPECT_EQ(backend.quadCountInto(target), 2u);
    // The screen quads before and after the target go out together at the end.
    ASSERT_EQ(backend.lastFrame().size(), 1u);
    ASSERT_EQ(backend.lastFrame()[0].quads.size(), 2u);
    // Corner 1 is the bottom-left one, so 0 and 3 identify the quads drawn before and after the
    // target, still in drawing order.
    EXPECT_FLOAT_EQ(backend.lastFrame()[0].quads[0].v[1].x, 0.f);
    EXPECT_FLOAT_EQ(backend.lastFrame()[0].quads[1].v[1].x, 3.f);
    // The backend is switched to the target first and to the screen once, at the end. Going to the
    // screen both before and after the target would record three switches and split the screen
    // batch.
    const std::vector<TextureId> expected = {target, 0};
    EXPECT_EQ(backend.targetsSet(), expected);
}

TEST_F(RenderBatching, TexturesFreeTheirBackendIdOnlyUnderTheSameBackend) {
    TextureId id = 0;
    {
        RefPtr<Texture> t = Texture::create(4, 4, nullptr, "t");
        // The pool still holds a reference from create. Without this drain the RefPtr going out of
        // scope would not be the last owner, and the texture would outlive the block.
        AutoreleasePool::shared().drain();
        id = t->getId();
        EXPECT_TRUE(backend.texture(id)->alive);
    }
    // The recorded entry can still be looked up after the texture is freed; just its alive flag
    // changes.
    EXPECT_FALSE(backend.texture(id)->alive);

    RefPtr<Texture> old = Texture::create(4, 4, nullptr, "old");
    AutoreleasePool::shared().drain();
    // A second backend numbers its textures independently, so the same id can stand for different
    // textures in the two.
    HeadlessRenderer other;
    Renderer::shared().setBackend(&other);
    TextureId reused = 0;
    // Creates textures until the new backend has handed out the number the old texture carries.
    // The check after the loop catches a numbering that jumps past it.
    while (reused < old->getId())
        reused = other.createTexture(4, 4, nullptr);
    ASSERT_EQ(reused, old->getId());
    old.reset();  // must not free the new backend's texture with the same number
    EXPECT_TRUE(other.texture(reused)->alive);
    // The second backend is a local and is gone before TearDown runs, so the fixture's own has to
    // be back in place first.
    Renderer::shared().setBackend(&backend);
}

}  // namespace

// What the renderer leaves out before the backend sees a quad, and what it counts.
class RenderVisibility : public RenderBatching {
protected:
    // An upright picture covering [x0, x1] x [y0, y1] in target pixels, the whole
    // texture mapped onto it.
    static Quad box(float x0, float y0, float x1, float y1, uint8_t alpha = 255) {
        // Same corner order as unitQuad, but with y running down: y0 is the upper edge and pairs
        // with texture coordinate 0, y1 the lower edge with 1.
        Quad q{};
        q.v[0] = {x0, y0, 0, 0, 255, 255, 255, alpha};
        q.v[1] = {x0, y1, 0, 1, 255, 255, 255, alpha};
        q.v[2] = {x1, y0, 1, 0, 255, 255, 255, alpha};
        q.v[3] = {x1, y1, 1, 1, 255, 255, 255, alpha};
        return q;
    }
    // Builds a picture with one alpha value throughout, which decides whether the texture counts
    // as opaque. Its size sets the texels per pixel once it is stretched over a box.
    static RefPtr<Texture> picture(int w, int h, uint8_t alpha) {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 200);
        // Pixels are four bytes with alpha last, so the walk starts at byte 3 and overwrites every
        // fourth one.
        for (size_t i = 3; i < px.size(); i += 4)
            px[i] = alpha;
        return RefPtr<Texture>(Texture::create(w, h, px.data(), "picture"));
    }
};

TEST_F(RenderVisibility, QuadsOutsideTheTargetAreDroppedAndPixelsCountedInside) {
    struct Case {
        const char* what;
        Quad quad;
        bool kept;
        double pixels;  // inside the 100 x 50 screen
    };
    // Its diagonals are 20 long, so its area is 20 * 20 / 2 = 200 and the half at x >= 0 is 100.
    // Clipping its bounding box instead would count 10 * 20 = 200, so this case tells the two
    // apart.
    Quad turned{};  // a diamond around (0, 25): half of it on screen
    turned.v[0] = {0, 15, 0, 0, 255, 255, 255, 255};
    turned.v[1] = {-10, 25, 0, 1, 255, 255, 255, 255};
    turned.v[2] = {10, 25, 1, 0, 255, 255, 255, 255};
    turned.v[3] = {0, 35, 1, 1, 255, 255, 255, 255};
    // Pixels are counted after clipping: the quad over the top edge is 20 x 20 with 10 rows on
    // screen, giving 200. A quad that starts exactly at x = 100 or y = 50 shares just an edge with
    // the screen and is dropped.
    const Case cases[] = {
        {"inside", box(10, 10, 30, 20), true, 200},
        {"left of the screen", box(-30, 10, -10, 20), false, 0},
        {"touching the right edge from outside", box(100, 10, 120, 20), false, 0},
        {"below the screen", box(10, 50, 30, 70), false, 0},
        {"half over the top edge", box(10, -10, 30, 10), true, 200},
        {"bigger than the screen", box(-50, -50, 150, 100), true, 5000},
        {"turned, across the left edge", turned, true, 100},
    };
    Renderer& r = Renderer::shared();
    for (const Case& c : cases) {
        r.resetStats();
        r.beginScreen(AffineTransform::identity(), Color4F{0, 0, 0, 1});
        r.addPixelQuad(nullptr, BlendMode::Alpha, c.quad);
        r.endScreen();
        // A quad lands in exactly one of the two counters, drawn or culled, and a culled one adds
        // no pixels.
        EXPECT_EQ(r.getStats().quads, c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(r.getStats().culled, c.kept ? 0u : 1u) << c.what;
        EXPECT_NEAR(r.getStats().pixels, c.pixels, 1e-3) << c.what;
    }
}

// A later opaque quad can remove an earlier one or trim its left side. Each case draws a cover and
// a picture behind it in the given order, then finds the picture in the recorded frame by its
// texture id.
TEST_F(RenderVisibility, AnOpaquePictureHidesWhatWasDrawnUnderItBefore) {
    RefPtr<Texture> opaque = picture(100, 40, 255);
    // Alpha 254 is a single step below opaque, so even slightly see-through pixels rule a picture
    // out as a cover.
    RefPtr<Texture> seeThrough = picture(100, 40, 254);
    RefPtr<Texture> under = picture(50, 50, 255);
    struct Case {
        const char* what;
        const Texture* coverTexture;
        BlendMode coverBlend;
        Quad cover;
        bool coverFirst;
        Quad behind;
        bool behindKept;
        float behindLeft;  // its left edge after trimming
        float behindU;     // and the texture coordinate there
    };
    // Covers 100 x 45 = 4500 of the 5000 screen pixels, which is enough to hide things. The 60 x
    // 60 cover in the last case reaches just 60 x 50 = 3000 on screen and is ignored.
    const Quad wide = box(0, 5, 100, 50);
    // In the texel case the cut at 91 pixels falls at 91 / 2 = 45.5 texels and moves back to 45,
    // which is x = 90 and u = 0.9. The strip from 90 to 91 is drawn twice, which does no harm,
    // whereas rounding up would leave a gap.
    const Case cases[] = {
        {"wholly under", opaque.get(), BlendMode::None, wide, false, box(20, 20, 40, 30), false, 0, 0},
        {"drawn after the cover", opaque.get(), BlendMode::None, wide, true, box(20, 20, 40, 30), true, 20,
         0},
        {"cover not opaque", seeThrough.get(), BlendMode::None, wide, false, box(20, 20, 40, 30), true, 20,
         0},
        {"cover blended", opaque.get(), BlendMode::Alpha, wide, false, box(20, 20, 40, 30), true, 20, 0},
        {"cover faded", opaque.get(), BlendMode::None, box(0, 5, 100, 50, 200), false, box(20, 20, 40, 30),
         true, 20, 0},
        {"sticking out above", opaque.get(), BlendMode::None, wide, false, box(20, 0, 40, 30), true, 20, 0},
        // The cover spans the whole height of the picture and most of it from the
        // left: that part goes, and the texture coordinate follows the cut (41 of
        // 50 texels).
        {"left part covered", opaque.get(), BlendMode::None, box(0, 0, 91, 50), false, box(50, 0, 100, 50),
         true, 91, 41.f / 50.f},
        // 50 texels over 100 pixels: a cut through the middle of a texel moves back
        // to the texel's edge.
        {"cut inside a texel", opaque.get(), BlendMode::None, box(0, 0, 91, 50), false, box(0, 0, 100, 50),
         true, 90, 45.f / 50.f},
        {"cover too small to count", opaque.get(), BlendMode::None, box(0, 0, 60, 60), false,
         box(20, 20, 40, 30), true, 20, 0},
    };
    Renderer& r = Renderer::shared();
    for (const Case& c : cases) {
        r.resetStats();
        r.beginScreen(AffineTransform::identity(), Color4F{0, 0, 0, 1});
        if (c.coverFirst)
            r.addPixelQuad(c.coverTexture, c.coverBlend, c.cover);
        // The picture behind has its own texture, so its quad can be told from the cover's. It is
        // blended, so it could not act as a cover itself.
        r.addPixelQuad(under.get(), BlendMode::Alpha, c.behind);
        if (!c.coverFirst)
            r.addPixelQuad(c.coverTexture, c.coverBlend, c.cover);
        r.endScreen();
        const auto& frame = backend.lastFrame();
        const Quad* drawn = nullptr;
        for (const auto& batch : frame) {
            if (batch.texture == under->getId() && !batch.quads.empty())
                drawn = &batch.quads[0];
        }
        ASSERT_EQ(drawn != nullptr, c.behindKept) << c.what;
        // Just a quad that vanishes completely counts as hidden; a trimmed one is still drawn and
        // leaves the counter at 0.
        EXPECT_EQ(r.getStats().hidden, c.behindKept ? 0u : 1u) << c.what;
        if (!drawn)
            continue;
        EXPECT_FLOAT_EQ(std::min(drawn->v[0].x, drawn->v[2].x), c.behindLeft) << c.what;
        EXPECT_NEAR(drawn->v[0].u, c.behindU, 1e-6) << c.what;
        // Trimming moves the left edge and its texture coordinate together. The right edge must
        // keep both values, or the rest of the picture would be stretched.
        EXPECT_FLOAT_EQ(drawn->v[2].x, c.behind.v[2].x) << c.what << ": the right edge stays";
        EXPECT_FLOAT_EQ(drawn->v[2].u, 1.f) << c.what;
    }
}

// An opaque picture needs no blending, so an Alpha sprite is drawn with None when its texture is
// known to be opaque and its opacity is 255. Additive stays as set, because its result depends on
// what lies underneath even for opaque pixels.
TEST_F(RenderVisibility, OpaquePicturesAreCopiedAtFullOpacityOnly) {
    RefPtr<Texture> opaque = picture(8, 8, 255);
    RefPtr<Texture> holed = picture(8, 8, 255);
    {
        std::vector<uint8_t> px(8 * 8 * 4, 255);
        // The alpha byte of the sixth pixel in the first row. One such pixel makes the whole
        // texture not opaque.
        px[4 * 5 + 3] = 0;  // one clear pixel
        holed = RefPtr<Texture>(Texture::create(8, 8, px.data(), "holed"));
    }
    RefPtr<Texture> sizeOnly(Texture::create(8, 8, nullptr, "size only"));
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_FALSE(holed->isOpaque());
    EXPECT_FALSE(sizeOnly->isOpaque()) << "without pixels nothing is known";

    struct Case {
        const char* what;
        Texture* texture;
        uint8_t opacity;
        BlendMode set;
        BlendMode drawn;
    };
    const Case cases[] = {
        {"opaque", opaque.get(), 255, BlendMode::Alpha, BlendMode::None},
        {"opaque, faded", opaque.get(), 254, BlendMode::Alpha, BlendMode::Alpha},
        {"opaque, additive", opaque.get(), 255, BlendMode::Additive, BlendMode::Additive},
        {"one clear pixel", holed.get(), 255, BlendMode::Alpha, BlendMode::Alpha},
        {"pixels unknown", sizeOnly.get(), 255, BlendMode::Alpha, BlendMode::Alpha},
    };
    Renderer& r = Renderer::shared();
    for (const Case& c : cases) {
        RefPtr<Sprite> s(Sprite::createWithTexture(c.texture));
        // Keeps the 8 x 8 sprite well inside the 100 x 50 screen; otherwise it could be culled and
        // the frame would have no batch to check.
        s->setPosition(20, 20);
        s->setOpacity(c.opacity);
        s->setBlendMode(c.set);
        r.beginScreen(AffineTransform::identity(), Color4F{0, 0, 0, 1});
        s->visit(r, AffineTransform::identity());
        r.endScreen();
        ASSERT_EQ(backend.lastFrame().size(), 1u) << c.what;
        EXPECT_EQ(backend.lastFrame()[0].blend, c.drawn) << c.what;
    }
}

// A target's opacity follows its last clear and not its pixels: alpha 1 sets it, begin without a
// clear leaves it alone, and a clear with alpha 0.5 takes it away, here even outside begin and
// end.
TEST_F(RenderVisibility, ATargetClearedOpaqueStaysOpaqueUntilClearedSeeThrough) {
    RefPtr<RenderTarget> target(RenderTarget::create(16, 16));
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->getTexture()->isOpaque()) << "a new target is transparent";
    target->beginWithClear(1, 1, 1, 1);
    target->end();
    EXPECT_TRUE(target->getTexture()->isOpaque());
    target->begin();  // drawing over it keeps it opaque
    target->end();
    EXPECT_TRUE(target->getTexture()->isOpaque());
    target->clear(0, 0, 0, 0.5f);
    EXPECT_FALSE(target->getTexture()->isOpaque());
}

// A picture with empty parts is drawn as the parts that hold something, each
// exactly where it lies in the whole picture.
TEST(RenderCutPictures, EmptyPartsOfAPictureAreLeftOut) {
    // Lets each case choose what the backend claims about seams, which is what decides whether a
    // turned, mirrored or off-pixel picture may be cut.
    struct CutAwareRenderer : HeadlessRenderer {
        CutAwareRenderer() : HeadlessRenderer(400, 300) {}
        bool drawsCutPicturesSeamlessly() const override { return seamless; }
        bool seamless = true;
    } backend;
    Renderer& r = Renderer::shared();
    r.setBackend(&backend);
    {
        // 64 x 64, something only in the top-left and bottom-right 8 x 8 cells.
        std::vector<uint8_t> px(64 * 64 * 4, 0);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Opaque pixels fill two opposite corners, 2 * 64 = 128 of 4096, so one rectangle
                // around them would still be the whole picture. Leaving anything out takes two
                // quads.
                if ((x < 8 && y < 8) || (x >= 56 && y >= 56))
                    px[(size_t(y) * 64 + size_t(x)) * 4 + 3] = 255;
            }
        }
        RefPtr<Texture> sparse(Texture::create(64, 64, px.data(), "sparse"));
        RefPtr<Texture> unknown(Texture::create(64, 64, nullptr, "unknown"));
        // Empty corners of a 32 x 32 picture: too little left out to pay for a second quad.
        std::vector<uint8_t> small(32 * 32 * 4, 0);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if ((x < 8 && y < 8) || (x >= 24 && y >= 24))
                    small[(size_t(y) * 32 + size_t(x)) * 4 + 3] = 255;
            }
        }
        RefPtr<Texture> notWorthIt(Texture::create(32, 32, small.data(), "not worth it"));
        struct Case {
            const char* what;
            float rotation;
            float x;
            bool flipped;
            // What the backend answers for this case, followed by the number of quads the sparse
            // picture should then become.
            bool seamless;
            size_t quads;
        };
        // A backend without seams may get the parts in any position. One that rounds each quad by
        // itself gets them just for an upright, unmirrored picture on whole pixels, since
        // elsewhere the parts could be rounded differently from the whole.
        const Case cases[] = {
            {"unturned", 0, 200, false, true, 2},
            {"turned", 30, 200, false, true, 2},
            {"between pixels", 0, 200.5f, false, true, 2},
            {"mirrored", 0, 200, true, true, 2},
            {"unturned, renderer rounding each quad", 0, 200, false, false, 2},
            {"turned, renderer rounding each quad", 30, 200, false, false, 1},
            {"between pixels, renderer rounding each quad", 0, 200.5f, false, false, 1},
            {"mirrored, renderer rounding each quad", 0, 200, true, false, 1},
        };
        // Draws one sprite in a frame of its own and returns copies of its quads, because the next
        // call replaces the recorded frame while the earlier result is still being compared.
        auto draw = [&](Texture* texture, const Case& c) {
            RefPtr<Sprite> s(Sprite::createWithTexture(texture));
            s->setPosition(c.x, 150);
            s->setRotation(c.rotation);
            s->setFlippedX(c.flipped);
            // As on the screen: y runs down in pixels.
            r.beginScreen(AffineTransform{1, 0, 0, -1, 0, 300}, Color4F{0, 0, 0, 1});
            s->visit(r, AffineTransform::identity());
            r.endScreen();
            std::vector<Quad> quads;
            for (const auto& batch : backend.lastFrame())
                quads.insert(quads.end(), batch.quads.begin(), batch.quads.end());
            return quads;
        };
        for (const Case& c : cases) {
            backend.seamless = c.seamless;
            // A texture of the same size with unknown pixels is not cut, so its single quad shows
            // where the full picture lies and serves as the reference for the parts.
            const std::vector<Quad> whole = draw(unknown.get(), c);
            ASSERT_EQ(whole.size(), 1u) << c.what << ": without pixels nothing is cut";
            const std::vector<Quad> cut = draw(sparse.get(), c);
            ASSERT_EQ(cut.size(), c.quads) << c.what;
            // Where the whole picture puts a texture coordinate.
            const Vertex &tl = whole[0].v[0], &bl = whole[0].v[1], &tr = whole[0].v[2];
            double area = 0;
            for (const Quad& q : cut) {
                for (const Vertex& v : q.v) {
                    // How far across the whole picture this corner lies, from 0 to 1. Dividing by
                    // the signed width keeps it right for mirrored pictures too; the left edge of
                    // the second cell is at 56 / 64 = 0.875.
                    const float fu = (v.u - tl.u) / (tr.u - tl.u);
                    const float fv = (v.v - tl.v) / (bl.v - tl.v);
                    // Starts at the top-left corner and goes the two fractions along the top and
                    // left edges. Three corners are enough because moving, turning and mirroring
                    // keep a picture a parallelogram.
                    EXPECT_NEAR(v.x, tl.x + fu * (tr.x - tl.x) + fv * (bl.x - tl.x), 1e-3) << c.what;
                    EXPECT_NEAR(v.y, tl.y + fu * (tr.y - tl.y) + fv * (bl.y - tl.y), 1e-3) << c.what;
                }
                // The part's area in texels, from its texture coordinates: an 8 x 8 cell gives
                // 0.125 * 0.125 * 4096 = 64. The absolute value is for mirrored pictures, where
                // the width may come out negative.
                area += std::fabs(double(q.v[2].u - q.v[0].u) * double(q.v[1].v - q.v[0].v)) * 64 * 64;
            }
            // Two cells make 128 and an uncut picture 4096. This catches parts that are well
            // placed but too large, which the corner checks alone would accept.
            EXPECT_NEAR(area, c.quads == 1 ? 64 * 64 : 2 * 8 * 8, 1e-3) << c.what;
        }
        // The last case left this false. With it true and an upright sprite nothing else forbids
        // cutting, so the single quad below is due to the small saving alone.
        backend.seamless = true;
        EXPECT_EQ(draw(notWorthIt.get(), cases[0]).size(), 1u);
    }
    // The block above has dropped the local references, so draining the pool can free the textures
    // while their backend is installed. There is no fixture here to do this, and the backend is a
    // local that must be uninstalled before the test returns.
    AutoreleasePool::shared().drain();
    r.setBackend(nullptr);
}
