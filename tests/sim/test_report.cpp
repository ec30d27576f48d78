// The written report: valid JSON for any text it carries, and null where an
// action has no slot or tower.
#include <gtest/gtest.h>

#include "app/report/SimReport.h"

namespace {

// Fills a report by hand, without running a battle, so the expected text depends on the writers
// alone.
TEST(SimReportJson, EscapesTextsAndWritesNullsForFastActions) {
    sim::SimReport report;
    report.result = "timeout";
    // Holds a quote, a backslash and a line break, each of which must become a two-character
    // escape for the JSON to stay valid.
    report.bestTower = "odd \"name\"\\\n";
    // Slot -1 and an empty tower id mark an action that has neither; both must come out as null.
    // The 39 ticks give 39 / 900 = 0.043 s.
    report.actions.push_back({39, "fast on", -1, "", "at 0.043 fast on"});
    report.actions.push_back({900, "build", 2, "ackack", "at 1.000 build 2 ackack"});
    // Due at tick 1800, which is written as 2.000 s.
    report.rejected.push_back({7, 1800, "sell 1", "no tower on slot 1\t(tab)"});
    report.damageByTower["ackack"] = 12.5f;
    report.damageOverTimeByTower["firegun"] = 7.25f;
    std::string json = sim::writeJsonReport(report);
    EXPECT_NE(json.find("\"best_tower\": \"odd \\\"name\\\"\\\\\\n\""), std::string::npos) << json;
    EXPECT_NE(json.find("{\"time\": 0.043, \"action\": \"fast on\", \"slot\": null, \"tower\": null, "
                        "\"plan\": \"at 0.043 fast on\"}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"time\": 1.000, \"action\": \"build\", \"slot\": 2, \"tower\": \"ackack\""),
              std::string::npos);
    EXPECT_NE(
        json.find("{\"line\": 7, \"time\": 2.000, \"action\": \"sell 1\", \"reason\": \"no tower on slot "
                  "1\\t(tab)\"}"),
        std::string::npos);
    EXPECT_NE(json.find("\"ackack\": 12.500"), std::string::npos);
    EXPECT_NE(json.find("\"damage_over_time_by_tower\": {\n    \"firegun\": 7.250\n  }"), std::string::npos) << json;
    // No seed was set and no creep was counted, so these fields show the forms for absent and
    // empty data.
    EXPECT_NE(json.find("\"seed\": null"), std::string::npos);
    EXPECT_NE(json.find("\"creeps_by_kind\": {}"), std::string::npos);

    std::string text = sim::writeTextReport(report);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(text.rfind("Level 0: timeout, 0 stars\n", 0), 0u) << text;
    EXPECT_NE(text.find("  at 1.000 build 2 ackack\n"), std::string::npos);
    EXPECT_NE(text.find("Damage over time by tower\n  firegun        7.250\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  line 7 at 2.000 s, sell 1: no tower on slot 1"), std::string::npos);
}

}  // namespace
