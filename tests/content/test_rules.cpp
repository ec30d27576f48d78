// The checks find the faults they are meant to find: each case breaks one thing in a
// small, otherwise clean fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content_rules.h"

namespace content {
namespace {

// One matching line is enough, so a case still passes when its edit brings further problems with
// it. The text may be any part of a line.
bool mentions(const Problems& p, const std::string& text) {
    return std::any_of(p.begin(), p.end(), [&](auto& line) { return line.find(text) != std::string::npos; });
}

std::string joined(const Problems& p) {
    std::string out;
    for (auto& line : p)
        out += "\n  " + line;
    return out;
}

// Replaces the one occurrence of `from`; a fixture edit that misses is a broken test.
std::string edit(std::string text, const std::string& from, const std::string& to) {
    // find() stops at the first match, and later matches stay as they are. Several cases count on
    // this: in a text that repeats the same element per level or per tower, the edit lands in the
    // first one. A miss fails the test and returns the text unchanged.
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture has no '" << from << "'";
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// One edit and the fault it causes: `from` becomes `to` in the fixture, and some reported problem
// must contain `expect`. The name only labels the failure message.
struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* expect;
};

// A trailing comma adds no entry, but an empty item in the middle is kept, and an empty text is a
// list of one empty item. Blanks are kept too, which is how ' laser' fails as a tower kind further
// down.
TEST(Texts, ListsAndPointsReadLikeTheGame) {
    EXPECT_EQ(splitList("10,20,"), (std::vector<std::string>{"10", "20"}));
    EXPECT_EQ(splitList("10,,20"), (std::vector<std::string>{"10", "", "20"}));
    EXPECT_EQ(splitList(""), (std::vector<std::string>{""}));
    EXPECT_EQ(splitList("a, b"), (std::vector<std::string>{"a", " b"}));
    auto p = parsePoint("12x-7");
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->x, 12);
    EXPECT_FLOAT_EQ(p->y, -7);
    EXPECT_FALSE(parsePoint("12"));
    EXPECT_FALSE(parsePoint("12x"));
    EXPECT_FALSE(isUnsignedNumber(" 50"));
    EXPECT_NEAR(distanceToPolyline({5, 5}, {{0, 0}, {10, 0}}), 5, 1e-4);
}

// ---------------------------------------------------------------- catalogues

const char* kCreeps = R"(<creeps>
  <creep name="infantry" directory="infantry/" health="40" bodyradius="10" velocitymove="40"
         unitlayer="normal" bodytype="meat" soundmove="infantry_move.ogg"><effects><positive/><negative/></effects></creep>
  <creep name="infantrysecond" directory="infantrysecond/" health="40" bodyradius="10" velocitymove="40"
         unitlayer="normal" bodytype="meat"><effects><positive/><negative/></effects></creep>
  <creep name="beret" directory="beret/" health="90" bodyradius="10" velocitymove="40"
         unitlayer="normal" bodytype="meat"><effects><positive armor="20"/><negative/></effects></creep>
  <creep name="rotorplane1" directory="rotorplane1/" health="100" bodyradius="20" velocitymove="60"
         unitlayer="fly" bodytype="equipment"><effects><positive armor="2" fireResist="1"/><negative/></effects></creep>
</creeps>)";

// Appends the reader's problems to p and returns the catalogue, so the caller can run checkCreeps
// on it and add those problems to the same list. A parse failure fails the test, but the reader
// still runs.
Catalogue creepsFrom(const std::string& xml, Problems& p) {
    Catalogue cat;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    readCreeps(doc, cat, p);
    return cat;
}

TEST(CreepRules, CleanFixtureHasNoProblems) {
    Problems p;
    auto cat = creepsFrom(kCreeps, p);
    auto more = checkCreeps(cat);
    p.insert(p.end(), more.begin(), more.end());
    EXPECT_TRUE(p.empty()) << joined(p);
    EXPECT_FLOAT_EQ(cat.creeps.at("rotorplane1").iceResist, 1.0f);  // absent resistances read as 1
}

