// The SDL render backend on its own: targets, blend modes, plain colour, and what
// the offscreen set-up loads.
#include <fstream>
#include <string>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"

using eng::Color4B;

namespace sdltest {
namespace {

// Builds a square from the origin with y pointing down, its corners in the order top left, bottom
// left, top right, bottom right. Size 4 gives (0,0), (0,4), (4,0), (4,4), and the texture
// coordinates span the whole texture whatever the size.
eng::Quad fullQuad(float size, Color4B c) {
    eng::Quad q{};
    const float xs[4] = {0, 0, size, size}, ys[4] = {0, size, 0, size};
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
        q.v[i] = eng::Vertex{xs[i], ys[i], us[i], vs[i], c.r, c.g, c.b, c.a};
    return q;
}

// Each test gets its own small backend with no engine on top, so texture counts and the selected
// target never carry over from another test.
class RenderBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::SdlBackendOptions options;
        options.windowWidth = 64;
        options.windowHeight = 48;
        options.headless = true;
        options.silent = true;
        m_backend = std::make_unique<eng::SdlBackend>(options);
    }
    eng::SdlRenderBackend& r() { return m_backend->sdlRenderer(); }

    // Target 0 reads the screen. A failed read is recorded but does not stop the test, because
    // GoogleTest's fatal assertions cannot be used in a function that returns a value.
    Picture read(eng::TextureId target) {
        Picture p;
        EXPECT_TRUE(r().readPixels(target, p.width, p.height, p.rgba));
        return p;
    }

    std::unique_ptr<eng::SdlBackend> m_backend;
};

TEST_F(RenderBackendTest, OffscreenMeansSoftwareAtTheAskedSize) {
    EXPECT_TRUE(m_backend->isHeadless());
    EXPECT_EQ(m_backend->getRendererName(), "software");
    EXPECT_EQ(m_backend->getFrameSize(), eng::Size(64, 48));
    EXPECT_EQ(r().screenWidth(), 64);
    // A GL driver loaded behind the software renderer costs start-up time and
    // leaves threads and memory behind at exit.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // Each line describes one mapping with its file path, so a loaded driver shows up by its
    // directory. Where the file cannot be opened, the loop ends at once and checks nothing.
    while (std::getline(maps, line))
        EXPECT_EQ(line.find("/dri/"), std::string::npos) << line;
}

TEST_F(RenderBackendTest, NewTargetsAreTransparentAndKeepTheirOwnSize) {
    // An odd, non-square size shows up swapped sides as well as any rounding to a convenient size.
    eng::TextureId t = r().createRenderTarget(5, 3);
    ASSERT_NE(t, 0u);
    Picture p = read(t);
    ASSERT_EQ(p.width, 5);
    ASSERT_EQ(p.height, 3);
    for (uint8_t byte : p.rgba)
        ASSERT_EQ(byte, 0);
    // An unknown id must make the read fail, and a target with a zero side is refused with id 0.
    EXPECT_FALSE(r().readPixels(12345, p.width, p.height, p.rgba));
    EXPECT_EQ(r().createRenderTarget(0, 3), 0u);
}

TEST_F(RenderBackendTest, BlendModesCombineAsDocumented) {
    const uint8_t texel[4] = {200, 100, 0, 255};
    eng::TextureId tex = r().createTexture(1, 1, texel);
    ASSERT_NE(tex, 0u);
    struct Case {
        eng::BlendMode mode;
        Color4B expected;  // over (51, 102, 153, 255) with vertex alpha 128
    };
    // Vertex alpha 128 is about 0.502. For red, Alpha gives 200 * 0.502 + 51 * 0.498 = 126 and
    // Additive gives 51 + 100 = 151. None stores the texel's 200 unscaled and replaces the alpha
    // as well, leaving 128.
    const Case cases[] = {
        {eng::BlendMode::Alpha, {126, 101, 76, 255}},
        {eng::BlendMode::Additive, {151, 152, 153, 255}},
        {eng::BlendMode::None, {200, 100, 0, 128}},
    };
    for (const Case& c : cases) {
        eng::TextureId target = r().createRenderTarget(4, 4);
        // Both the clear and the draw go to the selected target, so it has to be chosen first.
        r().setTarget(target);
        r().clear(eng::Color4F{0.2f, 0.4f, 0.6f, 1.f});
        eng::Quad q = fullQuad(4, Color4B{255, 255, 255, 128});
        r().drawQuads(tex, c.mode, &q, 1);
        r().setTarget(0);
        Picture p = read(target);
        EXPECT_TRUE(colorNear(p.at(2, 2), c.expected, 2, true)) << int(c.mode);
        r().destroyTexture(target);
    }
}

