// What the battle screen shows and how it reacts to the interface: its layers,
// labels, HUD, fast mode, pause, effects, wave announcements and the end.
#include <pugixml.hpp>

#include "BattleScreenSupport.h"
#include "engine/input/KeyCodes.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "game/Particles.h"
#include "game/WaveGenerator.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "scenes/GameMenu.h"
#include "scenes/GamePauseScene.h"
#include "scenes/Icons.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/support.h"

namespace {

// A null parent gives null, so a missing node shows up as a failed expectation instead of a crash.
eng::Node* childWithTag(eng::Node* parent, int tag) {
    return parent ? parent->getChildByTag(tag) : nullptr;
}

int countTagged(eng::Node* parent, int tag) {
    int count = 0;
    for (eng::Node* child : parent->getChildren()) {
        count += child->getTag() == tag ? 1 : 0;
    }
    return count;
}

TEST_F(BattleScreen, TheLoadedLevelWaitsForATapUnderItsTitles) {
    start(3);
    eng::Node* interface = scene()->getInterfaceNode();
    auto* label = dynamic_cast<eng::Label*>(childWithTag(interface, 514));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Tap to continue");
    EXPECT_EQ(label->getLocalZOrder(), 1);
    // The middle of a field of 1024 by 768.
    EXPECT_EQ(label->getPosition(), eng::Point(512, 384));
    EXPECT_EQ(label->getNumberOfRunningActions(), 1u) << "pulsing";

    std::vector<std::string> titles;
    // The titles carry no tag that the test could use, so they are picked out as the labels at
    // z-order 99.
    for (eng::Node* child : interface->getChildren()) {
        if (auto* text = dynamic_cast<eng::Label*>(child); text && child->getLocalZOrder() == 99) {
            titles.push_back(text->getString());
        }
    }
    ASSERT_EQ(titles.size(), 2u);
    // Levels count from 0 inside the program and from 1 on the screen, so start(3) reads
    // "Location: 4".
    EXPECT_EQ(titles[1], "Location: 4");
    EXPECT_FALSE(titles[0].empty());

    // Layers: ground under the units, the interface over both.
    EXPECT_EQ(scene()->getMainNode()->getLocalZOrder(), 0);
    ASSERT_NE(scene()->getBackground(), nullptr);
    EXPECT_EQ(scene()->getBackground()->getLocalZOrder(), -1);
    EXPECT_EQ(scene()->getObjectsNode()->getLocalZOrder(), 1);
    EXPECT_EQ(interface->getLocalZOrder(), 9);
    EXPECT_EQ(scene()->getHudMenu()->getLocalZOrder(), 99999);
    EXPECT_EQ(panel()->getLocalZOrder(), 999999);
    std::vector<std::string> excluded;
    pugi::xml_document level;
    // The expected list is read from the level's own file, so a change to the shipped data does
    // not break the test.
    level.load_file((std::string(SHIPPED_RESOURCES_DIR) + "/ini/maps/map3.xml").c_str());
    split(excluded, level.document_element().attribute("exclude").as_string(""));
    EXPECT_EQ(scene()->getMenuCreateTower()->getExcludedTowers(), excluded);
    EXPECT_FALSE(scene()->isUpdateScheduled()) << "the battle waits";

    // A tap away from the label is enough: it removes the label and schedules the battle's update.
    tap(eng::Point(100, 100));
    EXPECT_EQ(childWithTag(interface, 514), nullptr);
    EXPECT_TRUE(scene()->isUpdateScheduled());
}

TEST_F(BattleScreen, DecorationsAndTreesComeFromTheLevelFile) {
    start(0);
    pugi::xml_document doc;
    // Three decorations for the three outcomes below: a picture with a number in its name, a tree
    // made of several sprites, and a name without a picture.
    doc.load_string("<d><stone12 x='10' y='20' z='1'/><tree x='5' y='6' z='10'/><nothing3/></d>");
    pugi::xml_node stone = doc.first_child().first_child();

    eng::Node* node = nullptr;
    std::string name;
    int z = 0;
    GameGS::createDecorFromXmlNode(stone, &node, &name, &z);
    ASSERT_NE(node, nullptr);
    // The name keeps its number although the picture is the plain stone.png, and the z attribute
    // is not passed on as it stands: 1 comes back as 15 here, and the tree's 10 as 40.
    EXPECT_EQ(name, "stone12");
    EXPECT_EQ(z, 15);
    EXPECT_EQ(node->getPosition(), eng::Point(10, 20));
    EXPECT_EQ(static_cast<eng::Sprite*>(node)->getResourceName(), "plist/creep.plist::stone.png");

    // Cleared before each call, so a node left from the previous one cannot satisfy the check.
    node = nullptr;
    GameGS::createDecorFromXmlNode(stone.next_sibling(), &node, &name, &z);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(name, "tree0");
    EXPECT_EQ(z, 40);
    // Both three and four sprites are accepted; each one must use the same frame and run its own
    // action.
    EXPECT_GE(node->getChildrenCount(), 3u);
    EXPECT_LE(node->getChildrenCount(), 4u);
    for (eng::Node* sprite : node->getChildren()) {
        EXPECT_EQ(static_cast<eng::Sprite*>(sprite)->getResourceName(), "plist/creep.plist::tree0.png");
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u) << "swaying";
    }

