/*
 * Turns a filled SimReport into one string, as JSON or as a page of text, and leaves the report as
 * it was. For JSON, each value is first made into finished JSON text and then handed to a small
 * object writer, which adds the key, the comma and the indentation. The text page is formatted
 * line by line into one reused buffer and appended to the result. Both forms take times from
 * formatTime and damage from the same helper, so a figure reads alike in either.
 */
#include "app/report/SimReport.h"

#include <cstdio>

#include "app/report/SimTime.h"

namespace sim {

namespace {

// Returns the text with its surrounding quotes, ready to stand as a JSON key or value. The loop
// reads unsigned bytes: with a signed char, the bytes of UTF-8 letters would be negative, pass the
// test for control characters and be escaped wrongly.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Three decimals, so 12.5 gives 12.500. Even the largest float has 39 digits before the point,
// which fits the buffer with sign and decimals.
std::string number(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// Writes one object member per call, with commas and indentation.
class JsonObject {
public:
    // Writes straight into the caller's string, which must outlive this object. The brace opens
    // here, so close has to be called once after the last member.
    explicit JsonObject(std::string& out, int indent) : m_out(out), m_indent(indent) { m_out += "{"; }
    // The value goes in as it is; only the key is quoted. Callers must pass finished JSON, such as
    // quote(text), a number, null or a nested object.
    void raw(const std::string& key, const std::string& value) {
        // The comma is written before a member, not after it, so the last one leaves no trailing
        // comma.
        m_out += m_first ? "\n" : ",\n";
        m_first = false;
        m_out += std::string(static_cast<size_t>(m_indent + 2), ' ') + quote(key) + ": " + value;
    }
    // An object that got no members closes on the same line, as {}.
    void close() { m_out += m_first ? "}" : "\n" + std::string(static_cast<size_t>(m_indent), ' ') + "}"; }

private:
    std::string& m_out;
    int m_indent;
    bool m_first = true;
};

// The fixed indents of four and two spaces fit an array that is a direct member of the outermost
// object. Times are written without quotes, as JSON numbers: 1000 ticks become 1.111.
std::string actionsJson(const std::vector<ActionRecord>& actions) {
    if (actions.empty()) {
        return "[]";
    }
    std::string out = "[";
    for (size_t i = 0; i < actions.size(); ++i) {
        const ActionRecord& a = actions[i];
        out += i ? ",\n    " : "\n    ";
        out += "{\"time\": " + formatTime(a.ticks) + ", \"action\": " + quote(a.action) +
               ", \"slot\": " + (a.slot < 0 ? std::string("null") : std::to_string(a.slot)) +
               ", \"tower\": " + (a.tower.empty() ? std::string("null") : quote(a.tower)) +
               ", \"plan\": " + quote(a.plan) + "}";
    }
    return out + "\n  ]";
}

std::string rejectedJson(const std::vector<RejectedAction>& rejected) {
    if (rejected.empty()) {
        return "[]";
    }
    std::string out = "[";
    for (size_t i = 0; i < rejected.size(); ++i) {
        const RejectedAction& r = rejected[i];
        out += i ? ",\n    " : "\n    ";
        out += "{\"line\": " + std::to_string(r.line) + ", \"time\": " + formatTime(r.ticks) +
               ", \"action\": " + quote(r.action) + ", \"reason\": " + quote(r.reason) + "}";
    }
    return out + "\n  ]";
}

// Format turns one map value into JSON text. A std::map is walked in key order, so equal reports
// give the same text whatever order the entries were added in.
template <class Map, class Format>
std::string mapJson(const Map& map, Format format) {
    std::string out;
    // Indent 2 is for a map one level inside the report: its members stand at four spaces and its
    // closing brace at two.
    JsonObject object(out, 2);
    for (const auto& [key, value] : map) {
        object.raw(key, format(value));
    }
    object.close();
    return out;
}

}  // namespace

// Members appear in the order of these calls. The keys are what reading tools look up, so renaming
// one changes the format for them.
std::string writeJsonReport(const SimReport& r) {
    std::string out;
    JsonObject object(out, 0);
    object.raw("level", std::to_string(r.level));
    object.raw("result", quote(r.result));
    object.raw("stars", std::to_string(r.stars));
    object.raw("health_left", std::to_string(r.healthLeft));
    object.raw("health_total", std::to_string(r.healthTotal));
    object.raw("money_earned", std::to_string(r.moneyEarned));
    object.raw("money_spent", std::to_string(r.moneySpent));
    object.raw("money_left", std::to_string(r.moneyLeft));
    object.raw("crystals_found", std::to_string(r.crystalsFound));
    object.raw("best_tower", quote(r.bestTower));
    object.raw("waves_total", std::to_string(r.wavesTotal));
    object.raw("waves_started", std::to_string(r.wavesStarted));
    object.raw("creeps_created", std::to_string(r.creepsCreated));
    object.raw("creeps_killed", std::to_string(r.creepsKilled));
    object.raw("creeps_escaped", std::to_string(r.creepsEscaped));
    object.raw("creeps_by_kind", mapJson(r.creepsByKind, [](unsigned n) { return std::to_string(n); }));
    object.raw("sim_seconds", formatTime(r.ticks));
    object.raw("frames", std::to_string(r.frames));
    object.raw("wall_ms", std::to_string(r.wallMs));
    // A null seed means that none was set, which keeps it apart from a real seed of 0.
    object.raw("seed", r.seeded ? std::to_string(r.seed) : std::string("null"));
    object.raw("rejected", rejectedJson(r.rejected));
    object.raw("actions", actionsJson(r.actions));
    object.raw("damage_by_tower", mapJson(r.damageByTower, [](float damage) { return number(damage); }));
    object.raw("damage_over_time_by_tower",
               mapJson(r.damageOverTimeByTower, [](float damage) { return number(damage); }));
    object.close();
    return out + "\n";
}

std::string writeTextReport(const SimReport& r) {
    std::string out;
    char line[512];
    // The values reach snprintf as variadic arguments, so a std::string has to be passed through
    // c_str() and each number must match its format letter.
    auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        out += line;
    };
    add("Level %d: %s, %d star%s\n", r.level, r.result.c_str(), r.stars, r.stars == 1 ? "" : "s");
    add("  health          %d of %d\n", r.healthLeft, r.healthTotal);
    add("  money           earned %d, spent %d, left %d\n", r.moneyEarned, r.moneySpent, r.moneyLeft);
    add("  crystals found  %d\n", r.crystalsFound);
    add("  best tower      %s\n", r.bestTower.empty() ? "(none)" : r.bestTower.c_str());
    add("  waves           %u of %u started\n", r.wavesStarted, r.wavesTotal);
    add("  creeps          %u created, %u killed, %u escaped\n", r.creepsCreated, r.creepsKilled,
        r.creepsEscaped);
    for (const auto& [kind, count] : r.creepsByKind) {
        add("    %-14s %u\n", kind.c_str(), count);
    }
    // The string made by formatTime lives until the whole call ends, so its c_str() pointer is
    // still valid while the line is formatted. The cast makes the frame count match %llu on
    // platforms where uint64_t is another type.
    add("  simulated       %s s in %llu frames, %lld ms of wall time\n", formatTime(r.ticks).c_str(),
        static_cast<unsigned long long>(r.frames), r.wallMs);
    add("  random seed     %s\n", r.seeded ? std::to_string(r.seed).c_str() : "not set");
    out += "Damage by tower\n";
    // The heading is printed even when the list is empty, so the page keeps the same sections for
    // each battle.
    if (r.damageByTower.empty()) {
        out += "  (none)\n";
    }
    for (const auto& [tower, damage] : r.damageByTower) {
        add("  %-14s %s\n", tower.c_str(), number(damage).c_str());
    }
    out += "Damage over time by tower\n";
    if (r.damageOverTimeByTower.empty()) {
        out += "  (none)\n";
    }
    for (const auto& [tower, damage] : r.damageOverTimeByTower) {
        add("  %-14s %s\n", tower.c_str(), number(damage).c_str());
    }
    out += "Actions\n";
    if (r.actions.empty()) {
        out += "  (none)\n";
    }
    for (const ActionRecord& a : r.actions) {
        add("  %s\n", a.plan.c_str());
    }
    out += "Rejected plan lines\n";
    if (r.rejected.empty()) {
        out += "  (none)\n";
    }
    for (const RejectedAction& rejected : r.rejected) {
        add("  line %d at %s s, %s: %s\n", rejected.line, formatTime(rejected.ticks).c_str(),
            rejected.action.c_str(), rejected.reason.c_str());
    }
    return out;
}

}  // namespace sim
