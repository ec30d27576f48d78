// The browser page's address as the game's options: the same automation as the
// desktop command line, with the input script written inline.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/isleguard/InputScript.h"
#include "app/web/UrlOptions.h"

namespace {

// Absent keys leave level at -1 and frames at 0. The script is split after decoding: "%3B" becomes
// ';' and then a line break, just like a plain ';'. Each input value also ends with a break of its
// own, so "5 key back;;" gives three. Repeated input keys are joined in order.
TEST(UrlOptions, LevelFramesAndInlineScript) {
    const struct {
        const char* query;
        int level;
        int frames;
        const char* script;
    } cases[] = {
        {"", -1, 0, ""},
        {"?", -1, 0, ""},
        {"?level=3&frames=90", 3, 90, ""},
        {"level=0", 0, 0, ""},  // without the '?'
        {"?level=0&frames=140&input=10%20tap%20512%20384%3B30+tap+780+310", 0, 140,
         "10 tap 512 384\n30 tap 780 310\n"},
        {"?input=5 key back;;&&lang=ru&level=26", 26, 0, "5 key back\n\n\n"},  // other keys are the page's
        {"?input=1+tap+1+1&input=2+tap+2+2", -1, 0, "1 tap 1 1\n2 tap 2 2\n"},
    };
    for (const auto& c : cases) {
        isleguard::AppOptions o;
        std::string script, error;
        ASSERT_TRUE(isleguard::parseUrlOptions(c.query, o, script, error)) << c.query << ": " << error;
        EXPECT_EQ(o.level, c.level) << c.query;
        EXPECT_EQ(o.frames, c.frames) << c.query;
        EXPECT_EQ(script, c.script) << c.query;
    }
}

// The address names frame 30 before frame 10. The text keeps that order, and parseInputScript()
// does the sorting.
TEST(UrlOptions, TheScriptReadsAsTheDesktopsDoes) {
    isleguard::AppOptions o;
    std::string script, error;
    ASSERT_TRUE(isleguard::parseUrlOptions("?input=30%20tap%20780%20310;10%20drag%201%202%203%204", o, script,
                                           error));
    std::istringstream in(script);
    std::vector<isleguard::InputAction> actions;
    ASSERT_TRUE(isleguard::parseInputScript(in, actions, error)) << error;
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].frame, 10);  // sorted by frame
    EXPECT_EQ(actions[0].kind, isleguard::InputAction::Kind::drag);
    EXPECT_FLOAT_EQ(actions[1].from.x, 780.f);
}

// Frames must be above zero when given, although 0 is what an absent key leaves; level 0 is
// accepted.
TEST(UrlOptions, RejectedAddresses) {
    const char* const cases[] = {
        "?level=-1", "?level=one", "?frames=0", "?frames=", "?level=%2", "?level=%zz", "?input=%4",
    };
    for (const char* query : cases) {
        // Fresh variables for each case, so an error text from an earlier address cannot satisfy
        // the check below.
        isleguard::AppOptions o;
        std::string script, error;
        EXPECT_FALSE(isleguard::parseUrlOptions(query, o, script, error)) << query;
        EXPECT_FALSE(error.empty()) << query;
    }
}

// "%2B" stays a plus while a bare '+' becomes a space, so decoded characters are not decoded
// again. Hex digits may be of either case, and bytes above ASCII pass through unchanged.
TEST(UrlOptions, DecodesEscapes) {
    std::string out;
    ASSERT_TRUE(isleguard::decodeUrlComponent("a%2Bb+c%3b%C3%A9", out));
    EXPECT_EQ(out, "a+b c;\xC3\xA9");
    EXPECT_FALSE(isleguard::decodeUrlComponent("100%", out));
    EXPECT_FALSE(isleguard::decodeUrlComponent("%g0", out));
}

}  // namespace
