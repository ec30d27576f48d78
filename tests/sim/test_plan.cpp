// The plan grammar, the command line and the exact simulated clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/report/SimTime.h"
#include "app/sim/Plan.h"
#include "app/sim/PlanSchedule.h"
#include "app/sim/SimOptions.h"

namespace {

using sim::PlanAction;
using sim::PlanVerb;

TEST(PlanParse, ReadsEveryActionWithItsTrigger) {
    const std::string text =
        "# opening\n"
        "at 0 build 3 ackack\n"
        "\n"
        "   at 12.5   upgrade 3   # first upgrade\n"
        "at wave 2 sell 10\n"
        "at 1e1 fast on\n"
        "at wave 7 fast off\n"
        "next upgrade 4\n"
        "next after 8 upgrade 5\n";
    std::vector<PlanAction> actions;
    std::string error;
    ASSERT_TRUE(sim::parsePlan(text, actions, error)) << error;
    // A fatal check, because the lines below index up to actions[6]; with a shorter result they
    // would read past the end of the vector.
    ASSERT_EQ(actions.size(), 7u);
    // A bare "next" leaves the frame count at 0, while "next after 8" stores 8 in the same field.
    // Both forms set queued, and that flag is what sets them apart from the "at" lines.
    EXPECT_EQ(actions[5].afterFrames, 0u);
    EXPECT_TRUE(actions[6].queued);
    EXPECT_EQ(actions[6].afterFrames, 8u);
    EXPECT_EQ(actions[6].slot, 5);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(actions[i].queued) << i;
    }
    EXPECT_TRUE(actions[5].queued);
    EXPECT_FALSE(actions[5].atWave);
    EXPECT_EQ(actions[5].verb, PlanVerb::upgrade);
    EXPECT_EQ(actions[5].slot, 4);

    EXPECT_EQ(actions[0].line, 2);
    EXPECT_FALSE(actions[0].atWave);
    EXPECT_DOUBLE_EQ(actions[0].seconds, 0);
    EXPECT_EQ(actions[0].verb, PlanVerb::build);
    EXPECT_EQ(actions[0].slot, 3);
    EXPECT_EQ(actions[0].tower, "ackack");

    EXPECT_EQ(actions[1].line, 4);
    EXPECT_DOUBLE_EQ(actions[1].seconds, 12.5);
    EXPECT_EQ(actions[1].verb, PlanVerb::upgrade);
    EXPECT_EQ(actions[1].slot, 3);

    EXPECT_EQ(actions[2].line, 5);
    // atWave tells which trigger counts: here the 2 lands in wave as a whole number, whereas "at
    // 12.5" above fills seconds.
    EXPECT_TRUE(actions[2].atWave);
    EXPECT_EQ(actions[2].wave, 2u);
    EXPECT_EQ(actions[2].verb, PlanVerb::sell);
    EXPECT_EQ(actions[2].slot, 10);

    // Exponent notation is accepted as a time, so 1e1 reads as 10 seconds.
    EXPECT_DOUBLE_EQ(actions[3].seconds, 10);
    EXPECT_EQ(actions[3].verb, PlanVerb::fastOn);
    EXPECT_EQ(actions[4].wave, 7u);
    EXPECT_EQ(actions[4].verb, PlanVerb::fastOff);

    // Written back, each action reads as its plan text.
    EXPECT_EQ(sim::describeAction(actions[0]), "build 3 ackack");
    // describeAction gives the action alone, without its trigger: "at wave 2 sell 10" comes back
    // as "sell 10". Whoever needs a full plan line has to put the time or wave in front again.
    EXPECT_EQ(sim::describeAction(actions[2]), "sell 10");
    EXPECT_EQ(sim::describeAction(actions[3]), "fast on");
}