    node = nullptr;
    GameGS::createDecorFromXmlNode(stone.next_sibling().next_sibling(), &node, &name, &z);
    EXPECT_EQ(node, nullptr) << "a missing frame shows nothing";

    // The shipped level's trees went into the tree group, in file order.
    eng::Node* trees = scene()->getObjectsNode()->getChildByTag(123);
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->getLocalZOrder(), 40);
    // Starting at 39 makes 40 the lowest z-order allowed for the first tree. The strict comparison
    // then requires each later tree to lie above the one before it.
    int previous = 39;
    for (eng::Node* tree : trees->getChildren()) {
        EXPECT_GT(tree->getLocalZOrder(), previous);
        previous = tree->getLocalZOrder();
    }
}

TEST_F(BattleScreen, FastModeSwapsTheRateButtonsAndLeavingResetsTheClock) {
    start(1);
    MenuItemImageWithText* fast = scene()->getButtonRateFast();
    MenuItemImageWithText* normal = scene()->getButtonRateNormal();
    ASSERT_TRUE(fast && normal);
    EXPECT_TRUE(fast->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // The two buttons share one place, and the menu passes over invisible items when it looks for
    // a hit. Tapping the same point therefore reaches whichever of them is on show.
    EXPECT_EQ(fast->getPosition(), normal->getPosition());

    // The first tap only dismisses the "Tap to continue" label; the battle has to be running
    // before the buttons are tried.
    tap(eng::Point(512, 384));
    tap(worldPosition(fast));
    EXPECT_FLOAT_EQ(eng::Engine::shared().getTimeScale(), 1.95f);
    EXPECT_FALSE(fast->isVisible());
    EXPECT_TRUE(normal->isVisible());
    tap(worldPosition(normal));
    EXPECT_FLOAT_EQ(eng::Engine::shared().getTimeScale(), 1.0f);
    EXPECT_TRUE(fast->isVisible());

    // Fast mode is switched on again so that clear() has something to reset; after the normal
    // button the scale would already be 1.
    tap(worldPosition(fast));
    ASSERT_FLOAT_EQ(eng::Engine::shared().getTimeScale(), 1.95f);
    scene()->clear();
    EXPECT_FLOAT_EQ(eng::Engine::shared().getTimeScale(), 1.0f) << "the player never leaves a battle fast";
}

TEST_F(BattleScreen, PauseAndBackPushThePauseScreenOverAFrozenBattle) {
    start(1);
    tap(eng::Point(512, 384));
    // Kept for comparison: the pause screen must become the running scene, and this same scene
    // must come back after resuming.
    eng::Scene* battle = eng::Engine::shared().getRunningScene();

    tap(worldPosition(scene()->getButtonPause()));
    step();
    eng::Scene* top = eng::Engine::shared().getRunningScene();
    ASSERT_NE(top, battle);
    ASSERT_EQ(top->getChildrenCount(), 1u);
    auto* pause = dynamic_cast<GamePauseGS*>(top->getChildren()[0]);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->isShortMenu()) << "the pause button offers only Resume";
    ASSERT_NE(pause->getBackGround(), nullptr) << "a snapshot of the battle";
    EXPECT_TRUE(pause->getBackGround()->getTexture()->isSmooth());
    // The battle still exists under the pause screen, so scene() finds it, but it no longer runs.
    EXPECT_FALSE(scene()->isRunningInternal());

    pause->resume();
    step(4);
    ASSERT_EQ(eng::Engine::shared().getRunningScene(), battle);

    eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
    step(2);
    top = eng::Engine::shared().getRunningScene();
    // The pause layer is again expected as the first child of the new top scene; only its set of
    // buttons differs from the one opened by the button.
    pause = dynamic_cast<GamePauseGS*>(top->getChildren()[0]);
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->isShortMenu()) << "the back key offers Exit and Restart too";
}

