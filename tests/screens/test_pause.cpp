// The pause screen over a battle: its columns, shade and the three ways out.
#include "ScreensTestSupport.h"
#include "consts.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/KeyValueStore.h"
#include "resources.h"
#include "scenes/AudioMenu.h"
#include "scenes/GameMenu.h"
#include "scenes/GamePauseScene.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/ImageManager.h"

namespace {

// Stack: the host scene stands for the campaign map, then a battle, then the pause.
class Pause : public ScreensTest {
protected:
    // Builds the whole stack for one test: host, battle and pause, so three scenes are on it
    // afterwards. The ASSERT checks leave only this helper when they fail, not the test that
    // called it. Several tests call it again in a loop, so each pass has to bring the stack back
    // to the host first.
    void open(bool shortMenu) {
        m_battle = eng::Scene::create();
        eng::Engine::shared().pushScene(m_battle);
        step();
        m_snapshot = ImageManager::sprite(kImageSquare);
        m_pauseScene = GamePauseGS::createScene(shortMenu, m_snapshot);
        m_keep.reset(m_pauseScene);  // so the test can look at it after the pop
        // The pause layer is expected as the first child of the scene. The cast gives null for any
        // other type, which the next check catches before the pointer is used.
        m_pause = dynamic_cast<GamePauseGS*>(m_pauseScene->getChildren().front());
        ASSERT_NE(m_pause, nullptr);
        eng::Engine::shared().pushScene(m_pauseScene);
        // Pushing changes the stack at once, but the running scene only changes in the next step,
        // so the check below needs this one.
        step();
        ASSERT_EQ(eng::Engine::shared().getRunningScene(), m_pauseScene);
    }
    // The scene is let go before the base class tears down its part. Left to the member's
    // destructor, the last reference could be dropped after that.
    void TearDown() override {
        m_keep.reset();
        ScreensTest::TearDown();
    }
    size_t stackSize() const { return eng::Engine::shared().getSceneStack().size(); }
    eng::Scene* running() const { return eng::Engine::shared().getRunningScene(); }
    // Collects the captions from tag 0 upwards and stops at the first tag with no child, so a gap
    // in the tags would hide the items after it. The cast is unchecked: each tagged child must be
    // a MenuItemImageWithText.
    std::vector<std::string> texts(GameMenu* menu) const {
        std::vector<std::string> found;
        for (int i = 0; eng::Node* child = menu->getChildByTag(i); ++i) {
            found.push_back(static_cast<MenuItemImageWithText*>(child)->getLabelNormal()->getString());
        }
        return found;
    }
    // The index is the button's tag, counted from the bottom: in the full column 0 is Exit, 1 is
    // Restart and 2 is Resume.
    void tapButton(GameMenu* menu, int index) { tap(worldCentre(menu->getChildByTag(index))); }

    eng::Scene* m_battle = nullptr;
    eng::Scene* m_pauseScene = nullptr;
    GamePauseGS* m_pause = nullptr;
    eng::Sprite* m_snapshot = nullptr;
    // The only owning pointer here; the ones above are plain and rely on the scene stack or the
    // node tree to keep their targets alive. Another open() replaces it and so releases the
    // earlier pause scene.
    eng::RefPtr<eng::Scene> m_keep;
};

TEST_F(Pause, FullColumnUnderTheDarkShade) {
    open(false);
    GameMenu* column = m_pause->getPauseMenu();
    EXPECT_EQ(column->getParent(), m_pause);
    // Both columns exist whichever one is asked for. The parent tells which is on screen: the
    // layer for the shown one, null for the other.
    EXPECT_EQ(m_pause->getSettingsMenu()->getParent(), nullptr);
    EXPECT_EQ(texts(column), (std::vector<std::string>{"Exit", "Restart", "Resume"}));
    EXPECT_FLOAT_EQ(column->getBorderBottom(), 30);
    EXPECT_FLOAT_EQ(column->getSpaceY(), 25);
    // Centred over the 1024-wide field.
    EXPECT_EQ(column->getPosition(), eng::Point(-171, 0));
    // The shift of -171 is half of 1366 - 1024, so the middle of the wide screen, 683, lands on
    // 683 - 171 = 512.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(worldCentre(column->getChildByTag(i)).x, 512);
    }
    const float h = frameSize(kPathButtonMenuNormal).height;
    // The column is stacked upwards: button i has its centre at 30 + i * (h + 25) + h / 2. With a
    // height of 100, button 0 would be at 80 and button 2 at 330.
    EXPECT_FLOAT_EQ(column->getChildByTag(0)->getPositionY(), 30 + h / 2);
    EXPECT_FLOAT_EQ(column->getChildByTag(2)->getPositionY(), 30 + 2 * (h + 25) + h / 2);

    eng::Label* caption = m_pause->getCaption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Pause");
    EXPECT_EQ(caption->getPosition(), eng::Point(512, 576));
    EXPECT_EQ(caption->getLocalZOrder(), 10);

