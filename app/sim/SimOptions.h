#pragma once
// The simulator's command line:
//   isleguard-sim --level N [--plan FILE] [--bot NAME] [--fast] [--seed S]
//                 [--max-seconds T] [--max-frames N] [--resources DIR] [--store PATH] [--report json|text]
//                 [--verbose]
#include <string>
#include <vector>

namespace sim {

enum class ReportFormat { json, text };

struct SimOptions {
    int level = -1;
    std::string planFile;
    std::string bot;
    bool fast = false;
    bool seeded = false;
    long seed = 0;
    double maxSeconds = 3600;
    unsigned long maxFrames = 0;  // battle frames before a timeout; 0: no bound
    std::string resources;
    std::string store;
    ReportFormat report = ReportFormat::json;
    bool verbose = false;  // debug lines of the log too
    bool help = false;
};

// args without the program name. False with a message on a bad command line.
bool parseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);
std::string simUsage(const std::string& program);

}  // namespace sim
