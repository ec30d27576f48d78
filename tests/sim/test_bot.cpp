// The greedy player: the geometry of its rule, its choices on a fixture level,
// and that any bot run replays as a plan to the same report.
#include <gtest/gtest.h>

#include <limits>

#include "SimTestSupport.h"
#include "app/sim/GreedyBot.h"
#include "app/sim/SimRunner.h"
#include "game/tower.h"

namespace {

using sim::GreedyBot;

TEST(GreedyBotGeometry, DistanceAndCoveredLengthOfRoutes) {
    TripleRoute bend;
    bend.main = {eng::Point(0, 0), eng::Point(100, 0), eng::Point(100, 100)};
    TripleRoute far;
    far.type = RouteType::fly;
    far.main = {eng::Point(0, 500), eng::Point(100, 500)};
    const std::vector<TripleRoute> routes = {bend, far};
    const struct {
        eng::Point point;
        float distance;
    } distances[] = {
        {eng::Point(50, 30), 30},   // over the first leg
        {eng::Point(150, 50), 50},  // beside the second leg
        {eng::Point(-30, 0), 30},   // before the start: to the end point
        {eng::Point(50, 460), 40},  // the other route is nearer
    };
    for (const auto& d : distances) {
        EXPECT_NEAR(GreedyBot::distanceToRoutes(d.point, routes), d.distance, 1e-3)
            << d.point.x << "," << d.point.y;
    }
    const struct {
        eng::Point center;
        float radius;
        float length;
    } covered[] = {
        {eng::Point(50, 0), 10, 20},      // a chord through the middle of a leg
        {eng::Point(100, 0), 10, 20},     // half on each leg at the bend
        {eng::Point(50, 6), 10, 16},      // off the line: 2 * sqrt(10^2 - 6^2)
        {eng::Point(50, 100), 10, 0},     // misses
        {eng::Point(50, 50), 1000, 300},  // everything, both routes
    };
    for (const auto& c : covered) {
        EXPECT_NEAR(GreedyBot::routeLengthWithin(c.center, c.radius, routes), c.length, 1e-2)
            << c.center.x << "," << c.center.y << " r " << c.radius;
    }
    EXPECT_EQ(GreedyBot::routeLengthWithin(eng::Point(), 100, {}), 0.f);
    EXPECT_EQ(GreedyBot::distanceToRoutes(eng::Point(), {}), std::numeric_limits<float>::max());
}

int ratingOf(const std::string& id) {
    const mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
    return info.getDamage(id) + info.getFirerate(id) + info.getRadius(id);
}

// A kind counts its ratings only for the share of road it can shoot at: the
// anti-aircraft gun hits both layers, the flamethrower and the freezing tower
// only the ground.
TEST(GreedyBotChoices, AKindsScoreIsItsRatingTimesTheShareOfRoadItCanShootAt) {
    TripleRoute ground;
    ground.main = {eng::Point(0, 0), eng::Point(100, 0)};
    TripleRoute air;
    air.type = RouteType::fly;
    air.main = {eng::Point(0, 500), eng::Point(300, 500)};
    const struct {
        const char* id;
        std::vector<TripleRoute> routes;
        float share;
    } cases[] = {
        {"ackack", {ground, air}, 1.f},
        {"firegun", {ground, air}, 0.25f},
        {"nitrogen", {ground, air}, 0.25f},
        {"firegun", {ground}, 1.f},
        {"firegun", {air}, 0.f},
        {"firegun", {}, 1.f},  // no roads: nothing to weigh
    };
    GreedyBot bot;
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(bot.score(c.id, c.routes), static_cast<float>(ratingOf(c.id)) * c.share)
            << c.id << " on " << c.routes.size() << " routes";
    }
}

// The best score among kinds, with the fixture level's two roads of equal length.
std::string bestScoredOf(const std::vector<std::string>& kinds, const std::vector<TripleRoute>& routes) {
    const mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
    GreedyBot bot;
    std::string best;
    float bestScore = -1;
    for (const std::string& id : kinds) {
        float value = bot.score(id, routes);
        if (value > bestScore + 0.01f ||
            (value > bestScore - 0.01f && info.getCost(id, 1) < info.getCost(best, 1))) {
            best = id;
            bestScore = value;
        }
    }
    return best;
}

