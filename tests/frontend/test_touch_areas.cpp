// Touch areas on every screen: how far each button's area reaches around its
// picture, and that a tap on each centre and inside each picture still reaches
// its own item. Menus that keep their pictures (the tower ring, the map's
// markers) show areas equal to their pictures.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FrontEndSupport.h"
#include "engine/input/EventListener.h"
#include "engine/input/InputDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TouchAreas.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "scenes/AudioMenu.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/GamePauseScene.h"
#include "scenes/Garage.h"
#include "scenes/MainGS.h"
#include "scenes/Map2.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/StatisticsWindow.h"
#include "scenes/TowerInfo.h"

namespace {

constexpr float kFinger = eng::TouchAreas::kDefaultFingerSize;

eng::Scene* scene() {
    return eng::Engine::shared().getRunningScene();
}

// The item a touch beginning at the point would reach: the menus in the order
// the dispatcher asks them, without pressing anything.
eng::MenuItem* reachedItem(const eng::Point& point) {
    for (const auto& listener :
         eng::InputDispatcher::collectListeners(reinterpret_cast<eng::Node*>(scene()))) {
        if (listener->getType() != eng::EventListener::Type::TouchOneByOne || !listener->isEnabled()) {
            continue;
        }
        auto* menu = dynamic_cast<eng::Menu*>(listener->getNode());
        if (!menu || !menu->isEnabled() || !menu->isVisibleInTree()) {
            continue;
        }
        if (eng::MenuItem* item = menu->getItemAt(point)) {
            return item;
        }
    }
    return nullptr;
}

bool insideFrontPicture(const std::vector<eng::TouchArea>& areas, size_t index, const eng::Point& p) {
    // Pictures later in the list (drawn in front) that cover the point take it.
    for (size_t j = index + 1; j < areas.size(); ++j) {
        if (areas[j].picture.containsPoint(p)) {
            return true;
        }
    }
    return false;
}

std::string describe(const eng::Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f x %.1f", r.size.width, r.size.height);
    return text;
}

}  // namespace

class TouchAreasOnScreens : public FrontEnd {
protected:
    // Every live item of the screen: a tap at its centre and inside each corner of
    // its picture reaches it; its area holds its picture and is never more than
    // the finger's square (or the picture) in either direction. Prints the table.
    void checkScreen(const char* name) {
        SCOPED_TRACE(name);
        const std::vector<eng::TouchArea> areas =
            eng::TouchAreas::compute(reinterpret_cast<eng::Node*>(scene()));
        ASSERT_FALSE(areas.empty());
        for (size_t i = 0; i < areas.size(); ++i) {
            const eng::TouchArea& a = areas[i];
            std::printf("%-10s item %2zu  picture %-14s area %-14s %s\n", name, i,
                        describe(a.picture).c_str(), describe(a.area).c_str(),
                        a.menu->getGrowsTouchAreas() ? "" : "(kept)");
            const float e = 0.01f;
            EXPECT_LE(a.area.getMinX(), a.picture.getMinX() + e);
            EXPECT_GE(a.area.getMaxX(), a.picture.getMaxX() - e);
            EXPECT_LE(a.area.getMinY(), a.picture.getMinY() + e);
            EXPECT_GE(a.area.getMaxY(), a.picture.getMaxY() - e);
            EXPECT_LE(a.area.size.width, std::max(kFinger, a.picture.size.width) + 0.01f);
            EXPECT_LE(a.area.size.height, std::max(kFinger, a.picture.size.height) + 0.01f);
            if (!a.menu->getGrowsTouchAreas()) {
                EXPECT_EQ(a.area, a.picture) << "item " << i;
            }
            if (!a.item->isEnabled() || !a.menu->isEnabled() || !a.menu->isVisibleInTree()) {
                continue;
            }
            const eng::Rect& p = a.picture;
            const float inset = 2.f;
            const eng::Point points[] = {
                {p.getMidX(), p.getMidY()},
                {p.getMinX() + inset, p.getMinY() + inset},
                {p.getMaxX() - inset, p.getMinY() + inset},
                {p.getMinX() + inset, p.getMaxY() - inset},
                {p.getMaxX() - inset, p.getMaxY() - inset},
            };
            for (const eng::Point& point : points) {
                if (insideFrontPicture(areas, i, point) || !a.item->containsWorldPoint(point)) {
                    continue;
                }
                EXPECT_EQ(reachedItem(point), a.item) << "item " << i << " at " << point.x << "," << point.y;
            }
        }
    }
    // The area of one item on the running screen.
    void expectSize(const char* what, const eng::Node* item, float width, float height) {
        const eng::Rect area = areaOf(item);
        EXPECT_NEAR(area.size.width, width, 0.2f) << what;
        EXPECT_NEAR(area.size.height, height, 0.2f) << what;
    }
    eng::Rect areaOf(const eng::Node* item) {
        for (const eng::TouchArea& a : eng::TouchAreas::compute(reinterpret_cast<eng::Node*>(scene()))) {
            if (a.item == item) {
                return a.area;
            }
        }
        ADD_FAILURE() << "no area";
        return eng::Rect();
    }
};