TEST(PlanParse, MalformedLinesNameTheLineAndTheFault) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"build 3 ackack",
         "line 1: expected \"at\", \"next\" or \"start\" at the start of the line, found \"build\""},
        {"# fine\nat", "line 2: expected a time in seconds or \"wave N\" after \"at\""},
        {"at -1 build 0 ackack", "line 1: expected a time in seconds (a number not below 0)"},
        {"at soon build 0 ackack", "found \"soon\""},
        {"at nan build 0 ackack", "found \"nan\""},
        {"at 1.5.2 sell 0", "found \"1.5.2\""},
        {"at wave 0 sell 1", "line 1: expected a wave number from 1 after \"at wave\", found \"0\""},
        {"at wave two sell 1", "found \"two\""},
        {"next", "line 1: expected an action (build, upgrade, sell, fast, ...) after the time"},
        {"next at 3 sell 1", "line 1: unknown action \"at\""},
        {"next after soon sell 1",
         "expected a number of frames (0, 1, ...) after \"next after\", found \"soon\""},
        {"next after 2", "line 1: expected an action (build, upgrade, sell, fast, ...) after the time"},
        {"at 3", "line 1: expected an action (build, upgrade, sell, fast, ...) after the time"},
        {"start", "line 1: expected a number of frames (0, 1, ...) after \"start\", found \"\""},
        {"start 5 now", "unexpected \"now\" after \"start 5\""},
        {"at hint", "line 1: expected a hint's event after \"at hint\""},
        {"at 1 select", "expected \"slot\" or \"tower\" after \"select\""},
        {"at 1 select tower", "after \"select tower\", found \"\""},
        {"at 1 select slot 2 tower", "after \"tower\", found \"\""},
        {"at 1 close door", "expected \"ring\", \"info\" or \"hint\" after \"close\", found \"door\""},
        {"at 1 close hint", "expected the hint's event after \"close hint\""},
        {"at 1 ask 3", "expected \"sell\" after \"ask\""},
        {"at 1 upgrade 3 maybe", "unexpected \"maybe\" after \"upgrade 3\""},
        {"at 1 sound loud", "expected \"on\" or \"off\" after \"sound\", found \"loud\""},
        {"at 1 unavailable", "expected a tower id after \"unavailable\""},
        {"at 1 pause now", "unexpected \"now\" after \"pause\""},
        {"at 3 repair 1", "line 1: unknown action \"repair\""},
        {"at 3 build ackack 1",
         "line 1: expected a slot index (0, 1, ...) after \"build\", found \"ackack\""},
        {"at 3 build 1", "line 1: expected a tower id after \"build 1\""},
        {"at 3 upgrade -2", "found \"-2\""},
        {"at 3 sell", "after \"sell\", found \"\""},
        {"at 3 fast maybe", "line 1: expected \"on\" or \"off\" after \"fast\", found \"maybe\""},
        {"at 3 sell 1 2", "line 1: unexpected \"2\" after \"sell 1\""},
        {"at 3 build 1 ackack now", "unexpected \"now\" after \"build 1 ackack\""},
        {"at 1 fast on\n\nat 2 fast on off", "line 3: unexpected \"off\" after \"fast on\""},
    };
    for (const auto& c : cases) {
        std::vector<PlanAction> actions;
        std::string error;
        EXPECT_FALSE(sim::parsePlan(c.text, actions, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    }
}

// A plan file far beyond any plan is refused with its limit, not read; one just
// within the limit is read; folders and missing files are named.
TEST(PlanParse, PlanFilesOverTheSizeLimitAreRefused) {
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "plan_limit.plan";
    const std::string line = "at 1 build 0 ackack\n";
    std::string text;
    // Fills the text with whole lines up to the limit. A line is 20 bytes, so with the 1024 KiB
    // (1048576 bytes) named in the message this stops at 52428 lines, 1048560 bytes; one more line
    // would make 1048580, 4 bytes too many.
    while (text.size() + line.size() <= sim::kMaxPlanBytes) {
        text += line;
    }
    std::vector<PlanAction> actions;
    std::string error;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before readPlanFile opens it. Binary mode keeps each newline at one byte, so the file
    // is exactly as long as the text on every platform.
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_TRUE(sim::readPlanFile(path, actions, error)) << error;
    // One action per line: an equal count shows that the file was read to its end and not cut off
    // near the limit.
    EXPECT_EQ(actions.size(), text.size() / line.size());

    std::ofstream(path, std::ios::binary) << text << line;
    EXPECT_FALSE(sim::readPlanFile(path, actions, error));
    EXPECT_EQ(error, path + ": the plan is larger than 1024 KiB; is it the right file?");
    // The vector still held the actions of the accepted read before this call, so being empty now
    // shows that a refused file leaves no stale plan behind.
    EXPECT_TRUE(actions.empty());
    // The same limit holds for text handed straight to parsePlan, so a caller that does not go
    // through a file cannot get round it.
    EXPECT_FALSE(sim::parsePlan(text + line, actions, error));
    EXPECT_NE(error.find("larger than 1024 KiB"), std::string::npos) << error;
    std::remove(path.c_str());

    EXPECT_FALSE(sim::readPlanFile(dir, actions, error));
    EXPECT_EQ(error, "the plan file " + dir + " is a folder");
    EXPECT_FALSE(sim::readPlanFile(dir + "no-such.plan", actions, error));
    EXPECT_EQ(error, "cannot read the plan file " + dir + "no-such.plan");
    std::ofstream(path) << "at 1 build\n";
    EXPECT_FALSE(sim::readPlanFile(path, actions, error));
    EXPECT_EQ(error.rfind(path + ": line 1: ", 0), 0u) << error;
    std::remove(path.c_str());
}

// Lines fall due in file order within a frame, each once, whatever order the
// file gives their times and waves in; "next" lines come one by one in file order.
TEST(PlanSchedule, HandsOutDueLinesInFileOrderOnce) {
    // The numbers beside the plan lines are indexes into this vector, counted from 0. The schedule
    // hands out these indexes, not the actions themselves.
    std::vector<PlanAction> plan;
    std::string error;
    ASSERT_TRUE(
        sim::parsePlan("at 2 sell 0\n"          // 0
                       "at wave 2 upgrade 1\n"  // 1
                       "next build 2 laser\n"   // 2
                       "at 1 build 0 ackack\n"  // 3
                       "at wave 1 fast on\n"    // 4
                       "at 1 upgrade 0\n"       // 5
                       "next build 3 tesla\n"   // 6
                       "at 0 fast off\n",       // 7
                       plan, error))
        << error;
    sim::PlanSchedule schedule(plan);
    const long long second = sim::kTicksPerSecond;
    // The arguments are the clock in ticks, the wave reached and the hints shown so far. At tick 0
    // and wave 0 only index 7 is due, and asking again in the same frame gives nothing.
    EXPECT_EQ(schedule.takeDue(0, 0, {}), (std::vector<size_t>{7}));
    EXPECT_EQ(schedule.takeDue(0, 0, {}), (std::vector<size_t>{}));
    // Wave 1 was never passed to the schedule, yet its line (4) comes out together with that of
    // wave 2 (1): a trigger is met once the wave is reached or passed. Index 0 has to wait, as its
    // time is 2 seconds.
    EXPECT_EQ(schedule.takeDue(second, 2, {}), (std::vector<size_t>{1, 3, 4, 5}));
    EXPECT_EQ(schedule.takeDue(3 * second, 9, {}), (std::vector<size_t>{0}));
    EXPECT_EQ(schedule.takeDue(100 * second, 99, {}), (std::vector<size_t>{}));

    // The "next" lines, 2 and 6, never came out of takeDue above, however late the clock; they
    // have a queue of their own. nextQueued only looks at its head, and queuedDone is what moves
    // it on, so a step that cannot be carried out yet stays in front.
    EXPECT_EQ(schedule.nextQueued(), 2u);
    EXPECT_EQ(schedule.nextQueued(), 2u) << "until it is done";
    schedule.queuedDone();
    EXPECT_EQ(schedule.nextQueued(), 6u);
    schedule.queuedDone();
    EXPECT_EQ(schedule.nextQueued(), sim::PlanSchedule::npos);
}

// "at hint" lines come again each frame once their hint has shown, until done
// (they wait for the money or the tutorial); the leading "start" is never handed out.
TEST(PlanSchedule, HintLinesComeUntilDoneAndStartNever) {
    std::vector<PlanAction> plan;
    std::string error;
    ASSERT_TRUE(
        sim::parsePlan("start 5\n"                                  // 0
                       "at hint buylaser build 1 laser\n"           // 1
                       "at 0 fast on\n"                             // 2
                       "at hint startwave close hint startwave\n",  // 3
                       plan, error))
        << error;
    sim::PlanSchedule schedule(plan);
    // Index 0 is the "start" line and stays out even at tick 0; the two hint lines stay out
    // because no hint has shown yet.
    EXPECT_EQ(schedule.takeDue(0, 0, {}), (std::vector<size_t>{2}));
    EXPECT_EQ(schedule.takeDue(1, 0, {"startwave"}), (std::vector<size_t>{3}));
    // Index 3 comes again since nobody has called done(3). The order follows the plan, not the
    // list of hints, which names startwave first.
    EXPECT_EQ(schedule.takeDue(2, 0, {"startwave", "buylaser"}), (std::vector<size_t>{1, 3}));
    // Being handed out does not retire a hint line; only done with its index does. A caller that
    // forgets this call gets the same line again in each later frame.
    schedule.done(3);
    EXPECT_EQ(schedule.takeDue(3, 0, {"startwave", "buylaser"}), (std::vector<size_t>{1}));
    schedule.done(1);
    EXPECT_EQ(schedule.takeDue(4, 0, {"startwave", "buylaser"}), (std::vector<size_t>{}));
}

// Every tap a player makes besides building, upgrading and selling has its
// step, and each reads back as the text it came from.
TEST(PlanParse, TheOtherTapsOfAPlayerReadBackAsWritten) {
    // In the table -1 marks a slot the step does not name and "" a name it does not carry.
    // "select" may fill slot, towerSlot or both, so the two must stay distinguishable from a valid
    // index 0.
    const struct {
        const char* action;
        PlanVerb verb;
        int slot;
        int towerSlot;
        const char* name;
    } cases[] = {
        {"select slot 4", PlanVerb::select, 4, -1, ""},
        {"select tower 2", PlanVerb::select, -1, 2, ""},
        {"select slot 4 tower 2", PlanVerb::select, 4, 2, ""},
        {"deselect", PlanVerb::deselect, -1, -1, ""},
        {"close ring", PlanVerb::closeRing, -1, -1, ""},
        {"unavailable laser", PlanVerb::unavailable, -1, -1, "laser"},
        {"upgrade 3 refused", PlanVerb::upgradeRefused, 3, -1, ""},
        {"ask sell 3", PlanVerb::askSell, 3, -1, ""},
        {"info tesla", PlanVerb::info, -1, -1, "tesla"},
        {"close info", PlanVerb::closeInfo, -1, -1, ""},
        {"pause", PlanVerb::pause, -1, -1, ""},
        {"settings", PlanVerb::settings, -1, -1, ""},
        {"resume", PlanVerb::resume, -1, -1, ""},
        {"sound off", PlanVerb::soundOff, -1, -1, ""},
        {"music on", PlanVerb::musicOn, -1, -1, ""},
        {"close hint startwave", PlanVerb::closeHint, -1, -1, "startwave"},
    };
    for (const auto& c : cases) {
        std::vector<PlanAction> actions;
        std::string error;
        ASSERT_TRUE(sim::parsePlan(std::string("at 2.5 ") + c.action, actions, error))
            << c.action << ": " << error;
        ASSERT_EQ(actions.size(), 1u);
        const PlanAction& a = actions[0];
        EXPECT_EQ(a.verb, c.verb) << c.action;
        EXPECT_EQ(a.slot, c.slot) << c.action;
        EXPECT_EQ(a.towerSlot, c.towerSlot) << c.action;
        // The tower field holds whatever name the step takes: a tower id for "unavailable" and
        // "info", but the hint's event for "close hint".
        EXPECT_EQ(a.tower, c.name) << c.action;
        EXPECT_EQ(sim::describeAction(a), c.action);
    }
    std::vector<PlanAction> actions;
    std::string error;
    // These two need their own text because they do not fit the "at 2.5 " prefix used above:
    // "start" has no trigger, and "at hint" is itself one. The trigger's event goes to atHint,
    // apart from the event that "close hint" names as its argument.
    ASSERT_TRUE(sim::parsePlan("start 12\nat hint buylaser close hint buylaser\n", actions, error)) << error;
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].verb, PlanVerb::start);
    EXPECT_EQ(actions[0].frames, 12u);
    EXPECT_EQ(sim::describeAction(actions[0]), "start 12");
    EXPECT_EQ(actions[1].atHint, "buylaser");
    EXPECT_EQ(actions[1].verb, PlanVerb::closeHint);
}