TEST(CreepRules, FaultsAreFound) {
    // Repeated attribute values need a longer `from`: velocitymove="40" stands in three creeps, so
    // that case starts at health="90", which only beret has. Renaming infantrysecond to marine
    // leaves infantry without its second, and the missing id is what the problem names.
    const Case cases[] = {
        {"air kind on the ground", "unitlayer=\"fly\"", "unitlayer=\"normal\"", "unitlayer"},
        {"zero resistance", "fireResist=\"1\"", "fireResist=\"0\"", "resistances"},
        {"directory without slash", "directory=\"beret/\"", "directory=\"beret\"", "must end with '/'"},
        {"wrong document element", "<creeps>", "<creep2>", "document element"},
        {"sound without extension", "infantry_move.ogg", "infantry_move", ".ogg"},
        {"never moves", "health=\"90\" bodyradius=\"10\" velocitymove=\"40\"",
         "health=\"90\" bodyradius=\"10\" velocitymove=\"0\"", "velocitymove"},
        {"squad without companions", "name=\"infantrysecond\"", "name=\"marine\"", "needs infantrysecond"},
        {"unknown id", "name=\"beret\"", "name=\"sniper\"", "not a creep id"},
    };
    for (auto& c : cases) {
        std::string xml = edit(kCreeps, c.from, c.to);
        // The end tag has to follow the start tag, or the XML would not parse and the case would
        // test the parser instead. The std::string makes == compare the text and not the pointers.
        if (std::string(c.from) == "<creeps>")
            xml = edit(xml, "</creeps>", "</creep2>");
        Problems p;
        auto cat = creepsFrom(xml, p);
        auto more = checkCreeps(cat);
        p.insert(p.end(), more.begin(), more.end());
        EXPECT_TRUE(mentions(p, c.expect)) << c.name << joined(p);
    }
}

// A resource tree in a temporary folder with a tower catalogue of all six kinds.
class TowerFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The name of the running test is part of the folder name, so tests of this fixture that
        // run side by side do not write into each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("isleguard_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "ini/towers");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Builds the element of level n with values that depend on the kind: ackack gets delayshots
    // and two gun positions numbered from 0, laser and nitrogen a delayoneshoot, laser a timeshoot
    // on top. The ackack values are the ones the fault cases below take away or change.
    static std::string level(const std::string& kind, int n) {
        std::string s =
            "<level" + std::to_string(n) + "><radiusdamage value=\"150\"/><anglevelocity value=\"8\"/>";
        if (kind == "ackack") {
            s += "<delayshots value=\"0.2\"/><bulletpos0 value=\"20x-5\"/><bulletpos1 value=\"20x5\"/>";
        }
        if (kind == "laser" || kind == "nitrogen")
            s += "<delayoneshoot value=\"1\"/>";
        if (kind == "laser")
            s += "<timeshoot value=\"1\"/>";
        if (kind == "firegun" || kind == "tesla") {
            s += "<effects><positive damage=\"0.5\" fireRate=\"2\" fireTime=\"3\"/></effects>";
        } else {
            s += "<effects><positive damage=\"10\"/></effects>";
        }
        return s + "</level" + std::to_string(n) + ">";
    }
    // maxlevel has to match the number of level elements and the number of prices in
    // catalogueXml(), three in each, or the clean fixture would report problems.
    static std::string definition(const std::string& kind) {
        std::string s = "<tower name=\"" + kind + "\" maxlevel=\"3\">";
        for (int n = 1; n <= 3; ++n)
            s += level(kind, n);
        return s + "</tower>";
    }
    // Writes one entry per kind in the order of towerKinds(), alike but for the names and paths.
    // The ini paths are relative to the root folder passed to readTowers, and run() writes a file
    // at each of them.
    static std::string catalogueXml() {
        std::string s = "<towers>";
        for (auto& k : towerKinds()) {
            s += "<tower name=\"" + k + "\" images=\"" + k + "/\" ini=\"ini/towers/" + k +
                 ".xml\"><cost value=\"60,40,80\"/><sell value=\"0.5\"/><infotower><damage value=\"3\"/>"
                 "<firerate value=\"5\"/><radius value=\"4\"/></infotower></tower>";
        }
        return s + "</towers>";
    }
    // The definition files must be on disk before readTowers follows the ini paths to them. Each
    // call writes them all again, so a fault put in by one case is gone in the next. Only the
    // ackack text can be replaced.
    Problems run(const std::string& catalogue, const std::string& ackack) {
        for (auto& k : towerKinds()) {
            std::ofstream(dir / ("ini/towers/" + k + ".xml")) << (k == "ackack" ? ackack : definition(k));
        }
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(catalogue.c_str()));
        Catalogue cat;
        Problems p;
        readTowers(doc, dir.string(), cat, p);
        auto more = checkTowers(cat);
        p.insert(p.end(), more.begin(), more.end());
        return p;
    }
};