TEST_F(TouchAreasOnScreens, EveryScreenReachesItsButtonsAndKeepsThePictures) {
    launch();
    step(60);
    checkScreen("main");
    // The switches, 66 units wide and 9 apart, share the gap between them.
    AudioMenu* audio = running<MainGS>()->getAudioMenu();
    expectSize("sound", audio->getSoundOn(), 43.5f + 33 + 4.5f, kFinger);
    expectSize("music", audio->getMusicOn(), 43.5f + 33 + 4.5f, kFinger);
    playToMap();
    step(60);
    checkScreen("map");
    MapLayer* m = map();
    // The arrows, 100 apart, reach the full square; the wide column buttons a
    // finger's height, the middle one less (its neighbours are 25 units away).
    for (eng::Node* arrow : m->getScrollMenu()->getChildren()) {
        expectSize("arrow", arrow, kFinger, kFinger);
    }
    const eng::Rect game = areaOf(m->getGameButton());
    EXPECT_NEAR(game.size.height, kFinger, 0.2f);
    tapNode(m->getGameButton());
    ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 60));
    step(60);
    checkScreen("garage");
    Garage2* garage = running<Garage2>();
    tapNode(garage->getIndicator(0)->getInfoButton());
    step(40);
    checkScreen("info");
}

TEST_F(TouchAreasOnScreens, BattleScreensReachTheirButtonsAndTheRingKeepsItsPictures) {
    launch();
    playToMap();
    tapNode(map()->getGameButton());
    ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 60));
    step(30);
    tapNode(running<Garage2>()->getExitMenu()->getChildren()[0]);
    ASSERT_TRUE(stepUntil([this] { return running<GameGS>() != nullptr; }, 60));
    GameGS* battle = GameGS::getInstance();
    tap(eng::Point(512, 384));
    step(60);
    checkScreen("battle");
    // The settings, pause and fast buttons: 72 units, 90 apart.
    expectSize("settings", battle->getButtonSettings(), kFinger, kFinger);
    expectSize("pause", battle->getButtonPause(), kFinger, kFinger);
    expectSize("fast", battle->getButtonRateFast(), kFinger, kFinger);

    tap(battle->getTowerPlaces()[0]->getPosition());
    step(30);
    checkScreen("build");

    battle->markTowerPlaceOnLocation(battle->getTowerPlaces()[1]->getPosition());
    mlTower* tower = battle->getGameBoard()->createTower("ackack");
    ASSERT_NE(tower, nullptr);
    battle->onClickByObject(tower);
    step(30);
    for (const eng::TouchArea& a : eng::TouchAreas::compute(reinterpret_cast<eng::Node*>(scene()))) {
        if (a.menu == battle->getMenuInfoTower()) {
            EXPECT_EQ(a.area, a.picture) << "the ring keeps its pictures";
        }
    }
    checkScreen("ring");
    tap(worldCentre(battle->getMenuInfoTower()->getButton(MenuInfoTower::kButtonBackground)));
    step(30);

    tapNode(battle->getButtonPause());
    ASSERT_TRUE(stepUntil([this] { return running<GamePauseGS>() != nullptr; }, 60));
    step(60);
    checkScreen("pause");
    AudioMenu* switches = running<GamePauseGS>()->getAudioMenu();
    expectSize("pause screen sound", switches->getSoundOn(), 81, kFinger);
    back();
    ASSERT_TRUE(stepUntil([this] { return running<GameGS>() != nullptr; }, 60));

    battle->getGameBoard()->onFinishGame();
    ASSERT_TRUE(stepUntil([battle] { return battle->getStatisticWindow() != nullptr; }, 60));
    StatisticsWindow* results = battle->getStatisticWindow();
    ASSERT_TRUE(stepUntil([&] { return results->getCloseButton()->getScale() > 0.99f; }, 400));
    step(10);
    checkScreen("results");
    const eng::Rect close = areaOf(results->getCloseButton());
    EXPECT_NEAR(close.size.height, kFinger, 0.2f) << "the close button grows to a finger's height";
}
