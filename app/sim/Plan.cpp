/*
 * Turns the text of a plan into a list of actions, and actions back into words. A file is read up
 * to a size limit and its text cut into lines, comments and words; each line is then read in two
 * stages, first when the action is due, then what it does. One index runs through the words across
 * both stages, so anything left over can be reported. The first bad line stops the reading, and
 * its message gains the line number and then the path on its way out.
 */
#include "app/sim/Plan.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

// Splits on any whitespace, so the carriage return of a Windows line ending disappears and a blank
// line gives no words.
std::vector<std::string> tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// A whole token of decimal digits.
bool parseIndex(const std::string& text, long& value) {
    // Nine digits reach at most 999999999, which fits a 32-bit long and int, so strtol cannot
    // overflow here and the later casts to int lose nothing.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

bool parseSeconds(const std::string& text, double& value) {
    // strtod would accept a leading sign, so it is refused here. The character test below has to
    // let signs through for exponents such as 1e-3.
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old error would make a good
    // number fail. A value like 1e999 sets it and is refused.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // Only plain decimals: no hexadecimal, infinity or not-a-number spellings.
    for (char c : text) {
        // This checks characters, not their order: "12-3" passes, but strtod stops at the minus
        // and the end test refuses it.
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) {
            return false;
        }
    }
    return errno == 0 && end && *end == '\0' && std::isfinite(value) && value >= 0;
}

// The action from words[i] on; i ends after the last word it took.
bool parseAction(const std::vector<std::string>& words, size_t& i, PlanAction& action, std::string& error) {
    // Past the last word both helpers give an empty string, which matches no keyword or number, so
    // a line cut short ends in an error message and not in a read out of range.
    auto next = [&]() -> std::string { return i < words.size() ? words[i++] : std::string(); };
    auto peek = [&]() -> std::string { return i < words.size() ? words[i] : std::string(); };
    std::string verb = next();
    // The helpers fill in error themselves, so callers just pass their result on. The after text
    // is only for the message.
    auto index = [&](const std::string& after, int& out) {
        std::string text = next();
        long value = 0;
        if (!parseIndex(text, value)) {
            error = "expected a slot index (0, 1, ...) after \"" + after + "\", found \"" + text + "\"";
            return false;
        }
        out = static_cast<int>(value);
        return true;
    };
    auto name = [&](const std::string& after, const char* what) {
        action.tower = next();
        if (action.tower.empty()) {
            error = std::string("expected ") + what + " after \"" + after + "\"";
            return false;
        }
        return true;
    };
    // The verb is set only once the mode is known to be valid.
    auto onOff = [&](PlanVerb on, PlanVerb off) {
        std::string mode = next();
        if (mode != "on" && mode != "off") {
            error = "expected \"on\" or \"off\" after \"" + verb + "\", found \"" + mode + "\"";
            return false;
        }
        action.verb = mode == "on" ? on : off;
        return true;
    };
    if (verb == "build") {
        action.verb = PlanVerb::build;
        // The order matters: && reads the slot first, and only then is the text for a missing name
        // put together, quoting the slot just read, as in "build 3".
        return index(verb, action.slot) && name("build " + std::to_string(action.slot), "a tower id");
    }
    if (verb == "upgrade") {
        action.verb = PlanVerb::upgrade;
        if (!index(verb, action.slot)) {
            return false;
        }
        // The word is optional, so it is looked at before it is taken. Any other word stays in
        // place for parseLine to report as unexpected.
        if (peek() == "refused") {
            ++i;
            action.verb = PlanVerb::upgradeRefused;
        }
        return true;
    }
    if (verb == "sell") {
        action.verb = PlanVerb::sell;
        return index(verb, action.slot);
    }
    if (verb == "ask") {
        if (next() != "sell") {
            error = "expected \"sell\" after \"ask\"";
            return false;
        }
        action.verb = PlanVerb::askSell;
        return index("ask sell", action.slot);
    }
    if (verb == "select") {
        action.verb = PlanVerb::select;
        std::string what = next();
        if (what == "slot") {
            if (!index("select slot", action.slot)) {
                return false;
            }
            // "select slot 2 tower 5" fills both fields, "select slot 2" only the first and
            // "select tower 5" only towerSlot.
            if (peek() == "tower") {
                ++i;
                return index("tower", action.towerSlot);
            }
            return true;
        }
        if (what == "tower") {
            return index("select tower", action.towerSlot);
        }
        error = "expected \"slot\" or \"tower\" after \"select\", found \"" + what + "\"";
        return false;
    }
    if (verb == "close") {
        std::string what = next();
        if (what == "ring") {
            action.verb = PlanVerb::closeRing;
        } else if (what == "info") {
            action.verb = PlanVerb::closeInfo;
        } else if (what == "hint") {
            action.verb = PlanVerb::closeHint;
            // Of the three things to close, only the hint takes a further word, so it returns here
            // and not through the shared return below.
            return name("close hint", "the hint's event");
        } else {
            error = "expected \"ring\", \"info\" or \"hint\" after \"close\", found \"" + what + "\"";
            return false;
        }
        return true;
    }
    if (verb == "unavailable" || verb == "info") {
        action.verb = verb == "info" ? PlanVerb::info : PlanVerb::unavailable;
        return name(verb, "a tower id");
    }
    if (verb == "deselect") {
        action.verb = PlanVerb::deselect;
        return true;
    }
    if (verb == "pause" || verb == "settings" || verb == "resume") {
        action.verb = verb == "pause"      ? PlanVerb::pause
                      : verb == "settings" ? PlanVerb::settings
                                           : PlanVerb::resume;
        return true;
    }
    if (verb == "fast") {
        return onOff(PlanVerb::fastOn, PlanVerb::fastOff);
    }
    if (verb == "sound") {
        return onOff(PlanVerb::soundOn, PlanVerb::soundOff);
    }
    if (verb == "music") {
        return onOff(PlanVerb::musicOn, PlanVerb::musicOff);
    }
    // Reached by a line such as "at 10" that ends after its time.
    if (verb.empty()) {
        error = "expected an action (build, upgrade, sell, fast, ...) after the time";
    } else {
        error = "unknown action \"" + verb +
                "\" (expected build, upgrade, sell, fast, select, deselect, close, ask, unavailable, info, "
                "pause, "
                "settings, resume, sound or music)";
    }
    return false;
}