    eng::Sprite* shade = m_pause->getShadow();
    EXPECT_EQ(shade->getColor(), eng::Color3B::BLACK);
    EXPECT_EQ(shade->getAnchorPoint(), eng::Point(0, 0));
    // The scale factors are the screen's width and height, and the corner anchor makes the shade
    // grow right and up from the origin.
    EXPECT_FLOAT_EQ(shade->getScaleX(), 1366);
    EXPECT_FLOAT_EQ(shade->getScaleY(), 768);
    EXPECT_EQ(m_pause->getBackGround(), m_snapshot);
    EXPECT_EQ(m_snapshot->getLocalZOrder(), -10);
    // Half of 1366 by 768, the centre of the wide screen and not of the 1024-wide field that the
    // caption and buttons use.
    EXPECT_EQ(m_snapshot->getPosition(), eng::Point(683, 384));

    EXPECT_EQ(played(kSoundGamePauseOn), 1);
    EXPECT_LT(shade->getOpacity(), 128);  // fading in
    step(2);
    EXPECT_EQ(shade->getOpacity(), 128);
    // onEnter enabled the buttons explicitly: they breathe.
    EXPECT_NE(column->getChildByTag(2)->getActionByTag(kActionTagMenuItemEnabled), nullptr);
}

TEST_F(Pause, PauseButtonOffersOnlyResumeUnderALighterShade) {
    open(true);
    EXPECT_EQ(m_pause->getPauseMenu()->getParent(), nullptr);
    ASSERT_EQ(m_pause->getSettingsMenu()->getParent(), m_pause);
    EXPECT_EQ(texts(m_pause->getSettingsMenu()), (std::vector<std::string>{"Resume"}));
    step(2);
    EXPECT_EQ(m_pause->getShadow()->getOpacity(), 50);

    // Switching columns swaps them.
    m_pause->appearanceMenu(false);
    // The column taken off must survive losing its parent, as the layer still hands it out after
    // the swap.
    EXPECT_EQ(m_pause->getPauseMenu()->getParent(), m_pause);
    EXPECT_EQ(m_pause->getSettingsMenu()->getParent(), nullptr);
}

TEST_F(Pause, BothColumnsHaveTheSoundSwitchesOverTheField) {
    for (bool shortMenu : {true, false}) {
        SCOPED_TRACE(shortMenu ? "short column" : "full column");
        open(shortMenu);
        step(2);
        AudioMenu* switches = m_pause->getAudioMenu();
        ASSERT_NE(switches, nullptr);
        EXPECT_EQ(switches->getParent(), m_pause);
        // The shift of -739 brings 1216 and 1291 in the menu's own coordinates to 477 and 552 on
        // screen.
        EXPECT_EQ(switches->getPosition(), eng::Point(-739, 0));
        EXPECT_EQ(worldCentre(switches->getSoundOn()), eng::Point(477, 693));
        EXPECT_EQ(worldCentre(switches->getMusicOn()), eng::Point(552, 693));

        // Sound off is silent; sound on is heard at once.
        forgetSounds();
        tap(worldCentre(switches->getSoundOn()));
        // The default passed is the opposite of the expected value, here and after switching on
        // again, so a setting that was never written fails the check instead of passing by luck.
        EXPECT_FALSE(eng::KeyValueStore::shared().getBoolForKey(kUserSoundEnabled, true));
        EXPECT_EQ(played(kSoundButtonClick), 0);
        ASSERT_TRUE(switches->getSoundOff()->isVisible());
        tap(worldCentre(switches->getSoundOff()));
        EXPECT_TRUE(eng::KeyValueStore::shared().getBoolForKey(kUserSoundEnabled, false));
        EXPECT_EQ(played(kSoundButtonClick), 1);
        EXPECT_EQ(running(), m_pauseScene) << "a switch leaves the pause screen up";
        // One pop for the pause and one for the battle, so that the next pass opens on the host
        // scene alone.
        eng::Engine::shared().popScene();
        eng::Engine::shared().popScene();
        step();
    }
}

TEST_F(Pause, ResumeFadesTheShadeBeforeThePop) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "Resume button");
        open(false);
        step(2);
        forgetSounds();
        if (byKey) {
            // A queued key is only delivered during a step, whereas the tap below has already
            // played its click when it returns. Both branches end at the same point, with the fade
            // just begun.
            eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
            step();
        } else {
            tapButton(m_pause->getPauseMenu(), 2);
            EXPECT_EQ(played(kSoundButtonClick), 1);
            step();  // the column's call-back runs as an action
        }
        EXPECT_EQ(played(kSoundGamePauseOff), 1);
        // The pause stays on the stack while its shade fades: three scenes now, two once the
        // opacity has reached 0.
        EXPECT_EQ(stackSize(), 3u);
        EXPECT_LT(m_pause->getShadow()->getOpacity(), 128);
        step(2);  // the fade ends and asks for the pop
        EXPECT_EQ(m_pause->getShadow()->getOpacity(), 0);
        EXPECT_EQ(stackSize(), 2u);
        step();
        EXPECT_EQ(running(), m_battle);
        // Resume removed only the pause, so the battle has to be popped by hand before the next
        // pass.
        eng::Engine::shared().popScene();
        step();
    }
}

