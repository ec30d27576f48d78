// Broken data as a player's install may hold it: each fixture is refused with a
// message naming the file, the element and the value, or read with its default
// and a log line, by the level check and by the simulator, in bounded time.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "app/isleguard/InstallCheck.h"
#include "app/sim/SimRunner.h"
#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/data/BitmapFont.h"
#include "engine/data/Plist.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "game/LevelCheck.h"
#include "game/tower.h"
#include "scenes/LevelPackIslands.h"
#include "support/DataBounds.h"
#include "support/GameData.h"
#include "support/Language.h"

namespace fs = std::filesystem;

namespace {

// The level slot that `BrokenRoot` fills and that the checks and the simulator are asked for. The
// expected reasons in the tables spell out "ini/maps/map5.xml", so a new number here means editing
// those texts too.
const int kLevel = 5;
const fs::path kFixtures = DATA_FIXTURES_DIR;
// Source of the shipped data. `BrokenRoot` links to folders below it, so a write through such a
// link would land in the source tree; a test that damages art, fonts or language files needs
// `InstallRoot`, which copies.
const fs::path kShipped = ISLEGUARD_SOURCE_RESOURCES;
// Generous for a sanitizer build on a busy machine; a hang or a quadratic load is far beyond it.
const double kSecondsPerCase = 20;

// A resource root with the shipped catalogues and one level, changed by a case.
class BrokenRoot {
public:
    // The process id keeps parallel test processes apart, but two `BrokenRoot` objects alive at
    // once in one process would share the folder, and the second would wipe the first. The tests
    // therefore make one per loop pass and let it go before the next.
    BrokenRoot() {
        m_path = fs::temp_directory_path() / ("isleguard_broken_" + std::to_string(getpid()));
        fs::remove_all(m_path);
        fs::create_directories(m_path / "ini" / "maps");
        // The art, fonts and sounds as shipped: a battle without them would miss its frames.
        for (const char* name : {"audio", "fonts", "images", "lang", "plist"}) {
            // A folder absent from the shipped resources is left out rather than failing the
            // constructor.
            if (fs::exists(kShipped / name)) {
                fs::create_directory_symlink(kShipped / name, m_path / name);
            }
        }
        // The ini files are real copies, not links, because cases overwrite, edit and delete them.
        fs::copy(kShipped / "ini" / "creeps.xml", m_path / "ini" / "creeps.xml");
        fs::copy(kShipped / "ini" / "towers.xml", m_path / "ini" / "towers.xml");
        fs::copy(kShipped / "ini" / "towers", m_path / "ini" / "towers", fs::copy_options::recursive);
        // Starts from a level that plays, so that the one change a case makes is the cause of
        // whatever verdict follows. The patterns of the edit tables are written against this
        // file's text.
        install("levels/good.xml", levelName());
        // The root is a process-wide setting and the destructor does not put the old one back.
        // Each test has to set its own root before it reads any game file.
        eng::FileService::shared().setResourceRoot(m_path.string());
    }
    // `remove_all` does not follow symbolic links: it deletes the links to the art folders and
    // leaves their targets alone.
    ~BrokenRoot() { fs::remove_all(m_path); }

