#pragma once
// What each number read from a game data file may sensibly be, in one table.
//
// Data files come from outside the program (an install, a hand edit, a broken
// download). A value outside its bound is not played: the level is refused, or a
// file the game cannot run without stops it at start. The bounds are wide, far
// beyond any designed level, so balance changes stay inside them; they exist to
// keep out words where numbers belong, infinities, negative money and counts
// that would take all memory or time.
#include <string>

struct DataBound {
    const char* file;  // the kind of file, for the table's readers
    const char* name;  // the attribute or element that holds the value
    double min;
    double max;
    bool integer;       // a whole number is meant
    bool minExclusive;  // the value must lie above min, not at it
};

namespace bounds {

// Level files.
inline constexpr DataBound kStartScore{"level", "startscore", 0, 1e9, true, false};
inline constexpr DataBound kHealths{"level", "healths", 1, 1e6, true, false};
inline constexpr DataBound kStar{"level", "star1, star2, star3", 0, 1e6, true, false};
inline constexpr DataBound kCoordinate{"level", "x, y of a point", -10000, 10000, false, false};
inline constexpr DataBound kWaveDelay{"level", "defaultdelayonewave", 0, 3600, false, false};
inline constexpr DataBound kEntryDelay{"level", "delay, defaultdelay", 0, 3600, false, false};
inline constexpr DataBound kHealthRate{"level", "healthrate, defaulthealthrate", 0, 1e6, false, false};
inline constexpr DataBound kReward{"level", "score, defaultscore", 0, 2147483647.0, false, false};
inline constexpr DataBound kWaveCount{"level", "count", 0, 10000, true, false};
inline constexpr DataBound kRouteIndex{"level", "name, routeindex, defaultrouteindex", -1, 1e6, true, false};
inline constexpr unsigned kMaxWaves = 10000;       // "wave" elements of a level
inline constexpr unsigned kMaxLanePoints = 10000;  // of one lane, or of the slots
inline constexpr unsigned kMinLanePoints = 2;      // one point is the base itself
inline constexpr double kMaxLaneLength = 100000;   // walked length of one lane, design units

// The creep catalogue.
inline constexpr DataBound kCreepHealth{"creeps", "health", 0, 1e9, false, true};
inline constexpr DataBound kCreepBodyRadius{"creeps", "bodyradius", 0, 1000, false, false};
inline constexpr DataBound kCreepSpeed{"creeps", "velocitymove", 0, 10000, false, true};
inline constexpr DataBound kEffectValue{"creeps, towers", "a value of effects", -1e9, 1e9, false, false};

// The tower catalogue.
inline constexpr DataBound kTowerCost{"towers", "cost", 0, 1e9, true, false};
inline constexpr DataBound kSellRate{"towers", "sell", 0, 1, false, false};
inline constexpr DataBound kRating{"towers", "infotower damage, firerate, radius", 0, 10, true, false};

// Tower definition files. The art has pictures for five levels.
inline constexpr DataBound kMaxLevel{"tower", "maxlevel", 1, 5, true, false};
inline constexpr DataBound kTowerDelay{
    "tower", "delayoneshoot, delayshots, chargetime, timeshoot, durations", 0, 60, false, false};
inline constexpr DataBound kTowerRadius{"tower", "radiusdamage", 0, 2000, false, false};
inline constexpr DataBound kAngleVelocity{"tower", "anglevelocity", 0, 100000, false, false};
inline constexpr DataBound kDamageRate{"tower", "damagerate", 0, 1e6, false, false};
inline constexpr DataBound kShots{"tower", "countshotssimultaneously", 1, 64, true, false};
inline constexpr unsigned kMaxGuns = 64;  // bulletpos0 .. bulletpos63

// Island location files: one marker per level of the island.
inline constexpr DataBound kLocation{"locations", "x, y of a location", -10000, 10000, false, false};

// Any data file: larger is not a file the game ships (the biggest is well under 1 MB).
inline constexpr long long kMaxDataFileBytes = 16 * 1024 * 1024;

}  // namespace bounds

// Every bound above, for the table's own test and the documentation.
const DataBound* const* allDataBounds(unsigned& count);

// Reads `text` as the number `bound` describes: surrounding blanks allowed, the
// whole text a decimal number, finite and inside the bound. False with `why` ("\"abc\"
// is not a number", "\"-5\" is outside 1..1000000") otherwise; `value` is then 0.
bool readBounded(const std::string& text, const DataBound& bound, double& value, std::string& why);

// A text from a data file as a reason shows it: quoted, cut after 40 characters and
// with control characters as '?', so that a reason stays one short readable line.
std::string quotedDataText(const std::string& text);

// The bound as text, "1..1000000" or "0 (excluded)..10000".
std::string describeBound(const DataBound& bound);
