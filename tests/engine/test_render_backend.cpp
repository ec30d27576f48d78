// The renderer's batching and projection, the recording backend, and the header-only
// image loader.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/HeadlessImageLoader.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "test_render_env.h"

using namespace eng;

namespace {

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
    HeadlessImageLoader loader;
    for (const SizeCase& c : cases) {
        Image image;
        bool ok = loader.load(render_test::fixtureDir() + "/" + c.file, image);
        EXPECT_EQ(ok, c.ok) << c.file;
        if (c.ok) {
            EXPECT_EQ(image.width, c.width) << c.file;
            EXPECT_EQ(image.height, c.height) << c.file;
            EXPECT_TRUE(image.rgba.empty()) << c.file;
        }
    }
}

TEST(RenderImageLoader, RejectsTruncatedAndAbsurdHeaders) {
    int w = 0, h = 0;
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    EXPECT_FALSE(HeadlessImageLoader::readPngSize(png, w, h));  // cut before the size
    std::string huge = png + std::string("\x7f\xff\xff\xff\0\0\0\x01", 8);
    EXPECT_FALSE(HeadlessImageLoader::readPngSize(huge, w, h));
    std::string zero = png + std::string("\0\0\0\0\0\0\0\x01", 8);
    EXPECT_FALSE(HeadlessImageLoader::readPngSize(zero, w, h));
    // A JPEG whose segment length runs past the end of the data.
    std::string jpeg("\xff\xd8\xff\xe0\x40\x00", 6);
    EXPECT_FALSE(HeadlessImageLoader::readJpegSize(jpeg, w, h));
    std::string scanFirst("\xff\xd8\xff\xda\x00\x02", 6);
    EXPECT_FALSE(HeadlessImageLoader::readJpegSize(scanFirst, w, h));
}

class RenderBatching : public ::testing::Test {
protected:
    void SetUp() override { Renderer::shared().setBackend(&backend); }
    void TearDown() override {
        AutoreleasePool::shared().drain();
        Renderer::shared().setBackend(nullptr);
    }

    static Quad unitQuad(float x, float y) {
        Quad q{};
        const float px[4] = {x, x, x + 1, x + 1};
        const float py[4] = {y + 1, y, y + 1, y};
        for (int i = 0; i < 4; ++i)
            q.v[i] = {px[i], py[i], 0, 0, 255, 255, 255, 255};
        return q;
    }

    HeadlessRenderer backend{100, 50};
};

TEST_F(RenderBatching, SplitsBatchesOnlyWhenTextureOrBlendChanges) {
    RefPtr<Texture> a = Texture::create(4, 4, nullptr, "a");
    RefPtr<Texture> b = Texture::create(4, 4, nullptr, "b");
    Renderer& r = Renderer::shared();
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
    ASSERT_EQ(frame.size(), 5u);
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
    r.addQuad(b.get(), BlendMode::Alpha, unitQuad(9, 0));
    EXPECT_EQ(backend.quadCountInto(0), 0u);  // still pending in the renderer
    r.flush();
    EXPECT_EQ(backend.quadCountInto(0), 1u);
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
    r.beginScreen(toPixels, Color4F{0, 0, 0, 1});
    r.addQuad(nullptr, BlendMode::Alpha, unitQuad(3, 4));
    r.endScreen();
    ASSERT_EQ(backend.lastFrame().size(), 1u);
    const Quad& q = backend.lastFrame()[0].quads[0];
    EXPECT_FLOAT_EQ(q.v[0].x, 16.f);  // top-left (3, 5) -> (16, 40)
    EXPECT_FLOAT_EQ(q.v[0].y, 40.f);
    EXPECT_FLOAT_EQ(q.v[3].x, 18.f);  // bottom-right (4, 4) -> (18, 42)
    EXPECT_FLOAT_EQ(q.v[3].y, 42.f);
    ASSERT_EQ(backend.clears().size(), 1u);
    EXPECT_EQ(backend.clears()[0].target, 0u);
}

TEST_F(RenderBatching, TargetSwitchFlushesAndReturnsToTheScreen) {
    Renderer& r = Renderer::shared();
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
    ASSERT_EQ(backend.lastFrame().size(), 2u);  // the screen quad before and after the target
    EXPECT_FLOAT_EQ(backend.lastFrame()[0].quads[0].v[1].x, 0.f);
    EXPECT_FLOAT_EQ(backend.lastFrame()[1].quads[0].v[1].x, 3.f);
    const std::vector<TextureId> expected = {0, target, 0};
    EXPECT_EQ(backend.targetsSet(), expected);
}

TEST_F(RenderBatching, TexturesFreeTheirBackendIdOnlyUnderTheSameBackend) {
    TextureId id = 0;
    {
        RefPtr<Texture> t = Texture::create(4, 4, nullptr, "t");
        AutoreleasePool::shared().drain();
        id = t->getId();
        EXPECT_TRUE(backend.texture(id)->alive);
    }
    EXPECT_FALSE(backend.texture(id)->alive);

    RefPtr<Texture> old = Texture::create(4, 4, nullptr, "old");
    AutoreleasePool::shared().drain();
    HeadlessRenderer other;
    Renderer::shared().setBackend(&other);
    TextureId reused = 0;
    while (reused < old->getId())
        reused = other.createTexture(4, 4, nullptr);
    ASSERT_EQ(reused, old->getId());
    old.reset();  // must not free the new backend's texture with the same number
    EXPECT_TRUE(other.texture(reused)->alive);
    Renderer::shared().setBackend(&backend);
}

}  // namespace