    static std::string levelName() { return "ini/maps/map" + std::to_string(kLevel) + ".xml"; }
    // `fixture` is relative to the fixtures folder and `as` to the resource root. Overwriting must
    // be allowed, since the level and the catalogues are already there from the constructor and
    // `copy_file` would otherwise report an error.
    void install(const std::string& fixture, const std::string& as) const {
        fs::copy_file(kFixtures / fixture, m_path / as, fs::copy_options::overwrite_existing);
    }
    void remove(const std::string& name) const { fs::remove(m_path / name); }
    // A case's change: `fixture` put in place of `as` (the level when ""), or
    // `as` taken away when there is no fixture.
    void change(const std::string& fixture, const std::string& as) const {
        // With both arguments empty this removes the level itself; with just `fixture` empty it
        // removes the file named by `as`.
        const std::string name = as.empty() ? levelName() : as;
        if (!fixture.empty()) {
            install(fixture, name);
        } else {
            remove(name);
        }
    }
    // Rewrites `as` (the level when "") in place: every match of `pattern` becomes
    // `replacement` ($1 for its first group). The pattern must match: a case whose
    // change missed would test the shipped file.
    void edit(const std::string& as, const std::string& pattern, const std::string& replacement) const {
        const fs::path file = m_path / (as.empty() ? levelName() : as);
        std::ifstream in(file, std::ios::binary);
        // Read as one string so that a pattern may span lines, as the tower patterns do with
        // `[\s\S]*?`.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::regex re(pattern);
        // A failing ASSERT returns from the function it stands in, which is why `edit` has to
        // return void. The file is then left as it was and the test is marked as failed.
        ASSERT_TRUE(std::regex_search(text, re)) << pattern << " in " << file;
        fs::remove(file);  // a link to the shipped file must not be written through
        std::ofstream(file, std::ios::binary) << std::regex_replace(text, re, replacement);
    }
    std::string text() const { return m_path.string(); }

private:
    fs::path m_path;
};

// What one simulator run gave: its exit status, the message it stopped with and the wall time it
// took. The -1 stands until `runSimulation` has returned.
struct SimOutcome {
    int status = -1;
    std::string error;
    double seconds = 0;
};

// Plays the level under `root` with the greedy bot. The simulator's report is dropped, as these
// tests look at the status and the error text.
SimOutcome simulate(const std::string& root) {
    sim::SimOptions options;
    options.level = kLevel;
    options.resources = root;
    options.maxSeconds = 60;
    options.bot = "greedy";
    sim::SimReport report;
    SimOutcome outcome;
    // A steady clock, so that a change of the system time during a run cannot falsify the
    // duration. This wall time is what gets compared with `kSecondsPerCase`; `maxSeconds` is a
    // separate limit handed to the simulator.
    auto started = std::chrono::steady_clock::now();
    outcome.status = sim::runSimulation(options, {}, report, outcome.error);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return outcome;
}

// `ru_maxrss` is the peak of the whole process in kilobytes on Linux, hence the division by 1024.
// A peak never falls, so the figure also covers every test that ran earlier in the same process.
long maxResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

// Puts each broken file in front of both readers, the level check and the simulator, and expects
// the same reason from both. A check that accepts what the simulator refuses, or words it
// differently, fails here.
TEST(BrokenData, LevelsAndCataloguesThatCannotBePlayedAreRefused) {
    struct Case {
        const char* fixture;  // below fixtures/, or "" to delete `as`
        const char* as;       // where it goes in the resource root ("" = the level)
        const char* reason;   // the file, the element and the value
    };
    // The prefix expected on reasons that come from the level file. The table leaves it out, so
    // "waves: has no wave" stands for "ini/maps/map5.xml: waves: has no wave".
    const std::string map = "ini/maps/map5.xml: ";
    const Case cases[] = {
        {"levels/wave-routetype-word.xml", "", "waves/wave[1]: routetype \"sky\" is not normal, fly or mix"},
        {"levels/entry-routesubtype-word.xml", "",
         "waves/wave[1]/creep[1]: routesubtype \"middle\" is not main, left, right or random"},
        {"levels/count-without-name.xml", "", "waves/wave[1]: count \"2\" needs a defaultname"},
        {"levels/count-zero-delay.xml", "", "waves/wave[1]: count \"2\" needs a defaultdelay other than 0"},
        {"levels/count-two-billion.xml", "", "waves/wave[1]: count \"2000000000\" is outside 0..10000"},
        {"levels/count-negative.xml", "", "waves/wave[1]: count \"-3\" is outside 0..10000"},
        {"levels/wave-empty.xml", "", "waves/wave[2]: sends no creep"},
        {"levels/no-waves.xml", "", "waves: has no wave"},
        {"levels/no-air-route.xml", "", "waves/wave[1]: creep \"rotorplane0\" needs a \"fly\" route"},
        {"levels/duplicate-drops-air-route.xml", "", "creep \"rotorplane0\" needs a \"fly\" route"},
        {"levels/route-without-points.xml", "", "routes/route[name 0]/main: has no points"},
        {"levels/point-far-away.xml", "", "routes/route[name 1]/main: point 2 x \"1e38\" is outside"},
        {"levels/point-int-min.xml", "", "routes/route[name 0]/main: point 2 y \"-2147483648\" is outside"},
        {"levels/delay-not-a-number.xml", "", "waves/wave[1]/creep[1]: delay \"nan\" is not a number"},
        {"levels/reward-beyond-int.xml", "", "waves/wave[1]: defaultscore \"1e12\" is outside 0..2147483647"},
        {"levels/creep-unknown.xml", "", "waves/wave[1]: creep \"dragon\" is not a creep kind"},
        {"levels/not-xml.xml", "", "file: cannot parce file"},
        {"", "ini/maps/map5.xml", "file: not found"},
        {"ini/creeps-empty.xml", "ini/creeps.xml", "creep \"car0\" has no entry in ini/creeps.xml"},
        {"", "ini/creeps.xml", "creep \"car0\" has no entry in ini/creeps.xml"},
        {"ini/creeps-health-nan.xml", "ini/creeps.xml",
         "ini/creeps.xml: creep \"car0\" health \"nan\" is not a number"},
        {"ini/ackack-no-shots.xml", "ini/towers/ackack.xml",
         "ini/towers/ackack.xml: level1/countshotssimultaneously: value \"0\" is outside 1..64"},
        {"ini/ackack-radius-nan.xml", "ini/towers/ackack.xml",
         "ini/towers/ackack.xml: level1/radiusdamage: value \"nan\" is not a number"},
        // The catalogues and definitions the battle cannot do without.
        {"ini/towers-garbage.xml", "ini/towers.xml", "ini/towers.xml: file: cannot parce file"},
        {"", "ini/towers.xml", "ini/towers.xml: file: not found"},
        {"", "ini/towers/ackack.xml",
         "ini/towers.xml: tower \"ackack\": definition \"ini/towers/ackack.xml\" not found"},
        {"ini/towers-sell-nan.xml", "ini/towers.xml",
         "ini/towers.xml: tower \"ackack\"/sell: value \"nan\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " as " + c.as);
        // A new root for every case: the change of one case is gone before the next one starts.
        BrokenRoot root;
        root.change(c.fixture, c.as);
        // Names from the level file are prefixed by it; catalogue reasons name their own file.
        const std::string level = std::string(c.reason).rfind("ini/", 0) == 0 ? "" : map;

        // The table's reason is searched for anywhere in the verdict, so a row may give just the
        // telling part of a longer message.
        LevelVerdict verdict = checkLevel(kLevel);
        EXPECT_FALSE(verdict.playable);
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << "gave: " << verdict.reason;
        // `rfind(map, 0)` can match at position 0 alone, which makes it a "starts with" test.
        // Reasons beginning with "ini/" name their own file and have an empty `level`. The "has no
        // entry" reasons are left out as well: they do not begin with "ini/", yet the fault they
        // tell of lies in the creep catalogue.
        if (!level.empty() && std::string(c.reason).find("has no entry") == std::string::npos) {
            EXPECT_EQ(verdict.reason.rfind(map, 0), 0u)
                << "the reason starts with the file: " << verdict.reason;
        }

        // The same root goes through the simulator, which must stop with the "level not loaded"
        // status instead of starting a battle.
        SimOutcome run = simulate(root.text());
        EXPECT_EQ(run.status, sim::kExitLevelNotLoaded);
        EXPECT_NE(run.error.find(c.reason), std::string::npos) << "gave: " << run.error;
        EXPECT_LT(run.seconds, kSecondsPerCase);
    }
    // Read once after the loop, because a peak keeps the worst case of all of them. The row asking
    // for 2000000000 creeps would need about 1900 MB at a single byte each, well over the limit.
    EXPECT_LT(maxResidentMegabytes(), 1024) << "no case may allocate for what it asks";
}

namespace {

// A change to one file of a root, by pattern: the table form of a hand edit.
struct Edit {
    const char* as;  // "" = the level
    // A regular expression matched against the whole text of the file. It is a `std::string`, like
    // the replacement, because some rows build theirs with `repeated` or `lane`.
    std::string pattern;
    std::string replacement;
    const char* reason;  // for refusals: the file, the element, the value; else ""
};

// Joins `count` copies of `piece`, with every '#' turned into the copy's index: "<bulletpos#
// .../>" gives bulletpos0, bulletpos1 and so on, which keeps the element names distinct. A piece
// without '#', such as `kWave`, is copied unchanged. The search ends because the digits put in
// contain no '#'.
std::string repeated(const std::string& piece, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        std::string one = piece;
        for (size_t at = one.find('#'); at != std::string::npos; at = one.find('#')) {
            one.replace(at, 1, std::to_string(i));
        }
        all += one;
    }
    return all;
}

// A lane of `count` points along the route's line (x 0 to 1000).
std::string lane(int count) {
    std::string points;
    // The x values are spread by whole-number division: three points get 0, 500 and 1000, while
    // with 10001 points ten neighbours at a time share one x. `std::max` keeps a one-point lane
    // from dividing by zero.
    for (int i = 0; i < count; ++i) {
        points += "<p x=\"" + std::to_string(i * 1000 / std::max(1, count - 1)) + "\" y=\"400\"/>";
    }
    return "<main>" + points + "</main>";
}

// This and `kWave` are used as search patterns, so they must match the text of good.xml exactly,
// spaces and attribute order included. When that file changes, these have to follow, or `edit`
// fails its assertion.
const std::string kLevelLane = R"(<main><p x="0" y="400"/><p x="1024" y="400"/></main>)";
const std::string kWave =
    R"(<wave routetype="normal" defaultname="car0" defaulthealthrate="1" defaultscore="5" defaultdelay="0.5" defaultroutesubtype="main" count="2"/>)";

}  // namespace

// Each row spoils one value of otherwise good data, mostly just past a bound, and expects the
// file, the element, the value and the allowed range in the message. As above, the level check and
// the simulator must agree.
TEST(BrokenData, ValuesOutsideTheirBoundsAreRefused) {
    // In the replacements "$01" is the two-digit form of group 1, so that digits can follow it.
    // "$011.5" writes back everything captured before the value and then 1.5, whereas "$11.5"
    // could be taken for group 11. The lazy `[\s\S]*?` in the patterns stops at the first such
    // value after the tower's name.
    const Edit edits[] = {
        // The level file: words, negative money and health, absurd delays, one-point lanes.
        {"", "startscore=\"200\"", "startscore=\"lots\"", "map: startscore \"lots\" is not a number"},
        {"", "startscore=\"200\"", "startscore=\"-5\"", "map: startscore \"-5\" is outside 0..1000000000"},
        {"", "healths=\"20\"", "healths=\"-1\"", "map: healths \"-1\" is outside 1..1000000"},
        {"", "healths=\"20\"", "healths=\"twenty\"", "map: healths \"twenty\" is not a number"},
        {"", "healths=\"20\"", "healths=\"2.5\"", "map: healths \"2.5\" is not a whole number"},
        // Finite as text, infinite as a float.
        {"", "healths=\"20\"", "healths=\"1e39\"", "map: healths \"1e39\" is outside 1..1000000"},
        {"", "defaultdelayonewave=\"1\"", "defaultdelayonewave=\"1e30\"",
         "waves: defaultdelayonewave \"1e30\" is outside 0..3600"},
        {"", "defaultdelay=\"0.5\"", "defaultdelay=\"-2\"",
         "waves/wave[1]: defaultdelay \"-2\" is outside 0..3600"},
        {"", "defaultscore=\"5\"", "defaultscore=\"-5\"",
         "waves/wave[1]: defaultscore \"-5\" is outside 0..2147483647"},
        {"", "defaultscore=\"5\"", "defaultscore=\"five\"",
         "waves/wave[1]: defaultscore \"five\" is not a number"},
        {"", kLevelLane, R"(<main><p x="0" y="400"/></main>)",
         "routes/route[name 0]/main: has only 1 point: a creep on it would be at the base at once"},
        {"", "<place x=\"500\"", "<place x=\"inf\"", "towerplaces: point 1 x \"inf\" is not a number"},
        {"", "count=\"2\"", "count=\"10001\"", "waves/wave[1]: count \"10001\" is outside 0..10000"},
        {"", kLevelLane, lane(10001), "routes/route[name 0]/main: has more than 10000 points"},
        {"", kWave, repeated(kWave, 10001), "waves: has more than 10000 waves"},
        // The tower catalogue and a definition.
        {"ini/towers.xml", R"((name="ackack"[\s\S]*?<sell value=")[^"]*)", "$011.5",
         "ini/towers.xml: tower \"ackack\"/sell: value \"1.5\" is outside 0..1"},
        {"ini/towers.xml", R"((name="ackack"[\s\S]*?<cost value=")[0-9]+)", "$01sixty",
         "ini/towers.xml: tower \"ackack\"/cost: value \"sixty\" is not a number"},
        {"ini/towers.xml", R"(ini="ini/towers/ackack.xml")", "ini=\"ini/towers\"",
         "ini/towers.xml: tower \"ackack\": definition \"ini/towers\" is a folder, not a file"},
        {"ini/towers/ackack.xml", R"(maxlevel="[0-9]+")", "maxlevel=\"8\"",
         "ini/towers/ackack.xml: tower: maxlevel \"8\" is outside 1..5"},
        {"ini/towers/ackack.xml", R"(<tower name="ackack")", "<tower name=\"gun\"",
         "ini/towers/ackack.xml: tower: name \"gun\" is not the catalogue's \"ackack\""},
        {"ini/towers/ackack.xml", R"((<level1>[\s\S]*?<radiusdamage value=")[^"]*)", "$01-5",
         "ini/towers/ackack.xml: level1/radiusdamage: value \"-5\" is outside 0..2000"},
        {"ini/towers/ackack.xml", R"((<level1>[\s\S]*?<delayoneshoot value=")[^"]*)", "$011e30",
         "ini/towers/ackack.xml: level1/delayoneshoot: value \"1e30\" is outside 0..60"},
        {"ini/towers/ackack.xml", R"((<level1>[\s\S]*?<countshotssimultaneously value=")[^"]*)", "$011000",
         "ini/towers/ackack.xml: level1/countshotssimultaneously: value \"1000\" is outside 1..64"},
        {"ini/towers/ackack.xml", "<level1>", "<level1>" + repeated("<bulletpos# value=\"1x1\"/>", 100000),
         "guns (bulletpos), more than 64"},
        // The creep catalogue: a creep that never moves, words for numbers.
        {"ini/creeps.xml", R"((name="car0"[^>]*velocitymove=")[^"]*)", "$010",
         "ini/creeps.xml: creep \"car0\" velocitymove \"0\" is outside 0 (excluded)..10000"},
        {"ini/creeps.xml", R"((name="car0"[^>]*velocitymove=")[^"]*)", "$01-40",
         "ini/creeps.xml: creep \"car0\" velocitymove \"-40\" is outside 0 (excluded)..10000"},
        {"ini/creeps.xml", R"((name="car0"[^>]*health=")[^"]*)", "$01strong",
         "ini/creeps.xml: creep \"car0\" health \"strong\" is not a number"},
        {"ini/creeps.xml", R"((name="car0"[^>]*bodyradius=")[^"]*)", "$011e39",
         "ini/creeps.xml: creep \"car0\" bodyradius \"1e39\" is outside 0..1000"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.reason);
        BrokenRoot root;
        root.edit(e.as, e.pattern, e.replacement);
        // Times the level check alone. Rows with 10001 waves or 100000 gun elements would show
        // here if reading them took time that grows with the square of their number.
        auto started = std::chrono::steady_clock::now();
        LevelVerdict verdict = checkLevel(kLevel);
        EXPECT_FALSE(verdict.playable);
        EXPECT_NE(verdict.reason.find(e.reason), std::string::npos) << "gave: " << verdict.reason;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                  kSecondsPerCase);
        SimOutcome run = simulate(root.text());
        EXPECT_EQ(run.status, sim::kExitLevelNotLoaded);
        EXPECT_NE(run.error.find(e.reason), std::string::npos) << "gave: " << run.error;
    }
}

