// The campaign map: where it opens for a given store, what its markers show,
// which touches start a level, paging by drag and by arrows, and the way back
// from a battle (closed, left or restarted).
#include <cmath>
#include <string>
#include <vector>

#include "FrontEndSupport.h"
#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Label.h"
#include "game/gameboard.h"
#include "resources.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/GamePauseScene.h"
#include "scenes/Garage.h"
#include "scenes/LevelPackIslands.h"
#include "scenes/MainGS.h"
#include "scenes/Map2.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/UserData.h"

namespace {

// One page of the strip in scroll units: page k rests at offset -683 * k, so page 2 lies at -1366.
constexpr float kPage = 683.f;

// Negated because the offset falls as the pages advance, then rounded to the nearest page: -700
// gives 1.02, so page 1. The result alone does not prove that the strip rests exactly on a page,
// so the drag and arrow tests compare the offset itself.
int pageOf(MapLayer* map) {
    return static_cast<int>(std::lround(-map->getScrollOffset() / kPage));
}

// Whether a mask's opacity moves over a second and a half of frames.
template <class Step>
bool pulses(eng::Sprite* mask, Step step) {
    // Every frame is compared with the opacity at the start, not with the frame before, and the
    // first difference ends the wait. The step is passed in because stepping belongs to the
    // fixture, which a free function cannot reach.
    const int start = mask->getOpacity();
    for (int i = 0; i < 70; ++i) {
        step();
        if (mask->getOpacity() != start) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Where the map opens and what every marker shows, by the stored progress.
TEST_F(FrontEnd, MapOpensOnTheIslandOfTheNextLevelAndShowsEveryMarkerFromTheStore) {
    // Levels 0 to passed - 1 are won, which makes passed the index of the next level as well. With
    // 13 won the next is 13, on page 13 / 9 = 1. With all 27 won there is no next level, so the
    // last one, 26, is expected.
    struct Case {
        const char* name;
        int passed;
        int page;
        int gameLevel;  // what "Game" starts
    };
    for (const Case& c : {Case{"fresh store", 0, 0, 0}, Case{"first island done", 9, 1, 9},
                          Case{"half of the second", 13, 1, 13}, Case{"all done", 27, 2, 26}}) {
        SCOPED_TRACE(c.name);
        // Each case needs progress of its own, and it has to be in the store before the launch so
        // that the map is built from it.
        eng::KeyValueStore::shared().openInMemory();
        passLevels(c.passed, 2);
        launch();
        playToMap();
        MapLayer* m = map();
        EXPECT_EQ(pageOf(m), c.page);
        // The current pack must be the very object from the pack list, not just one with the same
        // contents.
        EXPECT_EQ(m->getCurrentPack(), m->getPacks()[c.page]);
        EXPECT_TRUE(m->getCurrentPack()->isEnabled());
        for (int k = 0; k < kLevelsPackCount; ++k) {
            EXPECT_EQ(m->getPacks()[k]->isEnabled(), k == c.page) << "pack " << k;
        }
        EXPECT_TRUE(m->getGameButton()->isEnabled());
        for (int level = 0; level < kLevelsPackCount * kLevelsInPack; ++level) {
            SCOPED_TRACE(level);
            LevelPackIsland* pack = island(level / kLevelsInPack);
            MenuItemStar* star = pack->getStar(level % kLevelsInPack);
            eng::Sprite* mask = pack->getMask(level % kLevelsInPack);
            EXPECT_EQ(star->getTag(), level);
            // The next level is open along with the won ones: after 13 wins, 0 to 13 take taps and
            // 14 is the first locked marker.
            EXPECT_EQ(star->isEnabled(), level <= c.passed);
            // The 2 is the score handed to passLevels above; the next level is open but has no
            // stars yet.
            EXPECT_EQ(star->getStarsCount(), level < c.passed ? 2 : 0);
            EXPECT_EQ(mask->isVisible(), level >= c.passed);
            // The next level's mask is left out here because it pulses and may have any opacity at
            // this moment; it gets its own check below.
            if (level > c.passed) {
                EXPECT_EQ(mask->getOpacity(), 255);
            }
        }
        // When everything is won there is no next marker, and 27 / 9 = 3 would index past the last
        // pack.
        if (c.passed < kLevelsPackCount * kLevelsInPack) {
            eng::Sprite* next = island(c.passed / kLevelsInPack)->getMask(c.passed % kLevelsInPack);
            EXPECT_TRUE(pulses(next, [this] { step(); }));
        }
        // The marker's place within its island: 13 wins give 13 % 9 = 4, and 1 * 9 + 4 = 13 again.
        // After 27 wins it is the last place, 8, which gives 2 * 9 + 8 = 26.
        const int marker = c.passed < 27 ? c.passed % kLevelsInPack : kLevelsInPack - 1;
        EXPECT_EQ(m->getCurrentPack()->getCurrentLevelIndex(), c.page * kLevelsInPack + marker);

        tapNode(m->getGameButton());
        ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 60));
        // The battle scene already exists while the garage is on screen, so its board can tell
        // which level was chosen.
        ASSERT_NE(GameGS::getInstance(), nullptr);
        EXPECT_EQ(GameGS::getInstance()->getGameBoard()->getCurrentLevelIndex(), c.gameLevel);
        EXPECT_EQ(map(), nullptr);
        // Called by hand so that the next case launches from scratch. The framework calls it once
        // more after the test body, so it has to bear being run twice.
        TearDown();
    }
}

// A won level whose stored score is 0 still burns; stars show only from 1 up.
TEST_F(FrontEnd, MarkerShowsFireForAZeroScoreAndStarsForOneToThree) {
    // Level 0 is completed but given no score, which makes it the zero case; levels 1 to 3 get a
    // score equal to their index, so the loop below can use the index as the expected star count.
    UserData::level_complite(0);
    UserData::level_complite(1);
    UserData::level_complite(2);
    UserData::level_complite(3);
    UserData::level_setScoresByIndex(1, 1);
    UserData::level_setScoresByIndex(2, 2);
    UserData::level_setScoresByIndex(3, 3);
    launch();
    playToMap();
    // Indexed by star count. The null entry is never read, because a count of 0 takes the other
    // branch.
    const char* const frames[] = {nullptr, "star_1.png", "star_2.png", "star_3.png"};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        MenuItemStar* star = island(0)->getStar(level);
        EXPECT_EQ(star->getStarsCount(), level);
        // The cast is unchecked, so this relies on the marker's normal image being a Sprite.
        auto* image = static_cast<eng::Sprite*>(star->getNormalImage());
        if (level == 0) {
            EXPECT_EQ(image->getChildrenCount(), 1u) << "the particle fire";
            EXPECT_EQ(image->getOpacity(), 128);
        } else {
            EXPECT_EQ(image->getChildrenCount(), 0u);
            EXPECT_EQ(image->getOpacity(), 255);
            EXPECT_NE(image->getResourceName().find(frames[level]), std::string::npos)
                << image->getResourceName();
        }
    }
    // Four is the first count above the allowed range and must stop at the assertion, whose text
    // is searched for the condition.
    EXPECT_NE(
        fatalMessageOf([&] { island(0)->getStar(0)->setStarsCount(4); }).find("count >= 0 && count <= 3"),
        std::string::npos);
}

