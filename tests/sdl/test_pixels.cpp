// A small scene drawn through the real engine and the SDL backend, written to PNG
// by the run loop and checked at chosen pixels.
#include <cstdlib>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlImageLoader.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"

using eng::Color4B;

namespace sdltest {
namespace {

constexpr Color4B kBackground{102, 102, 102, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
// Blue tint at opacity 128 over the background: 102 * (1 - a) + 255 * a per channel.
constexpr Color4B kHalfBlue{51, 51, 179, 255};

// A 4x10 bar for 'I' and a blank space, on a 16x16 page.
constexpr const char* kTinyFont =
    "info face=\"tiny\" size=10 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
    "padding=0,0,0,0 spacing=0,0\n"
    "common lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=2\n"
    "char id=73 x=0 y=0 width=4 height=10 xoffset=0 yoffset=1 xadvance=8 page=0 chnl=15\n"
    "char id=32 x=8 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n";

class PixelSceneTest : public SdlEngineTest {
protected:
    void SetUp() override {
        writePng(scratch().file("halves.png"), 16, 8, [](int x, int) { return x < 8 ? kRed : kGreen; });
        writePng(scratch().file("white.png"), 16, 16, [](int, int) { return kWhite; });
        writePng(scratch().file("red.png"), 8, 8, [](int, int) { return kRed; });
        writePng(scratch().file("tiny.png"), 16, 16, [](int x, int y) {
            return x < 4 && y < 10 ? kWhite : Color4B{0, 0, 0, 0};
        });
        writeText(scratch().file("tiny.fnt"), kTinyFont);
        install(320, 240);
    }

    // Rows (or columns) along a line whose colour is not the background's: the
    // extent of what was drawn there, as [first, last].
    static std::pair<int, int> drawnSpan(const Picture& p, int fixed, int from, int to, bool vertical) {
        int first = -1, last = -1;
        for (int i = from; i <= to; ++i) {
            Color4B c = vertical ? p.at(fixed, i) : p.at(i, fixed);
            if (!colorNear(c, kBackground, 8)) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        return {first, last};
    }
};

TEST_F(PixelSceneTest, SceneReachesThePngAsDrawn) {
    eng::Engine& engine = eng::Engine::shared();
    engine.setDesignResolution(320, 240, eng::ResolutionPolicy::ShowAll);
    engine.setClearColor(eng::Color4F{0.4f, 0.4f, 0.4f, 1.f});
    eng::Scene* scene = eng::Scene::create();

    // Anchored at the middle of its left edge, turned a quarter clockwise and
    // doubled: it hangs down from (100, 120), red half nearest the anchor.
    eng::Sprite* turned = eng::Sprite::create("halves.png");
    ASSERT_NE(turned, nullptr);
    turned->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    turned->setPosition(100, 120);
    turned->setRotation(90);
    turned->setScale(2);
    scene->addChild(turned);

    eng::Sprite* tinted = eng::Sprite::create("white.png");
    ASSERT_NE(tinted, nullptr);
    tinted->setPosition(200, 180);
    tinted->setScale(2);
    tinted->setColor(eng::Color3B{0, 0, 255});
    tinted->setOpacity(128);
    scene->addChild(tinted);

    eng::Label* label = eng::Label::createWithBMFont("tiny.fnt", "II", eng::TextAlignment::Left);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(eng::Vec2(0.f, 0.f));
    label->setPosition(20, 20);
    scene->addChild(label);

    // A green target with a red square in its lower-left quarter, shown upright.
    eng::RenderTarget* target = eng::RenderTarget::create(32, 32);
    ASSERT_NE(target, nullptr);
    eng::Sprite* square = eng::Sprite::create("red.png");
    ASSERT_NE(square, nullptr);
    square->setAnchorPoint(eng::Vec2(0.f, 0.f));
    square->setPosition(8, 8);
    target->beginWithClear(0.f, 1.f, 0.f, 1.f);
    target->drawNode(square);
    target->end();
    target->getSprite()->setAnchorPoint(eng::Vec2(0.f, 0.f));
    target->setPosition(260, 100);
    scene->addChild(target);

    Picture texels;
    ASSERT_TRUE(target->readPixels(texels.width, texels.height, texels.rgba));
    ASSERT_EQ(texels.width, 32);
    EXPECT_TRUE(colorNear(texels.at(12, 20), kRed, 2, true)) << "rows run top to bottom";
    EXPECT_TRUE(colorNear(texels.at(12, 12), kGreen, 2, true));
    EXPECT_TRUE(colorNear(texels.at(28, 28), kGreen, 2, true));

    engine.runWithScene(scene);
    const std::string shot = scratch().file("scene.png");
    eng::SdlRunOptions run;
    run.fixedStep = true;
    run.maxFrames = 2;
    run.screenshotPath = shot;
    eng::SdlRunResult result = eng::SdlRunner(backend()).run(run);
    EXPECT_EQ(result.frames, 2);
    ASSERT_TRUE(result.screenshotWritten);

    // SDL_TEST_KEEP_PNG=path keeps the picture for a human to look at.
    if (const char* keep = std::getenv("SDL_TEST_KEEP_PNG")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
    eng::Image image;
    ASSERT_TRUE(eng::SdlImageLoader().load(shot, image));
    Picture p{image.width, image.height, image.rgba};
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 240);

    struct Probe {
        const char* what;
        int x, y;
        Color4B expected;
        int tolerance;
    };
    const Probe probes[] = {
        {"turned sprite, red half", 100, 128, kRed, 6},
        {"turned sprite, green half", 100, 144, kGreen, 6},
        {"left of the turned sprite", 88, 128, kBackground, 2},
        {"right of the turned sprite", 112, 128, kBackground, 2},
        {"above the anchor", 100, 116, kBackground, 2},
        {"tinted sprite at half opacity", 200, 60, kHalfBlue, 4},
        {"left of the tinted sprite", 181, 60, kBackground, 2},
        {"first letter", 22, 214, kWhite, 6},
        {"second letter", 30, 214, kWhite, 6},
        {"between the letters", 26, 214, kBackground, 2},
        {"above the letters", 22, 206, kBackground, 2},
        {"target's red square", 272, 128, kRed, 6},
        {"target above the square", 272, 118, kGreen, 6},
        {"target's right part", 285, 115, kGreen, 6},
        {"left of the target", 256, 115, kBackground, 2},
        {"corner of the screen", 2, 2, kBackground, 2},
    };
    for (const Probe& probe : probes) {
        EXPECT_TRUE(colorNear(p.at(probe.x, probe.y), probe.expected, probe.tolerance))
            << probe.what << " at (" << probe.x << ", " << probe.y << ")";
    }

    // Extents, to a pixel: the turned sprite covers x 92..107 and y 120..151, the
    // tinted one x 184..215.
    auto down = drawnSpan(p, 100, 100, 170, true);
    EXPECT_NEAR(down.first, 120, 1);
    EXPECT_NEAR(down.second, 151, 1);
    auto across = drawnSpan(p, 128, 80, 130, false);
    EXPECT_NEAR(across.first, 92, 1);
    EXPECT_NEAR(across.second, 107, 1);
    auto tintedAcross = drawnSpan(p, 60, 150, 250, false);
    EXPECT_NEAR(tintedAcross.first, 184, 1);
    EXPECT_NEAR(tintedAcross.second, 215, 1);
}

}  // namespace
}  // namespace sdltest
