// Conversions, list splitting, geometry helpers, the assertion message and the
// fixed constants every module and data file relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BoardTestSupport.h"
#include "consts.h"
#include "engine/scene/Node.h"
#include "game/unitconsts.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/support.h"

// Runs free helper functions on small inputs with known answers and checks the exact result, edge
// cases included. The table-driven tests print the input that failed, the random ones draw often
// enough to meet every variant, and the assertion tests catch FatalError to read its text. The
// line number expected in that text is derived from the position of guardedFunction in the source,
// so the lines around it must stay together.
TEST(Conversions, NumbersToText) {
    EXPECT_EQ(intToStr(-5), "-5");
    EXPECT_EQ(intToStr(0), "0");
    EXPECT_EQ(intToStr(120), "120");
    EXPECT_EQ(floatToStr(1.005f), "1.00");  // two decimals, whatever the rounding of the value
    EXPECT_EQ(floatToStr(-2.5f), "-2.50");
}

TEST(Conversions, TextToNumbersFollowTheCLibrary) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
    };
    // Reading stops at the first character that does not fit, and text without a leading number
    // gives 0. The exponent is understood only by the float conversion, so "1e2" is 1 as an int
    // and 100 as a float.
    const Case cases[] = {
        {"", 0, 0.f},    {"42", 42, 42.f},   {"  -7", -7, -7.f}, {"12abc", 12, 12.f},
        {"abc", 0, 0.f}, {"2.75", 2, 2.75f}, {"+3", 3, 3.f},     {"1e2", 1, 100.f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strToInt(c.text), c.asInt) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(strToFloat(c.text), c.asFloat) << '"' << c.text << '"';
    }
}

TEST(Conversions, PointText) {
    struct Case {
        const char* text;
        eng::Point point;
    };
    // Without a separator the whole text is dropped, so "10" gives (0, 0) and not (10, 0). An
    // empty part before the separator counts as 0, and whatever follows a second separator is
    // ignored.
    const Case cases[] = {
        {"10x20", {10, 20}}, {"10", {0, 0}},      {"x5", {0, 5}},
        {"", {0, 0}},        {"12x-7", {12, -7}}, {"1.5x2x3", {1.5f, 2}},
    };
    for (const Case& c : cases) {
        eng::Point p = strToPoint(c.text);
        EXPECT_FLOAT_EQ(p.x, c.point.x) << c.text;
        EXPECT_FLOAT_EQ(p.y, c.point.y) << c.text;
    }
}

TEST(Conversions, SplitKeepsInnerEmptyPiecesButNoEmptyTail) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // A delimiter at the end adds no piece, so "a," gives one and "," gives only the empty piece
    // before the comma. Empty text still yields one empty piece, so a caller cannot take a
    // non-empty list as proof of content.
    const std::vector<Case> cases = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {"", {""}},
        {"abc", {"abc"}},
        {",a", {"", "a"}},
        {"10,20,", {"10", "20"}},
        {",", {""}},
        {"laser,tesla", {"laser", "tesla"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list;
        split(list, c.text);
        EXPECT_EQ(list, c.pieces) << '"' << c.text << '"';
    }
    std::vector<std::string> list = {"kept"};
    split(list, "x,y");
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "x", "y"})) << "split appends";
}

TEST(Geometry, PointsByRadiusStartAtTheGivenAngleCounterClockwise) {
    std::vector<eng::Point> points = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    // Six old points go in and exactly four come out, so the vector is resized and its contents
    // are replaced. The step is 360 / 4 = 90 degrees, which puts the points at 90, 180, 270 and
    // 360 degrees.
    computePointsByRadius(points, 92, 4, 90);
    ASSERT_EQ(points.size(), 4u);
    const eng::Point expected[] = {{0, 92}, {-92, 0}, {0, -92}, {92, 0}};
    for (int i = 0; i < 4; ++i) {
        // Sines and cosines of right angles are not exact zeros in floating point, hence a
        // tolerance instead of equality.
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-3) << i;
    }
}

TEST(Geometry, PointInNodeTestsTheNodeThenItsChildren) {
    eng::Node* root = eng::Node::create();
    eng::Node* node = eng::Node::create();
    node->setContentSize(eng::Size(100, 50));
    node->setPosition(eng::Point(200, 100));
    root->addChild(node);
    eng::Node* child = eng::Node::create();
    child->setContentSize(eng::Size(10, 10));
    child->setPosition(eng::Point(500, 500));
    node->addChild(child);

    // The node spans x from 200 to 300 and y from 100 to 150, so 250 is inside, 200 lies on the
    // border and 350 is beyond it.
    EXPECT_TRUE(checkPointInNode(node, eng::Point(250, 120)));
    EXPECT_FALSE(checkPointInNode(node, eng::Point(200, 120))) << "the edge is outside";
    EXPECT_FALSE(checkPointInNode(node, eng::Point(350, 120)));
    // The child sits at (500, 500) inside the node, so at (700, 600) in the world.
    EXPECT_TRUE(checkPointInNode(node, eng::Point(705, 605)));
    // This point would hit if the child's position were taken as world coordinates without adding
    // that of its parent.
    EXPECT_FALSE(checkPointInNode(node, eng::Point(505, 505)));
    EXPECT_FALSE(checkPointInNode(node, eng::Point(715, 605)));
    eng::AutoreleasePool::shared().drain();
}