// A touch on a marker that stays within 30 units is a tap; one that travels
// further is a drag, even when it comes back to the marker.
TEST_F(FrontEnd, OnlyAShortTouchOnAMarkerStartsItsLevel) {
    // The wobble travels about 22 units, the square root of 20 * 20 + 10 * 10, and stays under the
    // limit of 30; the drags travel 60 and 45. The vertical one shows that distance counts even in
    // a direction in which the strip does not scroll.
    struct Case {
        const char* name;
        eng::Point away;  // where the finger goes before it comes back
        bool starts;
    };
    // Filled once for all the cases, so the progress has to outlive each TearDown in the loop.
    passLevels(3);
    for (const Case& c :
         {Case{"still", eng::Point(0, 0), true}, Case{"short wobble", eng::Point(20, 10), true},
          Case{"long drag back", eng::Point(60, 0), false},
          Case{"vertical drag back", eng::Point(0, -45), false}}) {
        SCOPED_TRACE(c.name);
        launch();
        playToMap();
        MenuItemStar* star = island(0)->getStar(2);
        const eng::Point centre = worldCentre(star);
        eng::Engine& engine = eng::Engine::shared();
        // A frame is stepped after each phase, so the map handles them one by one, as with a real
        // finger.
        engine.queueTouch(eng::TouchPhase::Began, 0, centre);
        step();
        engine.queueTouch(eng::TouchPhase::Moved, 0, centre + c.away);
        step();
        // The finger is back on the marker before it lifts, so the end point is the same in every
        // case and only the path between can decide.
        engine.queueTouch(eng::TouchPhase::Moved, 0, centre);
        step();
        engine.queueTouch(eng::TouchPhase::Ended, 0, centre);
        // Long enough for the garage to open after a tap; after a drag the same wait shows that
        // nothing starts late.
        step(30);
        EXPECT_EQ(running<Garage2>() != nullptr, c.starts);
        if (c.starts) {
            ASSERT_NE(GameGS::getInstance(), nullptr);
            EXPECT_EQ(GameGS::getInstance()->getGameBoard()->getCurrentLevelIndex(), 2);
        } else {
            EXPECT_EQ(GameGS::getInstance(), nullptr);
            EXPECT_NE(map(), nullptr);
        }
        TearDown();
    }
    // Three levels are won, so level 3 is the next one and level 4 is still locked.
    launch();
    playToMap();
    tapNode(island(0)->getStar(4));
    step(30);
    EXPECT_NE(map(), nullptr) << "a locked marker starts nothing";
    EXPECT_EQ(GameGS::getInstance(), nullptr);
}