TEST_F(BattleScreen, OldDebrisIsPaintedIntoTheGround) {
    start(1);
    // One group more than the limit of 20, so the last round has to push an old one out. Checking
    // inside the loop shows that the limit holds at every step, not just at the end.
    for (int i = 0; i < 21; ++i) {
        scene()->createFragments(eng::Point(300, 300));
        EXPECT_LE(scene()->getFragments().size(), 20u);
    }
    int groups = 0;
    for (eng::Node* child : scene()->getObjectsNode()->getChildren()) {
        // Counting the nodes as well as the list proves that the dropped group also left the
        // scene. If it were only forgotten by the list, 21 would be found here.
        groups += dynamic_cast<Fragment*>(child) ? 1 : 0;
    }
    EXPECT_EQ(groups, 20);
    EXPECT_EQ(scene()->getFragments().size(), 20u);
}

TEST_F(BattleScreen, WaveIconsShowEachKindOfCreepOnceForItsRoute) {
    start(1);
    struct Case {
        RouteType type;
        std::vector<std::string> creeps;
        std::vector<std::string> icons;
    };
    const std::string creep = "plist/creep.plist::";
    // Infantry and marine share one icon, as do plane and rotorplane1, so each pair must give a
    // single picture. A ground route drops aircraft and may end up with no icons, an air route
    // drops the tank, and a mixed one keeps both kinds. The ghost gives no icon at all.
    const Case cases[] = {
        {RouteType::normal,
         {"infantry", "marine", "tank1"},
         {creep + "v infantry.png", creep + "v tank.png"}},
        {RouteType::normal, {"rotorplane0"}, {}},
        {RouteType::fly, {"plane", "tank", "rotorplane1"}, {creep + "v rotorplane.png"}},
        {RouteType::mix, {"car1", "plane", "ghost"}, {creep + "v car.png", creep + "v rotorplane.png"}},
    };
    eng::Node* interface = scene()->getInterfaceNode();
    // The route starts at (1100, 900), outside the field, so the icons are expected around (949,
    // 693), each 40 away from that point.
    for (const Case& c : cases) {
        // From beyond the top right corner, where no counter is in the way.
        scene()->createIconForWave(Route{{1100, 900}, {500, 500}}, c.type, c.creeps);
        std::vector<std::string> shown;
        for (eng::Node* child : interface->getChildren()) {
            if (child->getTag() == 515) {
                shown.push_back(static_cast<eng::Sprite*>(child)->getResourceName());
                EXPECT_EQ(child->getLocalZOrder(), 999);
                // Around the route's start, kept 75 inside the field.
                EXPECT_NEAR(child->getPosition().distance(eng::Point(1024 - 75, 768 - 75)), 40.f, 1e-3f);
            }
        }
        // Comparing whole lists checks the order of the icons too, not only which ones are there.
        EXPECT_EQ(shown, c.icons);
        // Also clears the field for the next case, whose icons would otherwise be counted together
        // with these.
        scene()->removeIconsForWave();
        EXPECT_EQ(countTagged(interface, 515), 0);
    }
}

