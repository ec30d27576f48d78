// Render targets: what was drawn into which target, with and without clearing, at
// the moment of the call, also outside any screen frame; the target's sprite shows
// the picture upright and keeps its texture after the target is gone.
#include <gtest/gtest.h>

#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "test_render_env.h"

using namespace eng;

namespace {

class RenderTargets : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("sheet.plist"));
    }
    // The 16x8 frame with its lower-left corner at (x, y).
    static Sprite* plainAt(float x, float y) {
        Sprite* s = Sprite::createWithSpriteFrameName("sheet.plist::plain.png");
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(x, y);
        return s;
    }
};

TEST_F(RenderTargets, DrawsAtOnceWithAndWithoutClearing) {
    backend.setWantsScreenDrawn(false);
    RenderTarget* rt = RenderTarget::create(64, 32);
    ASSERT_NE(rt, nullptr);
    const TextureId id = rt->getTexture()->getId();
    ASSERT_NE(recorder().texture(id), nullptr);
    EXPECT_TRUE(recorder().texture(id)->renderTarget);
    EXPECT_EQ(recorder().texture(id)->width, 64);

    Sprite* s = plainAt(10, 20);
    rt->beginWithClear(1, 1, 1, 1);
    rt->drawNode(s);
    s->setPosition(30, 0);  // after the call: not part of this picture
    rt->end();

    ASSERT_EQ(recorder().clears().size(), 1u);
    EXPECT_EQ(recorder().clears()[0].target, id);
    EXPECT_EQ(recorder().clears()[0].color, (Color4F{1, 1, 1, 1}));
    auto into = recorder().batchesInto(id);
    ASSERT_EQ(into.size(), 1u);
    ASSERT_EQ(into[0]->quads.size(), 1u);
    // Design (10, 28) top-left lands at target pixel (10, 4): y runs down in pixels.
    EXPECT_FLOAT_EQ(into[0]->quads[0].v[0].x, 10.f);
    EXPECT_FLOAT_EQ(into[0]->quads[0].v[0].y, 4.f);
    EXPECT_FLOAT_EQ(into[0]->quads[0].v[3].y, 12.f);

    // Without clearing: the earlier content stays, only new quads arrive.
    rt->begin();
    rt->drawNode(s);
    rt->end();
    EXPECT_EQ(recorder().clears().size(), 1u);
    into = recorder().batchesInto(id);
    ASSERT_EQ(into.size(), 2u);
    EXPECT_FLOAT_EQ(into[1]->quads[0].v[0].x, 30.f);
    EXPECT_FLOAT_EQ(into[1]->quads[0].v[0].y, 24.f);

    // Nothing went to the screen, and nothing was presented.
    EXPECT_EQ(recorder().presentCount(), 0u);
    EXPECT_EQ(recorder().quadCountInto(0), 0u);
    EXPECT_EQ(recorder().currentTarget(), id);  // left as is: the next frame selects the screen
}

TEST_F(RenderTargets, SpriteShowsThePictureUprightAndOutlivesTheTarget) {
    RenderTarget* rt = RenderTarget::create(64, 32);
    const TextureId id = rt->getTexture()->getId();
    RefPtr<Sprite> photo = rt->getSprite();
    EXPECT_EQ(photo->getContentSize(), Size(64, 32));
    EXPECT_EQ(photo->getTexture(), rt->getTexture());
    EXPECT_FALSE(photo->getResourceName().empty());

    // Pixel row 0 holds the top of what was drawn (see above); the sprite maps row 0
    // to its top edge, so the picture is the right way up.
    photo->setAnchorPoint(Vec2(0, 0));
    photo->removeFromParent();
    auto quads = drawnQuads(photo.get());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 32.f);  // top-left corner, at the top
    EXPECT_FLOAT_EQ(quads[0].v[0].v, 0.f);   // samples the first row
    EXPECT_FLOAT_EQ(quads[0].v[1].v, 1.f);

    AutoreleasePool::shared().drain();  // the target itself goes
    EXPECT_TRUE(recorder().texture(id)->alive);
    photo.reset();
    EXPECT_FALSE(recorder().texture(id)->alive);
}

TEST_F(RenderTargets, BakingDuringAnUpdateKeepsTheScreenFrameIntact) {
    Scene* scene = Scene::create();
    Engine::shared().runWithScene(scene);
    RenderTarget* rt = RenderTarget::create(100, 100);
    rt->setPosition(500, 300);
    scene->addChild(rt, -1);
    scene->addChild(plainAt(0, 0), 1);
    const TextureId id = rt->getTexture()->getId();

    int baked = 0;
    scene->schedule(
        [&](float) {
            if (baked++ > 0)
                return;
            // A mark that is never added to the scene, dropped with the frame.
            Sprite* mark = plainAt(40, 40);
            rt->beginWithClear(0, 0, 0, 0);
            rt->drawNode(mark);
            rt->end();
        },
        0.f, "bake");
    Engine::shared().stepFrame(0.f);
    Engine::shared().stepFrame(1.f / 45);

    EXPECT_EQ(recorder().quadCountInto(id), 1u);
    // The screen shows the target's sprite under the plain sprite.
    const auto& frame = recorder().lastFrame();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].texture, id);
    EXPECT_NE(frame[1].texture, id);
    size_t targetClears = 0;
    for (const auto& c : recorder().clears())
        targetClears += c.target == id ? 1 : 0;
    EXPECT_EQ(targetClears, 1u);
}

}  // namespace
