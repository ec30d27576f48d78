// The engine log's sink and capture, and the fatal stop that tests intercept.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

// The message with a trailing newline and the one without are both stored bare, and an empty
// message still counts as a line, which is why three calls give three entries.
TEST(ServicesLog, CaptureReceivesFormattedLinesWithoutTheirNewline) {
    eng::LogCapture capture;
    eng::log("load %s", "/full/path/sheet.plist");
    eng::log("duplicate routes by index. index[%d]\n", 3);
    eng::log("%s", "");
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0], "load /full/path/sheet.plist");
    EXPECT_EQ(capture.lines()[1], "duplicate routes by index. index[3]");
    EXPECT_EQ(capture.lines()[2], "");
    EXPECT_TRUE(capture.contains("index[3]"));
    EXPECT_FALSE(capture.contains("index[4]"));
    capture.clear();
    EXPECT_TRUE(capture.lines().empty());
}

// With its two brackets the line is 10,002 characters and must come back whole, so formatting into
// a fixed buffer shorter than that would fail here.
TEST(ServicesLog, LongLinesAreNotCut) {
    eng::LogCapture capture;
    const std::string longText(10000, 'q');
    eng::log("[%s]", longText.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "[" + longText + "]");
}

TEST(ServicesLog, NestedCapturesRestoreTheOuterOne) {
    eng::LogCapture outer;
    eng::log("one");
    {
        // While the inner capture lives it takes the lines, so "two" never reaches the outer one.
        // Its destructor at the closing brace puts the outer one back, which then receives
        // "three".
        eng::LogCapture inner;
        eng::log("two");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    eng::log("three");
    ASSERT_EQ(outer.lines().size(), 2u);
    EXPECT_EQ(outer.lines()[0], "one");
    EXPECT_EQ(outer.lines()[1], "three");
}

TEST(ServicesLog, CustomSinkAndReset) {
    std::vector<std::string> seen;
    eng::setLogSink([&](const std::string& line) { seen.push_back(line); });
    eng::log("to the sink %d", 1);
    // The reset comes before stderr is captured, so the second message takes the default route.
    // There the newline is added on output, while the custom sink got its line without one.
    eng::resetLogSink();
    testing::internal::CaptureStderr();
    eng::log("to stderr %d", 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen, std::vector<std::string>{"to the sink 1"});
    EXPECT_EQ(err, "to stderr 2\n");
}

// Restores the threshold a test changed.
class ThresholdGuard {
public:
    // The threshold is shared by the whole process, so the old value is saved here and put back by
    // the destructor, even when a failed assertion leaves the test early.
    ThresholdGuard() : m_saved(eng::getLogThreshold()) {}
    ~ThresholdGuard() { eng::setLogThreshold(m_saved); }

private:
    eng::LogLevel m_saved;
};

TEST(ServicesLog, ThresholdHidesLowerLevelsFromTheSinkButNotFromCaptures) {
    ThresholdGuard guard;
    std::vector<std::string> seen;
    eng::setLogSink([&](const std::string& line) { seen.push_back(line); });
    // Each list is in the order in which logAll logs. With Warning as threshold, "debug" and
    // "info" are dropped and the other three of the five lines remain.
    const struct {
        eng::LogLevel threshold;
        std::vector<std::string> expected;
    } cases[] = {
        {eng::LogLevel::Warning, {"warning", "plain", "error"}},
        {eng::LogLevel::Debug, {"debug", "info", "warning", "plain", "error"}},
        {eng::LogLevel::Info, {"info", "warning", "plain", "error"}},
        {eng::LogLevel::Error, {"error"}},
    };
    auto logAll = [] {
        eng::logDebug("debug");
        eng::logInfo("info");
        eng::logAt(eng::LogLevel::Warning, "%s", "warning");
        eng::log("plain");  // a plain log line is a warning
        eng::logError("error");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.threshold));
        seen.clear();
        eng::setLogThreshold(c.threshold);
        logAll();
        // The sink is checked before the capture exists, so the second logAll cannot affect this
        // comparison.
        EXPECT_EQ(seen, c.expected);
        // A capture is a test's record of what was logged: it sees every level.
        eng::LogCapture capture;
        logAll();
        EXPECT_EQ(capture.lines().size(), 5u);
    }
    // The sink holds a reference to the local vector, so it must be removed before the test ends.
    eng::resetLogSink();
}

TEST(ServicesLog, StartingThresholdFromTheCommandLineAndTheEnvironment) {
    // An unset, empty or unknown setting such as "loud" falls back to Warning, and "INFO" shows
    // that upper case is accepted.
    const struct {
        bool verbose;
        const char* env;
        eng::LogLevel expected;
    } cases[] = {
        {false, nullptr, eng::LogLevel::Warning}, {false, "", eng::LogLevel::Warning},
        {false, "debug", eng::LogLevel::Debug},   {false, "INFO", eng::LogLevel::Info},
        {false, "error", eng::LogLevel::Error},   {false, "warn", eng::LogLevel::Warning},
        {false, "loud", eng::LogLevel::Warning},  {true, nullptr, eng::LogLevel::Debug},
        {true, "error", eng::LogLevel::Debug},  // the command line wins
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::chooseLogThreshold(c.verbose, c.env), c.expected)
            << c.verbose << " " << (c.env ? c.env : "(unset)");
    }
}

struct FatalStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(ServicesLog, FatalHandlerInterceptsTheStop) {
    // Throwing is how control gets out of fatal without ending the process. The test's own
    // exception type keeps the catch below from accepting an unrelated error.
    eng::setFatalHandler([](const std::string& message) { throw FatalStop(message); });
    try {
        eng::fatal("Assertion failed: level >= 0");
        ADD_FAILURE() << "fatal returned";
    } catch (const FatalStop& stop) {
        EXPECT_STREQ(stop.what(), "Assertion failed: level >= 0");
    }
    // The handler outlives the test unless it is cleared, and a later fatal would then throw.
    eng::setFatalHandler(nullptr);
}

TEST(ServicesLogDeathTest, DefaultFatalPrintsAndAborts) {
    // In this style the child process runs the test binary again from the start instead of
    // continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(eng::fatal("the quoted condition"), "the quoted condition");
}

TEST(ServicesLogDeathTest, HandlerThatReturnsStillStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler is installed inside the statement, so it exists in the child process alone. The
    // empty pattern matches whatever is printed: what counts is that the child dies although the
    // handler returned.
    EXPECT_DEATH(
        {
            eng::setFatalHandler([](const std::string&) {});
            eng::fatal("must not continue");
        },
        "");
}

}  // namespace