TEST_F(TowerFixture, CleanFixtureHasNoProblems) {
    auto p = run(catalogueXml(), definition("ackack"));
    EXPECT_TRUE(p.empty()) << joined(p);
}

TEST_F(TowerFixture, DefinitionFaultsAreFound) {
    // Each value edit changes level 1 alone, as the same text comes again in levels 2 and 3.
    // Turning bulletpos1 into bulletpos2 leaves the guns 0 and 2, hence a gap. With maxlevel 4 a
    // level4 is expected that definition() does not write. The last case turns off both target
    // kinds, one with 'false' and one with 'no'.
    const Case cases[] = {
        {"turret that never turns", "<anglevelocity value=\"8\"/>", "<anglevelocity value=\"0\"/>",
         "anglevelocity"},
        {"shell without flight time", "<delayshots value=\"0.2\"/>", "", "delayshots"},
        {"gun numbers with a gap", "<bulletpos1 value=\"20x5\"/>", "<bulletpos2 value=\"20x5\"/>", "gap"},
        {"bad gun offset", "value=\"20x-5\"", "value=\"20,-5\"", "is not XxY"},
        {"fire without a time", "<effects><positive damage=\"10\"/>",
         "<effects><positive damage=\"10\" fireRate=\"2\"/>", "must both be set"},
        {"slow without a time", "<effects><positive damage=\"10\"/>",
         "<effects><positive damage=\"10\" velocityRate=\"0.5\"/>", "velocityTime"},
        {"name differs", "<tower name=\"ackack\"", "<tower name=\"AckAck\"", "differs"},
        {"level missing", "maxlevel=\"3\"", "maxlevel=\"4\"", "level4: missing"},
        {"no radius", "<radiusdamage value=\"150\"/>", "<radiusdamage value=\"0\"/>", "radiusdamage"},
        {"hits nothing", "<radiusdamage value=\"150\"/>",
         "<radiusdamage value=\"150\"/><iscanshootbynormaltarget value=\"false\"/>"
         "<iscanshootbyflytarget value=\"no\"/>",
         "neither ground nor air"},
    };
    for (auto& c : cases) {
        auto p = run(catalogueXml(), edit(definition("ackack"), c.from, c.to));
        EXPECT_TRUE(mentions(p, c.expect)) << c.name << joined(p);
    }
}

TEST_F(TowerFixture, CatalogueFaultsAreFound) {
    // The anti-aircraft gun comes first in the fixture, so each edit hits its entry.
    const Case cases[] = {
        {"fewer prices than levels", "<cost value=\"60,40,80\"/>", "<cost value=\"60,40\"/>",
         "2 prices for 3 levels"},
        {"spaced price list", "<cost value=\"60,40,80\"/>", "<cost value=\"60, 40,80\"/>",
         "' 40' is not a positive number"},
        {"refund above the price", "<sell value=\"0.5\"/>", "<sell value=\"1.5\"/>", "sell rate"},
        {"rating above ten", "<damage value=\"3\"/>", "<damage value=\"12\"/>", "ratings"},
        {"prefix without slash", "images=\"ackack/\"", "images=\"ackack\"", "must end with '/'"},
        {"missing definition", "ini=\"ini/towers/ackack.xml\"", "ini=\"ini/towers/none.xml\"",
         "missing or unreadable"},
        {"kind missing", "name=\"tesla\"", "name=\"tesla2\"", "tower kind tesla missing"},
    };
    // The definitions stay clean here. '60,40' gives two prices against the three levels of the
    // ackack definition, '60, 40,80' keeps the blank and so ' 40' fails as a number, and run()
    // never writes none.xml. Renaming tesla leaves a required kind without an entry.
    for (auto& c : cases) {
        auto p = run(edit(catalogueXml(), c.from, c.to), definition("ackack"));
        EXPECT_TRUE(mentions(p, c.expect)) << c.name << joined(p);
    }
}

// ---------------------------------------------------------------- levels