TEST(GreedyBotChoices, BuildsTheBestRatedKindNearestTheRoadThenUpgrades) {
    FixtureLevel level;
    level.startscore = 5000;
    writeFixtureLevel(6, level);
    SimRun run = simulate(6, "", [](sim::SimOptions& o) {
        o.bot = "greedy";
        o.maxSeconds = 0.01;
    });
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    const std::vector<sim::ActionRecord>& actions = run.report.actions;
    ASSERT_GE(actions.size(), 5u);
    // Slots by distance from the road: 1 and 3 (70, file order decides), 0 (100), 2 (150).
    // Every kind of the catalogue that this level offers.
    std::vector<std::string> offered;
    for (const char* id : {"ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"}) {
        if (id != level.exclude) {
            offered.push_back(id);
        }
    }
    TripleRoute road;
    road.main = {eng::Point(-30, 400), eng::Point(1050, 400)};
    TripleRoute flight;
    flight.type = RouteType::fly;
    flight.main = {eng::Point(-30, 700), eng::Point(1050, 700)};
    const std::string best = bestScoredOf(offered, {road, flight});
    const int slots[] = {1, 3, 0, 2};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(actions[i].action, "build");
        EXPECT_EQ(actions[i].slot, slots[i]);
        EXPECT_EQ(actions[i].tower, best);
        EXPECT_EQ(actions[i].ticks, 0);
    }
    // Slots 1 and 3 cover the same length of road; the earlier one goes first.
    EXPECT_EQ(actions[4].action, "upgrade");
    EXPECT_EQ(actions[4].slot, 1);
    EXPECT_TRUE(run.report.rejected.empty());
    EXPECT_GE(run.report.moneyLeft, 0);
    EXPECT_EQ(run.report.moneySpent + run.report.moneyLeft, 5000);
}

TEST(GreedyBotChoices, WaitsWhenNothingIsAffordableAndNoneBuildsNothing) {
    const mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
    FixtureLevel level;
    level.startscore = static_cast<int>(std::min(info.getCost("ackack", 1), info.getCost("flaregun", 1))) - 1;
    writeFixtureLevel(6, level);
    SimRun greedy = simulate(6, "", [](sim::SimOptions& o) {
        o.bot = "greedy";
        o.maxSeconds = 2;
    });
    ASSERT_EQ(greedy.status, sim::kExitFinished) << greedy.error;
    EXPECT_TRUE(greedy.report.actions.empty());

    level.startscore = 5000;
    writeFixtureLevel(6, level);
    SimRun none = simulate(6, "", [](sim::SimOptions& o) { o.bot = "none"; });
    ASSERT_EQ(none.status, sim::kExitFinished) << none.error;
    EXPECT_TRUE(none.report.actions.empty());
    EXPECT_EQ(none.report.moneySpent, 0);
}

// The bot keeps what it saw of the slots from frame to frame; a tower sold by a
// plan line frees its slot, and the bot sees it at once and builds there again.
TEST(GreedyBotChoices, SeesASlotFreedByASaleAndBuildsOnItAgain) {
    FixtureLevel level;
    level.startscore = 5000;
    writeFixtureLevel(6, level);
    SimRun run = simulate(6, "at 1 sell 1\n", [](sim::SimOptions& o) {
        o.bot = "greedy";
        o.maxSeconds = 2;
    });
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    EXPECT_TRUE(run.report.rejected.empty());
    const std::vector<sim::ActionRecord>& actions = run.report.actions;
    size_t sold = actions.size();
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].action == "sell") {
            sold = i;
            break;
        }
    }
    ASSERT_LT(sold, actions.size());
    EXPECT_EQ(actions[sold].slot, 1);
    ASSERT_LT(sold + 1, actions.size()) << "nothing done after the sale";
    EXPECT_EQ(actions[sold + 1].action, "build");
    EXPECT_EQ(actions[sold + 1].slot, 1);
    EXPECT_EQ(actions[sold + 1].ticks, actions[sold].ticks) << "built in the frame of the sale";
}

// The money covers a price it equals: one frame, a level offering only the
// anti-aircraft gun, and the start money set around the prices of four guns and
// one upgrade.
TEST(GreedyBotChoices, MoneyEqualToAPriceCoversIt) {
    const mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
    const int gun = static_cast<int>(info.getCost("ackack", 1));
    const int upgrade = static_cast<int>(info.getCost("ackack", 2));
    FixtureLevel level;
    level.exclude = "flaregun,laser,nitrogen,firegun,tesla";
    const struct {
        int money;
        std::vector<std::string> actions;
    } cases[] = {
        {gun - 1, {}},
        {gun, {"build"}},
        {4 * gun + upgrade - 1, {"build", "build", "build", "build"}},
        {4 * gun + upgrade, {"build", "build", "build", "build", "upgrade"}},
    };
    for (const auto& c : cases) {
        level.startscore = c.money;
        writeFixtureLevel(6, level);
        SimRun run = simulate(6, "", [](sim::SimOptions& o) {
            o.bot = "greedy";
            o.maxSeconds = 0.01;
        });
        ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
        std::vector<std::string> done;
        for (const sim::ActionRecord& action : run.report.actions) {
            done.push_back(action.action);
        }
        EXPECT_EQ(done, c.actions) << "money " << c.money;
        EXPECT_EQ(run.report.moneyLeft, c.money - run.report.moneySpent);
    }
}

