// Reading the "waves" element: entry defaults and the repeated-entry form.
#include <gtest/gtest.h>

#include <chrono>
#include <pugixml.hpp>

#include "BoardTestSupport.h"
#include "game/WaveGenerator.h"

namespace {

// Clears the shared generator before loading, because load adds to the waves already there. The
// result refers to the generator's own list, so the next call changes what an earlier caller
// holds. The document is static and keeps its nodes until the next call parses over them.
const std::list<WaveInfo>& loadWaves(const char* xml) {
    static pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    WaveGenerator& generator = mlSinglton<WaveGenerator>::shared();
    generator.clear();
    generator.load(doc.child("waves"));
    return generator.getWaves();
}

}  // namespace

// A value is replaced by the wave's default when it is missing, empty or zero. The third creep
// spells out such values for every field and must come out just like the first, which gives none.
TEST(WaveFile, ZeroOrMissingValuesTakeTheWaveDefaults) {
    const auto& waves = loadWaves(
        "<waves defaultdelayonewave='3'>"
        "<wave routetype='fly' defaultname='flyer' defaulthealthrate='1.5' defaultscore='12.9' "
        "defaultdelay='2'"
        "      defaultroutesubtype='left' defaultrouteindex='4'>"
        "  <creep/>"
        "  <creep name='walker' healthrate='2' score='3' delay='0.5' routesubtype='right' routeindex='1'/>"
        "  <creep name='' healthrate='0' score='0' delay='0' routesubtype='random' routeindex='0'/>"
        "  <creep routeindex='-1'/>"
        "</wave>"
        "<other/>"
        "<wave routetype='mix' defaultname='walker' defaulthealthrate='1' defaultscore='5' defaultdelay='1'"
        "      count='3'><creep name='ignored'/></wave>"
        "</waves>");
    // The "other" element between the two waves is skipped.
    ASSERT_EQ(waves.size(), 2u);
    const WaveInfo& first = waves.front();
    EXPECT_EQ(first.type, RouteType::fly);
    EXPECT_EQ(first.creeps, (std::vector<std::string>{"flyer", "walker", "flyer", "flyer"}));
    EXPECT_EQ(first.healthRates, (std::vector<float>{1.5f, 2.f, 1.5f, 1.5f}));
    EXPECT_EQ(first.scores, (std::vector<unsigned>{12, 3, 12, 12})) << "scores are truncated";
    EXPECT_EQ(first.delays, (std::vector<float>{2.f, 0.5f, 2.f, 2.f}));
    // "random" counts as not given: the third creep asks for it and still gets the wave's "left".
    EXPECT_EQ(first.routeSubTypes, (std::vector<RouteSubType>{RouteSubType::left, RouteSubType::right,
                                                              RouteSubType::left, RouteSubType::left}));
    // A 0 turns into the default 4, but -1 is not zero, so it is kept and wraps to the largest
    // unsigned value.
    EXPECT_EQ(first.routeIndices, (std::vector<unsigned>{4, 1, 4, static_cast<unsigned>(-1)}));

    const WaveInfo& second = waves.back();
    EXPECT_EQ(second.type, RouteType::mix);
    // With a count, the wave is its defaults repeated three times, and the creep element inside it
    // adds nothing.
    EXPECT_EQ(second.creeps, (std::vector<std::string>{"walker", "walker", "walker"}));
    EXPECT_EQ(second.routeSubTypes.front(), RouteSubType::random);
}

// The first two cases use an unknown route type and subtype. The other two ask for repeats but
// lack a default name and a default health rate, which leaves nothing usable to repeat.
TEST(WaveFile, BadWordsAndUnusableRepeatDefaultsStop) {
    EXPECT_THROW(loadWaves("<waves><wave routetype='air'><creep/></wave></waves>"), FatalError);
    EXPECT_THROW(loadWaves("<waves><wave><creep routesubtype='middle'/></wave></waves>"), FatalError);
    EXPECT_THROW(
        loadWaves("<waves><wave count='2' defaulthealthrate='1' defaultscore='1' defaultdelay='1'/></waves>"),
        FatalError);
    EXPECT_THROW(
        loadWaves("<waves><wave count='2' defaultname='x' defaultscore='1' defaultdelay='1'/></waves>"),
        FatalError);
    // The generator is shared between tests, so whatever the interrupted loads left in it must not
    // reach the next one.
    mlSinglton<WaveGenerator>::shared().clear();
}

namespace {

class Scheduler : public BattleTest {
protected:
    // One long ground road, so no creep reaches the end while a test watches.
    void loadLevel(const std::string& waves) {
        writeLevel(7,
                   "<map healths='5'><routes>"
                   "<route name='0'><main><point x='0' y='100'/><point x='5000' y='100'/></main>"
                   "<left><point x='0' y='90'/><point x='5000' y='90'/></left>"
                   "<right><point x='0' y='110'/><point x='5000' y='110'/></right></route>"
                   "</routes><towerplaces/>" +
                       waves + "</map>");
        board()->loadLevel(7);
    }
    // Seconds since the start at which the board's creep count rose, one entry per creep.
    std::vector<float> releaseTimes(float seconds, float dt) {
        std::vector<float> times;
        // Starting from the present count keeps creeps that are already on the board out of the
        // result.
        size_t seen = board()->getCreeps().size();
        // Adding dt repeatedly gathers rounding error; the small slack keeps the last frame from
        // being lost to it.
        for (float t = dt; t <= seconds + 1e-4f; t += dt) {
            step(1, dt);
            // Two creeps released in one frame give two equal entries. A creep leaving in the same
            // frame would hide an arrival, which is why the road is so long.
            for (size_t n = board()->getCreeps().size(); seen < n; ++seen) {
                times.push_back(t);
            }
        }
        return times;
    }
    static WaveGenerator& waves() { return mlSinglton<WaveGenerator>::shared(); }
};

}  // namespace

