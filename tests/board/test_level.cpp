// Reading a level file into the running board: root values, routes, tower slots,
// and what a broken or incomplete file leaves behind.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "consts.h"
#include "engine/base/Log.h"
#include "game/WaveGenerator.h"
#include "game/towerplace.h"
#include "scenes/MenuCreateTower.h"
#include "support/ScoreCounter.h"

namespace {

// The same shared counter that loadLevel fills, so the balances read here are the ones the board
// set.
ScoreCounter& score() {
    return mlSinglton<ScoreCounter>::shared();
}

// Keeps the order in which the slots are stored, so a comparison with the result checks the order
// as well as the positions.
std::vector<eng::Point> slotPositions() {
    std::vector<eng::Point> points;
    for (Towerplace* place : GameGS::getInstance()->getTowerPlaces()) {
        points.push_back(place->getPosition());
    }
    return points;
}

// Adds the bool of each comparison as 0 or 1, so a line counts once however often the text occurs
// in it.
int countLines(const eng::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const std::string& line : log.lines()) {
        n += line.find(text) != std::string::npos;
    }
    return n;
}

using LevelFile = BattleTest;

}  // namespace

TEST_F(LevelFile, RootRoutesSlotsAndWavesReachTheirOwners) {
    installLevel("full-level.xml", 12);
    // Opened after the file is installed and just before the load, so the final check on an empty
    // log covers the loading itself.
    eng::LogCapture log;
    board()->loadLevel(12);

    EXPECT_EQ(board()->getCurrentLevelIndex(), 12);
    EXPECT_EQ(score().getMoney(kMoneyBattle), 200);
    EXPECT_EQ(score().getMoney(kMoneyHealth), 20);
    EXPECT_EQ(board()->getStatistics().healthTotal, 20);
    EXPECT_EQ(board()->getStar1(), 5);
    EXPECT_EQ(board()->getStar2(), 12);
    EXPECT_EQ(board()->getStar3(), 18);

    const auto& routes = board()->getCreepsRoutes();
    // ASSERT rather than EXPECT, because the lines below index into the vector and must not run if
    // it is too short.
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(board()->getRoutesCount(), 2u);
    EXPECT_EQ(routes[0].type, RouteType::normal);
    EXPECT_EQ(routes[1].type, RouteType::fly);
    EXPECT_EQ(routes[0].main, (Route{{0, 100}, {500, 100}}));
    EXPECT_EQ(routes[0].left, (Route{{0, 120}, {500, 120}}));
    EXPECT_EQ(routes[0].right, (Route{{0, 80}, {500, 80}}));

    EXPECT_EQ(slotPositions(), (std::vector<eng::Point>{{100, 50}, {300, 200}}));
    const auto& waves = mlSinglton<WaveGenerator>::shared().getWaves();
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves.front().creeps, (std::vector<std::string>{"walker", "walker"}));
    EXPECT_EQ(scene()->getMenuCreateTower()->getExcludedTowers(),
              (std::vector<std::string>{"laser", "tesla"}));
    // gtest evaluates the streamed part only when the check fails, and then the log has at least
    // one line, so front() is valid here.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(LevelFile, MissingOrBrokenFileLeavesAnEmptyLevel) {
    removeLevel(40);
    installLevel("malformed-level.xml", 41);
    // Level 40 has no file and level 41 has one that cannot be parsed; both must end in the same
    // state and the same log lines.
    for (int index : {40, 41}) {
        // Both balances start at 99 so that the zeros expected below can only come from loadLevel
        // resetting them.
        score().setMoney(kMoneyBattle, 99, false);
        score().setMoney(kMoneyHealth, 99, false);
        eng::LogCapture log;
        board()->loadLevel(index);
        EXPECT_EQ(board()->getRoutesCount(), 0u) << index;
        EXPECT_TRUE(scene()->getTowerPlaces().empty()) << index;
        EXPECT_TRUE(mlSinglton<WaveGenerator>::shared().getWaves().empty()) << index;
        EXPECT_EQ(score().getMoney(kMoneyBattle), 0) << index;
        EXPECT_EQ(score().getMoney(kMoneyHealth), 0) << index;
        EXPECT_EQ(board()->getStar1() + board()->getStar2() + board()->getStar3(), 0) << index;
        // The file error itself goes to the silent log; the missing parts are reported.
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{"routesXml Node not found", "placesXml Node not found",
                                            "wavesXml Node not found"}))
            << index;
    }
}

TEST_F(LevelFile, MissingPartsAreReportedAndTheRestIsRead) {
    installLevel("missing-sections.xml", 3);
    eng::LogCapture log;
    board()->loadLevel(3);
    EXPECT_EQ(score().getMoney(kMoneyBattle), 50);
    EXPECT_EQ(score().getMoney(kMoneyHealth), 3);
    EXPECT_EQ(countLines(log, "routesXml Node not found"), 1);
    EXPECT_EQ(countLines(log, "placesXml Node not found"), 1);
    // Each missing section is logged on its own, so the absence of one does not hide the report of
    // the next.
    EXPECT_EQ(countLines(log, "wavesXml Node not found"), 1);
    EXPECT_EQ(countLines(log, "tutorial"), 0) << "a level without tutorial is normal";
}