// Dragging moves the strip; on release it snaps to the nearer page in the drag's
// direction, with a sound, unless it already rests on a page.
TEST_F(FrontEnd, DragSnapsToAPageUnlessReleasedOnOne) {
    // The direction of the last move decides, not the nearest page. At -200 page 0 is closer, yet
    // the strip goes on to page 1. At -400 and then 50 back it stands at -350, past the middle at
    // -341.5, yet it returns to page 0.
    struct Case {
        const char* name;
        float dx;  // total horizontal travel, in four equal moves
        int page;
        bool snaps;
    };
    for (const Case& c : {Case{"left a little: on to the next page", -200.f, 1, true},
                          Case{"left, then back a bit: back to the first", -400.f, 0, true},
                          Case{"right at the first page: nothing to snap", 300.f, 0, false},
                          Case{"exactly one page", -kPage, 1, false}}) {
        SCOPED_TRACE(c.name);
        launch();
        playToMap();
        MapLayer* m = map();
        // Compared as a difference, so sounds counted in earlier cases do not matter.
        const int soundsBefore = played(kSoundLevelPackMoveEnded);
        const eng::Point start(600, 300);
        eng::Engine& engine = eng::Engine::shared();
        engine.queueTouch(eng::TouchPhase::Began, 0, start);
        step();
        eng::Point last = start;
        for (int i = 1; i <= 4; ++i) {
            // Measured from the start point each time, so the last move lands on exactly dx and
            // the one-page case ends on -683 without a rounding error.
            last = start + eng::Point(c.dx * static_cast<float>(i) / 4, 0);
            engine.queueTouch(eng::TouchPhase::Moved, 0, last);
            step();
        }
        // This case is picked out by its name, so the text must keep the words "back a bit" or the
        // extra move is dropped and the drag ends while still going left.
        if (std::string(c.name).find("back a bit") != std::string::npos) {
            last = last + eng::Point(50, 0);
            engine.queueTouch(eng::TouchPhase::Moved, 0, last);
            step();
        }
        engine.queueTouch(eng::TouchPhase::Ended, 0, last);
        step();
        // Looked at one frame after the release, while the snap is still moving the strip.
        if (c.snaps) {
            EXPECT_FALSE(m->getCurrentPack()->isEnabled()) << "no pack takes taps during the snap";
        }
        step(20);
        EXPECT_FLOAT_EQ(m->getScrollOffset(), -kPage * static_cast<float>(c.page));
        EXPECT_EQ(m->getCurrentPack(), m->getPacks()[c.page]);
        EXPECT_TRUE(m->getCurrentPack()->isEnabled());
        EXPECT_EQ(played(kSoundLevelPackMoveEnded) - soundsBefore, c.snaps ? 1 : 0);
        TearDown();
    }
}

