/*
 * Turns the argument list into an AppOptions, or stops with false and a message at the first
 * argument it cannot take. ArgReader walks the arguments; here each option's branch fetches its
 * value, checks it and stores it, with the number parsers shared between them. Rules that tie two
 * options together run after the loop, so options may come in any order. On failure the output
 * keeps what was stored up to then, so a caller has to discard it. Whether a path exists is not
 * checked here.
 */
#include "app/isleguard/AppOptions.h"

#include <charconv>
#include <string>

#include "app/cli/ArgReader.h"
#include "app/isleguard/AppPaths.h"
#include "engine/platform/Backend.h"

namespace isleguard {

namespace {

// from_chars stops at the first character it cannot use, so the parse must also reach the end of
// the text: "12px", "", "+5" and a number too big for int all fail. out is written only on
// success.
bool parsePositive(const std::string& text, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return false;
    out = value;
    return true;
}

// Unlike parsePositive, this accepts 0, the first level. Negative numbers are refused, which keeps
// -1 free to mean that no level was asked for.
bool parseLevel(const std::string& text, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return false;
    out = value;
    return true;
}

// Splits at the first x of either case: "800x600" gives 800 and 600, while "800x600x2" fails
// because "600x2" is not a whole number. When only the height is bad, w has already been written.
bool parseWindowSize(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    return parsePositive(text.substr(0, x), w) && parsePositive(text.substr(x + 1), h);
}

}  // namespace

std::string appUsage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --resources DIR    game data folder (default: " +
           kInstalledDataFromBin +
           " from the program's folder,\n"
           "                     or Resources/ beside it in a build tree)\n"
           "  --store PATH       progress file (default: $ISLEGUARD_STORE, else progress.txt in\n"
           "                     ~/.local/share/isleguard/)\n"
           "  --window WxH       window size in pixels\n"
           "  --fullscreen       start in full screen (F11 or Alt+Enter switch)\n"
           "  --headless         draw offscreen even when a display exists\n"
           "  --frames N         quit after N frames, each stepped by exactly 1/45 s\n"
           "  --screenshot PATH  write the last frame as PNG (with --frames)\n"
           "  --level N          start straight in the battle of level N (0 is the first)\n"
           "  --input FILE       play the lines of FILE before their frames: 'FRAME tap X Y',\n"
           "                     'FRAME drag X1 Y1 X2 Y2', 'FRAME key back' (design units, frames from 1)\n"
           "  --screenshot-every M DIR  write a PNG of every M-th frame into DIR\n"
           "  --seed S           start the random source from S (a battle replays the same way)\n"
           "  --report json|text with --level: print the battle's report when it ends, as the\n"
           "                     simulator does, and quit\n"
           "  -v, --verbose      also print the debug lines of the log (or ISLEGUARD_LOG=debug)\n"
           "  -h, --help         this text\n"
           "With no display, the game runs only with --headless or --frames N.\n";
}

bool parseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    cli::ArgReader reader(args);
    while (reader.next()) {
        const std::string& name = reader.name();
        // A reference into the reader, so it shows the option's text only after needValue() has
        // run; a copy taken here would keep the text from before.
        const std::string& value = reader.value();
        auto needValue = [&] { return reader.takeValue(error); };
        auto noValue = [&] { return reader.takeNoValue(error); };

        if (name == "--resources") {
            if (!needValue())
                return false;
            // An empty string in AppOptions means the option was not given, so an empty value is
            // refused rather than passed on as a request for the default.
            if (value.empty())
                return error = "--resources needs a folder", false;
            out.resources = value;
        } else if (name == "--store") {
            if (!needValue())
                return false;
            if (value.empty())
                return error = "--store needs a path", false;
            out.store = value;
        } else if (name == "--window") {
            if (!needValue())
                return false;
            if (!parseWindowSize(value, out.windowWidth, out.windowHeight)) {
                return error = "--window wants WIDTHxHEIGHT, got '" + value + "'", false;
            }
            // Tested only once both numbers have parsed, so a malformed text and a window below
            // the smallest size get different messages.
            if (out.windowWidth < eng::kSmallestWindowWidth ||
                out.windowHeight < eng::kSmallestWindowHeight) {
                return error = "--window " + value + " is too small: the smallest window is " +
                               std::to_string(eng::kSmallestWindowWidth) + "x" +
                               std::to_string(eng::kSmallestWindowHeight),
                       false;
            }
        } else if (name == "--frames") {
            if (!needValue())
                return false;
            if (!parsePositive(value, out.frames))
                return error = "--frames wants a positive count", false;
        } else if (name == "--screenshot") {
            if (!needValue())
                return false;
            if (value.empty())
                return error = "--screenshot needs a path", false;
            out.screenshot = value;
        } else if (name == "--level") {
            if (!needValue())
                return false;
            if (!parseLevel(value, out.level))
                return error = "--level wants a level number from 0 up, got '" + value + "'", false;
        } else if (name == "--input") {
            if (!needValue())
                return false;
            if (value.empty())
                return error = "--input needs a file", false;
            out.input = value;
        } else if (name == "--screenshot-every") {
            if (!needValue())
                return false;
            if (!parsePositive(value, out.screenshotEvery))
                return error = "--screenshot-every wants a positive frame count", false;
            // The folder is a second argument of its own, read after the count:
            // "--screenshot-every 30 shots" stores 30 and "shots".
            if (!reader.takeFollowing(out.screenshotDir))
                return error = "--screenshot-every needs a folder after the count", false;
        } else if (name == "--seed") {
            if (!needValue())
                return false;
            // Zero is a valid seed, so the seeded flag and not the number tells whether one was
            // given. Negative seeds are accepted; "12ab" is refused, though 12 has been written by
            // then.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out.seed);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                return error = "--seed wants an integer, got '" + value + "'", false;
            out.seeded = true;
        } else if (name == "--report") {
            if (!needValue())
                return false;
            if (value != "json" && value != "text")
                return error = "--report is json or text, got '" + value + "'", false;
            out.report = value;
        } else if (name == "--fullscreen") {
            if (!noValue())
                return false;
            out.fullscreen = true;
        } else if (name == "--headless") {
            if (!noValue())
                return false;
            out.headless = true;
        } else if (name == "--verbose" || name == "-v") {
            if (!noValue())
                return false;
            out.verbose = true;
        } else if (name == "--help" || name == "-h") {
            // Help does not end the walk: a bad argument after it still makes the call fail.
            out.help = true;
        } else {
            error = "unknown argument '" + reader.arg() + "'";
            return false;
        }
    }
    // Waits until the loop is done because --level may follow --report. Level 0 passes; only the
    // default -1 is caught.
    if (!out.report.empty() && out.level < 0) {
        error = "--report needs --level N: it reports that level's battle";
        return false;
    }
    // parsePositive refuses 0, so a frame count of 0 here means that --frames was not given.
    if (!out.screenshot.empty() && out.frames == 0) {
        error = "--screenshot needs --frames N: the last frame is the one written";
        return false;
    }
    return true;
}

}  // namespace isleguard
