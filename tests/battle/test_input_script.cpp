// The scripted player's file: what it reads and what it turns away.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/isleguard/InputScript.h"

namespace {

using isleguard::InputAction;

TEST(InputScript, ReadsTapsDragsAndKeysSortedByFrame) {
    std::istringstream in(
        "# a comment\n"
        "\n"
        "30 drag 10 20 30.5 40\n"
        "  5 tap 512 384\n"
        "30 key back\n"
        "7 tap 1 2\n");
    std::vector<InputAction> actions;
    std::string error;
    ASSERT_TRUE(isleguard::parseInputScript(in, actions, error)) << error;
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0].frame, 5);
    EXPECT_EQ(actions[0].kind, InputAction::Kind::tap);
    EXPECT_EQ(actions[0].from, eng::Point(512, 384));
    EXPECT_EQ(actions[0].to, eng::Point(512, 384));
    EXPECT_EQ(actions[1].frame, 7);
    EXPECT_EQ(actions[2].kind, InputAction::Kind::drag) << "same frame: file order";
    EXPECT_EQ(actions[2].to, eng::Point(30.5f, 40));
    EXPECT_EQ(actions[2].line, 3);
    EXPECT_EQ(actions[3].kind, InputAction::Kind::keyBack);
}

TEST(InputScript, RejectsWhatItCannotPlayWithTheLine) {
    const char* const bad[] = {
        "tap 1 2",      "0 tap 1 2",  "3x tap 1 2",  "3 tap 1",       "3 drag 1 2 3",
        "3 key escape", "3 poke 1 2", "3 tap 1 2 3", "3 tap one two",
    };
    for (const char* line : bad) {
        std::istringstream in(std::string("1 tap 5 5\n") + line + "\n");
        std::vector<InputAction> actions;
        std::string error;
        EXPECT_FALSE(isleguard::parseInputScript(in, actions, error)) << line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << line << ": " << error;
    }
}

// A file far beyond any script is refused before it is parsed, with its size
// limit; one just within the limit is read.
TEST(InputScript, FilesOverTheSizeLimitAreRefused) {
    const std::string path = ::testing::TempDir() + "input_script_limit.txt";
    const std::string line = "1 tap 5 5\n";
    for (const bool over : {false, true}) {
        std::string text;
        // Stops at the last whole line that fits: at 10 bytes a line, 1024 KiB holds 104857 lines,
        // or 1048570 bytes. The extra line below makes 1048580, four bytes too many.
        while (text.size() + line.size() <= isleguard::kMaxInputScriptBytes) {
            text += line;
        }
        if (over) {
            text += line;
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded. Binary mode keeps each newline one byte, so the size on disk equals
        // text.size().
        std::ofstream(path, std::ios::binary) << text;
        std::vector<InputAction> actions;
        std::string error;
        EXPECT_EQ(isleguard::loadInputScript(path, actions, error), !over) << error;
        if (over) {
            EXPECT_NE(error.find("larger than 1024 KiB"), std::string::npos) << error;
            EXPECT_TRUE(actions.empty());
        } else {
            EXPECT_EQ(actions.size(), text.size() / line.size());
        }
    }
    std::remove(path.c_str());
}

}  // namespace