const char* kLevel = R"(<map startscore="200" healths="10" star1="3" star2="6" star3="9">
  <routes>
    <route name="0" type="normal">
      <main><point x="-20" y="400"/><point x="900" y="400"/></main>
      <left><point x="-20" y="420"/><point x="900" y="420"/></left>
      <right><point x="-20" y="380"/><point x="900" y="380"/></right>
    </route>
    <route name="1" type="fly">
      <main><point x="100" y="790"/><point x="900" y="600"/></main>
      <left><point x="100" y="810"/><point x="900" y="620"/></left>
      <right><point x="100" y="770"/><point x="900" y="580"/></right>
    </route>
  </routes>
  <towerplaces>
    <place x="100" y="320"/><place x="250" y="320"/><place x="400" y="320"/><place x="550" y="320"/>
    <place x="100" y="480"/><place x="250" y="480"/><place x="400" y="480"/><place x="550" y="480"/>
  </towerplaces>
  <waves defaultdelayonewave="5">
    <wave routetype="normal" defaultname="infantry" defaulthealthrate="1" defaultscore="5" defaultdelay="1" count="4"/>
    <wave routetype="fly" defaultname="rotorplane1" defaulthealthrate="1" defaultscore="5" defaultdelay="1" defaultroutesubtype="random"><creep/><creep delay="2"/></wave>
  </waves>
  <decorations><tree1 x="800" y="100" z="10"/><stone3 x="700" y="200" z="1"/></decorations>
</map>)";

// Two towers with different targets: the ackack hits ground and air, the laser ground only.
// Leaving out the ackack therefore leaves nothing against the air wave, which the case 'no tower
// for the air' uses. Reading problems are dropped, as the creep tests already cover them.
Catalogue fixtureCatalogue() {
    Problems ignored;
    auto cat = creepsFrom(kCreeps, ignored);
    Tower ackack;
    ackack.name = "ackack";
    ackack.maxLevel = 3;
    ackack.costs = {60, 50, 80};
    for (float d : {8.f, 10.f, 12.f})
        ackack.levels.push_back(TowerLevel{{}, 140, d, true, true});
    Tower laser;
    laser.name = "laser";
    laser.maxLevel = 4;
    laser.costs = {120, 90, 130, 180};
    for (int i = 0; i < 4; ++i)
        laser.levels.push_back(TowerLevel{{}, 160, 60, true, false});
    cat.towers["ackack"] = ackack;
    cat.towers["laser"] = laser;
    return cat;
}

// Parses, reads and checks one level and returns the problems of all steps in a single list. Only
// index 0 brings checkTutorial in, so the default of 5 needs no script. A changed catalogue can be
// passed to test prices and damage.
Problems levelProblems(const std::string& xml, int index = 5, const Catalogue& cat = fixtureCatalogue()) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
    Problems p;
    Level level = readLevel(doc.first_child(), index, p);
    auto more = checkLevel(level, cat);
    p.insert(p.end(), more.begin(), more.end());
    if (index == 0) {
        auto tut = checkTutorial(level, cat);
        p.insert(p.end(), tut.begin(), tut.end());
    }
    return p;
}

// What keeps the fixture clean: on the ground route the side lanes run 20 off the main lane, eight
// slots stand 80 off it with 150 between neighbours, and the stars 3, 6 and 9 fit into 10 healths.
// Cases below move one of these.
TEST(LevelRules, CleanFixtureHasNoProblems) {
    auto p = levelProblems(kLevel);
    EXPECT_TRUE(p.empty()) << joined(p);
}

TEST(LevelRules, WaveEntriesTakeTheWaveDefaults) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kLevel));
    Problems p;
    Level level = readLevel(doc.first_child(), 5, p);
    ASSERT_EQ(level.waves.size(), 2u);
    EXPECT_EQ(level.waves[0].entries.size(), 4u);
    ASSERT_EQ(level.waves[1].entries.size(), 2u);
    EXPECT_EQ(level.waves[1].entries[0].name, "rotorplane1");
    // The first creep element is empty and takes the wave's delay of 1; the second gives its own
    // delay of 2 but still takes the score of 5.
    EXPECT_FLOAT_EQ(level.waves[1].entries[0].delay, 1);
    EXPECT_FLOAT_EQ(level.waves[1].entries[1].delay, 2);
    EXPECT_EQ(level.waves[1].entries[1].score, 5u);
    // A tree keeps its number in the frame name, while stone3 loses it.
    EXPECT_EQ(level.decorations[0].frame, "tree1.png");
    EXPECT_EQ(level.decorations[1].frame, "stone.png");
}

