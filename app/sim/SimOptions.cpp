/*
 * Turns the command line into SimOptions in a single pass and builds the help text. Each branch of
 * the loop takes its value from the reader, checks it and stores it; the first failure sets the
 * error and returns false, possibly with the options half filled. A repeated option overwrites its
 * earlier value. Paths are not looked up here.
 */
#include "app/sim/SimOptions.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/cli/ArgReader.h"
#include "app/sim/SimBot.h"

// The installed data folder seen from the installed program's folder; the build sets it.
#ifndef ISLEGUARD_DATA_FROM_BIN
#define ISLEGUARD_DATA_FROM_BIN "../share/isleguard"
#endif

namespace sim {

namespace {

// Accepts a whole decimal number that fits a long: strtol must stop at the end of the text, so
// "12x" fails, as does a number out of range. On failure value may already be overwritten.
bool parseLong(const std::string& text, long& value) {
    // For empty text strtol leaves end on the terminator, which the last check would take for a
    // valid 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an error left by an earlier call would
    // fail a good number.
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

}  // namespace

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
    options = SimOptions();
    bool haveLevel = false;
    cli::ArgReader reader(args);
    while (reader.next()) {
        const std::string& name = reader.name();
        // Must stay a reference: a copy made here would be taken before the branch has called
        // takeValue.
        const std::string& value = reader.value();
        auto takeValue = [&] { return reader.takeValue(error); };
        // Parsing goes on after help, so a bad argument further along still fails.
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--verbose" || name == "-v") {
            if (!reader.takeNoValue(error)) {
                return false;
            }
            options.verbose = true;
        } else if (name == "--fast") {
            if (!reader.takeNoValue(error)) {
                return false;
            }
            options.fast = true;
        } else if (name == "--level") {
            long level = 0;
            if (!takeValue()) {
                return false;
            }
            // The range is checked as a long, before the cast: with a 64-bit long, 4294967296
            // would otherwise narrow to level 0. Whether the level exists is only found out when
            // the battle loads.
            if (!parseLong(value, level) || level < 0 || level > INT_MAX) {
                error = "--level needs a level index (0, 1, ...), not \"" + value + "\"";
                return false;
            }
            options.level = static_cast<int>(level);
            haveLevel = true;
        } else if (name == "--plan") {
            if (!takeValue()) {
                return false;
            }
            options.planFile = value;
        } else if (name == "--bot") {
            if (!takeValue()) {
                return false;
            }
            // The bot made here only tests the name and is dropped at once; Battle::load makes the
            // one that plays.
            if (!makeBot(value)) {
                error = "unknown bot \"" + value + "\" (known bots: " + knownBots() + ")";
                return false;
            }
            options.bot = value;
        } else if (name == "--seed") {
            if (!takeValue()) {
                return false;
            }
            if (!parseLong(value, options.seed)) {
                error = "--seed needs an integer, not \"" + value + "\"";
                return false;
            }
            // A separate flag, because 0 and negative numbers are valid seeds too; runSimulation
            // seeds the generator only when it is set.
            options.seeded = true;
        } else if (name == "--max-seconds") {
            if (!takeValue()) {
                return false;
            }
            char* end = nullptr;
            options.maxSeconds = std::strtod(value.c_str(), &end);
            // strtod also reads "inf" and "nan", and turns 1e999 into infinity, hence the isfinite
            // test. 0 passes: the battle loop then ends before its first timed frame.
            if (value.empty() || *end != '\0' || !std::isfinite(options.maxSeconds) ||
                options.maxSeconds < 0) {
                error = "--max-seconds needs a number of simulated seconds, not \"" + value + "\"";
                return false;
            }
        } else if (name == "--max-frames") {
            if (!takeValue()) {
                return false;
            }
            long frames = 0;
            // 0 is refused because maxFrames uses it for "no bound": it would lift the limit
            // instead of stopping at once.
            if (!parseLong(value, frames) || frames < 1) {
                error = "--max-frames needs a number of frames from 1, not \"" + value + "\"";
                return false;
            }
            options.maxFrames = static_cast<unsigned long>(frames);
        } else if (name == "--resources") {
            if (!takeValue()) {
                return false;
            }
            options.resources = value;
        } else if (name == "--store") {
            if (!takeValue()) {
                return false;
            }
            // An empty store means a temporary one to runSimulation, so an empty path let through
            // would lose the progress the caller wanted kept.
            if (value.empty()) {
                error = "--store needs a file path";
                return false;
            }
            options.store = value;
        } else if (name == "--report") {
            if (!takeValue()) {
                return false;
            }
            if (value == "json") {
                options.report = ReportFormat::json;
            } else if (value == "text") {
                options.report = ReportFormat::text;
            } else {
                error = "--report is json or text, not \"" + value + "\"";
                return false;
            }
        } else {
            error = "unknown argument \"" + reader.arg() + "\"";
            return false;
        }
    }
    // Checked after the loop, so --level may stand anywhere on the line; a request for help needs
    // no level.
    if (!haveLevel && !options.help) {
        error = "--level N is required";
        return false;
    }
    return true;
}

// The macro is joined to its neighbours as adjacent literals, so a build that sets it must define
// a quoted string. The defaults in the text, such as 3600 and json, are typed by hand and have to
// follow SimOptions when it changes.
std::string simUsage(const std::string& program) {
    return "usage: " + program +
           " --level N [--plan FILE] [--bot NAME] [--fast] [--seed S] [--max-seconds T]\n"
           "       [--max-frames N] [--resources DIR] [--store PATH] [--report json|text] [--verbose]\n"
           "       " +
           program +
           " --help\n"
           "Plays level N headless at 1/45 s per frame and prints a report on standard output.\n"
           "The player is the plan, the bot or both; with neither, nothing is built.\n"
           "  --level N         the level to play (0 is the first)\n"
           "  --plan FILE       player actions, one a line: \"at SECONDS ACTION\", \"at wave N ACTION\" or\n"
           "                    \"next ACTION\" (in turn, as soon as the money covers it),\n"
           "                    ACTION is build SLOT TOWER-ID, upgrade SLOT, sell SLOT, fast on, fast off,\n"
           "                    or another tap of a player (README.md)\n"
           "  --bot NAME        a built-in player: " +
           knownBots() +
           "\n"
           "  --fast            fast mode (time scale 1.95) from the start\n"
           "  --seed S          seed the random source with S (unseeded otherwise)\n"
           "  --max-seconds T   stop after T simulated seconds with the result \"timeout\" (3600)\n"
           "  --max-frames N    stop after N frames of the battle with the result \"timeout\"\n"
           "  --resources DIR   game data folder (default: " ISLEGUARD_DATA_FROM_BIN
           " from the program's folder,\n"
           "                    or Resources/ beside it in a build tree)\n"
           "  --store PATH      progress store to use or create (default: a temporary one)\n"
           "  --report FORMAT   json (default) or text\n"
           "  -v, --verbose     also print the debug lines of the log (or ISLEGUARD_LOG=debug)\n"
           "  -h, --help        this text\n"
           "Exit status: 0 a finished run, 2 bad arguments or files, 3 the level cannot be loaded.\n";
}

}  // namespace sim