// The arrows step one page and stop at the ends; islands off the middle shrink
// and darken, and the country follows the page.
TEST_F(FrontEnd, ArrowsStepOnePageAndDoNothingAtTheEnds) {
    launch();
    playToMap();
    MapLayer* m = map();
    auto* islands = dynamic_cast<MapLayerIslands*>(m);
    ASSERT_NE(islands, nullptr);
    // The arrows are found by tag, so they must stay direct children of the scroll menu.
    eng::Node* left = m->getScrollMenu()->getChildByTag(MapLayer::kTagScrollLeft);
    eng::Node* right = m->getScrollMenu()->getChildByTag(MapLayer::kTagScrollRight);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(islands->getCountryName()->getString(), "Green Cape");

    struct Move {
        eng::Node* arrow;
        int page;
    };
    // The moves build on each other, starting at page 0: left has nowhere to go, two rights reach
    // page 2, a third is ignored, and left returns to page 1. Reordering them changes the expected
    // pages.
    for (const Move& move : {Move{left, 0}, Move{right, 1}, Move{right, 2}, Move{right, 2}, Move{left, 1}}) {
        tapNode(move.arrow);
        step(20);
        EXPECT_FLOAT_EQ(m->getScrollOffset(), -kPage * static_cast<float>(move.page));
        EXPECT_EQ(m->getCurrentPack(), m->getPacks()[move.page]);
        for (int k = 0; k < kLevelsPackCount; ++k) {
            EXPECT_EQ(m->getPacks()[k]->isEnabled(), k == move.page);
            // The middle island is full size; the others shrink to 60% and darken.
            const float scale = m->getPacks()[k]->getScale();
            EXPECT_FLOAT_EQ(scale, k == move.page ? 1.f : 0.6f) << "pack " << k;
            const uint8_t grey = island(k)->getIsland()->getColor().r;
            // All the colour channels are taken to be equal, so red stands for the grey. The cast
            // cuts 0.216 * 255 = 55.08 down to 55.
            EXPECT_EQ(grey, k == move.page ? 255 : static_cast<uint8_t>(0.216f * 255.f)) << "pack " << k;
        }
    }
    // The last move ended on page 1, so the name must have changed from the first island's.
    EXPECT_NE(islands->getCountryName()->getString(), "Green Cape");
    EXPECT_EQ(played(kSoundLevelPackMoveEnded), 0) << "the arrows move without the snap's sound";
    // Only a single step either way is accepted; a jump of two pages stops at the assertion.
    EXPECT_NE(fatalMessageOf([&] { m->scroll(2); }).find("to == -1 || to == 1"), std::string::npos);
}