// Several `from` texts lean on the order of the fixture. type="fly" also ends routetype="fly", but
// the routes stand before the waves, so the route is what changes. The zero health rate case
// spells out four attributes up to defaultroutesubtype, which only the second wave has.
TEST(LevelRules, FaultsAreFound) {
    // Worked numbers of some cases: star3 11 is above the 10 healths; the moved left lane ends at
    // y 470, 70 from the main lane at 400; a slot at x 170 is 70 from its neighbour at 100; taking
    // one of eight slots leaves seven. Six creeps, 4 counted and 2 listed, are too few against 20
    // healths, and a startscore of 50 is under 60, the lowest first price.
    const Case cases[] = {
        {"stars above health", "star3=\"9\"", "star3=\"11\"", "must ascend"},
        {"stars out of order", "star1=\"3\"", "star1=\"7\"", "must ascend"},
        {"third star too easy", "star2=\"6\" star3=\"9\"", "star2=\"5\" star3=\"5\"", "most of the health"},
        {"lane of one point", "<left><point x=\"-20\" y=\"420\"/>", "<left>", "at least 2 points"},
        {"route into the strip", "<point x=\"900\" y=\"400\"/>", "<point x=\"1100\" y=\"400\"/>",
         "outside the field"},
        {"route leaves the field midway", "<main><point x=\"-20\" y=\"400\"/>",
         "<main><point x=\"-20\" y=\"400\"/><point x=\"400\" y=\"-200\"/>", "outside the field"},
        {"lane far from main", "<point x=\"900\" y=\"420\"/>", "<point x=\"900\" y=\"470\"/>",
         "from the main lane"},
        {"lanes on top of each other", "<right><point x=\"-20\" y=\"380\"/>",
         "<right><point x=\"-20\" y=\"420\"/>", "on top of each other"},
        {"air route in capitals", "type=\"fly\"", "type=\"FLY\"", "has no air route"},
        {"duplicate route", "name=\"1\"", "name=\"0\"", "duplicate route"},
        {"slot on the road", "<place x=\"550\" y=\"480\"/>",
         "<place x=\"550\" y=\"480\"/><place x=\"700\" y=\"400\"/>", "on the road"},
        {"slot far from roads", "<place x=\"550\" y=\"480\"/>",
         "<place x=\"550\" y=\"480\"/><place x=\"750\" y=\"700\"/>", "out of reach"},
        {"slots overlap", "<place x=\"250\" y=\"320\"/>", "<place x=\"170\" y=\"320\"/>", "overlaps"},
        {"slot under a tree", "<tree1 x=\"800\" y=\"100\"", "<tree1 x=\"120\" y=\"300\"", "hidden by tree"},
        {"slot under the counters", "<place x=\"550\" y=\"480\"/>",
         "<place x=\"550\" y=\"480\"/><place x=\"300\" y=\"660\"/>", "under the interface"},
        {"too few slots", "<place x=\"550\" y=\"480\"/>", "", "8 to 16"},
        {"wave type against its creeps", "routetype=\"fly\"", "routetype=\"normal\"", "creeps make it fly"},
        {"unknown route type word", "routetype=\"fly\"", "routetype=\"air\"", "not normal, fly or mix"},
        {"counted wave without delay", "defaultdelay=\"1\" count=\"4\"", "defaultdelay=\"0\" count=\"4\"",
         "counted wave"},
        {"empty wave", "<creep/><creep delay=\"2\"/>", "", "no creeps"},
        {"unknown creep", "defaultname=\"infantry\"", "defaultname=\"soldier\"", "not in creeps.xml"},
        {"no tower for the air", "star3=\"9\"", "star3=\"9\" exclude=\"ackack\"", "can hit its air"},
        {"spaced exclude", "star3=\"9\"", "star3=\"9\" exclude=\"ackack, laser\"",
         "' laser' is not a tower kind"},
        {"too few creeps to lose", "healths=\"10\" star1=\"3\" star2=\"6\" star3=\"9\"",
         "healths=\"20\" star1=\"3\" star2=\"6\" star3=\"19\"", "won without towers"},
        {"no money for a tower", "startscore=\"200\"", "startscore=\"50\"", "buys no tower"},
        {"route index beyond the layer", "<creep delay=\"2\"/>", "<creep delay=\"2\" routeindex=\"3\"/>",
         "route index 3"},
        {"unknown lane word", "<creep delay=\"2\"/>", "<creep delay=\"2\" routesubtype=\"middle\"/>",
         "lane word"},
        {"zero health rate",
         "defaulthealthrate=\"1\" defaultscore=\"5\" defaultdelay=\"1\" defaultroutesubtype",
         "defaulthealthrate=\"0\" defaultscore=\"5\" defaultdelay=\"1\" defaultroutesubtype", "health rate"},
        {"missing slots element", "<towerplaces>", "<places>", "no <towerplaces>"},
        {"decoration name", "<stone3 x=\"700\"", "<stone3b x=\"700\"", "letters then digits"},
    };
    for (auto& c : cases) {
        std::string xml = edit(kLevel, c.from, c.to);
        // Here the case is picked by its `to` text; the end tag needs the same rename for the XML
        // to parse.
        if (std::string(c.to) == "<places>")
            xml = edit(xml, "</towerplaces>", "</places>");
        auto p = levelProblems(xml);
        EXPECT_TRUE(mentions(p, c.expect)) << c.name << joined(p);
    }
}

