#pragma once
// Shared set-up of the simulator tests: a resource root holding the game's
// catalogues, pictures and sounds with small level files written by the tests,
// and a helper that runs one simulation in this process.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/report/SimReport.h"
#include "app/sim/SimOptions.h"

// Parameters of a fixture level: one straight ground road across the field at
// y 400, one air route at y 700, four slots (0: 100 from the road, 1 and 3: 70,
// 2: 150; or the places given) and the waves given.
struct FixtureLevel {
    int startscore = 200;
    int healths = 20;
    std::string exclude = "nitrogen";
    std::string waves =
        "<waves defaultdelayonewave=\"1\">"
        "<wave routetype=\"normal\" defaultname=\"car0\" defaulthealthrate=\"1\" defaultscore=\"5\""
        " defaultdelay=\"0.5\" defaultroutesubtype=\"main\" count=\"2\"/>"
        "<wave routetype=\"normal\" defaultname=\"car0\" defaulthealthrate=\"1\" defaultscore=\"5\""
        " defaultdelay=\"0.5\" defaultroutesubtype=\"main\" count=\"1\"/>"
        "</waves>";
    std::string tutorial;
    std::string towerplaces =
        "<place x=\"200\" y=\"300\"/><place x=\"500\" y=\"330\"/>"
        "<place x=\"800\" y=\"250\"/><place x=\"650\" y=\"470\"/>";
};

void writeFixtureLevel(int index, const FixtureLevel& level);
void writeLevelText(int index, const std::string& text);
const std::string& fixtureRoot();

struct SimRun {
    int status = -1;
    sim::SimReport report;
    std::string error;
};

// Runs level with the plan text (which must parse); adjust may change the options.
SimRun simulate(int level, const std::string& plan, const std::function<void(sim::SimOptions&)>& adjust = {});

// The top level of the tower kind as its definition in the fixture root gives it; 0 without one.
int towerMaxLevel(const std::string& id);

// The report's actions as a plan, one line each: replayed, it plays the same battle.
std::string planOfActions(const sim::SimReport& report);

// The report's JSON without the one field that may differ between equal runs.
std::string jsonWithoutWallTime(const sim::SimReport& report);
