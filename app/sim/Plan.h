#pragma once
// A battle plan: player actions the simulator carries out at given times or
// when a given wave is announced. One action a line, '#' starts a comment:
//   at SECONDS ACTION     before the first frame whose simulated time >= SECONDS
//   at wave N ACTION      as soon as wave N (from 1) has been announced
//   next ACTION           in turn: once every earlier "next" line is done, as soon
//                         as the money covers it
// ACTION is "build SLOT TOWER-ID", "upgrade SLOT", "sell SLOT", "fast on" or
// "fast off"; SLOT indexes the level file's tower slots in file order, counting
// only those the battle keeps (one within 50 units of an earlier one is dropped).
#include <cstddef>
#include <string>
#include <vector>

namespace sim {

enum class PlanVerb { build, upgrade, sell, fastOn, fastOff };

struct PlanAction {
    int line = 0;  // line number in the plan file, from 1
    bool atWave = false;
    bool queued = false;  // a "next" line
    double seconds = 0;   // when !atWave
    unsigned wave = 0;    // when atWave
    PlanVerb verb = PlanVerb::build;
    int slot = -1;      // build, upgrade, sell
    std::string tower;  // build
};

// Plans are written by hand or by the tools, a few kilobytes each; anything
// far larger is a mistake (a wrong file), refused before it is read.
constexpr size_t kMaxPlanBytes = 1 << 20;

// Reads and parses the plan file. False with the message (naming the file) when
// it is a folder, cannot be read, is larger than kMaxPlanBytes or is malformed.
bool readPlanFile(const std::string& path, std::vector<PlanAction>& actions, std::string& error);

// Parses a whole plan text (at most kMaxPlanBytes). On the first malformed line returns false with
// "line N: what is wrong" in error.
bool parsePlan(const std::string& text, std::vector<PlanAction>& actions, std::string& error);

// The action part of a plan line ("build 3 ackack", "fast on").
std::string describeAction(const PlanAction& action);
std::string verbName(PlanVerb verb);

}  // namespace sim