// The counterpart of the refusals above: 10000 creeps, points or waves are accepted where 10001
// are not, a sell share of 1 where 1.5 is not, and a maxlevel of 1, the low end of 1..5. Only the
// level check runs; these levels are not played.
TEST(BrokenData, ValuesAtTheirLimitsPlayAsEdited) {
    const Edit edits[] = {
        {"", "count=\"2\"", "count=\"10000\"", ""},
        {"", kLevelLane, lane(10000), ""},
        {"", kWave, repeated(kWave, 10000), ""},
        {"", "startscore=\"200\"", "startscore=\"1\"", ""},
        {"ini/towers.xml", R"((name="ackack"[\s\S]*?<sell value=")[^"]*)", "$011", ""},
        {"ini/towers/ackack.xml", R"(maxlevel="[0-9]+")", "maxlevel=\"1\"", ""},
    };
    for (const Edit& e : edits) {
        // Cut to 60 characters because some texts are huge: 10000 copies of `kWave` make more than
        // a million characters.
        SCOPED_TRACE(e.pattern.substr(0, 60) + " -> " + e.replacement.substr(0, 60));
        BrokenRoot root;
        root.edit(e.as, e.pattern, e.replacement);
        LevelVerdict verdict = checkLevel(kLevel);
        EXPECT_TRUE(verdict.playable) << verdict.reason;
    }
}