TEST_F(Pause, ExitAndRestartLeaveTheBattleWithTwoPopsAtOnce) {
    for (int button : {0, 1}) {
        SCOPED_TRACE(button == 0 ? "Exit" : "Restart");
        open(false);
        step(2);
        tapButton(m_pause->getPauseMenu(), button);
        step();
        // Unlike Resume there is no wait for a fade: both the pause and the battle are gone after
        // one step, from three scenes to one. That leaves the host alone, so the loop needs no
        // clean-up.
        EXPECT_EQ(stackSize(), 1u);
        step();
        EXPECT_EQ(running(), hostScene());
        EXPECT_FALSE(eng::Engine::shared().isEnded());
    }
}

TEST_F(Pause, ExitWithNoMapUnderTheBattleEndsTheProgram) {
    // Replacing the host leaves a stack of one, and the pause makes it two. The two pops of Exit
    // then empty it, which ends the engine.
    eng::Engine::shared().replaceScene(eng::Scene::create());  // the battle is the bottom scene
    step();
    eng::Scene* pause = GamePauseGS::createScene(false, nullptr);
    auto* layer = static_cast<GamePauseGS*>(pause->getChildren().front());
    EXPECT_EQ(layer->getBackGround(), nullptr);
    eng::Engine::shared().pushScene(pause);
    step(3);
    tapButton(layer->getPauseMenu(), 0);
    step();
    EXPECT_TRUE(eng::Engine::shared().isEnded());
}

TEST_F(Pause, OnlyTheFirstWayOutCounts) {
    open(false);
    step(2);
    // Resume by key, then Exit within the fade: still only the pause goes.
    eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
    step();
    // These calls arrive while the pause is still on the stack. If exit() or restart() were
    // obeyed, the battle would go too and the stack would drop to 1; a second resume() would play
    // the closing sound again.
    m_pause->exit();
    m_pause->restart();
    m_pause->resume();
    step(4);
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(running(), m_battle);
    EXPECT_EQ(played(kSoundGamePauseOff), 1);
}

TEST_F(Pause, BackgroundIsReplacedAndTheSameOneTwiceIsAProgrammingError) {
    open(false);
    // The expected message holds the source path and the text of the asserted condition, so moving
    // that file or renaming m_background means changing this test too.
    const std::string message = fatalMessage([&] { m_pause->setBackGround(m_snapshot); });
    EXPECT_NE(message.find("Classes/scenes/GamePauseScene"), std::string::npos) << message;
    EXPECT_NE(message.find("m_background != sprite"), std::string::npos) << message;

    // Replacing the background detaches the old sprite, which may drop its last reference. This
    // one keeps it alive for the parent check below.
    eng::RefPtr<eng::Sprite> old(m_snapshot);
    eng::Sprite* other = ImageManager::sprite(kImageSquare);
    m_pause->setBackGround(other);
    EXPECT_EQ(m_snapshot->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), m_pause);
    EXPECT_EQ(m_pause->getBackGround(), other);
}

}  // namespace

namespace {

// Over a snapshot the shade is not a second full-screen picture: its opacity
// darkens the snapshot itself, which looks the same over an opaque picture.
// Without a snapshot the shade is drawn as it is.
TEST_F(Pause, TheShadeDarkensTheSnapshotInsteadOfCoveringIt) {
    // Black at opacity a over an opaque picture leaves (255 - a) / 255 of each channel, the same
    // as tinting the picture with that grey. Opacity 128 gives level 127, and 50 gives 205.
    auto grey = [](int opacity) {
        const auto level = static_cast<uint8_t>(255 - opacity);
        return eng::Color3B{level, level, level};
    };
    for (bool shortMenu : {false, true}) {
        SCOPED_TRACE(shortMenu ? "short" : "full");
        open(shortMenu);
        eng::Sprite* shade = m_pause->getShadow();
        // The hidden shade still runs its fade; its opacity serves as the source for the
        // snapshot's tint.
        EXPECT_FALSE(shade->isVisible());
        EXPECT_EQ(m_snapshot->getBlendMode(), eng::BlendMode::None) << "opaque: copied, not blended";
        step(2);
        const int dark = shortMenu ? 50 : 128;
        ASSERT_EQ(shade->getOpacity(), dark);
        EXPECT_EQ(m_snapshot->getColor(), grey(dark));
        m_pause->resume();
        step();
        // Compared with the shade's present opacity and not a fixed number, since the fade is only
        // part of the way through here.
        EXPECT_EQ(m_snapshot->getColor(), grey(shade->getOpacity())) << "follows the fade out";
        step(3);
        // Resume has taken the pause away, and this drops the battle as well, leaving the host for
        // the next pass.
        eng::Engine::shared().popToSceneStackLevel(1);
        step();
    }

    eng::Scene* bare = GamePauseGS::createScene(false, nullptr);
    auto* layer = static_cast<GamePauseGS*>(bare->getChildren().front());
    eng::Engine::shared().pushScene(bare);
    step(3);
    EXPECT_TRUE(layer->getShadow()->isVisible()) << "no snapshot: the shade is drawn";
    EXPECT_EQ(layer->getShadow()->getOpacity(), 128);
}

}  // namespace
