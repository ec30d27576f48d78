// Two fingers on the same button in one frame, or a second tap before the first
// one's scene has shown: every button that changes the scene acts once, and a
// frame full of touches is harmless on every screen.
#include <string>

#include "FrontEndSupport.h"
#include "consts.h"
#include "engine/input/KeyCodes.h"
#include "game/gameboard.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/GamePauseScene.h"
#include "scenes/Garage.h"
#include "scenes/MainGS.h"
#include "scenes/Map2.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/StatisticsWindow.h"
#include "support/ScoreCounter.h"

namespace {

eng::Node* firstItem(GameMenu* menu) {
    return menu && !menu->getChildren().empty() ? menu->getChildren()[0] : nullptr;
}

size_t stackSize() {
    return eng::Engine::shared().getSceneStack().size();
}

}  // namespace

class DoubleTaps : public FrontEnd {
protected:
    // Both fingers down and up on the node within one frame.
    void tapTwice(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Point at = worldCentre(node);
        eng::Engine& engine = eng::Engine::shared();
        for (int finger : {0, 1}) {
            engine.queueTouch(eng::TouchPhase::Began, finger, at);
        }
        for (int finger : {0, 1}) {
            engine.queueTouch(eng::TouchPhase::Ended, finger, at);
        }
        step();
    }
    void backTwice() {
        eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
        eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
        step();
    }
    // Many fingers at once, all over the screen, then all lifted: nothing may stop.
    void touchEverywhere() {
        eng::Engine& engine = eng::Engine::shared();
        int finger = 0;
        for (float x = 10; x < kDesignWidth; x += 90) {
            for (float y = 10; y < kDesignHeight; y += 90) {
                engine.queueTouch(eng::TouchPhase::Began, finger++, eng::Point(x, y));
            }
        }
        step();
        for (int f = 0; f < finger; ++f) {
            engine.queueTouch(eng::TouchPhase::Ended, f, eng::Point(512, 384));
        }
        step();
    }
    void toGarage() {
        launch();
        playToMap();
        ASSERT_NE(map(), nullptr);
        tapNode(map()->getGameButton());
        ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 60));
    }
    void toBattle() {
        toGarage();
        tapNode(firstItem(running<Garage2>()->getExitMenu()));
        ASSERT_TRUE(stepUntil([this] { return running<GameGS>() != nullptr; }, 60));
    }
    StatisticsWindow* toResults(bool lost) {
        toBattle();
        tap(eng::Point(512, 384));
        step(5);
        if (lost) {
            mlSinglton<ScoreCounter>::shared().setMoney(kMoneyHealth, 0, false);
        }
        GameGS::getInstance()->getGameBoard()->onFinishGame();
        StatisticsWindow* results = GameGS::getInstance()->getStatisticWindow();
        EXPECT_TRUE(results && stepUntil(
                                   [&] {
                                       return results->getCloseButton()->isEnabled() &&
                                              results->getCloseButton()->getScale() > 0.99f;
                                   },
                                   400));
        step(10);
        return results;
    }
};

TEST_F(DoubleTaps, PlayWithTwoFingersBringsOneMap) {
    launch();
    resourcesPending = true;  // as in a fresh process: the map comes after the loading
    tapTwice(firstItem(running<MainGS>()->getPlayMenu()));
    step();
    tapTwice(firstItem(running<MainGS>()->getPlayMenu()));  // again, while it loads
    ASSERT_TRUE(stepUntil([this] { return map() != nullptr; }));
    step(30);
    EXPECT_EQ(stackSize(), 2u) << "the main menu and one map";
}

TEST_F(DoubleTaps, BackOnTheMapTwiceLandsOnTheMainMenu) {
    launch();
    playToMap();
    tapTwice(firstItem(map()->getHudMenu()));
    step(5);
    EXPECT_NE(running<MainGS>(), nullptr);
    EXPECT_FALSE(eng::Engine::shared().isEnded()) << "the second Back must not close the game";

    playToMap();
    backTwice();
    step(5);
    EXPECT_NE(running<MainGS>(), nullptr);
    EXPECT_FALSE(eng::Engine::shared().isEnded());
}