// Plays the edited level to its end, where the table above stops at the verdict. A start with
// almost no money must still lead to a finished run and not to a level that fails to load.
TEST(BrokenData, MoneyStartingAtOnePlaysAsEdited) {
    BrokenRoot root;
    root.edit("", "startscore=\"200\"", "startscore=\"1\"");
    SimOutcome run = simulate(root.text());
    EXPECT_EQ(run.status, sim::kExitFinished) << run.error;
}

TEST(BrokenData, DefaultsKeepALevelPlayable) {
    struct Case {
        const char* fixture;
        const char* as;
        const char* log;  // the line that tells a broken install; "" when the default is silent
    };
    const Case cases[] = {
        // A route type other than "fly" is ground; the level plays as with "normal".
        {"levels/route-type-word.xml", "", ""},
        // A reward near the int maximum saturates the battle money instead of wrapping it.
        {"levels/reward-near-int-max.xml", "", ""},
    };
    // Accepting the file is not enough here: the simulator must also bring the battle to its end
    // within the time limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " as " + c.as);
        BrokenRoot root;
        root.change(c.fixture, c.as);
        LevelVerdict verdict = checkLevel(kLevel);
        EXPECT_TRUE(verdict.playable) << verdict.reason;
        SimOutcome run = simulate(root.text());
        EXPECT_EQ(run.status, sim::kExitFinished) << run.error;
        EXPECT_LT(run.seconds, kSecondsPerCase);
        if (*c.log) {
            // The catalogue is read once per process, as in the game: read it afresh here.
            eng::LogCapture capture;
            mlTowersInfo fresh;
            EXPECT_TRUE(capture.contains(c.log));
            EXPECT_EQ(capture.lines().size(), 1u);
        }
    }
}

