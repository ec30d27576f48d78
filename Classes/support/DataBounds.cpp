/*
 * Turns text from data files into checked numbers and words the reason when one is refused.
 * readBounded trims the text, parses it, then tests range and wholeness in that order, so the
 * first test that fails supplies the reason. Its messages are built from quotedDataText and
 * describeBound. Nothing is kept between calls.
 */
#include "support/DataBounds.h"

#include <cmath>
#include <cstdlib>

namespace {

// Kept by hand: a bound added to the header reaches allDataBounds only once its address is listed
// here.
const DataBound* const kAll[] = {
    &bounds::kStartScore,    &bounds::kHealths,     &bounds::kStar,        &bounds::kCoordinate,
    &bounds::kWaveDelay,     &bounds::kEntryDelay,  &bounds::kHealthRate,  &bounds::kReward,
    &bounds::kWaveCount,     &bounds::kRouteIndex,  &bounds::kCreepHealth, &bounds::kCreepBodyRadius,
    &bounds::kCreepSpeed,    &bounds::kEffectValue, &bounds::kTowerCost,   &bounds::kSellRate,
    &bounds::kRating,        &bounds::kMaxLevel,    &bounds::kTowerDelay,  &bounds::kTowerRadius,
    &bounds::kAngleVelocity, &bounds::kDamageRate,  &bounds::kShots,       &bounds::kLocation,
};

// Whole values print without a point, 1e6 as "1000000"; others drop the zeros std::to_string pads
// with, so "0.500000" becomes "0.5".
std::string number(double v) {
    // The 1e15 limit keeps the cast within the range of long long.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        return std::to_string(static_cast<long long>(v));
    }
    std::string text = std::to_string(v);
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    return text;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

const DataBound* const* allDataBounds(unsigned& count) {
    count = sizeof(kAll) / sizeof(kAll[0]);
    return kAll;
}

std::string quotedDataText(const std::string& text) {
    std::string shown;
    for (char c : text.substr(0, 40)) {
        // Where char is signed, bytes of UTF-8 letters are negative and would pass for control
        // characters without this cast.
        unsigned char u = static_cast<unsigned char>(c);
        shown += u < 0x20 || u == 0x7f ? '?' : c;
    }
    return "\"" + shown + (text.size() > 40 ? "...\"" : "\"");
}

std::string describeBound(const DataBound& bound) {
    if (bound.minExclusive) {
        return number(bound.min) + " (excluded).." + number(bound.max);
    }
    return number(bound.min) + ".." + number(bound.max);
}

bool readBounded(const std::string& text, const DataBound& bound, double& value, std::string& why) {
    // Set before any test, so each refusal leaves 0.
    value = 0;
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    const std::string core = text.substr(begin, end - begin);
    // Only plain decimals: strtod would also take "inf", "nan" and hexadecimal.
    bool plain = !core.empty();
    for (char c : core) {
        plain = plain && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E');
    }
    char* stop = nullptr;
    const double parsed = plain ? std::strtod(core.c_str(), &stop) : 0.0;
    // The character filter still admits "1-2"; strtod stops at its second character, and the
    // unread rest refuses it.
    if (!plain || stop != core.c_str() + core.size()) {
        why = quotedDataText(text) + " is not a number";
        return false;
    }
    // An overflow reads as infinity, refused here like any value out of range.
    if (!std::isfinite(parsed) || parsed < bound.min || parsed > bound.max ||
        (bound.minExclusive && parsed == bound.min)) {
        why = quotedDataText(text) + " is outside " + describeBound(bound);
        return false;
    }
    // Judged by value, not spelling: "1e3" passes as 1000, "2.5" does not.
    if (bound.integer && parsed != std::floor(parsed)) {
        why = quotedDataText(text) + " is not a whole number";
        return false;
    }
    value = parsed;
    return true;
}
