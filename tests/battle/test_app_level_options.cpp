// The developer's options of the game's command line: a level to start in, a
// scripted player and a picture every few frames.
#include <gtest/gtest.h>

#include "app/isleguard/AppOptions.h"

namespace {

TEST(AppLevelOptions, LevelInputAndScreenshotSeries) {
    isleguard::AppOptions o;
    std::string error;
    // "--screenshot-every" takes two values, the interval and a directory, and must not disturb
    // the single "--screenshot" that follows it.
    ASSERT_TRUE(isleguard::parseAppOptions({"--level", "0", "--input", "in.txt", "--frames", "90",
                                            "--screenshot-every", "30", "shots", "--screenshot", "x.png"},
                                           o, error))
        << error;
    EXPECT_EQ(o.level, 0);
    EXPECT_EQ(o.input, "in.txt");
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.screenshotEvery, 30);
    EXPECT_EQ(o.screenshotDir, "shots");
    EXPECT_EQ(o.screenshot, "x.png");

    // The joined form with an equals sign must work like the two-word form.
    isleguard::AppOptions plain;
    ASSERT_TRUE(isleguard::parseAppOptions({"--level=26"}, plain, error)) << error;
    EXPECT_EQ(plain.level, 26);
    // Level 0 is a real level, so the absence of one needs a value outside the range.
    EXPECT_EQ(isleguard::AppOptions().level, -1) << "no level: the normal start";
}

TEST(AppLevelOptions, RejectedValues) {
    // Values that are missing, negative, not a number, zero as an interval, or empty.
    const std::vector<std::vector<std::string>> cases = {
        {"--level"},
        {"--level", "-1"},
        {"--level", "one"},
        {"--input"},
        {"--input", ""},
        {"--screenshot-every", "10"},
        {"--screenshot-every", "0", "dir"},
        {"--screenshot-every", "5", ""},
    };
    for (const auto& args : cases) {
        isleguard::AppOptions o;
        std::string error;
        // The argument count tells apart the cases that share an option name.
        EXPECT_FALSE(isleguard::parseAppOptions(args, o, error)) << args[0] << " " << args.size();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