TEST(BrokenData, AMissingTowerCatalogueIsLoggedByItsLoader) {
    BrokenRoot root;
    root.change("", "ini/towers.xml");
    // The catalogue is read once per process, as in the game: read it afresh here.
    eng::LogCapture capture;
    // Constructed after the capture, so that the lines logged while the catalogue is read are
    // caught.
    mlTowersInfo fresh;
    EXPECT_TRUE(capture.contains("ini/towers.xml cannot be read (not found): no tower can be built"));
    // One line for the whole catalogue; a loader that also complained about each tower would fail
    // here.
    EXPECT_EQ(capture.lines().size(), 1u);
}

// Feeds one damaged file to each of four readers: sprite sheet, font, language table and key-value
// store. None may stop the program; each must answer with its documented empty or default result.
// The scopes keep the log captures apart, so one reader's lines are not counted for another.
TEST(BrokenData, ReadersAnswerBrokenFilesWithTheirDefault) {
    // A root of its own: the broken files must never land among the shipped ones.
    const fs::path scratch = fs::temp_directory_path() / ("isleguard_readers_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    eng::FileService::shared().setResourceRoot(scratch.string());
    // Must outlive its use by the engine, so it is declared here for the whole test and the engine
    // is shut down before it goes out of scope.
    eng::HeadlessBackend backend{eng::Size(kDesignWidth, kDesignHeight)};
    eng::Engine::shared().install(backend);
    const fs::path readers = kFixtures / "readers";
    // `copy_file` does not create missing folders, so those for the sheet, the font and the table
    // have to exist first.
    fs::create_directories(scratch / "plist");
    fs::create_directories(scratch / "fonts");
    fs::create_directories(scratch / "lang");

    // A sheet whose frame lies outside its texture registers nothing.
    fs::copy_file(readers / "sheet-frame-outside.plist", scratch / "plist" / "broken.plist");
    {
        eng::LogCapture capture;
        // The texture is made in memory at 64 by 64, the size the sheet's frame is measured
        // against. No file plist/broken.png exists in the scratch root.
        eng::RefPtr<eng::Texture> texture(eng::Texture::create(64, 64, nullptr, "plist/broken.png"));
        eng::SpriteFrameCache cache;
        // Both the return value and the cache are checked, as a sheet reported as failed must not
        // leave frames behind either.
        EXPECT_FALSE(cache.addSpriteFramesWithFile("plist/broken.plist", texture.get()));
        EXPECT_TRUE(cache.getSpriteFrames().empty());
        EXPECT_TRUE(capture.contains("frame [wide.png] of [plist/broken.plist] lies outside its texture"));
    }
    // A font whose glyph names a page it does not have is no font.
    fs::copy_file(readers / "font-missing-page.fnt", scratch / "fonts" / "broken.fnt");
    {
        eng::LogCapture capture;
        EXPECT_EQ(eng::BitmapFont::getOrLoad("fonts/broken.fnt"), nullptr);
        EXPECT_TRUE(capture.contains("fonts/broken.fnt"));
    }
    // A torn language table is an empty one: keys show as themselves.
    fs::copy_file(readers / "lang-truncated.plist", scratch / "lang" / "en.plist");
    {
        // The stream is a temporary, closed at the end of this statement, so the index is complete
        // on disk before `language` is made below.
        std::ofstream(scratch / "lang" / "lang.xml")
            << "<lang><languages default=\"en\"><language en=\"lang/en.plist\"/></languages></lang>";
        struct FreshLanguage : Language {};
        FreshLanguage language;
        // Stops here on null, since the next line goes through the pointer.
        ASSERT_NE(language.getCurrent(), nullptr);
        EXPECT_TRUE(language.getCurrent()->empty());
        EXPECT_EQ(language.string("play"), "play");
    }
    // A hand-edited store reads as damaged, is kept aside and a fresh one is started.
    {
        // Placed directly in the scratch folder because the damaged copy is looked for beside it
        // further down.
        const fs::path store = scratch / "store.txt";
        fs::copy_file(readers / "store-hand-edited.txt", store);
        eng::KeyValueStore kv;
        eng::LogCapture capture;
        // `open` reports the damage by returning false, and the load source tells why. The single
        // log line has to name the file under which the damaged store was kept.
        EXPECT_FALSE(kv.open(store.string()));
        EXPECT_EQ(kv.getLoadSource(), eng::KeyValueStore::LoadSource::Damaged);
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(store.string() + ".damaged-"));
        // After the damage the store must still take and write new values. Flushing before the
        // folder is searched also shows that writing the new file does not remove the copy kept
        // aside.
        kv.setIntegerForKey("score1", 1);
        ASSERT_TRUE(kv.flush());
        bool kept = false;
        // The test does not know how the kept file's name ends, so it looks for any name that
        // begins with "store.txt.damaged-".
        for (const auto& entry : fs::directory_iterator(scratch)) {
            kept |= entry.path().filename().string().rfind("store.txt.damaged-", 0) == 0;
        }
        EXPECT_TRUE(kept);
    }
    // Drained before the shutdown, so that objects waiting for release go while the backend is
    // still installed. Removing the folder comes last.
    eng::AutoreleasePool::shared().drain();
    eng::Engine::shared().shutdown();
    fs::remove_all(scratch);
}

