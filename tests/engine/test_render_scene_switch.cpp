// What the screen shows in the frame a scene asks for the next one: a shop that
// takes its children down and pushes the battle, then the battle popping back.
#include <gtest/gtest.h>

#include "engine/actions/ActionInstant.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "test_render_env.h"

using namespace eng;

namespace {

class SceneSwitchFrames : public render_test::RenderTest {
protected:
    // The textures drawn on the screen in the last presented frame.
    std::vector<TextureId> drawnTextures() {
        std::vector<TextureId> found;
        for (const HeadlessRenderer::Batch& batch : recorder().lastFrame()) {
            found.push_back(batch.texture);
        }
        return found;
    }
    static Scene* sceneWith(const std::string& image) {
        Scene* scene = Scene::create();
        scene->addChild(Sprite::create(image));
        return scene;
    }
    static TextureId textureOf(const std::string& image) {
        return TextureCache::shared().addImage(image)->getId();
    }
};

}  // namespace

TEST_F(SceneSwitchFrames, TheFrameThatAsksForTheNextSceneShowsIt) {
    Engine& engine = Engine::shared();
    Scene* shop = sceneWith("small.png");
    RefPtr<Scene> battle(sceneWith("photo.jpg"));
    engine.runWithScene(shop);
    engine.stepFrame(1.f / 16);
    ASSERT_EQ(drawnTextures(), std::vector<TextureId>{textureOf("small.png")});
    const uint64_t frames = engine.getFrameCount();

    // As the shop's "Game" button does: its children go, then the battle is pushed.
    shop->runAction(CallFunc::create([&] {
        shop->removeAllChildren();
        engine.pushScene(battle.get());
    }));
    engine.stepFrame(1.f / 16);
    EXPECT_EQ(engine.getRunningScene(), battle.get());
    EXPECT_EQ(drawnTextures(), std::vector<TextureId>{textureOf("photo.jpg")})
        << "no empty frame between them";
    EXPECT_EQ(engine.getFrameCount(), frames + 1) << "no frame added";

    // Leaving the battle: the frame of the pop shows the scene below at once.
    shop->addChild(Sprite::create("small.png"));
    battle->runAction(CallFunc::create([&] { engine.popScene(); }));
    engine.stepFrame(1.f / 16);
    EXPECT_EQ(engine.getRunningScene(), shop);
    EXPECT_EQ(drawnTextures(), std::vector<TextureId>{textureOf("small.png")});
}
