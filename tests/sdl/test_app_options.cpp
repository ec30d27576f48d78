// The game's command line: what it accepts, and what it turns away (exit 2).
#include <gtest/gtest.h>

#include "app/isleguard/AppOptions.h"

namespace {

using isleguard::AppOptions;

// Each case lists only what differs from the defaults, but the listed fields are all compared, so
// an option that also disturbs another one's field is caught.
TEST(AppOptionsTest, AcceptedCommandLines) {
    struct Case {
        std::vector<std::string> args;
        AppOptions expected;
    };
    // Starts from a default AppOptions and applies the change, which keeps the cases free of
    // fields they do not touch.
    auto with = [](auto change) {
        AppOptions o;
        change(o);
        return o;
    };
    // The cases mix the two ways of giving a value, as the next word or after an equals sign, and
    // both x and X between width and height. No arguments at all must leave the defaults.
    const Case cases[] = {
        {{}, AppOptions{}},
        {{"--frames", "10", "--screenshot", "out.png"}, with([](AppOptions& o) {
             o.frames = 10;
             o.screenshot = "out.png";
         })},
        {{"--window", "800x600", "--fullscreen"}, with([](AppOptions& o) {
             o.windowWidth = 800;
             o.windowHeight = 600;
             o.fullscreen = true;
         })},
        {{"--window=1024X768", "--frames=3"}, with([](AppOptions& o) {
             o.windowWidth = 1024;
             o.windowHeight = 768;
             o.frames = 3;
         })},
        {{"--window", "64x36", "--verbose"}, with([](AppOptions& o) {  // the smallest window
             o.windowWidth = 64;
             o.windowHeight = 36;
             o.verbose = true;
         })},
        {{"--store", "/tmp/s.xml", "--resources", "/data/Resources", "--headless"}, with([](AppOptions& o) {
             o.store = "/tmp/s.xml";
             o.resources = "/data/Resources";
             o.headless = true;
         })},
        {{"--level", "4", "--seed", "-7", "--report", "json"}, with([](AppOptions& o) {
             o.level = 4;
             // `seeded` records that a seed was given, since no seed number could say so by
             // itself: negative ones are accepted too.
             o.seeded = true;
             o.seed = -7;
             o.report = "json";
         })},
        {{"--level=0", "--report=text", "--seed=0"}, with([](AppOptions& o) {
             o.level = 0;
             // The seed 0 is a real seed, so `seeded` must be set although `seed` keeps its
             // default value. Level 0 is likewise accepted as a level.
             o.seeded = true;
             o.report = "text";
         })},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so nothing carries over from the one before.
        AppOptions o;
        std::string error;
        ASSERT_TRUE(isleguard::parseAppOptions(c.args, o, error)) << error;
        EXPECT_EQ(o.frames, c.expected.frames);
        EXPECT_EQ(o.screenshot, c.expected.screenshot);
        EXPECT_EQ(o.windowWidth, c.expected.windowWidth);
        EXPECT_EQ(o.windowHeight, c.expected.windowHeight);
        EXPECT_EQ(o.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(o.headless, c.expected.headless);
        EXPECT_EQ(o.store, c.expected.store);
        EXPECT_EQ(o.resources, c.expected.resources);
        EXPECT_EQ(o.level, c.expected.level);
        EXPECT_EQ(o.seeded, c.expected.seeded);
        EXPECT_EQ(o.seed, c.expected.seed);
        EXPECT_EQ(o.report, c.expected.report);
        EXPECT_EQ(o.verbose, c.expected.verbose);
    }
}

// A refusal must also come with a message, so that the player learns what was wrong with the
// command line.
TEST(AppOptionsTest, RejectedCommandLines) {
    // Each case should have one reason to fail. That is why the bad seeds and the unknown report
    // format come with a level. A screenshot is refused without a frame count, while the accepted
    // case above gives both. Every case needs at least one word, because the failure message
    // prints args[0].
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},           {"extra"},
        {"--frames"},          {"--frames", "0"},
        {"--frames", "-3"},    {"--frames", "ten"},
        {"--frames", "10x"},   {"--window", "800"},
        {"--window", "0x600"}, {"--window", "800x"},
        {"--fullscreen=yes"},  {"--screenshot", "alone.png"},
        {"--store", ""},       {"--resources"},
        {"--seed", "1.5", "--level", "1"},
        {"--seed", "", "--level", "1"},
        {"--report", "xml", "--level", "1"},
        {"--report", "json"},  // a report is of a level's battle
        {"--window", "63x36"}, {"--window", "64x35"},
        {"--verbose=1"},
    };
    for (const auto& args : cases) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(isleguard::parseAppOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