const char* kTutorial = R"(<tutorial>
    <event event="startgame" text="tut_startgame" arrow="250x320"/>
    <event event="selectplace" text="tut_selectplace" arrow="1124x561"/>
    <event event="selectackack" text="tut_selectackack" arrow="250x320"/>
    <event event="startwave" text="tut_startwave" arrow="20x400" closed="true"/>
    <event event="collectgold150" text="tut_collectgold150" arrow="1124x394"/>
    <event event="buylaser" text="tut_buylaser" arrow="250x480" closed="true"/>
    <event event="upglaser" text="tut_upglaser" arrow="250x480" closed="true"/>
    <event event="waverotorplanes" text="tut_waverotorplanes" arrow="500x700" closed="true"/>
    <event event="buyflaregun" text="tut_buyflaregun" arrow="1266x561" closed="true"/>
    <event event="upgflaregun" text="tut_upgflaregun" arrow="250x320" closed="true"/>
  </tutorial>)";

// The exclude list leaves ackack, flaregun and laser on offer. The slot at 100,320 is moved to
// 700,320 instead of removed, since seven slots would break the count rule. The script goes in
// just before the decorations, so one level serves the ordinary checks and the tutorial ones.
std::string tutorialLevel() {
    // The first level also keeps the tutorial corner clear.
    std::string xml = edit(kLevel, "star3=\"9\"", "star3=\"9\" exclude=\"nitrogen,firegun,tesla\"");
    xml = edit(xml, "<place x=\"100\" y=\"320\"/>", "<place x=\"700\" y=\"320\"/>");
    return edit(xml, "<decorations>", std::string(kTutorial) + "<decorations>");
}

TEST(TutorialRules, CleanFixtureHasNoProblems) {
    auto p = levelProblems(tutorialLevel(), 0);
    EXPECT_TRUE(p.empty()) << joined(p);
}