// With money for everything the bot takes every tower to its top level and then
// waits: it proposes nothing the game would refuse.
TEST(GreedyBotChoices, StopsWhenEveryTowerIsAtItsTopLevel) {
    const int maxLevel = towerMaxLevel("ackack");
    ASSERT_GT(maxLevel, 1);
    FixtureLevel level;
    level.startscore = 100000;
    level.exclude = "flaregun,laser,nitrogen,firegun,tesla";
    writeFixtureLevel(6, level);
    SimRun run = simulate(6, "", [](sim::SimOptions& o) {
        o.bot = "greedy";
        o.maxSeconds = 3;
    });
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    EXPECT_TRUE(run.report.rejected.empty());
    size_t builds = 0;
    size_t upgrades = 0;
    for (const sim::ActionRecord& action : run.report.actions) {
        builds += action.action == "build";
        upgrades += action.action == "upgrade";
        EXPECT_EQ(action.ticks, 0) << action.plan << ": all of it is affordable at once";
    }
    EXPECT_EQ(builds, 4u);
    EXPECT_EQ(upgrades, 4u * static_cast<size_t>(maxLevel - 1));
}

// On the first level the kinds on offer change as the tutorial's hints come and
// go: the bot answers each hint, builds the gun only once the script offers it,
// and none of the script's kinds after the script withdrew them again.
TEST(GreedyBotChoices, FollowsTheKindsOnOfferAsTheTutorialChangesThem) {
    FixtureLevel level;
    level.startscore = 600;
    level.tutorial =
        "<tutorial><event event=\"startgame\" text=\"tut_startgame\" arrow=\"200x300\" closed=\"false\"/>"
        "<event event=\"selectplace\" text=\"tut_selectplace\" arrow=\"1124x561\" closed=\"false\"/>"
        "<event event=\"selectackack\" text=\"tut_selectackack\" arrow=\"200x300\" closed=\"false\"/>"
        "<event event=\"startwave\" text=\"tut_startwave\" arrow=\"200x300\" closed=\"true\"/></tutorial>";
    writeFixtureLevel(0, level);
    SimRun run = simulate(0, "", [](sim::SimOptions& o) {
        o.bot = "greedy";
        o.seeded = true;
        o.seed = 3;
    });
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    EXPECT_TRUE(run.report.rejected.empty());
    EXPECT_EQ(run.report.result, "victory");
    const std::vector<sim::ActionRecord>& actions = run.report.actions;
    ASSERT_GE(actions.size(), 6u);
    const char* const answers[] = {"at 0.000 select slot 0", "build 0 ackack", "upgrade 0", "upgrade 0",
                                   "close hint startwave"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NE(actions[i].plan.find(answers[i]), std::string::npos) << i << ": " << actions[i].plan;
    }
    // After the hint's closing report only the kinds the level itself offers are built.
    for (size_t i = 5; i < actions.size(); ++i) {
        if (actions[i].action == "build") {
            EXPECT_TRUE(actions[i].tower == "firegun" || actions[i].tower == "tesla") << actions[i].plan;
            EXPECT_GT(actions[i].ticks, actions[4].ticks)
                << "built while the hint faded: " << actions[i].plan;
        }
    }
    const std::string plan = planOfActions(run.report);
    SimRun replay = simulate(0, plan, [](sim::SimOptions& o) {
        o.seeded = true;
        o.seed = 3;
    });
    ASSERT_EQ(replay.status, sim::kExitFinished) << replay.error;
    EXPECT_EQ(jsonWithoutWallTime(replay.report), jsonWithoutWallTime(run.report));
}

TEST(GreedyBotReplay, ActionsReplayedAsAPlanGiveTheSameReport) {
    FixtureLevel level;
    level.startscore = 450;
    writeFixtureLevel(7, level);
    SimRun bot = simulate(7, "", [](sim::SimOptions& o) {
        o.bot = "greedy";
        o.seeded = true;
        o.seed = 5;
    });
    ASSERT_EQ(bot.status, sim::kExitFinished) << bot.error;
    ASSERT_FALSE(bot.report.actions.empty());
    const std::string plan = planOfActions(bot.report);
    SimRun replay = simulate(7, plan, [](sim::SimOptions& o) {
        o.seeded = true;
        o.seed = 5;
    });
    ASSERT_EQ(replay.status, sim::kExitFinished) << replay.error;
    EXPECT_EQ(jsonWithoutWallTime(replay.report), jsonWithoutWallTime(bot.report));
}

}  // namespace