TEST_F(BattleScreen, RouteMarkersLieEveryFiftyAlongTheRoute) {
    start(1);
    eng::Node* objects = scene()->getObjectsNode();
    // Looks afresh at each call, since the test counts the markers three times. The picture's name
    // is checked as well as the z-order, so that another sprite at the same height is not counted.
    auto markers = [objects] {
        std::vector<eng::Point> points;
        for (eng::Node* child : objects->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && child->getLocalZOrder() == 99999 &&
                sprite->getResourceName().find("route_marker") != std::string::npos) {
                points.push_back(child->getPosition());
            }
        }
        return points;
    };
    // Segments of 30: shorter than the step, the markers still come every 50,
    // also where a step ends exactly on a segment's end (250).
    Route route;
    // Eleven points from x 100 to x 400, a road of 300 in ten segments.
    for (int i = 0; i <= 10; ++i) {
        route.emplace_back(100.f + 30.f * static_cast<float>(i), 100.f);
    }
    scene()->createRoutesMarkers(route, RouteType::normal);
    std::vector<eng::Point> points = markers();
    // 300 divided by 50 gives six markers, at x 150, 200, 250, 300, 350 and 400. The start point
    // gets none, which is why the loop below expects k + 1 steps.
    ASSERT_EQ(points.size(), 6u) << "the end point lies on a step too";
    for (size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(points[k].x, 100.f + 50.f * static_cast<float>(k + 1), 1e-3f);
        EXPECT_FLOAT_EQ(points[k].y, 100.f);
    }
    scene()->createRoutesMarkers(Route{}, RouteType::fly);
    // The six counted here are those of the first route, still in place; the empty one must add
    // nothing and must not fail.
    EXPECT_EQ(markers().size(), 6u) << "an empty route has no markers";
    // 5.5 seconds at 1/16 of a second a frame are 88 frames.
    step(static_cast<int>(5.5f / kDt));
    EXPECT_TRUE(markers().empty()) << "the markers remove themselves";
}