TEST_F(RenderBackendTest, PlainColourAndTargetSwitching) {
    eng::TextureId a = r().createRenderTarget(4, 4);
    eng::TextureId b = r().createRenderTarget(4, 4);
    r().setTarget(a);
    eng::Quad green = fullQuad(4, Color4B{0, 255, 0, 255});
    // Texture id 0 means no texture: the quad is filled with its vertex colour.
    r().drawQuads(0, eng::BlendMode::Alpha, &green, 1);
    r().setTarget(b);
    r().clear(eng::Color4F{1.f, 0.f, 0.f, 1.f});
    // Reading one target must not lose the one being drawn into.
    EXPECT_TRUE(colorNear(read(a).at(1, 1), Color4B{0, 255, 0, 255}, 0, true));
    // Two units wide, so it covers pixels 0 and 1 of each axis and leaves (3, 3) red. Had the read
    // above changed the selected target, (0, 0) in b would still be red.
    eng::Quad blue = fullQuad(2, Color4B{0, 0, 255, 255});
    r().drawQuads(0, eng::BlendMode::Alpha, &blue, 1);
    Picture pb = read(b);
    EXPECT_TRUE(colorNear(pb.at(0, 0), Color4B{0, 0, 255, 255}, 0, true));
    EXPECT_TRUE(colorNear(pb.at(3, 3), Color4B{255, 0, 0, 255}, 0, true));
    // Destroying the selected target falls back to the screen.
    r().destroyTexture(b);
    // No setTarget call comes between, so this clear reaches the screen only through the fallback.
    r().clear(eng::Color4F{0.f, 0.f, 1.f, 1.f});
    EXPECT_TRUE(colorNear(read(0).at(10, 10), Color4B{0, 0, 255, 255}, 0));
    // Only a is left; the screen is not counted as a texture.
    EXPECT_EQ(r().liveTextureCount(), 1u);
}

TEST_F(RenderBackendTest, WindowIconFromAPngOrALoggedRefusal) {
    // Has to exist before the failing call, whose message it catches.
    eng::LogCapture log;
    EXPECT_TRUE(
        m_backend->setWindowIcon(std::string(ISLEGUARD_SOURCE_RESOURCES) + "/icons/isleguard-32.png"));
    EXPECT_FALSE(m_backend->setWindowIcon("/no/such/icon.png"));
    EXPECT_TRUE(log.contains("window icon /no/such/icon.png: "));
}

// The language part decides, in either case, and a region or encoding after it is ignored. It must
// match as a whole: "rus" begins with "ru" and still counts as Other, as do "C" and an empty code.
TEST(DeviceLanguageTest, LocaleCodes) {
    struct Case {
        const char* code;
        eng::DeviceLanguage expected;
    };
    const Case cases[] = {
        {"en", eng::DeviceLanguage::English},    {"en_GB.UTF-8", eng::DeviceLanguage::English},
        {"EN-us", eng::DeviceLanguage::English}, {"ru", eng::DeviceLanguage::Russian},
        {"ru_RU", eng::DeviceLanguage::Russian}, {"de_DE", eng::DeviceLanguage::Other},
        {"C", eng::DeviceLanguage::Other},       {"", eng::DeviceLanguage::Other},
        {"rus", eng::DeviceLanguage::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::SdlBackend::languageFromCode(c.code), c.expected) << c.code;
}

}  // namespace
}  // namespace sdltest