// Back leaves each screen in turn; the shop opened from the map returns to it unchanged.
TEST_F(FrontEnd, BackPopsTheShopThenTheMap) {
    // Ten wins open the map on page 1, as 10 / 9 = 1, so the offset compared later is not simply
    // zero.
    passLevels(10);
    launch();
    playToMap();
    MapLayer* m = map();
    const float offset = m->getScrollOffset();
    tapNode(m->getHudMenu()->getChildByTag(1));  // "Garage"
    ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 60));
    EXPECT_EQ(running<Garage2>()->getExitCaption(), "Back");
    // Opened as a shop, the garage has no battle to lead on to; Back is the way out.
    EXPECT_EQ(running<Garage2>()->getNextScene(), nullptr);
    back();
    ASSERT_TRUE(stepUntil([this] { return map() != nullptr; }, 10));
    // The same object means that the map waited below the garage and was not built again.
    EXPECT_EQ(map(), m);
    EXPECT_FLOAT_EQ(m->getScrollOffset(), offset);
    EXPECT_EQ(m->getCurrentPack(), m->getPacks()[1]);
    tapNode(m->getHudMenu()->getChildByTag(0));  // "Back"
    ASSERT_TRUE(stepUntil([this] { return running<MainGS>() != nullptr; }, 60));
    // Leaving the map destroys the single instance, and asking for it afterwards is a fatal error
    // rather than a way to create a new one.
    EXPECT_FALSE(MapLayer::instanceExists());
    EXPECT_NE(fatalMessageOf([] { MapLayer::getInstace(); }).find("mapLayer_instance"), std::string::npos);
}

// From the pause screen: "Exit" lands on the map, "Restart" goes through the
// map's fast start into the same level's garage without stopping on the map.
TEST_F(FrontEnd, LeavingOrRestartingABattleGoesThroughTheMap) {
    struct Case {
        const char* name;
        int button;  // in the pause column: 0 "Exit", 1 "Restart"
        bool restarts;
    };
    // Level 3 is already won and level 4 is the next one, so a restart that picked the next level
    // instead of the one being played would show up below.
    passLevels(4);
    for (const Case& c : {Case{"Exit", 0, false}, Case{"Restart", 1, true}}) {
        SCOPED_TRACE(c.name);
        launch();
        playToMap();
        tapNode(island(0)->getStar(3));
        ASSERT_TRUE(stepUntil([this] { return running<Garage2>() != nullptr; }, 60));
        // The first item of the garage's exit menu leads on into the battle.
        tapNode(running<Garage2>()->getExitMenu()->getChildren()[0]);
        ASSERT_TRUE(stepUntil([this] { return running<GameGS>() != nullptr; }, 60));
        tap(eng::Point(512, 384));
        back();
        ASSERT_TRUE(stepUntil([this] { return running<GamePauseGS>() != nullptr; }, 20));
        step(10);
        // The pause items are tagged with their place in the column, so the case's button serves
        // as the tag.
        tapNode(running<GamePauseGS>()->getPauseMenu()->getChildByTag(c.button));
        bool sawMap = false;
        // The two cases wait for different ends: "Exit" is done as soon as the map runs, while
        // "Restart" may pass over the map and is done only in the garage.
        ASSERT_TRUE(stepUntil(
            [&] {
                sawMap = sawMap || map() != nullptr;
                return c.restarts ? running<Garage2>() != nullptr : map() != nullptr;
            },
            120));
        if (c.restarts) {
            ASSERT_NE(GameGS::getInstance(), nullptr);
            EXPECT_EQ(GameGS::getInstance()->getGameBoard()->getCurrentLevelIndex(), 3);
            // Tower places show that the level was really loaded into the new battle, not merely
            // numbered.
            EXPECT_TRUE(GameGS::getInstance()->getTowerPlaces().size() > 0);
            // The flag must be cleared once it has been used, or the next return to the map would
            // start a battle again.
            EXPECT_FALSE(MapLayer::getInstace()->isFastStart());
        } else {
            // Two frames later the old battle must be gone, while the application itself keeps
            // running.
            step(2);
            EXPECT_EQ(GameGS::getInstance(), nullptr);
            EXPECT_FALSE(eng::Engine::shared().isEnded());
        }
        TearDown();
    }
}