namespace {

// A full copy of the shipped data, free to damage: no file of it is shared.
class InstallRoot {
public:
    // Copies everything, which costs more than the links of `BrokenRoot` but lets a case overwrite
    // any file, pictures and fonts included. It has the same limits: one object at a time per
    // process, and the file service's root is not restored.
    InstallRoot() {
        m_path = fs::temp_directory_path() / ("isleguard_install_" + std::to_string(getpid()));
        fs::remove_all(m_path);
        fs::copy(kShipped, m_path, fs::copy_options::recursive);
        eng::FileService::shared().setResourceRoot(m_path.string());
    }
    ~InstallRoot() { fs::remove_all(m_path); }
    fs::path file(const std::string& name) const { return m_path / name; }
    // Binary, like `write`, because pictures pass through here as well as text and their bytes
    // must not be changed.
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Replaces the whole content. The temporary stream is flushed and closed when the statement
    // ends, so the file can be read right after the call.
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << content;
    }

private:
    fs::path m_path;
};

// Builds the start of a PNG whose header claims the given size, with zeros in place of picture
// data. At 30000x30000 and four bytes a pixel, a reader that believed it would ask for 3.6 GB,
// while the file itself is under 2 KB.
std::string pngClaiming(uint32_t width, uint32_t height) {
    // The length 16 is given because the literal contains zero bytes, at which a plain C string
    // would end: 8 bytes of signature, 4 of chunk length and 4 of chunk name.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height}) {
        // PNG stores numbers with the highest byte first: 30000 is 0x7530 and is written as 00 00
        // 75 30.
        for (int shift = 24; shift >= 0; shift -= 8) {
            png += static_cast<char>((v >> shift) & 0xff);
        }
    }
    // Five more bytes complete the header's 13, after four each for width and height. Their length
    // is spelled out too, as three of them are zero.
    return png + std::string("\x08\x06\0\0\0", 5) + std::string(1900, '\0');
}

}  // namespace

