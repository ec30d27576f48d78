// Reading the "waves" element: entry defaults and the repeated-entry form.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "BoardTestSupport.h"
#include "game/WaveGenerator.h"

namespace {

const std::list<WaveInfo>& loadWaves(const char* xml) {
    static pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    WaveGenerator& generator = mlSinglton<WaveGenerator>::shared();
    generator.clear();
    generator.load(doc.child("waves"));
    return generator.getWaves();
}

}  // namespace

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
    ASSERT_EQ(waves.size(), 2u);
    const WaveInfo& first = waves.front();
    EXPECT_EQ(first.type, RouteType::fly);
    EXPECT_EQ(first.creeps, (std::vector<std::string>{"flyer", "walker", "flyer", "flyer"}));
    EXPECT_EQ(first.healthRates, (std::vector<float>{1.5f, 2.f, 1.5f, 1.5f}));
    EXPECT_EQ(first.scores, (std::vector<unsigned>{12, 3, 12, 12})) << "scores are truncated";
    EXPECT_EQ(first.delays, (std::vector<float>{2.f, 0.5f, 2.f, 2.f}));
    EXPECT_EQ(first.routeSubTypes, (std::vector<RouteSubType>{RouteSubType::left, RouteSubType::right,
                                                              RouteSubType::left, RouteSubType::left}));
    EXPECT_EQ(first.routeIndices, (std::vector<unsigned>{4, 1, 4, static_cast<unsigned>(-1)}));

    const WaveInfo& second = waves.back();
    EXPECT_EQ(second.type, RouteType::mix);
    EXPECT_EQ(second.creeps, (std::vector<std::string>{"walker", "walker", "walker"}));
    EXPECT_EQ(second.routeSubTypes.front(), RouteSubType::random);
}

TEST(WaveFile, BadWordsAndUnusableRepeatDefaultsStop) {
    EXPECT_THROW(loadWaves("<waves><wave routetype='air'><creep/></wave></waves>"), FatalError);
    EXPECT_THROW(loadWaves("<waves><wave><creep routesubtype='middle'/></wave></waves>"), FatalError);
    EXPECT_THROW(
        loadWaves("<waves><wave count='2' defaulthealthrate='1' defaultscore='1' defaultdelay='1'/></waves>"),
        FatalError);
    EXPECT_THROW(
        loadWaves("<waves><wave count='2' defaultname='x' defaultscore='1' defaultdelay='1'/></waves>"),
        FatalError);
    mlSinglton<WaveGenerator>::shared().clear();
}