TEST(PlanParse, CommentsAndBlankLinesOnlyMakeAnEmptyPlan) {
    // The vector starts with one default action, so the empty result proves that parsePlan clears
    // what it was given.
    std::vector<PlanAction> actions{PlanAction()};
    std::string error;
    ASSERT_TRUE(sim::parsePlan("# nothing\n\n   \t\n#at 1 build 0 x\n", actions, error));
    EXPECT_TRUE(actions.empty());
}

// Values may follow as the next argument or after "=", and "-17" shows that a value beginning with
// a dash is not mistaken for an option.
TEST(SimCommandLine, AcceptsTheDocumentedOptions) {
    sim::SimOptions options;
    std::string error;
    ASSERT_TRUE(sim::parseSimOptions(
        {"--level", "4", "--plan", "p.txt", "--bot", "greedy", "--fast", "--seed", "-17",
         "--max-seconds=90.5", "--resources", "/r", "--store", "/s/x.xml", "--report", "text"},
        options, error))
        << error;
    EXPECT_EQ(options.level, 4);
    EXPECT_EQ(options.planFile, "p.txt");
    EXPECT_EQ(options.bot, "greedy");
    EXPECT_TRUE(options.fast);
    EXPECT_TRUE(options.seeded);
    EXPECT_EQ(options.seed, -17);
    EXPECT_DOUBLE_EQ(options.maxSeconds, 90.5);
    EXPECT_EQ(options.resources, "/r");
    EXPECT_EQ(options.store, "/s/x.xml");
    EXPECT_EQ(options.report, sim::ReportFormat::text);

    // The same options object is parsed into again on purpose: every check below would fail if a
    // setting from the first call, such as the seed flag or the 90.5 seconds, survived. Parsing
    // starts from the defaults each time.
    ASSERT_TRUE(sim::parseSimOptions({"--level=0"}, options, error));
    EXPECT_FALSE(options.seeded);
    EXPECT_FALSE(options.fast);
    EXPECT_DOUBLE_EQ(options.maxSeconds, 3600);
    EXPECT_EQ(options.report, sim::ReportFormat::json);
    EXPECT_TRUE(options.bot.empty());
}