// The islands' data: nine positions per shipped island, none for a missing file
// (which a pack then refuses with its count assertion).
TEST_F(FrontEnd, IslandLocationsComeFromOneFilePerIsland) {
    launch();
    playToMap();
    const std::vector<eng::Point> first = LevelPackIsland::loadLocations(0);
    ASSERT_EQ(first.size(), 9u);
    EXPECT_EQ(first[0], eng::Point(110, 120));
    for (int k = 1; k < kLevelsPackCount; ++k) {
        EXPECT_EQ(LevelPackIsland::loadLocations(k).size(), 9u) << k;
    }
    EXPECT_TRUE(LevelPackIsland::loadLocations(3).empty()) << "there is no fourth locations file";
    // The expected form is the sheet's path, two colons and the frame's name, with the island
    // number in both halves.
    EXPECT_EQ(kBuildMapTextureIslandMaks(2, 7), "plist/islands/island2.plist::island2_mask7.png");
    EXPECT_EQ(kBuildMapTextureIsland(3), "plist/islands/island_3.plist::island3.png");
}

// While a battle is prepared or running, the map starts nothing else.
TEST_F(FrontEnd, StartLevelIsIgnoredWhileABattleExists) {
    passLevels(5);
    launch();
    playToMap();
    MapLayer* m = map();
    m->startLevel(4);
    step(3);
    ASSERT_NE(running<Garage2>(), nullptr);
    // Taken once the garage is up, so any scene that the second call pushed would make the stack
    // deeper.
    const size_t depth = eng::Engine::shared().getSceneStack().size();
    // Level 2 is among the five won, so it is the existing battle and not a lock that makes this
    // call do nothing.
    m->startLevel(2);
    step(3);
    EXPECT_EQ(eng::Engine::shared().getSceneStack().size(), depth);
    EXPECT_EQ(GameGS::getInstance()->getGameBoard()->getCurrentLevelIndex(), 4);
    EXPECT_EQ(m->getCurrentLevel(), 4);
}

// A refused level must leave no trace: no battle, no extra scene, only a message to the player and
// the exact reason in the log. The second start at the end shows that the refusal does not block
// later ones.
TEST_F(FrontEnd, ALevelThatCannotBePlayedKeepsTheMapWithAMessage) {
    launch();
    playToMap();
    MapLayer* m = map();
    const size_t depth = eng::Engine::shared().getSceneStack().size();
    // The file is hidden through an override and stays untouched on disk; the override lasts until
    // it is cleared below.
    eng::FileService::shared().setHiddenForTest("ini/maps/map4.xml", true);
    {
        // The capture lives only in this block, and the log is read right after the call, so the
        // refusal has to happen inside startLevel and not in a later frame.
        eng::LogCapture log;
        m->startLevel(4);
        EXPECT_TRUE(log.contains("level 4 cannot be played: ini/maps/map4.xml: file: not found"));
    }
    eng::FileService::shared().clearTestOverrides();
    step(3);
    EXPECT_FALSE(GameGS::instanceIsCreate()) << "no battle was made";
    EXPECT_EQ(eng::Engine::shared().getSceneStack().size(), depth);
    auto* message = dynamic_cast<eng::Label*>(m->getChildByTag(MapLayer::kTagRefusal));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "This level cannot be played: its files are damaged.");
    // Four seconds at 45 frames a second, 180 frames, after which the message must have removed
    // itself.
    step(static_cast<int>(4.f * 45));
    EXPECT_EQ(m->getChildByTag(MapLayer::kTagRefusal), nullptr) << "the message goes by itself";

    // The same level, readable again, starts as usual.
    m->startLevel(4);
    step(3);
    EXPECT_NE(running<Garage2>(), nullptr);
}
