#pragma once
// A battle plan: player actions the simulator carries out at given times or
// when a given wave is announced. One action a line, '#' starts a comment:
//   at SECONDS ACTION     before the first frame whose simulated time >= SECONDS
//   at wave N ACTION      as soon as wave N (from 1) has been announced
//   at hint EVENT ACTION  as soon as the tutorial hint EVENT has shown
//   next ACTION           in turn: once every earlier "next" line is done, as soon
//                         as the money covers it
//   next after FRAMES ACTION  the same, and no sooner than FRAMES frames after
//                         the queue's line before it was done (a player's taps
//                         that the screen takes only in a later frame)
//   start FRAMES          the battle's first tap comes FRAMES frames after the
//                         battle screen first ran (0 when the line is missing)
// ACTION is "build SLOT TOWER-ID", "upgrade SLOT", "sell SLOT", "fast on" or
// "fast off", or one of the taps a player makes besides (README.md lists them);
// SLOT indexes the level file's tower slots in file order, counting only those
// the battle keeps (one within 50 units of an earlier one is dropped).
#include <cstddef>
#include <string>
#include <vector>

namespace sim {

enum class PlanVerb {
    build,
    upgrade,
    sell,
    fastOn,
    fastOff,
    start,           // "start FRAMES"
    select,          // "select slot N", "select tower N", "select slot N tower M"
    deselect,        // "deselect": a tap on the field away from slots and towers
    closeRing,       // "close ring"
    unavailable,     // "unavailable TOWER-ID": a greyed buy button
    upgradeRefused,  // "upgrade SLOT refused": the ring's upgrade button the money does not cover
    askSell,         // "ask sell SLOT": the ring's sell button, before the confirmation
    info,            // "info TOWER-ID": a buy button's info button
    closeInfo,       // "close info"
    pause,           // "pause": the HUD's pause button
    settings,        // "settings": the HUD's settings button
    resume,          // "resume": the pause screen's Resume
    soundOn,
    soundOff,
    musicOn,
    musicOff,
    closeHint,  // "close hint EVENT": a closable tutorial hint's cloud
};

struct PlanAction {
    int line = 0;  // line number in the plan file, from 1
    bool atWave = false;
    std::string atHint;        // the hint's event, for "at hint EVENT"
    bool queued = false;       // a "next" line
    unsigned afterFrames = 0;  // "next after FRAMES": frames since the queue's line before
    double seconds = 0;        // when !atWave
    unsigned wave = 0;         // when atWave
    PlanVerb verb = PlanVerb::build;
    int slot = -1;        // build, upgrade, sell, ask sell; select: the slot (-1: none)
    int towerSlot = -1;   // select: the slot of the tower (-1: none)
    std::string tower;    // build, unavailable, info: the kind; close hint: the event
    unsigned frames = 0;  // start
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

// Acts on a slot (build, upgrade, sell and the taps on a slot or a tower).
bool usesSlot(const PlanAction& action);

// The action part of a plan line ("build 3 ackack", "fast on").
std::string describeAction(const PlanAction& action);
std::string verbName(PlanVerb verb);

}  // namespace sim