TEST_F(Scheduler, EachEntryWaitsItsOwnDelayAfterThePreviousOne) {
    loadLevel(
        "<waves defaultdelayonewave='0.5'>"
        "<wave defaultname='walker' defaulthealthrate='1' defaultscore='1' defaultdelay='0.4'>"
        "<creep delay='0.2'/><creep delay='1'/><creep/><creep delay='0.1'/></wave></waves>");
    board()->startGame();
    // Frames last 0.02 s, so the tolerance below is 0.05 s, half of the shortest gap between two
    // creeps.
    const float dt = 1.f / 50;
    std::vector<float> times = releaseTimes(3.f, dt);
    // Wave starts at 0.5; then 0.2, 1.0, 0.4 (the default) and 0.1 after each previous one.
    const std::vector<float> expected = {0.7f, 1.7f, 2.1f, 2.2f};
    // Stops here on a wrong count, because the loop indexes both lists by the same number.
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(times[i], expected[i], 2.5f * dt) << "creep " << i;
    }
}

TEST_F(Scheduler, TheWaveCounterStartsFromNothingAndNeverPassesTheTotal) {
    const char* twoWaves =
        "<waves defaultdelayonewave='0.2'>"
        "<wave defaultname='walker' defaulthealthrate='1' defaultscore='1' defaultdelay='0.1' count='1'/>"
        "<wave defaultname='walker' defaulthealthrate='1' defaultscore='1' defaultdelay='0.1' count='1'/>"
        "</waves>";
    loadLevel(twoWaves);
    board()->startGame();
    // Starting the game announces nothing by itself; the counter moves on the first frame after
    // it.
    EXPECT_EQ(waves().getWaveIndex(), 0u);
    EXPECT_EQ(waves().getWavesCount(), 2u);
    step(1);
    EXPECT_EQ(waves().getWaveIndex(), 1u) << "the first wave is announced";

    // The walkers stay on the road, so the scheduler is held after each wave; free it.
    auto finishWave = [&] {
        // The limit of 200 frames ends the wait if no creep ever comes, and the assertion after it
        // reports that.
        for (int i = 0; i < 200 && board()->getCreeps().empty(); ++i) {
            step(1);
        }
        ASSERT_FALSE(board()->getCreeps().empty());
        // Walks a copy, because removeCreep changes the board's list during the loop.
        for (mlCreep* creep : std::vector<mlCreep*>(board()->getCreeps())) {
            creep->setHealthCurrent(0);
            board()->removeCreep(creep);
        }
        // A few frames with an empty road let the scheduler notice that it is free and announce
        // the next wave.
        step(3);
    };
    finishWave();
    EXPECT_EQ(waves().getWaveIndex(), 2u);

    // Waves added after the start are played, but the counter stays at the total.
    pugi::xml_document more;
    ASSERT_TRUE(more.load_string(twoWaves));
    // There is no clear before this load, so the two new waves queue behind the second one, which
    // is still to be finished.
    waves().load(more.child("waves"));
    finishWave();
    EXPECT_EQ(waves().getWaveIndex(), 2u);
    finishWave();
    EXPECT_EQ(waves().getWaveIndex(), 2u);
    EXPECT_EQ(waves().getWavesCount(), 2u);
}

TEST(WaveRelease, ALongWaveIsReleasedInLinearTime) {
    // 100000 lines: releasing them one by one from the front of the lists would
    // move about 10^11 bytes; walking them takes milliseconds.
    std::string xml =
        "<waves><wave defaultname='walker' defaulthealthrate='1' defaultscore='1' defaultdelay='0.01'>";
    // An entry is recognised by its place inside the wave, not by its tag, so the short "c" will
    // do; the size check below confirms it.
    for (int i = 0; i < 100000; ++i) {
        xml += "<c/>";
    }
    xml += "</wave></waves>";
    const auto& list = loadWaves(xml.c_str());
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list.front().creeps.size(), 100000u);
    WaveGenerator& generator = mlSinglton<WaveGenerator>::shared();
    generator.start();
    auto started = std::chrono::steady_clock::now();
    int frames = 0;
    // The delay equals the frame time, so about 100000 frames should be enough. Three times that
    // many bounds the loop if the releases stall.
    while (!generator.getWaves().empty() && frames < 300000) {
        generator.update(0.01f);  // no battle scene: each release only advances the wave
        ++frames;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(generator.getWaves().empty()) << "the whole wave was released";
    EXPECT_LT(seconds, 3.0);
    generator.clear();
}