// Walks the table of all bounds, so a bound added there is tested without a change here. For each
// one it tries both ends, values just outside, and texts that are not plain numbers.
TEST(BrokenData, EveryBoundTakesItsEndsAndRefusesWhatLiesBeyond) {
    unsigned count = 0;
    const DataBound* const* all = allDataBounds(count);
    // With an empty table the loop would not run and the test would pass without checking
    // anything.
    ASSERT_GT(count, 0u);
    for (unsigned i = 0; i < count; ++i) {
        const DataBound& b = *all[i];
        SCOPED_TRACE(std::string(b.file) + " " + b.name);
        ASSERT_LT(b.min, b.max);
        // Seventeen significant digits bring a double back unchanged, which the exact comparison
        // with `b.max` below relies on.
        auto text = [](double v) {
            std::ostringstream out;
            out.precision(17);
            out << v;
            return out.str();
        };
        double value = 0;
        std::string why;
        // The blank before and the line break after are deliberate: space around a number is
        // accepted, while "5 apples" below is not.
        EXPECT_TRUE(readBounded(" " + text(b.max) + "\n", b, value, why)) << why;
        EXPECT_EQ(value, b.max);
        // The lower end is accepted unless the bound excludes it, as for a creep's velocitymove,
        // where 0 is refused.
        EXPECT_EQ(readBounded(text(b.min), b, value, why), !b.minExclusive) << why;
        // The smallest useful step outside: a whole-number bound of 1..5 is tried with 0 and 6, a
        // fractional one of 0..1 with -0.5 and 1.5.
        const double below = b.min - (b.integer ? 1 : 0.5), above = b.max + (b.integer ? 1 : 0.5);
        for (const std::string& bad : {text(below), text(above), std::string("1e39"), std::string("-1e39"),
                                       std::string("nan"), std::string("inf"), std::string("ten"),
                                       std::string(""), std::string("5 apples"), std::string("0x10")}) {
            EXPECT_FALSE(readBounded(bad, b, value, why)) << bad;
            // A refused text must set the value to 0. Otherwise a caller could go on with the
            // number left from an earlier successful read, as `value` is reused here.
            EXPECT_EQ(value, 0);
            // Looks for the opening quote and at most 40 characters of the text, without a closing
            // quote, so a message that shortens a long value still matches. For the empty text
            // just the quote is looked for.
            EXPECT_NE(why.find("\"" + bad.substr(0, 40)), std::string::npos) << why;
        }
        if (b.integer) {
            // Half below the maximum is inside the range, so the refusal must come from the
            // whole-number rule and say so: 4.5 for a bound of 1..5.
            EXPECT_FALSE(readBounded(text(b.max - 0.5), b, value, why));
            EXPECT_NE(why.find("is not a whole number"), std::string::npos) << why;
        }
    }
}

// Guards the other side of the bounds: tightening one until a shipped level or file no longer fits
// fails here. It reads the source resources in place, which works because nothing is written.
TEST(BrokenData, TheShippedDataIsWithinEveryBound) {
    eng::FileService::shared().setResourceRoot(kShipped.string());
    EXPECT_EQ(isleguard::installFileProblem(), "");
    const int levels = countGameLevels();
    // Without this, a count of 0 would skip the loop and pass.
    EXPECT_GT(levels, 0);
    for (int level = 0; level < levels; ++level) {
        LevelVerdict verdict = checkLevel(level);
        EXPECT_TRUE(verdict.playable) << "level " << level << ": " << verdict.reason;
    }
    eng::AutoreleasePool::shared().drain();
}

TEST(BrokenData, FilesTheGameCannotStartWithoutAreNamedAtStart) {
    // The sentence follows the device's language; these cases read the English one.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        // These variables take precedence over LANG when the language of messages is chosen, so
        // setting LANG alone would not be enough. The change stays in force for the rest of the
        // process.
        unsetenv(name);
    }
    setenv("LANG", "en_US.UTF-8", 1);
    struct Case {
        const char* file;
        std::function<std::string(const std::string&)> damage;  // shipped text -> damaged text
        const char* problem;
    };
    // Returns a function that changes the first match and no other. Pattern and text are captured
    // by value because the function is stored in the table and runs after the arguments are gone.
    // On the nine locations of an island, removing the first match leaves the 8 that the message
    // reports.
    auto replaceFirst = [](const std::string& pattern, const std::string& by) {
        return [pattern, by](const std::string& text) {
            return std::regex_replace(text, std::regex(pattern), by, std::regex_constants::format_first_only);
        };
    };
    // Ignores the shipped text and puts a fixed one in its place; an empty one gives a file of
    // zero length.
    auto content = [](const std::string& fixed) { return [fixed](const std::string&) { return fixed; }; };
    // Nine locations, so that the count is right and the reader gets as far as the points. The bad
    // one has index 2 and is reported as location 3, since messages count from 1.
    std::string nineNan;
    for (int i = 0; i < 9; ++i) {
        nineNan += i == 2 ? "<location point=\"1e30x5\"/>" : "<location point=\"10x10\"/>";
    }
    const Case cases[] = {
        // The language index and tables.
        {"lang/lang.xml", content(""), "lang/lang.xml cannot be read"},
        {"lang/lang.xml", content("<lang><languages/></lang>"), "lang/lang.xml names no language"},
        {"lang/ru.plist", content(""), "lang/ru.plist holds no text"},
        // The islands' locations: one per level, finite, on the screen.
        {"ini/maps/locations/location1.xml", replaceFirst("<location [^>]*/>", ""),
         "ini/maps/locations/location1.xml holds 8 locations, not 9"},
        {"ini/maps/locations/location1.xml", content("<locations/>"),
         "ini/maps/locations/location1.xml holds 0 locations, not 9"},
        {"ini/maps/locations/location2.xml", content("<locations>" + nineNan + "</locations>"),
         "ini/maps/locations/location2.xml: location 3 point \"1e30x5\": \"1e30\" is outside -10000..10000"},
        {"ini/maps/locations/location3.xml", replaceFirst("point=\"[^\"]*\"", "point=\"NaNx3\""),
         "ini/maps/locations/location3.xml: location 1 point \"NaNx3\": \"NaN\" is not a number"},
        // Fonts: a glyph off its page would lose "Wave" and the prices.
        {"fonts/buttons.fnt", replaceFirst("char id=33 x=[0-9]+", "char id=33 x=5000"),
         "fonts/buttons.fnt: glyph 33 lies outside its page"},
        {"fonts/numbers0.fnt", content(""), "fonts/numbers0.fnt: is not a bitmap font"},
        // Pictures: empty, cut short, or claiming more pixels than memory holds.
        {"plist/islands/island1.png", content(""), "plist/islands/island1.png is empty"},
        {"images/mainScene/name.png", [](const std::string& png) { return png.substr(0, 20); },
         "images/mainScene/name.png is not a PNG or JPEG picture, or its header is cut short"},
        {"images/mainScene/bg.jpg", content(""), "images/mainScene/bg.jpg is empty"},
        {"images/mainScene/name.png", content(pngClaiming(30000, 30000)),
         "images/mainScene/name.png claims 30000x30000 pixels"},
        {"plist/mapscene.plist", content(""), "plist/mapscene.plist is not a sprite sheet"},
        // Catalogues and definitions.
        {"ini/creeps.xml", content("<creeps/>"), "ini/creeps.xml: creeps: lists no creep"},
        {"ini/towers.xml", content("<towers/>"), "ini/towers.xml: file: lists no tower"},
    };
    {
        // A sheet's name taken by a folder is named, not read.
        InstallRoot root;
        // The file has to go first, as a folder cannot be created under a name that is taken. The
        // enclosing scope removes this root before the loop below builds its own under the same
        // path.
        fs::remove(root.file("plist/creep.plist"));
        fs::create_directory(root.file("plist/creep.plist"));
        EXPECT_NE(isleguard::installProblem().find("plist/creep.plist is a folder, not a file"),
                  std::string::npos);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        InstallRoot root;
        const std::string before = root.read(c.file);
        const std::string after = c.damage(before);
        // A pattern that no longer matches returns the text unchanged, and the case would then
        // test intact data.
        ASSERT_NE(before, after) << "the damage must change " << c.file;
        root.write(c.file, after);
        const std::string sentence = isleguard::installProblem();
        EXPECT_NE(sentence.find(c.problem), std::string::npos) << "gave: " << sentence;
        // Whatever the fault, the player is also told what to do. The wording is English, which is
        // why the language variables are set at the top of the test.
        EXPECT_NE(sentence.find("please reinstall the game"), std::string::npos) << sentence;
    }
}

