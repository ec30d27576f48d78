// A fresh player through the front door, by touches only: main menu, the one-time
// loader, the map, the pre-battle garage, a won battle, and back to the map.
#include <string>

#include "FrontEndSupport.h"
#include "consts.h"
#include "game/gameboard.h"
#include "scenes/AudioMenu.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/Garage.h"
#include "scenes/LayerLoader.h"
#include "scenes/LevelPackIslands.h"
#include "scenes/MainGS.h"
#include "scenes/Map2.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/StatisticsWindow.h"
#include "support/AudioEngine.h"
#include "support/UserData.h"

namespace {

eng::Node* firstItem(GameMenu* menu) {
    return menu && !menu->getChildren().empty() ? menu->getChildren()[0] : nullptr;
}

}  // namespace

TEST_F(FrontEnd, FreshPlayerGoesFromTheMainMenuThroughABattleBackToTheMap) {
    launch();
    MainGS* menu = running<MainGS>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(mlSinglton<AudioEngine>::shared().getCurrentMusic(), "audio/music/track0.ogg");
    // As in a fresh process, whichever test pressed Play before.
    resourcesPending = true;

    // Play: the loader counts every awaited texture, once.
    tapNode(firstItem(menu->getPlayMenu()));
    ASSERT_TRUE(stepUntil([&] { return menu->getLoader() != nullptr; }, 20));
    LayerLoader* loader = menu->getLoader();
    EXPECT_FALSE(menu->getPlayMenu()->isEnabled());
    EXPECT_FALSE(menu->getAudioMenu()->isEnabled());
    EXPECT_EQ(loader->getImages().size(), 15u);
    eng::RefPtr<LayerLoader> keep(loader);
    std::string lastLabel;
    ASSERT_TRUE(stepUntil([&] {
        lastLabel = loader->getLabel()->getString();
        return map() != nullptr;
    }));
    EXPECT_EQ(lastLabel, "loading (100%)");
    EXPECT_EQ(menu->getLoader(), nullptr) << "the loader is gone once the map is pushed";

    // A fresh map: page 0, level 0 playable under a pulsing mask, all others locked.
    MapLayer* m = map();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getCurrentPack(), m->getPacks()[0]);
    EXPECT_TRUE(m->getGameButton()->isEnabled());
    for (int level = 0; level < kLevelsPackCount * kLevelsInPack; ++level) {
        SCOPED_TRACE(level);
        MenuItemStar* star = island(level / kLevelsInPack)->getStar(level % kLevelsInPack);
        EXPECT_EQ(star->isEnabled(), level == 0);
        eng::Sprite* mask = island(level / kLevelsInPack)->getMask(level % kLevelsInPack);
        EXPECT_TRUE(mask->isVisible());
    }
    eng::Sprite* pulsing = island(0)->getMask(0);
    const int before = pulsing->getOpacity();
    step(20);
    EXPECT_NE(pulsing->getOpacity(), before) << "the next level's mask pulses";
    EXPECT_EQ(island(0)->getMask(1)->getOpacity(), 255);

    // "Game" opens the garage over the loaded battle of level 0.
    tapNode(m->getGameButton());
    ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 60));
    Garage2* garage = running<Garage2>();
    EXPECT_EQ(garage->getExitCaption(), "Game");
    ASSERT_NE(GameGS::getInstance(), nullptr);
    EXPECT_EQ(GameGS::getInstance()->getGameBoard()->getCurrentLevelIndex(), 0);
    tapNode(firstItem(garage->getExitMenu()));
    ASSERT_TRUE(stepUntil([this] { return running<GameGS>() != nullptr; }, 60));

    // The battle: the first tap starts it; the board is told the last wave is gone.
    tap(eng::Point(512, 384));
    step(5);
    GameGS::getInstance()->getGameBoard()->onFinishGame();
    StatisticsWindow* results = GameGS::getInstance()->getStatisticWindow();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(stepUntil(
        [&] {
            return results->getCloseButton()->isEnabled() && results->getCloseButton()->getScale() > 0.99f;
        },
        400));
    step(10);
    tapNode(results->getCloseButton());

    // Closing the results lands on the map, never ends the program.
    ASSERT_TRUE(stepUntil([this] { return map() != nullptr; }, 200));
    EXPECT_FALSE(eng::Engine::shared().isEnded());
    step(3);
    EXPECT_EQ(GameGS::getInstance(), nullptr) << "the battle is gone with its garage";
    EXPECT_GT(UserData::level_getScoresByIndex(0), 0);
    EXPECT_EQ(island(0)->getStar(0)->getStarsCount(), UserData::level_getScoresByIndex(0));
    EXPECT_FALSE(island(0)->getMask(0)->isVisible());
    EXPECT_TRUE(island(0)->getStar(1)->isEnabled());
    EXPECT_EQ(island(0)->getCurrentLevelIndex(), 1);

    // Back to the main menu; a second Play goes straight to the map.
    back();
    ASSERT_TRUE(stepUntil([this] { return running<MainGS>() != nullptr; }, 20));
    menu = running<MainGS>();
    EXPECT_TRUE(menu->getPlayMenu()->isEnabled());
    tapNode(firstItem(menu->getPlayMenu()));
    bool sawLoader = false;
    ASSERT_TRUE(stepUntil(
        [&] {
            sawLoader = sawLoader || (running<MainGS>() && running<MainGS>()->getLoader());
            return map() != nullptr;
        },
        60));
    EXPECT_FALSE(sawLoader);

    // Back on the main menu ends the program.
    back();
    ASSERT_TRUE(stepUntil([this] { return running<MainGS>() != nullptr; }, 20));
    back();
    step(2);
    EXPECT_TRUE(eng::Engine::shared().isEnded());
}
