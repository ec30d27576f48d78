#pragma once
// Built-in players. A bot looks at the battle through the controls before each
// frame and proposes one action at a time; the simulator carries it out through
// the same path as a plan line and records it, so a bot run replays as a plan.
#include <memory>
#include <string>

#include "app/sim/Plan.h"

namespace sim {

class BattleControls;

class SimBot {
public:
    virtual ~SimBot() = default;
    // The next action to take now, or false to wait for the next frame.
    virtual bool next(const BattleControls& controls, PlanAction& action) = 0;
};

// "greedy" or "none"; null for any other name.
std::unique_ptr<SimBot> makeBot(const std::string& name);
const char* knownBots();

}  // namespace sim