TEST_F(LevelFile, FirstRouteOfAnIndexWinsAndTheDuplicateIsLoggedOnce) {
    installLevel("duplicate-route-index.xml", 0);
    eng::LogCapture log;
    board()->loadLevel(0);
    EXPECT_EQ(countLines(log, "duplicate routes by index. index[1]"), 1);
    // Of the routes sharing index 1 only the first is kept, so two routes remain in the list.
    const auto& routes = board()->getCreepsRoutes();
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].main, (Route{{1, 1}}));
    EXPECT_EQ(routes[1].main, (Route{{10, 10}}));
}

TEST_F(LevelFile, RoutesAreOrderedByIndexAndOnlyLowerCaseFlyIsAir) {
    installLevel("route-order-and-types.xml", 0);
    board()->loadLevel(0);
    const auto& routes = board()->getCreepsRoutes();
    // The index sets the order but is not the position in the vector: route 2 sits at position 0
    // and route 9 at position 2.
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0].main, (Route{{2, 2}}));
    EXPECT_EQ(routes[1].main, (Route{{5, 5}}));
    EXPECT_EQ(routes[2].main, (Route{{9, 0}})) << "a point without y has y 0";
    EXPECT_EQ(routes[0].type, RouteType::normal);
    EXPECT_EQ(routes[1].type, RouteType::fly);
    EXPECT_EQ(routes[2].type, RouteType::normal) << "\"FLY\" is a ground route";
    EXPECT_TRUE(routes[1].left.empty()) << "a missing lane is empty";
}

// The index wraps around the number of routes that fit the layer, not around all three. The file
// gives two ground routes and one air route, so ground index 4 becomes 4 mod 2 = 0, while air
// index 7 becomes 7 mod 1 = 0 and finds the single air route.
TEST_F(LevelFile, RouteIndexCountsAmongTheRoutesOfTheCreepsLayer) {
    installLevel("route-order-and-types.xml", 0);
    board()->loadLevel(0);
    struct Case {
        UnitLayer layer;
        int index;
        RouteSubType lane;
        Route expected;
    };
    // The lanes of route 2 differ only in y: 2 for main, 3 for left and 1 for right. A wrong lane
    // therefore shows up as a wrong point.
    const Case cases[] = {
        {UnitLayer::ground, 4, RouteSubType::main, {{2, 2}}},   // 4 mod 2 = 0: route 2
        {UnitLayer::ground, 1, RouteSubType::main, {{9, 0}}},   // route 9
        {UnitLayer::ground, -1, RouteSubType::main, {{9, 0}}},  // unsigned remainder: 4294967295 mod 2 = 1
        {UnitLayer::ground, 0, RouteSubType::left, {{2, 3}}},
        {UnitLayer::ground, 2, RouteSubType::right, {{2, 1}}},
        {UnitLayer::air, 7, RouteSubType::main, {{5, 5}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board()->getRandomRoute(c.layer, c.index, c.lane), c.expected)
            << static_cast<int>(c.layer) << " " << c.index << " " << static_cast<int>(c.lane);
    }
}

TEST_F(LevelFile, RandomLaneIsMainLeftOrRightAboutEquallyOften) {
    installLevel("route-order-and-types.xml", 0);
    board()->loadLevel(0);
    std::map<float, int> byLane;  // the lanes of route 2 differ in y
    // With 3000 draws the share of one lane has a standard deviation of about 0.0086, so the
    // tolerance of 0.04 is more than four and a half deviations. Fewer draws would need a wider
    // tolerance to keep chance failures rare.
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        Route route = board()->getRandomRoute(UnitLayer::ground, 0, RouteSubType::random);
        // Stops the test before front() is called on an empty route, which would be undefined
        // behaviour.
        ASSERT_EQ(route.size(), 1u);
        ++byLane[route.front().y];
    }
    // A lane that was never drawn has no entry in the map, so the loop below would pass over it;
    // the size check catches that case.
    ASSERT_EQ(byLane.size(), 3u);
    for (const auto& [y, count] : byLane) {
        EXPECT_NEAR(count / double(draws), 1.0 / 3, 0.04) << "lane at y " << y;
    }
}