// Reads the start of a line and leaves the action itself to parseAction, which moves the same
// index on. For "next after 30 sell 2" it sets queued and afterFrames 30, and parseAction then
// takes "sell 2".
bool parseLine(const std::vector<std::string>& words, PlanAction& action, std::string& error) {
    size_t i = 0;
    auto next = [&]() -> std::string { return i < words.size() ? words[i++] : std::string(); };
    std::string at = next();
    // This form has neither a time nor a further action, so parseAction is skipped, but the check
    // for leftover words still applies.
    if (at == "start") {
        std::string count = next();
        long frames = 0;
        if (!parseIndex(count, frames)) {
            error = "expected a number of frames (0, 1, ...) after \"start\", found \"" + count + "\"";
            return false;
        }
        action.verb = PlanVerb::start;
        action.frames = static_cast<unsigned>(frames);
    } else {
        if (at != "at" && at != "next") {
            error = "expected \"at\", \"next\" or \"start\" at the start of the line, found \"" + at + "\"";
            return false;
        }
        action.queued = at == "next";
        // The bound is tested before words[i] is read, because "next" may be the only word on the
        // line.
        if (action.queued && i < words.size() && words[i] == "after") {
            ++i;
            std::string count = next();
            long frames = 0;
            if (!parseIndex(count, frames)) {
                error =
                    "expected a number of frames (0, 1, ...) after \"next after\", found \"" + count + "\"";
                return false;
            }
            action.afterFrames = static_cast<unsigned>(frames);
        }
        // A queued line has no time word. Passing "0" down the same chain matches neither hint nor
        // wave, and parseSeconds then sets seconds to 0.
        std::string when = action.queued ? std::string("0") : next();
        if (when.empty()) {
            error = "expected a time in seconds or \"wave N\" after \"at\"";
            return false;
        }
        if (when == "hint") {
            action.atHint = next();
            if (action.atHint.empty()) {
                error = "expected a hint's event after \"at hint\"";
                return false;
            }
        } else if (when == "wave") {
            std::string number = next();
            long wave = 0;
            // Waves count from 1, so 0 is refused although parseIndex accepts it.
            if (!parseIndex(number, wave) || wave < 1) {
                error = "expected a wave number from 1 after \"at wave\", found \"" + number + "\"";
                return false;
            }
            action.atWave = true;
            action.wave = static_cast<unsigned>(wave);
        } else if (!parseSeconds(when, action.seconds)) {
            // Any word but hint and wave has to be a number, so a misspelt "wav" ends up with this
            // message too.
            error = "expected a time in seconds (a number not below 0) or \"wave N\" after \"at\", found \"" +
                    when + "\"";
            return false;
        }
        if (!parseAction(words, i, action, error)) {
            return false;
        }
    }
    // For "at 5 sell 3 now" the index rests on "now", and the message says it is unexpected after
    // "sell 3". The quoted action is rebuilt from the parsed fields, not copied from the line.
    if (i < words.size()) {
        error = "unexpected \"" + words[i] + "\" after \"" + describeAction(action) + "\"";
        return false;
    }
    return true;
}
}  // namespace