TEST(TutorialRules, FaultsAreFound) {
    // The startscore of 200 covers all three ackack prices, 60 + 50 + 80 = 190, and 150 does not.
    // Renaming the event to startwave2 keeps the element, but the name that is looked for is gone.
    // Without closed="true" the startwave hint counts as not closable.
    const Case cases[] = {
        {"waves never start", "<event event=\"startwave\"", "<event event=\"startwave2\"",
         "event startwave missing"},
        {"hint nobody can close", "tut_startwave\" arrow=\"20x400\" closed=\"true\"",
         "tut_startwave\" arrow=\"20x400\"", "startwave must be closable"},
        {"arrow without x", "arrow=\"1266x561\"", "arrow=\"1266,561\"", "not a point"},
        {"other towers left in", "exclude=\"nitrogen,firegun,tesla\"", "exclude=\"nitrogen,firegun\"",
         "exclude must be"},
        {"gun unaffordable", "startscore=\"200\"", "startscore=\"150\"", "does not pay"},
        {"no helicopter wave", "defaultname=\"rotorplane1\"", "defaultname=\"beret\"",
         "waverotorplanes never"},
        {"slot under the hint", "<place x=\"700\" y=\"320\"/>", "<place x=\"100\" y=\"120\"/>",
         "under the interface"},
    };
    for (auto& c : cases) {
        std::string xml = edit(tutorialLevel(), c.from, c.to);
        // A beret walks, so the wave has to become a ground wave too; else the level would also
        // break the rule on route types, and the case would hold two faults.
        if (std::string(c.to) == "defaultname=\"beret\"")
            xml = edit(xml, "routetype=\"fly\"", "routetype=\"normal\"");
        auto p = levelProblems(xml, 0);
        EXPECT_TRUE(mentions(p, c.expect)) << c.name << joined(p);
    }
    // The faults from here on lie in the catalogue or need it changed, so it is passed in.
    // Building it anew before each case drops the change of the case before.
    auto cat = fixtureCatalogue();
    Tower flaregun;
    flaregun.name = "flaregun";
    flaregun.costs = {10000};  // more than the first wave can ever pay
    cat.towers["flaregun"] = flaregun;
    EXPECT_TRUE(mentions(levelProblems(tutorialLevel(), 0, cat), "the script asks"));
    cat = fixtureCatalogue();
    cat.towers["laser"].costs[0] = 200;  // collectgold150 fires at 150: the laser must cost no more
    EXPECT_TRUE(mentions(levelProblems(tutorialLevel(), 0, cat), "price of at most 150"));
    cat = fixtureCatalogue();
    cat.towers["ackack"].levels[2].damage = 15;  // an armour-20 beret in the first wave
    // With this edit the first wave is all berets, while the ackack levels do 8, 10 and 15, each
    // below the armour of 20.
    std::string xml = edit(tutorialLevel(), "defaultname=\"infantry\"", "defaultname=\"beret\"");
    EXPECT_TRUE(mentions(levelProblems(xml, 0, cat), "too armoured")) << joined(levelProblems(xml, 0, cat));
}

// ---------------------------------------------------------------- other files

TEST(LocationRules, NineMarkersInsideTheIsland) {
    std::string good = "<locations>";
    // The nine points go from x 60 to 540 in steps of 60 and alternate between y 100 and 190.
    // Neighbours are thus about 108 apart and the nearest points in the same row 120, and all fit
    // in the 640 by 520 picture.
    for (int i = 0; i < 9; ++i)
        good += "<location point=\"" + std::to_string(60 + i * 60) + "x" +
                std::to_string(100 + (i % 2) * 90) + "\"/>";
    good += "</locations>";
    auto check = [](const std::string& xml, std::optional<Frame> pic = Frame{640, 520}) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        return checkLocations(doc, 1, pic);
    };
    EXPECT_TRUE(check(good).empty()) << joined(check(good));
    // This edit and the next three change the first marker: removing it leaves eight, x 700 is
    // past the width of 640, and 130,170 is about 22 from the second marker at 120,190.
    EXPECT_TRUE(mentions(check(edit(good, "<location point=\"60x100\"/>", "")), "exactly 9"));
    EXPECT_TRUE(mentions(check(edit(good, "point=\"60x100\"", "point=\"700x100\"")), "outside the island"));
    EXPECT_TRUE(mentions(check(edit(good, "point=\"60x100\"", "point=\"130x170\"")), "overlap"));
    EXPECT_TRUE(mentions(check(edit(good, "point=\"60x100\"", "point=\"60,100\"")), "not XxY"));
    EXPECT_TRUE(mentions(check("<map>" + good + "</map>"), "must be <locations>"));
}

TEST(LanguageRules, IndexNeedsBothTablesAndAKnownDefault) {
    auto index = [](const std::string& xml) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        Problems p;
        auto files = readLanguageIndex(doc, p);
        return std::pair{files, p};
    };
    auto [files, p] = index(
        "<lang><languages default=\"en\"><l en=\"lang/en.plist\" x=\"y\"/><l "
        "ru=\"lang/ru.plist\"/></languages></lang>");
    EXPECT_TRUE(p.empty()) << joined(p);
    EXPECT_EQ(files.paths.at("en"), "lang/en.plist");  // only the first attribute counts
    EXPECT_FALSE(files.paths.count("x"));
    // One text holds two faults, a missing ru table and a default that names no table, and each
    // must be reported: the first does not hide the second.
    EXPECT_TRUE(mentions(index("<lang><languages default=\"de\"><l en=\"a\"/></languages></lang>").second,
                         "no ru table"));
    EXPECT_TRUE(mentions(index("<lang><languages default=\"de\"><l en=\"a\"/></languages></lang>").second,
                         "'de' names no table"));
    EXPECT_TRUE(mentions(index("<languages default=\"en\"/>").second, "no <languages>"));
}