TEST_F(DoubleTaps, GameWithTwoFingersOpensOneGarageAndOneBattle) {
    toGarage();
    step(5);
    EXPECT_EQ(stackSize(), 3u);
    tapTwice(firstItem(running<Garage2>()->getExitMenu()));
    ASSERT_TRUE(stepUntil([this] { return running<GameGS>() != nullptr; }, 60));
    step(5);
    EXPECT_EQ(stackSize(), 4u) << "main menu, map, garage, one battle";
}

TEST_F(DoubleTaps, TheGarageBackKeyTwiceLandsOnTheMap) {
    toGarage();
    backTwice();
    step(5);
    EXPECT_NE(map(), nullptr);
    EXPECT_EQ(stackSize(), 2u);
}

TEST_F(DoubleTaps, PauseAndBackInOneFrameOpenOnePause) {
    toBattle();
    tap(eng::Point(512, 384));
    const eng::Point pause = worldCentre(GameGS::getInstance()->getButtonPause());
    eng::Engine::shared().queueTouch(eng::TouchPhase::Began, 0, pause);
    eng::Engine::shared().queueTouch(eng::TouchPhase::Ended, 0, pause);
    eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
    step();
    ASSERT_TRUE(stepUntil([this] { return running<GamePauseGS>() != nullptr; }, 30));
    step(5);
    EXPECT_EQ(stackSize(), 5u) << "one pause over the battle";

    // Resume with two fingers and the Back key: back in the battle, once.
    GamePauseGS* paused = running<GamePauseGS>();
    tapTwice(firstItem(paused->getPauseMenu()));
    eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
    ASSERT_TRUE(stepUntil([this] { return running<GameGS>() != nullptr; }, 60));
    step(5);
    EXPECT_EQ(stackSize(), 4u);
}

TEST_F(DoubleTaps, CloseOnTheResultsActsOnce) {
    StatisticsWindow* results = toResults(false);
    ASSERT_NE(results, nullptr);
    const eng::Point close = worldCentre(results->getCloseButton());
    // Two fingers, then a third tap while the card shrinks away.
    tapTwice(results->getCloseButton());
    tap(close);
    ASSERT_TRUE(stepUntil([this] { return map() != nullptr; }, 200));
    step(10);
    EXPECT_EQ(stackSize(), 2u) << "on the map, with the main menu below";
    EXPECT_FALSE(eng::Engine::shared().isEnded());
}

TEST_F(DoubleTaps, RestartAndCloseOnTheResultsOfALostBattleActOnce) {
    StatisticsWindow* results = toResults(true);
    ASSERT_NE(results, nullptr);
    ASSERT_NE(results->getRestartButton(), nullptr);
    const eng::Point close = worldCentre(results->getCloseButton());
    tapTwice(results->getRestartButton());
    tap(close);
    // The level starts again: its garage over the map, once.
    ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 200));
    step(10);
    EXPECT_EQ(stackSize(), 3u) << "main menu, map, the restarted level's garage";
}

TEST_F(DoubleTaps, AFrameFullOfTouchesIsHarmlessOnEveryScreen) {
    launch();
    touchEverywhere();  // the main menu: Play among the touches
    ASSERT_TRUE(stepUntil([this] { return map() != nullptr; }));
    step(10);
    touchEverywhere();  // the map: Back, Garage, Game and the markers at once
    step(60);
    for (int i = 0; i < 3 && !eng::Engine::shared().isEnded(); ++i) {
        touchEverywhere();  // whatever screen that led to
        step(60);
    }
    // Each screen shows once on the stack: no scene was pushed twice.
    const auto& stack = eng::Engine::shared().getSceneStack();
    for (size_t i = 0; i + 1 < stack.size(); ++i) {
        EXPECT_NE(stack[i], stack[i + 1]);
    }
    EXPECT_LE(stack.size(), 5u);
}
