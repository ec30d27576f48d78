// Frame animations and the progress action, stepped through the frame loop.
#include <gtest/gtest.h>

#include "engine/actions/ActionInterval.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/ProgressFromTo.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "test_render_env.h"

using namespace eng;

namespace {

// Steps animations and a progress bar through the real frame loop and reads back what the nodes
// show. SetUp loads the sprite sheet, which frame and threeFrames depend on, and then starts an
// empty scene. The tests put sprites or a bar into that scene, run an action and let steps pass
// the time. What is checked is the name of the frame on the sprite, or the bar's percentage, at
// chosen moments.
class RenderAnimation : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("sheet.plist"));
        scene = Scene::create();
        Engine::shared().runWithScene(scene);
        // A step of zero length brings the scene in without spending time, so the first timed step
        // of a test starts at 0.
        Engine::shared().stepFrame(0.f);
    }
    static SpriteFrame* frame(const char* name) {
        return SpriteFrameCache::shared().getSpriteFrameByName(std::string("sheet.plist::") + name);
    }
    // Three frames of 0.1 s give 0.3 s a loop, so two loops last 0.6 s.
    Animation* threeFrames(unsigned loops = 1) {
        return Animation::create({frame("plain.png"), frame("trimmed.png"), frame("rotated.png")}, 0.1f,
                                 loops);
    }
    void steps(int n, float dt) {
        for (int i = 0; i < n; ++i)
            Engine::shared().stepFrame(dt);
    }
    Scene* scene = nullptr;
};

TEST_F(RenderAnimation, ShowsEachFrameInTurnAndKeepsTheLast) {
    Sprite* s = Sprite::create();
    scene->addChild(s);
    Animate* animate = Animate::create(threeFrames());
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    s->runAction(animate);

    // Frame i from i x 0.1 s on, with 0.05 s frames.
    const char* expected[] = {"plain.png",   "trimmed.png", "trimmed.png",
                              "rotated.png", "rotated.png", "rotated.png"};
    // After the steps the time is 0.05 (plain), 0.10 and 0.15 (trimmed), 0.20 and 0.25 (rotated).
    // At 0.30 the run ends on the last frame instead of wrapping round to the first.
    for (const char* name : expected) {
        steps(1, 0.05f);
        EXPECT_EQ(s->getResourceName(), std::string("sheet.plist::") + name);
    }
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    steps(3, 0.05f);
    EXPECT_EQ(s->getResourceName(), "sheet.plist::rotated.png");  // the last frame stays
    EXPECT_EQ(s->getContentSize(), Size(8, 12));
}

TEST_F(RenderAnimation, LoopsClonesAndReruns) {
    Sprite* a = Sprite::create();
    Sprite* b = Sprite::create();
    scene->addChild(a);
    scene->addChild(b);
    Animate* twice = Animate::create(threeFrames(2));
    EXPECT_FLOAT_EQ(twice->getDuration(), 0.6f);
    a->runAction(twice);
    // The clone keeps its own progress, so both sprites can play the animation at once.
    b->runAction(twice->clone());
    steps(4, 0.1f);  // 0.4 s: the second loop's second frame
    EXPECT_EQ(a->getResourceName(), "sheet.plist::trimmed.png");
    EXPECT_EQ(b->getResourceName(), "sheet.plist::trimmed.png");

    // Running a finished instance again starts it from its first frame.
    RefPtr<Animate> once = Animate::create(threeFrames());
    a->stopAllActions();
    a->runAction(once.get());
    steps(4, 0.1f);
    EXPECT_EQ(a->getResourceName(), "sheet.plist::rotated.png");
    // The action ended during the four steps, 0.4 s against its 0.3 s, and the sprite let go of
    // it; the RefPtr has kept it alive for this second run.
    a->runAction(once.get());
    steps(1, 0.05f);
    EXPECT_EQ(a->getResourceName(), "sheet.plist::plain.png");

    // No delay: the last frame at once.
    Sprite* c = Sprite::create();
    scene->addChild(c);
    Animation* instant = threeFrames();
    instant->setDelayPerUnit(0.f);
    c->runAction(Animate::create(instant));
    steps(1, 0.05f);
    EXPECT_EQ(c->getResourceName(), "sheet.plist::rotated.png");
}

TEST_F(RenderAnimation, CacheKeepsAnimationsUntilTheTexturesGo) {
    AnimationCache& cache = AnimationCache::shared();
    Animation* walk = threeFrames();
    cache.addAnimation(walk, "walk");
    // Drops the pool's reference, which would otherwise keep the animation alive even if the cache
    // held none.
    AutoreleasePool::shared().drain();
    ASSERT_EQ(cache.getAnimation("walk"), walk);  // the cache's reference keeps it
    EXPECT_EQ(cache.getAnimation("run"), nullptr);
    TextureCache::shared().removeAllTextures();
    EXPECT_EQ(cache.getAnimation("walk"), nullptr);
}

TEST_F(RenderAnimation, ProgressFromToDrivesTheBar) {
    ProgressBar* bar = ProgressBar::create(Sprite::createWithSpriteFrame(frame("plain.png")));
    scene->addChild(bar);
    bar->runAction(ProgressFromTo::create(1.f, 0.f, 100.f));
    steps(5, 0.1f);
    EXPECT_NEAR(bar->getPercentage(), 50.f, 1e-3f);
    // The total is now 1.1 s, past the 1 s duration, so rounding in the summed steps cannot leave
    // the bar just short of 100.
    steps(6, 0.1f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);
}

}  // namespace