TEST_F(LevelFile, RouteRequestsOutsideTheLevelStopWithTheirConditions) {
    installLevel("duplicate-route-index.xml", 0);  // ground routes only
    board()->loadLevel(0);
    // A plain try block instead of EXPECT_THROW, because the text of the error is examined as well
    // as its type.
    try {
        board()->getRandomRoute(UnitLayer::air, 0, RouteSubType::main);
        ADD_FAILURE() << "no air route, yet a route came back";
    } catch (const FatalError& error) {
        // Without air routes the list of candidates is empty, so no index can meet this condition.
        EXPECT_NE(std::string(error.what()).find("index < (int)routes.size()"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("Classes/game/gameboard"), std::string::npos)
            << error.what();
    }
    // A value that matches no lane must also stop, not fall back to one of the lanes.
    EXPECT_THROW(board()->getRandomRoute(UnitLayer::ground, 0, static_cast<RouteSubType>(5)), FatalError);
}

TEST_F(LevelFile, DesignScaleScalesEveryPoint) {
    // Set before the load, so that the points come out doubled: slot (100, 50) becomes (200, 100)
    // and the route end (500, 100) becomes (1000, 200).
    DesignScale = 2.f;
    installLevel("full-level.xml", 0);
    board()->loadLevel(0);
    EXPECT_EQ(slotPositions(), (std::vector<eng::Point>{{200, 100}, {600, 400}}));
    EXPECT_EQ(board()->getCreepsRoutes()[0].main, (Route{{0, 200}, {1000, 200}}));
}

TEST_F(LevelFile, SlotClickReachIsUnderFiftyDesignUnits) {
    struct Case {
        float scale;
        float distance;
        bool hit;
    };
    // The limit is 50 times DesignScale and is itself outside: at scale 2 a distance of 99.9 hits
    // and 100 misses.
    const Case cases[] = {{1, 0, true}, {1, 49.9f, true}, {1, 50, false}, {2, 99.9f, true}, {2, 100, false}};
    for (const Case& c : cases) {
        DesignScale = c.scale;
        Towerplace* place = Towerplace::create(eng::Point(10, 10));
        // A distance is never negative, so starting at -1 proves that checkClick writes the
        // distance on a miss as well as on a hit.
        float distance = -1;
        EXPECT_EQ(place->checkClick(eng::Point(10, 10 + c.distance), distance), c.hit)
            << c.scale << " " << c.distance;
        EXPECT_FLOAT_EQ(distance, c.distance);
    }
}

TEST_F(LevelFile, NearestSlotWinsAndTiesGoToTheEarlierOne) {
    ASSERT_NE(scene()->addTowerPlace(eng::Point(100, 100)), nullptr);
    ASSERT_NE(scene()->addTowerPlace(eng::Point(160, 100)), nullptr);
    // The point is 20 away from the first slot and so within its reach of 50; null is returned and
    // no third slot is added, which keeps the indices below at 0 and 1.
    EXPECT_EQ(scene()->addTowerPlace(eng::Point(120, 100)), nullptr) << "a point already covered by a slot";
    // Both slots are in reach, at distances of 35 and 25, so the answer depends on the comparison
    // and not on the first hit.
    EXPECT_EQ(scene()->getTowerPlaceIndex(eng::Point(135, 100)), 1);
    EXPECT_EQ(scene()->getTowerPlaceIndex(eng::Point(125, 100)), 0);
    // Both distances are 30. A later slot has to be strictly nearer to replace an earlier one.
    EXPECT_EQ(scene()->getTowerPlaceIndex(eng::Point(130, 100)), 0) << "equal distance";
    EXPECT_EQ(scene()->getTowerPlaceIndex(eng::Point(300, 300)), -1);
    // This point is exactly 50 from the first slot, which is out of reach, but only 10 from the
    // second.
    EXPECT_TRUE(board()->isTowerPlace(eng::Point(150, 100)));
    EXPECT_FALSE(board()->isTowerPlace(eng::Point(300, 300)));
}

TEST_F(LevelFile, MarkingASlotPulsesItAndMovingOnStopsThePulse) {
    Towerplace* first = scene()->addTowerPlace(eng::Point(100, 100));
    Towerplace* second = scene()->addTowerPlace(eng::Point(300, 100));
    scene()->markTowerPlaceOnLocation(eng::Point(110, 100));
    EXPECT_EQ(scene()->getSelectedTowerPlaces(), first);
    EXPECT_TRUE(scene()->getMenuCreateTower()->getActived());
    step(11);  // a quarter of the way to 1.5
    EXPECT_GT(first->getScale(), 1.f);

    // The tap is 20 away from the second slot, so the selection moves straight from one slot to
    // the other without a deselecting tap between them.
    scene()->markTowerPlaceOnLocation(eng::Point(300, 120));
    EXPECT_EQ(scene()->getSelectedTowerPlaces(), second);
    // Both checks are needed: stopping the action alone would leave the slot at whatever enlarged
    // scale the pulse had reached.
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(first->getScale(), 1.f);

    scene()->markTowerPlaceOnLocation(eng::Point(600, 600));  // a tap anywhere else deselects
    EXPECT_EQ(scene()->getSelectedTowerPlaces(), nullptr);
    EXPECT_FALSE(scene()->getMenuCreateTower()->getActived());
    EXPECT_FLOAT_EQ(second->getScale(), 1.f);
}