TEST_F(BattleScreen, AnnouncingAWaveMarksTheRoutesOfItsTypeAndShowsItsCreepsThere) {
    start(1);
    // A ground road along y 100 (300 long: 6 markers) and an air route along y 600 (200 long: 4).
    TripleRoute road;
    road.type = RouteType::normal;
    road.main = {{100, 100}, {400, 100}};
    // All three lanes are the same line, so the expected 6 also shows that just one of them is
    // marked; marking each would give 18.
    road.left = road.right = road.main;
    TripleRoute air;
    air.type = RouteType::fly;
    air.main = {{100, 600}, {300, 600}};
    air.left = air.right = air.main;
    board()->setCreepsRoutes({road, air});

    eng::Node* objects = scene()->getObjectsNode();
    eng::Node* interface = scene()->getInterfaceNode();
    const std::string creep = "plist/creep.plist::";
    struct Case {
        RouteType type;
        std::vector<std::string> creeps;
        std::vector<unsigned> routeIndices;
        int roadMarkers, airMarkers;
        std::vector<std::string> roadIcons, airIcons;
    };
    // Converting -1 gives the largest unsigned value, which stands for a random route in a wave's
    // list of route indices.
    const unsigned random = static_cast<unsigned>(-1);
    // A wave marks only the routes that fit its type, and a mixed one marks both. Its creeps are
    // then split: the car's icon belongs at the road and the rotorplane's at the air route. In the
    // last case the car is on route 3, so only the tank's icon is expected.
    const Case cases[] = {
        {RouteType::normal,
         {"car0", "tank"},
         {0, random},
         6,
         0,
         {creep + "v car.png", creep + "v tank.png"},
         {}},
        {RouteType::fly, {"rotorplane0"}, {0}, 0, 4, {}, {creep + "v rotorplane.png"}},
        {RouteType::mix,
         {"car0", "rotorplane0"},
         {0, 0},
         6,
         4,
         {creep + "v car.png"},
         {creep + "v rotorplane.png"}},
        // Only entries on the first route (or a random one) are shown.
        {RouteType::normal, {"car0", "tank"}, {3, 0}, 6, 0, {creep + "v tank.png"}, {}},
    };
    for (const Case& c : cases) {
        WaveInfo wave;
        wave.type = c.type;
        wave.creeps = c.creeps;
        wave.routeIndices = c.routeIndices;
        // Nothing is stepped between this call and the counting, so the markers and icons must be
        // there as soon as it returns.
        board()->onPredelayWave(wave);

        int roadMarkers = 0, airMarkers = 0;
        std::vector<eng::Node*> made;
        for (eng::Node* child : objects->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && sprite->getResourceName().find("route_marker") != std::string::npos) {
                // Both routes are level, so y alone tells whose marker it is; each comparison adds
                // 1 or 0.
                roadMarkers += child->getPosition().y == 100.f;
                airMarkers += child->getPosition().y == 600.f;
                // Collected now and removed after the loop, because taking a child out here would
                // change the list being walked.
                made.push_back(child);
            }
        }
        EXPECT_EQ(roadMarkers, c.roadMarkers) << static_cast<int>(c.type);
        EXPECT_EQ(airMarkers, c.airMarkers) << static_cast<int>(c.type);
        std::vector<std::string> roadIcons, airIcons;
        for (eng::Node* child : interface->getChildren()) {
            // The routes start at y 100 and y 600, and 350 is halfway between them, so an icon set
            // a little off its route's start still falls on the right side.
            if (child->getTag() == 515) {
                const std::string& name = static_cast<eng::Sprite*>(child)->getResourceName();
                (child->getPosition().y < 350.f ? roadIcons : airIcons).push_back(name);
            }
        }
        EXPECT_EQ(roadIcons, c.roadIcons) << static_cast<int>(c.type);
        EXPECT_EQ(airIcons, c.airIcons) << static_cast<int>(c.type);

        // The wave's start takes its icons away; the markers go by themselves.
        board()->onStartWave(wave);
        EXPECT_EQ(countTagged(interface, 515), 0);
        // No frame is stepped in this test, so the markers never reach the end of their own time.
        // Left in place, they would be counted again in the next case.
        for (eng::Node* marker : made) {
            marker->removeFromParent();
        }
    }
}

TEST_F(BattleScreen, StartingTheWavesRefreshesTheWaveCounterAtOnce) {
    start(1);
    ASSERT_NE(scene()->getScoresNode(), nullptr);
    eng::Label* label = scene()->getScoresNode()->getWaveLabel();
    ASSERT_NE(label, nullptr);
    // The total comes from the wave generator, so the expected text follows the level's data.
    const unsigned total = static_cast<unsigned>(mlSinglton<WaveGenerator>::shared().getWaves().size());
    ASSERT_GT(total, 0u);
    // A text the game would not write itself: if startGame() left the label alone, the comparison
    // below would fail.
    label->setString("stale");
    board()->startGame();
    const std::string text = label->getString();
    const std::string expected = " 0/" + std::to_string(total);
    // Without this check a shorter text would make the subtraction below wrap around, and substr
    // would throw.
    ASSERT_GE(text.size(), expected.size()) << text;
    // Only the end of the text is compared, so whatever stands before the count may change freely.
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << "before any frame";
}

TEST_F(BattleScreen, ClosingTheResultsEndsAProgramWithoutAMap) {
    start(1);
    tap(eng::Point(512, 384));
    // The end is called directly instead of playing through the waves.
    board()->onFinishGame();
    StatisticsWindow* window = scene()->getStatisticWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLocalZOrder(), 9999);
    EXPECT_FALSE(scene()->isUpdateScheduled());
    // A disabled menu claims no touches, so the HUD buttons cannot be pressed while the results
    // are open.
    EXPECT_FALSE(scene()->getHudMenu()->isEnabled());
    scene()->closeStatisticWindow(true);
    // Three seconds, 48 frames, leave time for the window to close before the program's end is
    // checked.
    step(static_cast<int>(3.f / kDt));
    EXPECT_TRUE(eng::Engine::shared().isEnded());
}

