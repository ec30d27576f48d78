#include "app/sim/Plan.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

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
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // Only plain decimals: no hexadecimal, infinity or not-a-number spellings.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) {
            return false;
        }
    }
    return errno == 0 && end && *end == '\0' && std::isfinite(value) && value >= 0;
}

bool parseLine(const std::vector<std::string>& words, PlanAction& action, std::string& error) {
    size_t i = 0;
    auto next = [&]() -> std::string { return i < words.size() ? words[i++] : std::string(); };
    std::string at = next();
    if (at != "at" && at != "next") {
        error = "expected \"at\" or \"next\" at the start of the line, found \"" + at + "\"";
        return false;
    }
    action.queued = at == "next";
    std::string when = action.queued ? std::string("0") : next();
    if (when.empty()) {
        error = "expected a time in seconds or \"wave N\" after \"at\"";
        return false;
    }
    if (when == "wave") {
        std::string number = next();
        long wave = 0;
        if (!parseIndex(number, wave) || wave < 1) {
            error = "expected a wave number from 1 after \"at wave\", found \"" + number + "\"";
            return false;
        }
        action.atWave = true;
        action.wave = static_cast<unsigned>(wave);
    } else if (!parseSeconds(when, action.seconds)) {
        error = "expected a time in seconds (a number not below 0) or \"wave N\" after \"at\", found \"" +
                when + "\"";
        return false;
    }

    std::string verb = next();
    auto slot = [&]() {
        std::string text = next();
        long value = 0;
        if (!parseIndex(text, value)) {
            error = "expected a slot index (0, 1, ...) after \"" + verb + "\", found \"" + text + "\"";
            return false;
        }
        action.slot = static_cast<int>(value);
        return true;
    };
    if (verb == "build") {
        action.verb = PlanVerb::build;
        if (!slot()) {
            return false;
        }
        action.tower = next();
        if (action.tower.empty()) {
            error = "expected a tower id after \"build " + std::to_string(action.slot) + "\"";
            return false;
        }
    } else if (verb == "upgrade" || verb == "sell") {
        action.verb = verb == "upgrade" ? PlanVerb::upgrade : PlanVerb::sell;
        if (!slot()) {
            return false;
        }
    } else if (verb == "fast") {
        std::string mode = next();
        if (mode != "on" && mode != "off") {
            error = "expected \"on\" or \"off\" after \"fast\", found \"" + mode + "\"";
            return false;
        }
        action.verb = mode == "on" ? PlanVerb::fastOn : PlanVerb::fastOff;
    } else if (verb.empty()) {
        error = "expected an action (build, upgrade, sell, fast) after the time";
        return false;
    } else {
        error = "unknown action \"" + verb + "\" (expected build, upgrade, sell or fast)";
        return false;
    }
    if (i < words.size()) {
        error = "unexpected \"" + words[i] + "\" after \"" + describeAction(action) + "\"";
        return false;
    }
    return true;
}

}  // namespace

bool readPlanFile(const std::string& path, std::vector<PlanAction>& actions, std::string& error) {
    actions.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "the plan file " + path + " is a folder";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the plan file " + path;
        return false;
    }
    // The size is checked on what is read, not asked beforehand: a pipe has none.
    std::string text(kMaxPlanBytes + 1, '\0');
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

bool parsePlan(const std::string& text, std::vector<PlanAction>& actions, std::string& error) {
    actions.clear();
    if (text.size() > kMaxPlanBytes) {
        error = "the plan is larger than " + std::to_string(kMaxPlanBytes / 1024) + " KiB";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::vector<std::string> words = tokens(line);
        if (words.empty()) {
            continue;
        }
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
    }
    return "";
}

std::string describeAction(const PlanAction& action) {
    switch (action.verb) {
        case PlanVerb::build:
            return "build " + std::to_string(action.slot) + " " + action.tower;
        case PlanVerb::upgrade:
        case PlanVerb::sell:
            return verbName(action.verb) + " " + std::to_string(action.slot);
        case PlanVerb::fastOn:
        case PlanVerb::fastOff:
            return verbName(action.verb);
    }
    return "";
}

}  // namespace sim
