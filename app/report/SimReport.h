#pragma once
// The outcome of one simulated battle, and its two written forms: a JSON object
// for tools and a text page for a person. Everything but wall_ms depends only
// on the level, the actions and the random seed, so reruns compare equal.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

// An action carried out, in the order it happened.
struct ActionRecord {
    long long ticks = 0;
    std::string action;  // "build", "upgrade", "sell", "fast on", "fast off"
    int slot = -1;       // -1 for fast on/off
    std::string tower;   // tower kind on the slot; empty for fast on/off
    std::string plan;    // the same action as a plan line
};

// A plan line that could not be carried out.
struct RejectedAction {
    int line = 0;
    long long ticks = 0;
    std::string action;
    std::string reason;
};

struct SimReport {
    int level = 0;
    std::string result;  // "victory", "defeat" or "timeout"
    int stars = 0;
    int healthLeft = 0;
    int healthTotal = 0;
    int moneyEarned = 0;
    int moneySpent = 0;
    int moneyLeft = 0;
    int crystalsFound = 0;
    std::string bestTower;
    unsigned wavesTotal = 0;
    unsigned wavesStarted = 0;
    unsigned creepsCreated = 0;
    unsigned creepsKilled = 0;
    unsigned creepsEscaped = 0;
    std::map<std::string, unsigned> creepsByKind;
    long long ticks = 0;
    uint64_t frames = 0;
    long long wallMs = 0;
    bool seeded = false;
    long seed = 0;
    std::vector<RejectedAction> rejected;
    std::vector<ActionRecord> actions;
    std::map<std::string, float> damageByTower;
    // Damage over time (fire, ice, electricity) by the tower kind whose hit set the
    // over-time rate in force on the creep; apart from damageByTower, the direct hits.
    std::map<std::string, float> damageOverTimeByTower;
};

std::string writeJsonReport(const SimReport& report);
std::string writeTextReport(const SimReport& report);

}  // namespace sim
