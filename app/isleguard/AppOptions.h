#pragma once
// The command line of the game.
#include <string>
#include <vector>

namespace isleguard {

struct AppOptions {
    std::string resources;  // "" : the default resource root
    std::string store;      // "" : environment, then the per-user default
    int windowWidth = 0;    // 0: sized from the design resolution
    int windowHeight = 0;
    bool fullscreen = false;
    bool headless = false;    // offscreen even with a display
    int frames = 0;           // 0: run until quit
    std::string screenshot;   // PNG of the last frame
    int level = -1;           // -1: the normal start; else straight into this level's battle
    std::string input;        // scripted taps, drags and keys (see InputScript.h)
    int screenshotEvery = 0;  // 0: off; else a PNG every this many frames
    std::string screenshotDir;
    bool seeded = false;      // --seed given: the random source starts from seed
    long seed = 0;
    std::string report;       // "", "json" or "text": the battle's report on stdout when it ends (needs --level)
    bool verbose = false;  // debug lines of the log too
    bool help = false;
};

// Fills `out` from the arguments after the program name; false with a message
// in `error` for anything it does not understand.
bool parseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string appUsage(const std::string& program);

}  // namespace isleguard
