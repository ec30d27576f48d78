// Whole simulated battles on small fixture levels: what the plan's actions do
// and why refused ones were refused, when actions fall due, how the battle ends,
// the tutorial hints, and the inputs that stop a run before it starts.
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "app/report/SimTime.h"
#include "app/sim/SimRunner.h"
#include "engine/base/Log.h"
#include "game/tower.h"

namespace {

using sim::SimReport;

unsigned price(const std::string& id, unsigned level) {
    return mlSinglton<mlTowersInfo>::shared().getCost(id, level);
}

const sim::RejectedAction* rejectedLine(const SimReport& report, int line) {
    for (const sim::RejectedAction& rejected : report.rejected) {
        if (rejected.line == line) {
            return &rejected;
        }
    }
    return nullptr;
}

void expectRejected(const SimReport& report, int line, const std::string& reason) {
    const sim::RejectedAction* rejected = rejectedLine(report, line);
    ASSERT_NE(rejected, nullptr) << "line " << line << " was not rejected";
    EXPECT_NE(rejected->reason.find(reason), std::string::npos)
        << "line " << line << ": \"" << rejected->reason << "\" does not say \"" << reason << "\"";
}

// One frame only: no creep can change the money before the actions are judged.
void oneFrame(sim::SimOptions& options) {
    options.maxSeconds = 0.01;
}

TEST(SimActions, PriceRulesAndReasonsForRefusedLines) {
    const unsigned cost = price("ackack", 1);
    const unsigned sellBack = mlSinglton<mlTowersInfo>::shared().getSellCost("ackack", 1);
    ASSERT_LT(sellBack, cost);
    FixtureLevel level;
    level.startscore = static_cast<int>(cost);
    writeFixtureLevel(1, level);
    SimRun run = simulate(1,
                          "at 0 build 0 ackack\n"    // 1: exactly the price: bought, money 0
                          "at 0 build 0 flaregun\n"  // 2
                          "at 0 build 1 ackack\n"    // 3
                          "at 0 upgrade 0\n"         // 4
                          "at 0 upgrade 2\n"         // 5
                          "at 0 build 2 laser\n"     // 6
                          "at 0 build 2 nitrogen\n"  // 7
                          "at 0 sell 0\n"            // 8: sold, the slot comes back
                          "at 0 build 0 ackack\n"    // 9
                          "at 0 sell 0\n"            // 10
                          "at 500 sell 1\n",         // 11
                          oneFrame);
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    const SimReport& r = run.report;
    ASSERT_EQ(r.actions.size(), 2u);
    EXPECT_EQ(r.actions[0].plan, "at 0.000 build 0 ackack");
    EXPECT_EQ(r.actions[1].plan, "at 0.000 sell 0");
    EXPECT_EQ(r.actions[1].tower, "ackack");
    // A sale does not lower the money spent.
    EXPECT_EQ(r.moneySpent, static_cast<int>(cost));
    EXPECT_EQ(r.moneyLeft, static_cast<int>(sellBack));

    expectRejected(r, 2, "slot 0 is taken by a ackack");
    expectRejected(r, 3, "not enough money: ackack costs " + std::to_string(cost) + ", money is 0");
    expectRejected(
        r, 4,
        "not enough money: level 2 of the ackack on slot 0 costs " + std::to_string(price("ackack", 2)));
    expectRejected(r, 5, "no tower on slot 2");
    expectRejected(r, 6,
                   "not enough money: laser costs " + std::to_string(price("laser", 1)) + ", money is 0");
    expectRejected(r, 7, "this level does not allow nitrogen towers");
    // The slot was given back: only the money is missing now.
    expectRejected(
        r, 9,
        "not enough money: ackack costs " + std::to_string(cost) + ", money is " + std::to_string(sellBack));
    expectRejected(r, 10, "no tower on slot 0");
    expectRejected(r, 11, "not carried out: the battle ended before it was due");
    EXPECT_EQ(r.rejected.size(), 9u);
}

TEST(SimActions, UpgradesStopAtTheTopLevelAndSellingIsOffOnTheFirstLevel) {
    const int maxLevel = towerMaxLevel("ackack");
    ASSERT_GT(maxLevel, 1);
    FixtureLevel level;
    level.startscore = 100000;
    writeFixtureLevel(0, level);
    std::string plan = "at 0 build 2 ackack\n";
    for (int i = 0; i < maxLevel; ++i) {
        plan += "at 0 upgrade 2\n";
    }
    plan += "at 0 sell 2\n";
    SimRun run = simulate(0, plan, oneFrame);
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    ASSERT_EQ(run.report.actions.size(), static_cast<size_t>(maxLevel));
    int spent = 0;
    for (int l = 1; l <= maxLevel; ++l) {
        spent += static_cast<int>(price("ackack", static_cast<unsigned>(l)));
    }
    EXPECT_EQ(run.report.moneySpent, spent);
    ASSERT_EQ(run.report.rejected.size(), 2u);
    expectRejected(run.report, maxLevel + 1,
                   "the ackack on slot 2 is at its top level " + std::to_string(maxLevel));
    expectRejected(run.report, maxLevel + 2, "selling is switched off on this level");
}

// Actions at a time run before the first frame that reaches it; several due in
// one frame run in file order; "at wave N" runs once wave N has been announced,
// which for the first wave is at the start.
TEST(SimActions, TimingOfPlanLines) {
    FixtureLevel level;
    level.startscore = 1000;
    writeFixtureLevel(2, level);
    const char* plan =
        "at 0.5 build 0 ackack\n"
        "at 0.49 build 0 flaregun\n"
        "at wave 1 build 1 ackack\n";
    const struct {
        bool fast;
        const char* secondsTime;
    } cases[] = {
        {false, "0.511"},  // frames of 20/900 s: 460 is the first tick at or past 450
        {true, "0.520"},   // fast frames of 39/900 s: 468
    };
    for (const auto& c : cases) {
        SimRun run = simulate(2, plan, [&](sim::SimOptions& o) {
            o.fast = c.fast;
            o.maxSeconds = 1;
        });
        ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
        ASSERT_EQ(run.report.actions.size(), 2u) << "fast " << c.fast;
        EXPECT_EQ(run.report.actions[0].plan, "at 0.000 build 1 ackack");
        EXPECT_EQ(run.report.actions[1].plan, std::string("at ") + c.secondsTime + " build 0 ackack");
        expectRejected(run.report, 2, "slot 0 is taken by a ackack");
        EXPECT_EQ(sim::formatTime(run.report.rejected[0].ticks), c.secondsTime);
    }
}

TEST(SimActions, NextLinesRunInTurnAsTheMoneyAllows) {
    FixtureLevel level;
    // Enough for the first two builds and one more gun, never for the laser.
    level.startscore = static_cast<int>(2 * price("ackack", 1) + price("flaregun", 1));
    writeFixtureLevel(2, level);
    const char* plan =
        "next build 0 ackack\n"
        "next build 0 laser\n"  // refused for the slot: dropped, the queue goes on
        "next build 1 flaregun\n"
        "next build 2 laser\n"    // waits for money
        "next build 3 ackack\n";  // affordable, but behind the laser
    SimRun run = simulate(2, plan, oneFrame);
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    ASSERT_EQ(run.report.actions.size(), 2u);
    EXPECT_EQ(run.report.actions[0].plan, "at 0.000 build 0 ackack");
    EXPECT_EQ(run.report.actions[1].plan, "at 0.000 build 1 flaregun");
    expectRejected(run.report, 2, "slot 0 is taken by a ackack");
    expectRejected(run.report, 4, "not carried out");
    expectRejected(run.report, 5, "not carried out");
}

TEST(SimActions, QueuedLinesWaitTheFramesTheyAskFor) {
    FixtureLevel level;
    level.startscore = 1000;
    writeFixtureLevel(2, level);
    // A slot's buy button a frame after the slot, a ring's button once it has opened.
    const char* plan =
        "next after 1 select slot 0\n"
        "next after 1 build 0 ackack\n"
        "next select tower 0\n"
        "next after 8 upgrade 0\n";
    SimRun run = simulate(2, plan, [](sim::SimOptions& o) { o.maxSeconds = 1; });
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    ASSERT_EQ(run.report.actions.size(), 4u);
    const char* expected[] = {"at 0.022 select slot 0", "at 0.044 build 0 ackack", "at 0.044 select tower 0",
                              "at 0.222 upgrade 0"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(run.report.actions[i].plan, expected[i]);
    }
    EXPECT_TRUE(run.report.rejected.empty());
}

// A buy button on a panel already open shows the money of its last refresh: the
// kill that pays for the tower makes it tappable a frame after the money came.
TEST(SimActions, ABuyButtonAlreadyShownWaitsForThePanelsRefresh) {
    FixtureLevel level;
    level.startscore = static_cast<int>(price("flaregun", 1) + price("ackack", 1) - 1);
    level.waves =
        "<waves defaultdelayonewave=\"1\">"
        "<wave routetype=\"normal\" defaultname=\"car0\" defaulthealthrate=\"0.3\" defaultscore=\"5\""
        " defaultdelay=\"2\" defaultroutesubtype=\"main\" count=\"8\"/>"
        "</waves>";
    writeFixtureLevel(2, level);
    const std::string opening = "next build 1 flaregun\nnext after 1 select slot 0\n";
    // The same battle up to the purchase: slot 2 is tapped with its buy button in
    // one frame, on the money itself; slot 0's button was on the screen before.
    SimRun live = simulate(2, opening + "next after 1 build 2 ackack\n");
    SimRun shown = simulate(2, opening + "next after 1 build 0 ackack\n");
    ASSERT_EQ(live.status, sim::kExitFinished) << live.error;
    ASSERT_EQ(shown.status, sim::kExitFinished) << shown.error;
    ASSERT_EQ(live.report.actions.size(), 3u);
    ASSERT_EQ(shown.report.actions.size(), 3u);
    EXPECT_GT(live.report.actions[2].ticks, live.report.actions[1].ticks + 20) << "paid by a kill";
    EXPECT_EQ(shown.report.actions[2].ticks, live.report.actions[2].ticks + 20);
}

TEST(SimActions, FastModeScalesTheSimulatedTime) {
    FixtureLevel level;
    writeFixtureLevel(2, level);
    SimRun run = simulate(2, "at 1 fast on\nat 2 fast off\n", [](sim::SimOptions& o) { o.maxSeconds = 3; });
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    ASSERT_EQ(run.report.actions.size(), 2u);
    EXPECT_EQ(run.report.actions[0].action, "fast on");
    EXPECT_EQ(run.report.actions[0].slot, -1);
    // 1 s at 20 ticks a frame (45 frames), then 39 a frame (24 frames, past 2 s to
    // 2.04 s), then 20 again until 3 s is reached (44 frames, to 3.0178 s).
    EXPECT_EQ(run.report.actions[1].plan, "at 2.040 fast off");
    EXPECT_EQ(run.report.frames, 45u + 24u + 44u);
    EXPECT_EQ(sim::formatTime(run.report.ticks), "3.017");
    EXPECT_EQ(run.report.result, "timeout");
}

TEST(SimOutcome, VictoryDefeatAndTimeout) {
    FixtureLevel survivable;  // three cars walk through and cost 3 of 20 health
    writeFixtureLevel(3, survivable);
    FixtureLevel fragile = survivable;
    fragile.healths = 1;
    writeFixtureLevel(4, fragile);

    // Wave 2 is announced only once wave 1's cars have left the field, which
    // takes them more than 12 s of walking.
    SimRun victory = simulate(3, "at wave 2 fast on\n");
    ASSERT_EQ(victory.status, sim::kExitFinished) << victory.error;
    const SimReport& v = victory.report;
    ASSERT_EQ(v.actions.size(), 1u);
    EXPECT_GT(v.actions[0].ticks, 12 * sim::kTicksPerSecond);
    EXPECT_EQ(v.result, "victory");
    EXPECT_EQ(v.healthLeft, 17);
    EXPECT_EQ(v.healthTotal, 20);
    EXPECT_EQ(v.stars, 2);  // thresholds 5, 12, 18
    EXPECT_EQ(v.wavesTotal, 2u);
    EXPECT_EQ(v.wavesStarted, 2u);
    EXPECT_EQ(v.creepsCreated, 3u);
    EXPECT_EQ(v.creepsEscaped, 3u);
    EXPECT_EQ(v.creepsKilled, 0u);
    EXPECT_EQ(v.creepsByKind.at("car0"), 3u);
    EXPECT_EQ(v.moneyLeft, 200);

    SimRun defeat = simulate(4, "");
    ASSERT_EQ(defeat.status, sim::kExitFinished) << defeat.error;
    EXPECT_EQ(defeat.report.result, "defeat");
    EXPECT_EQ(defeat.report.healthLeft, 0);
    EXPECT_EQ(defeat.report.stars, 0);
    EXPECT_EQ(defeat.report.creepsEscaped, 1u);
    EXPECT_EQ(defeat.report.wavesStarted, 1u);
    EXPECT_LT(defeat.report.ticks, v.ticks);

    SimRun timeout = simulate(3, "", [](sim::SimOptions& o) { o.maxSeconds = 5; });
    ASSERT_EQ(timeout.status, sim::kExitFinished) << timeout.error;
    EXPECT_EQ(timeout.report.result, "timeout");
    EXPECT_EQ(sim::formatTime(timeout.report.ticks), "5.000");
    EXPECT_EQ(timeout.report.frames, 225u);
    EXPECT_EQ(timeout.report.stars, 0);
}

// A flamethrower beside the road: its hits are booked in the board's map, the
// fire they leave burning apart, to the same kind, and the burn never counts
// more health than the creeps had.
TEST(SimOutcome, DamageOverTimeIsReportedApartFromTheHits) {
    FixtureLevel level;
    level.startscore = static_cast<int>(price("firegun", 1));
    writeFixtureLevel(8, level);
    SimRun run = simulate(8, "at 0 build 1 firegun\n");
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    ASSERT_TRUE(run.report.rejected.empty());
    ASSERT_EQ(run.report.damageOverTimeByTower.count("firegun"), 1u);
    const float burned = run.report.damageOverTimeByTower.at("firegun");
    EXPECT_GT(burned, 0.f);
    EXPECT_EQ(run.report.damageOverTimeByTower.size(), 1u);
    EXPECT_EQ(run.report.damageByTower.count("firegun"), 1u) << "the hits, even when armour takes them all";
    // Three cars of 90 health at most.
    EXPECT_LE(burned, 3 * 90.f + 1e-3f);

    SimRun none = simulate(8, "");
    ASSERT_EQ(none.status, sim::kExitFinished) << none.error;
    EXPECT_TRUE(none.report.damageOverTimeByTower.empty());
}

TEST(SimOutcome, SameSeedSameReport) {
    FixtureLevel level;
    level.startscore = 1000;
    writeFixtureLevel(2, level);
    auto seeded = [](sim::SimOptions& o) {
        o.seeded = true;
        o.seed = 42;
        o.bot = "greedy";
    };
    SimRun first = simulate(2, "", seeded);
    SimRun second = simulate(2, "", seeded);
    ASSERT_EQ(first.status, sim::kExitFinished) << first.error;
    EXPECT_FALSE(first.report.actions.empty());
    EXPECT_EQ(jsonWithoutWallTime(first.report), jsonWithoutWallTime(second.report));
}

// The first level's tutorial: its first hint waits for a tap on a slot and holds
// the waves; a plan that answers each hint plays through it, and the script's
// rules hold for plan lines as they do for taps.
const char* const kFixtureTutorial =
    "<tutorial><event event=\"startgame\" text=\"tut_startgame\" arrow=\"200x300\" closed=\"false\"/>"
    "<event event=\"selectplace\" text=\"tut_selectplace\" arrow=\"1124x561\" closed=\"false\"/>"
    "<event event=\"selectackack\" text=\"tut_selectackack\" arrow=\"200x300\" closed=\"false\"/>"
    "<event event=\"startwave\" text=\"tut_startwave\" arrow=\"200x300\" closed=\"true\"/></tutorial>";

const char* const kAnswersToTheHints =
    "at hint startgame select slot 0\n"
    "at hint selectplace build 0 ackack\n"
    "at hint selectackack upgrade 0\n"
    "at hint selectackack upgrade 0\n"
    "at hint startwave close hint startwave\n";

TEST(SimTutorial, HintsHoldTheWavesUntilThePlanAnswersThem) {
    FixtureLevel level;
    level.startscore = 400;
    level.tutorial = kFixtureTutorial;
    writeFixtureLevel(0, level);
    SimRun idle = simulate(0, "", [](sim::SimOptions& o) { o.maxSeconds = 30; });
    ASSERT_EQ(idle.status, sim::kExitFinished) << idle.error;
    EXPECT_EQ(idle.report.result, "timeout");
    EXPECT_EQ(idle.report.wavesStarted, 0u);
    EXPECT_EQ(idle.report.creepsCreated, 0u);

    SimRun played = simulate(0, kAnswersToTheHints);
    ASSERT_EQ(played.status, sim::kExitFinished) << played.error;
    EXPECT_TRUE(played.report.rejected.empty());
    EXPECT_EQ(played.report.result, "victory");
    EXPECT_EQ(played.report.wavesStarted, 2u);
    EXPECT_EQ(played.report.creepsCreated, 3u);
    ASSERT_EQ(played.report.actions.size(), 5u);
    EXPECT_EQ(played.report.actions[4].plan.substr(played.report.actions[4].plan.find(' ', 3) + 1),
              "close hint startwave");
}

TEST(SimTutorial, TheScriptsRulesHoldForPlanLines) {
    FixtureLevel level;
    level.startscore = 400;
    level.tutorial = kFixtureTutorial;
    writeFixtureLevel(0, level);
    // Lines 4-8 answer the hints (startwave is closed by 2.1 s); the others test the rules.
    SimRun run = simulate(0, std::string("at 0 build 1 ackack\n"        // 1: withheld until selectplace
                                         "at 0 close hint startgame\n"  // 2: waits for a slot, not a tap
                                         "at 0 close hint startwave\n"  // 3: not up yet
                                         ) +
                                 kAnswersToTheHints +
                                 "at 3 build 1 laser\n"      // 9: withdrawn again
                                 "at 3 upgrade 0\n"          // 10: the script set level 3 as the top
                                 "at 3 ask sell 0\n"         // 11: no selling on the first level
                                 "at 3 build 1 firegun\n");  // 12: not the script's: offered
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    expectRejected(run.report, 1, "the tutorial does not offer ackack towers now");
    expectRejected(run.report, 2, "the hint \"startgame\" cannot be closed by a tap");
    expectRejected(run.report, 3, "the hint \"startwave\" is not up");
    expectRejected(run.report, 9, "the tutorial does not offer laser towers now");
    expectRejected(run.report, 10, "the ackack on slot 0 is at its top level 3");
    expectRejected(run.report, 11, "selling is switched off on this level");
    EXPECT_EQ(rejectedLine(run.report, 12), nullptr);
    EXPECT_EQ(run.report.rejected.size(), 6u);
}

// Slots crowded together: the game keeps only the first of those within a tap's
// reach of each other, and so does the simulator, each dropped one logged once.
TEST(SimActions, TheSimulatorKeepsTheSlotsTheGameKeeps) {
    FixtureLevel level;
    level.startscore = 1000;
    level.towerplaces =
        "<place x=\"200\" y=\"300\"/>"
        "<place x=\"200\" y=\"300\"/>"  // listed twice: dropped
        "<place x=\"240\" y=\"330\"/>"  // exactly 50 away: kept
        "<place x=\"500\" y=\"330\"/>"
        "<place x=\"530\" y=\"340\"/>";  // 32 from the one before: dropped
    writeFixtureLevel(24, level);
    eng::LogCapture log;
    SimRun run = simulate(24, "at 0 build 0 ackack\nat 0 build 1 ackack\nat 0 build 2 ackack\n", oneFrame);
    ASSERT_EQ(run.status, sim::kExitFinished) << run.error;
    ASSERT_EQ(run.report.actions.size(), 3u) << "three slots, one tower each";
    int dropped = 0;
    for (const std::string& line : log.lines()) {
        if (line.find("dropped") != std::string::npos) {
            ++dropped;
        }
    }
    EXPECT_EQ(dropped, 2) << "each dropped slot is logged once";
    EXPECT_TRUE(log.contains("tower slot 1 at (200, 300) is within 50 units of slot 0"));
    EXPECT_TRUE(log.contains("tower slot 4 at (530, 340) is within 50 units of slot 3"));

    SimRun beyond = simulate(24, "at 0 build 3 ackack\n", oneFrame);
    EXPECT_EQ(beyond.status, sim::kExitBadInput);
    EXPECT_NE(beyond.error.find("slot 3 does not exist, the level has 3 tower slots"), std::string::npos)
        << beyond.error;
}

TEST(SimInputs, RunsThatCannotStart) {
    writeLevelText(20, "<map startscore=\"10\"><routes>");
    FixtureLevel dragon;
    dragon.waves =
        "<waves><wave defaultname=\"dragon\" defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" "
        "count=\"1\"/></waves>";
    writeFixtureLevel(21, dragon);
    FixtureLevel nameless;
    nameless.waves =
        "<waves><wave defaulthealthrate=\"1\" defaultscore=\"1\" defaultdelay=\"1\" count=\"2\"/></waves>";
    writeFixtureLevel(22, nameless);
    writeFixtureLevel(23, FixtureLevel());
    const struct {
        int level;
        const char* plan;
        int status;
        const char* error;
    } cases[] = {
        {19, "", sim::kExitLevelNotLoaded, "level 19 cannot be loaded"},
        {20, "", sim::kExitLevelNotLoaded, "level 20 cannot be loaded"},
        {21, "", sim::kExitLevelNotLoaded,
         "ini/maps/map21.xml: waves/wave[1]: creep \"dragon\" is not a creep kind"},
        {22, "", sim::kExitLevelNotLoaded,
         "ini/maps/map22.xml: waves/wave[1]: count \"2\" needs a defaultname"},
        {23, "at 1 build 4 ackack", sim::kExitBadInput,
         "line 1: slot 4 does not exist, the level has 4 tower slots (0 to 3)"},
        {23, "\n\nat 1 sell 9", sim::kExitBadInput, "line 3: slot 9 does not exist"},
        {23, "at wave 3 fast on", sim::kExitBadInput, "line 1: wave 3 does not exist, the level has 2 waves"},
        {23, "at 1 build 0 lazer", sim::kExitBadInput, "line 1: unknown tower \"lazer\""},
    };
    for (const auto& c : cases) {
        SimRun run = simulate(c.level, c.plan);
        EXPECT_EQ(run.status, c.status) << "level " << c.level << " plan " << c.plan;
        EXPECT_NE(run.error.find(c.error), std::string::npos) << "gave: " << run.error;
    }
    SimRun noResources =
        simulate(23, "", [](sim::SimOptions& o) { o.resources = fixtureRoot() + "/nowhere"; });
    EXPECT_EQ(noResources.status, sim::kExitBadInput);
    EXPECT_NE(noResources.error.find("resource folder not found"), std::string::npos);
}

}  // namespace