TEST_F(BattleScreen, RestartFromTheResultsPlaysTheSameLevelAgain) {
    start(2);
    tap(eng::Point(512, 384));
    // A place is marked before the tower is created. The tower itself is there to tell the battles
    // apart: an empty tower list after the restart can only come from a new one.
    scene()->markTowerPlaceOnLocation(scene()->getTowerPlaces()[0]->getPosition());
    ASSERT_NE(board()->createTower("ackack"), nullptr);
    board()->onFinishGame();
    scene()->menuRestart();
    step(3);
    // Asserted before the battle is used, since scene() and board() give nothing to look at in an
    // ended program.
    ASSERT_FALSE(eng::Engine::shared().isEnded());
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(board()->getCurrentLevelIndex(), 2);
    // scene() and board() are asked again after the restart; pointers taken from the old battle
    // would no longer be valid here.
    EXPECT_TRUE(board()->getTowers().empty());
    EXPECT_NE(scene()->getInterfaceNode()->getChildByTag(514), nullptr) << "waiting for the first tap again";
}

// The full pause column by touch: "Restart" plays the same level afresh, the way
// the results' restart does; "Exit" leaves, and with no map the program ends.
TEST_F(BattleScreen, PauseColumnRestartsTheLevelOrLeavesIt) {
    struct Case {
        const char* name;
        int button;  // tag in the column: 0 "Exit", 1 "Restart"
        bool restarts;
    };
    // Both cases run in one test, so each pass starts its own battle and shuts the engine down at
    // its end.
    for (const Case& c : {Case{"Exit", 0, false}, Case{"Restart", 1, true}}) {
        SCOPED_TRACE(c.name);
        start(2);
        tap(eng::Point(512, 384));
        scene()->markTowerPlaceOnLocation(scene()->getTowerPlaces()[0]->getPosition());
        ASSERT_NE(board()->createTower("ackack"), nullptr);
        // Twenty frames are 1.25 seconds.
        step(20);  // the first wave is on its way

        // The back key is used because the pause button opens the short menu, which has no Exit or
        // Restart.
        eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
        step(3);
        auto* pause = dynamic_cast<GamePauseGS*>(eng::Engine::shared().getRunningScene()->getChildren()[0]);
        ASSERT_NE(pause, nullptr);
        // Found by tag and tapped at its place on the screen, so the touch takes the same way as a
        // player's.
        eng::Node* button = pause->getPauseMenu()->getChildByTag(c.button);
        ASSERT_NE(button, nullptr);
        tap(worldPosition(button));
        step(3);

        // Exit must end the program and Restart must not. It is an assertion because the checks
        // after it need a living battle.
        ASSERT_EQ(eng::Engine::shared().isEnded(), !c.restarts);
        if (c.restarts) {
            ASSERT_NE(scene(), nullptr);
            // Two scenes mean that the old battle and its pause screen have both left the stack;
            // either one left behind would make it three or more.
            EXPECT_EQ(eng::Engine::shared().getSceneStack().size(), 2u) << "launcher and the new battle";
            EXPECT_EQ(eng::Engine::shared().getRunningScene(), scene()->getParent());
            EXPECT_EQ(board()->getCurrentLevelIndex(), 2);
            EXPECT_TRUE(board()->getTowers().empty());
            EXPECT_NE(scene()->getInterfaceNode()->getChildByTag(514), nullptr)
                << "waiting for the first tap again";
        } else {
            // Checked before the shutdown below, so it is leaving the battle that must destroy it,
            // not the engine's cleanup.
            EXPECT_EQ(scene(), nullptr);
        }
        eng::Engine::shared().shutdown();
    }
}

}  // namespace
