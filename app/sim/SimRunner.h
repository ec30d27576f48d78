#pragma once
// One simulated battle: the real battle scene and board on the headless
// backend, driven at a fixed 1/45 s per frame (times the time scale) as fast as
// the machine allows, with the plan's actions and the bot's.
#include <string>
#include <vector>

#include "app/sim/Plan.h"
#include "app/sim/SimOptions.h"
#include "app/report/SimReport.h"

namespace sim {

enum ExitStatus {
    kExitFinished = 0,
    kExitBadInput = 2,
    kExitLevelNotLoaded = 3,
};

// options.resources must name the resource root. Fills report and returns
// kExitFinished for any run that ended, else the status with a message in error.
int runSimulation(const SimOptions& options, const std::vector<PlanAction>& plan, SimReport& report,
                  std::string& error);

}  // namespace sim