TEST(Random, VariantNamesKeepTheTailAndStayBelowTheVariantCount) {
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        // The 4 is the length of the tail ".ogg", before which the number is inserted, and the 3
        // is the number of variants, giving 0 to 2.
        seen.insert(m_image_directory("audio/sounds_ogg/game_win.ogg", 4, 3));
    }
    EXPECT_EQ(seen,
              (std::set<std::string>{"audio/sounds_ogg/game_win.0.ogg", "audio/sounds_ogg/game_win.1.ogg",
                                     "audio/sounds_ogg/game_win.2.ogg"}));
    for (int i = 0; i < 1000; ++i) {
        float u = mlRandomFloat();
        ASSERT_GE(u, 0.f);
        ASSERT_LT(u, 1.f);
    }
}

// The sum must give the line of the ML_ASSERT call: one line down is the function head, two lines
// down the macro. Inserting or removing a line between them breaks the message test.
static const int kGuardLine = __LINE__ + 2;
static void guardedFunction(int value) {
    ML_ASSERT(value > 3);
}

TEST(Assertion, MessageNamesModuleLineSignatureAndCondition) {
    try {
        guardedFunction(1);
        FAIL() << "the assertion did not stop";
    } catch (const FatalError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("tests/board/test_support"), std::string::npos) << message;
        // Searches the whole message, so the extension may not appear in any part of it.
        EXPECT_EQ(message.find(".cpp"), std::string::npos) << "no extension: " << message;
        EXPECT_NE(message.find(":" + std::to_string(kGuardLine) + ":"), std::string::npos) << message;
        // The full signature is expected, with return type and parameter type, not just the
        // function name.
        EXPECT_NE(message.find("void guardedFunction(int)"), std::string::npos) << message;
        EXPECT_NE(message.find("value > 3"), std::string::npos) << message;
    }
    EXPECT_NO_THROW(guardedFunction(4));
}

TEST(Assertion, ModulePathStartsAtTheClassesFolder) {
    // One buffer serves all three calls, so each result is compared before the next call can
    // overwrite it.
    char buffer[128];
    EXPECT_STREQ(mlModulePath("/work/main/Classes/game/gameboard.cpp", buffer, sizeof(buffer)),
                 "Classes/game/gameboard");
    // With two such folders in the path the last one counts; starting at the first would give
    // "Classes/x/Classes/support/support".
    EXPECT_STREQ(mlModulePath("/a/Classes/x/Classes/support/support.cpp", buffer, sizeof(buffer)),
                 "Classes/support/support");
    // The extension is removed whatever its length, for a header as well as for a source file.
    EXPECT_STREQ(mlModulePath("/src/Classes/support/mlSinglton.h", buffer, sizeof(buffer)),
                 "Classes/support/mlSinglton");
}

// The expected texts are written out in full so that an edited constant fails here, before it
// stops matching the file names and keys that use the same text.
TEST(Constants, ValuesDataFilesAndStoresDependOn) {
    EXPECT_EQ(kSoundGameTowerBuy, "audio/sounds_ogg/game_tower_buy.ogg");
    EXPECT_EQ(kSoundGameFinishSuccess, "audio/sounds_ogg/game_win.ogg");
    EXPECT_EQ(kFontArial, kFontInfoTable);
    EXPECT_EQ(kGarageUpgradeDescriptions[4], "MaxLevel");
    EXPECT_EQ(kGarageUpgradeDescriptions[1], " +20% #Of radius# \n +20% #Of firerate# \n +15% #Of damage#");
    EXPECT_EQ(kPathOutcryCloud, "plist/creep.plist::cloud.png");
    EXPECT_EQ(kPathStar2, "plist/interface.plist::star_2.png");
    EXPECT_EQ(kPathGarage_IconBG_bought_sel, "plist/garage.plist::iconbg_bought2.png");
    EXPECT_EQ(kPathGarage_IconPostfix_selected, "4.png");
    EXPECT_EQ(kPathMapPreviewFrameDisabled, "images/mapScene/preview/disabled.png");
    EXPECT_EQ(kPathMap2_grid, "images/mapScene2/grid.png");
    EXPECT_EQ(kButtonIdButtonMainPlayNormal, "button_main_play_normal.png");
    EXPECT_EQ(kLevelFilePrefix, "ini/maps/map");
    // The tower name is appended to this prefix, giving keys such as tower_upgradelevel_laser.
    // With another prefix, upgrade levels already saved would no longer be found and would read as
    // 0.
    EXPECT_EQ(kUserTowerUpgradeLevel, "tower_upgradelevel_");
    EXPECT_EQ(kIdRotorplane1, "rotorplane1");
}