// A failure is told by the return value and the text in error; on success error is left as it was.
bool readPlanFile(const std::string& path, std::vector<PlanAction>& actions, std::string& error) {
    actions.clear();
    std::error_code ec;
    // Tested first because on some systems a folder opens as a stream and fails only when read.
    // The error_code overload does not throw: a path that cannot be looked up gives false and is
    // left to the open below to report.
    if (std::filesystem::is_directory(path, ec)) {
        error = "the plan file " + path + " is a folder";
        return false;
    }
    // Binary mode keeps the platform from translating line endings, so the limit applies to the
    // bytes as stored.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the plan file " + path;
        return false;
    }
    // The size is checked on what is read, not asked beforehand: a pipe has none.
    std::string text(kMaxPlanBytes + 1, '\0');
    // Asks for one byte over the limit: a file of exactly kMaxPlanBytes passes, while a larger one
    // fills the extra byte and is refused without being read to its end. A shorter file puts the
    // stream in a failed state, which is expected, so gcount decides how much text there is.
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > kMaxPlanBytes) {
        error = path + ": the plan is larger than " + std::to_string(kMaxPlanBytes / 1024) +
                " KiB; is it the right file?";
        return false;
    }
    if (!parsePlan(text, actions, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// When a line is bad, the actions of the lines before it remain in the vector, so callers must go
// by the return value and not by whether the list is empty.
bool parsePlan(const std::string& text, std::vector<PlanAction>& actions, std::string& error) {
    actions.clear();
    // Checked here as well, since text can be passed in without going through readPlanFile.
    if (text.size() > kMaxPlanBytes) {
        error = "the plan is larger than " + std::to_string(kMaxPlanBytes / 1024) + " KiB";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in an editor.
        ++number;
        // A comment may start anywhere, even within a word: "sell 3#last" is read as "sell 3".
        size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::vector<std::string> words = tokens(line);
        if (words.empty()) {
            continue;
        }
        // A fresh action for each line, so no field carries over from the line before.
        PlanAction action;
        action.line = number;
        std::string what;
        if (!parseLine(words, action, what)) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        }
        actions.push_back(action);
    }
    return true;
}

// A negative index stands for none, as 0 is a real slot.
bool usesSlot(const PlanAction& action) {
    return action.slot >= 0 || action.towerSlot >= 0;
}

// The switch has no default, so compilers that check enum switches can warn when a newly added
// verb is left out. The empty string after it is for a value outside the enum.
std::string verbName(PlanVerb verb) {
    switch (verb) {
        case PlanVerb::build:
            return "build";
        case PlanVerb::upgrade:
            return "upgrade";
        case PlanVerb::sell:
            return "sell";
        case PlanVerb::fastOn:
            return "fast on";
        case PlanVerb::fastOff:
            return "fast off";
        case PlanVerb::start:
            return "start";
        case PlanVerb::select:
            return "select";
        case PlanVerb::deselect:
            return "deselect";
        case PlanVerb::closeRing:
            return "close ring";
        case PlanVerb::unavailable:
            return "unavailable";
        case PlanVerb::upgradeRefused:
            return "upgrade refused";
        case PlanVerb::askSell:
            return "ask sell";
        case PlanVerb::info:
            return "info";
        case PlanVerb::closeInfo:
            return "close info";
        case PlanVerb::pause:
            return "pause";
        case PlanVerb::settings:
            return "settings";
        case PlanVerb::resume:
            return "resume";
        case PlanVerb::soundOn:
            return "sound on";
        case PlanVerb::soundOff:
            return "sound off";
        case PlanVerb::musicOn:
            return "music on";
        case PlanVerb::musicOff:
            return "music off";
        case PlanVerb::closeHint:
            return "close hint";
    }
    return "";
}

// Writes the action as parseAction would read it, without its time, so messages use the words of
// the plan. Verbs with arguments need a case of their own.
std::string describeAction(const PlanAction& action) {
    const std::string slot = std::to_string(action.slot);
    switch (action.verb) {
        case PlanVerb::build:
            return "build " + slot + " " + action.tower;
        case PlanVerb::upgrade:
        case PlanVerb::sell:
        case PlanVerb::askSell:
            return verbName(action.verb) + " " + slot;
        // The slot stands between the two words, as in "upgrade 4 refused", so verbName's text
        // cannot be used here.
        case PlanVerb::upgradeRefused:
            return "upgrade " + slot + " refused";
        case PlanVerb::start:
            return "start " + std::to_string(action.frames);
        // Only the indices that are set are written, in the order parseAction expects them.
        case PlanVerb::select: {
            std::string text = "select";
            if (action.slot >= 0) {
                text += " slot " + slot;
            }
            if (action.towerSlot >= 0) {
                text += " tower " + std::to_string(action.towerSlot);
            }
            return text;
        }
        case PlanVerb::unavailable:
        case PlanVerb::info:
        case PlanVerb::closeHint:
            return verbName(action.verb) + " " + action.tower;
        // Verbs without arguments end up here. A new verb that takes one would lose it from the
        // text unless it gets its own case above.
        default:
            return verbName(action.verb);
    }
}

}  // namespace sim