// The level is the one required option, so it is missed even when the other arguments are fine.
// Numbers are checked for range as well as form: -1 is no level, and -3 and inf are no time
// limits.
TEST(SimCommandLine, RefusesBadArgumentsWithAReason) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "--level N is required"},
        {{"--fast"}, "--level N is required"},
        {{"--level"}, "--level needs a value"},
        {{"--level", "-1"}, "--level needs a level index"},
        {{"--level", "x"}, "--level needs a level index"},
        {{"--level", "0", "--bot", "clever"}, "unknown bot \"clever\" (known bots: greedy, none)"},
        {{"--level", "0", "--report", "xml"}, "--report is json or text, not \"xml\""},
        {{"--level", "0", "--seed", "1.5"}, "--seed needs an integer"},
        {{"--level", "0", "--max-seconds", "-3"}, "--max-seconds needs a number"},
        {{"--level", "0", "--max-seconds", "inf"}, "--max-seconds needs a number"},
        {{"--level", "0", "--fast=yes"}, "--fast takes no value"},
        {{"--level", "0", "--speed", "2"}, "unknown argument \"--speed\""},
    };
    for (const auto& c : cases) {
        sim::SimOptions options;
        std::string error;
        EXPECT_FALSE(sim::parseSimOptions(c.args, options, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << "gave: " << error;
    }
}

// A time written into a report, read back from a plan, falls due at the very
// frame it was taken in and not one frame earlier, at either speed.
TEST(SimClock, WrittenTimesFallDueInTheirOwnFrame) {
    // Steps of 20 and 39 ticks, the frame lengths at normal and fast speed. With 900 ticks to the
    // second a millisecond is 0.9 ticks, so cutting a time to three decimals moves it by less than
    // one tick, far less than a frame.
    for (long long step : {sim::ticksPerFrame(1.f), sim::ticksPerFrame(1.95f)}) {
        for (long long ticks = 0; ticks < 200000; ticks += step) {
            // Goes through text and back, as a replayed plan does. Tick 20 is 0.0222 s and is
            // written 0.022, or 19.8 ticks: due at tick 20, not at tick 0. Written as 0.023 it
            // would be 20.7 ticks, past its own frame.
            double written = std::stod(sim::formatTime(ticks));
            ASSERT_TRUE(sim::isDue(written, ticks)) << ticks;
            // Tick 0 has no earlier frame to compare with.
            if (ticks >= step) {
                ASSERT_FALSE(sim::isDue(written, ticks - step)) << ticks;
            }
        }
    }
    EXPECT_EQ(sim::ticksPerFrame(1.f), 20);
    EXPECT_EQ(sim::ticksPerFrame(1.95f), 39);
    EXPECT_EQ(sim::formatTime(0), "0.000");
    EXPECT_EQ(sim::formatTime(20), "0.022");  // rounded down, never up
    // 61 whole seconds and 9 ticks, 9 / 900 = 0.010 s: minutes are not split off, the decimals
    // keep their zeros, and rounding down must not turn an exact value into 61.009.
    EXPECT_EQ(sim::formatTime(900 * 61 + 9), "61.010");
}

}  // namespace
