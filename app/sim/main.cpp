// isleguard-sim: plays one level headless and prints a report. The report alone
// goes to standard output; every log line goes to standard error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/report/SimReport.h"
#include "app/sim/Plan.h"
#include "app/sim/SimOptions.h"
#include "app/sim/SimRunner.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"

namespace {

// The source tree's Resources/ only when running from the build tree it was built in.
std::string buildTreeResources(const std::string& program) {
    // An empty string tells the resource search below that there is no build tree to try.
    return eng::isExecutableDirectory(program, ISLEGUARD_BUILD_DIR) ? ISLEGUARD_SOURCE_RESOURCES : "";
}

}  // namespace

// Bad options, an unreadable plan and missing game data all return kExitBadInput; a failed run
// returns its own status.
int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "isleguard-sim";
    // Set before the first parse, so a line logged there already goes to standard error and cannot
    // mix with the report.
    eng::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });

    sim::SimOptions options;
    std::string error;
    // The program name is skipped: argc 3 passes argv[1] and argv[2]. With argc 0 the offset is 0,
    // which keeps the range empty instead of starting past its end.
    if (!sim::parseSimOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options,
                              error)) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), sim::simUsage(program).c_str());
        return sim::kExitBadInput;
    }
    // Answered before the plan and game data are looked for, so help works without either.
    if (options.help) {
        std::fputs(sim::simUsage(program).c_str(), stdout);
        return sim::kExitFinished;
    }

    eng::setLogThreshold(eng::chooseLogThreshold(options.verbose, std::getenv("ISLEGUARD_LOG")));

    std::vector<sim::PlanAction> plan;
    // Without a plan file the plan stays empty and the run still goes ahead.
    if (!options.planFile.empty() && !sim::readPlanFile(options.planFile, plan, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return sim::kExitBadInput;
    }
    // A folder named in the options wins; the search runs only when none was given.
    if (options.resources.empty()) {
        options.resources =
            eng::findDefaultResourceRoot(program, buildTreeResources(program), ISLEGUARD_DATA_FROM_BIN);
    }
    if (options.resources.empty()) {
        std::fprintf(stderr,
                     "%s: cannot find the game data (neither Resources/ nor %s beside the program); name its "
                     "folder with --resources DIR\n",
                     program.c_str(), ISLEGUARD_DATA_FROM_BIN);
        return sim::kExitBadInput;
    }

    sim::SimReport report;
    int status = sim::runSimulation(options, plan, report, error);
    // On failure nothing is written to standard output, not even a partly filled report.
    if (status != sim::kExitFinished) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return status;
    }
    std::string written = options.report == sim::ReportFormat::json ? sim::writeJsonReport(report)
                                                                    : sim::writeTextReport(report);
    // fputs adds no line end, so the output is exactly the writer's text.
    std::fputs(written.c_str(), stdout);
    return sim::kExitFinished;
}