TEST(BrokenData, ADamagedLocationsFilePutsTheMarkersAtTheCentreWithOneLine) {
    InstallRoot root;
    // The one location is valid in itself, so the wrong count is the only fault.
    root.write("ini/maps/locations/location1.xml", "<locations><location point=\"10x10\"/></locations>");
    eng::LogCapture capture;
    // Island 0 reads location1.xml: file numbers are one higher than the index. The result is
    // empty although one point could be read, so a short list is dropped whole.
    EXPECT_TRUE(LevelPackIsland::loadLocations(0).empty());
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("holds 1 locations, not 9; its markers are placed at the island's centre"));
    // Island 1 reads the untouched location2.xml and still gets its nine points: the damage stays
    // with the one island.
    EXPECT_EQ(LevelPackIsland::loadLocations(1).size(), 9u);
}

TEST(BrokenData, EmptyTextsShowInTheDefaultLanguage) {
    InstallRoot root;
    std::string ru = root.read("lang/ru.plist");
    // The Russian name of the first island emptied: the English one stands in, with one line.
    ru = std::regex_replace(ru, std::regex("(<key>Island0</key>\\s*<string>)[^<]*"), "$1");
    root.write("lang/ru.plist", ru);
    eng::LogCapture capture;
    struct FreshLanguage : Language {};
    FreshLanguage language;
    language.set("ru");
    Language english;
    english.set("en");
    // The expected text is taken from the shipped English table, so rewording the island's name
    // does not break the test.
    EXPECT_EQ(language.string("Island0"), english.string("Island0"));
    // Needed beside the line above: if both lookups fell back to the key they would be equal too,
    // and the missing text would go unseen.
    EXPECT_NE(language.string("Island0"), "Island0");
    EXPECT_TRUE(capture.contains("lang/ru.plist: 1 empty texts"));
}

TEST(BrokenData, APictureThatCannotBeDecodedIsLoggedOnceAndGivesNoTexture) {
    InstallRoot root;
    eng::HeadlessBackend backend{eng::Size(kDesignWidth, kDesignHeight)};
    eng::Engine::shared().install(backend);
    struct Case {
        const char* name;
        std::string content;
        const char* why;
    };
    // Each row uses another picture, because the texture cache is shared and a failure remembered
    // for one name would hide the log line of a later row.
    const Case cases[] = {
        {"images/mainScene/bg.jpg", "", "is empty"},
        {"images/mainScene/name.png", pngClaiming(30000, 30000), "claims 30000x30000 pixels"},
        {"plist/islands/island1.png", std::string("\x89PNG\r\n\x1a\n", 8), "header is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.write(c.name, c.content);
        eng::LogCapture capture;
        // Asking three times and then counting one line shows that a failed picture is remembered.
        // Without that, a picture requested again and again would fill the log.
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_EQ(eng::TextureCache::shared().addImage(c.name), nullptr);
        }
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(std::string("cannot decode image [") + c.name + "]: "));
        EXPECT_TRUE(capture.contains(c.why));
    }
    // Same order as in the readers' test: release what is pending, then shut the engine down while
    // `backend` still exists.
    eng::AutoreleasePool::shared().drain();
    eng::Engine::shared().shutdown();
}