TEST(LanguageRules, EveryKeyInBothLanguagesWithDrawableText) {
    std::map<std::string, std::map<std::string, std::string>> tables = {
        {"en", {{"Back", "Back"}, {"Island0", "Green Cape"}, {"x.png", "button_x.png"}}},
        {"ru", {{"Back", "Назад"}, {"Island0", "Зелёный мыс"}, {"x.png", "button_x.png"}}}};
    std::set<std::string> keys = {"Back", "Island0"};
    EXPECT_TRUE(checkLanguageTables(tables, keys).empty()) << joined(checkLanguageTables(tables, keys));
    auto missing = tables;
    missing["ru"].erase("Island0");
    EXPECT_TRUE(mentions(checkLanguageTables(missing, keys), "ru: no text for key 'Island0'"));
    // Pause is not required, yet a key that one language has must be in the other as well.
    auto extra = tables;
    extra["en"]["Pause"] = "Pause";
    EXPECT_TRUE(mentions(checkLanguageTables(extra, keys), "ru: key 'Pause' of en is missing"));
    // An ellipsis in the English text and an @ in the Russian one are characters outside the
    // accepted set, and each language is reported on its own.
    auto glyphs = tables;
    glyphs["en"]["Back"] = "Back\u2026";
    glyphs["ru"]["Back"] = "Наз@д";
    auto p = checkLanguageTables(glyphs, keys);
    EXPECT_TRUE(mentions(p, "en: text of 'Back'"));
    EXPECT_TRUE(mentions(p, "ru: text of 'Back'"));
    EXPECT_TRUE(requiredTextKeys({}).count("tesla_desc"));
    // With no levels only the fixed keys remain; adding or dropping one changes this number.
    EXPECT_EQ(requiredTextKeys({}).size(), 52u);
}

TEST(FrameRules, DataNamesTheFramesOfEveryLevelAndKind) {
    auto cat = fixtureCatalogue();
    // fixtureCatalogue() leaves images empty, and the laser frame names start with this prefix.
    cat.towers["laser"].images = "laser/";
    Level level;
    level.decorations.push_back(Decoration{"tree12", "tree", "tree12.png", {}});
    auto frames = impliedFrames(cat, {level}, {"play.png"});
    auto& creep = frames["plist/creep.plist"];
    EXPECT_TRUE(creep.count("infantry/move6.png"));
    EXPECT_FALSE(creep.count("infantry/move4.png"));
    EXPECT_TRUE(creep.count("rotorplane1/airscrew_glow.png"));
    EXPECT_TRUE(creep.count("tree12.png"));
    auto& towers = frames["plist/towers.plist"];
    // The second number has a limit that depends on the first: 3_3 is there and 3_4 is not, while
    // 4_6 is.
    EXPECT_TRUE(towers.count("laser/indicator/3_3.png"));
    EXPECT_TRUE(towers.count("laser/indicator/4_6.png"));
    EXPECT_FALSE(towers.count("laser/indicator/3_4.png"));
    EXPECT_TRUE(frames["plist/interface.plist"].count("play.png"));
    EXPECT_TRUE(frames["plist/interface.plist"].count("laser_un.png"));
}

TEST(SheetReader, ReadsFrameNamesAndSizes) {
    auto path = std::filesystem::temp_directory_path() / "isleguard_content_sheet.plist";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
      <key>frames</key><dict>
        <key>v infantry.png</key><dict><key>frame</key><string>{{2,2},{30,20}}</string>
          <key>offset</key><string>{0,0}</string><key>rotated</key><false/>
          <key>sourceSize</key><string>{32,24}</string></dict>
        <key>tank/1.png</key><dict><key>frame</key><string>{{40,2},{10,12}}</string></dict>
      </dict>
      <key>metadata</key><dict><key>textureFileName</key><string>creep.png</string></dict>
    </dict></plist>)";
    auto frames = readSheetFrames(path.string());
    // Removed before the assertions, so that a failed one does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 2u);
    // The width of 32 is from sourceSize, not the 30 of the frame rectangle. tank/1.png has no
    // sourceSize, so its height of 12 is that of the rectangle.
    EXPECT_FLOAT_EQ(frames->at("v infantry.png").width, 32);
    EXPECT_FLOAT_EQ(frames->at("tank/1.png").height, 12);
}

}  // namespace
}  // namespace content
