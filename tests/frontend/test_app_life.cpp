// The application's side of the life cycle: what start-up runs, and what going
// to the background and coming back do to a running battle, its sound and the store.
#include "FrontEndSupport.h"
#include "app/isleguard/AppDelegate.h"
#include "app/isleguard/LevelLauncher.h"
#include "engine/platform/KeyValueStore.h"
#include "game/gameboard.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/Garage.h"
#include "scenes/MainGS.h"
#include "scenes/Map2.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/AudioEngine.h"

class AppLife : public FrontEnd {
protected:
    void startApp(int level) {
        m_backend.setWantsScreenDrawn(false);
        eng::Engine& engine = eng::Engine::shared();
        engine.install(m_backend);
        engine.setApplicationDelegate(&m_delegate);
        m_delegate.setStartLevel(level);
        ASSERT_TRUE(m_delegate.applicationDidFinishLaunching());
        step();
    }
    void TearDown() override {
        FrontEnd::TearDown();
        eng::Engine::shared().setApplicationDelegate(nullptr);
    }
    isleguard::AppDelegate m_delegate;
};

TEST_F(AppLife, StartUpOpensOnTheMainMenuOrOnTheDevelopersLevel) {
    startApp(-1);
    eng::Engine& engine = eng::Engine::shared();
    EXPECT_NE(running<MainGS>(), nullptr);
    EXPECT_EQ(engine.getSceneStack().size(), 1u);
    EXPECT_EQ(engine.getDesignResolution(), eng::Size(1366, 768));
    EXPECT_DOUBLE_EQ(engine.getAnimationInterval(), 1.0 / 45);
    EXPECT_FALSE(engine.isDisplayStats());
    TearDown();

    startApp(2);
    ASSERT_NE(GameGS::getInstance(), nullptr);
    EXPECT_EQ(GameGS::getInstance()->getGameBoard()->getCurrentLevelIndex(), 2);
    EXPECT_EQ(running<MainGS>(), nullptr);
    EXPECT_FALSE(MapLayer::instanceExists());
}

// In the background a battle stands still and is silent; the store is written;
// back in the foreground everything goes on where it stopped.
TEST_F(AppLife, BackgroundFreezesTheBattleAndItsSoundUntilForeground) {
    startApp(-1);
    playToMap();
    tapNode(map()->getGameButton());
    ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 60));
    // Whatever an earlier test left current, this battle's music starts afresh.
    mlSinglton<AudioEngine>::shared().playMusic("");
    tapNode(running<Garage2>()->getExitMenu()->getChildren()[0]);
    ASSERT_TRUE(stepUntil([this] { return running<GameGS>() != nullptr; }, 60));
    tap(eng::Point(512, 384));
    step(30);
    eng::RecordingSound& sound = m_backend.recordingSound();
    ASSERT_TRUE(sound.isMusicPlaying());
    const int effect =
        mlSinglton<AudioEngine>::shared().playEffect("audio/sounds_ogg/button_click.ogg", true);

    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    store.setIntegerForKey("unsaved", 1);
    eng::Engine& engine = eng::Engine::shared();
    const uint64_t frames = engine.getFrameCount();
    engine.enterBackground();
    EXPECT_TRUE(sound.isMusicPaused());
    if (effect >= 0) {
        EXPECT_TRUE(sound.isEffectPaused(effect));
    }
    EXPECT_FALSE(store.hasUnflushedChanges());
    step(100);
    EXPECT_EQ(engine.getFrameCount(), frames) << "the battle stands still";

    engine.enterForeground();
    EXPECT_TRUE(sound.isMusicPlaying());
    if (effect >= 0) {
        EXPECT_TRUE(sound.isEffectPlaying(effect));
    }
    step(3);
    EXPECT_EQ(engine.getFrameCount(), frames + 3);
}
