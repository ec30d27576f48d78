#pragma once
// Whether a level can be played with the installed creep and tower catalogues.
//
// The loaders answer most bad data with defaults, as they always have; this
// check refuses what would otherwise stop the battle on an assertion, hang it
// or exhaust memory: unknown route words in waves, waves that send nothing,
// creeps the registry or the catalogue does not know, no route for a layer a
// wave needs, routes without points or far outside the field, counts beyond
// reason, and numbers that must be finite or positive. The game, the simulator
// and the campaign map ask it before a board reads the level.
#include <string>

namespace pugi {
class xml_node;
}

// Bounds of what a level may ask for. The shipped levels stay far below them.
inline constexpr int kLevelMaxWaveCount = 10000;          // "count" of one wave
inline constexpr float kLevelCoordinateLimit = 10000.f;   // |x|, |y| of a point, design units
inline constexpr float kLevelLaneLengthLimit = 100000.f;  // walked length of one lane, design units
inline constexpr unsigned kLevelMaxLanePoints = 10000;    // points of one lane or of the slots
inline constexpr double kLevelMaxReward = 2147483647.0;   // a creep's score

struct LevelVerdict {
    bool playable = false;
    // Why not: names the file, the element and the value. Empty when playable.
    std::string reason;
};

// Reads level `index` ("ini/maps/map" + index + ".xml") and the catalogues
// through the file service.
LevelVerdict checkLevel(int index);

// The same for a level already parsed; `file` names it in the reason.
LevelVerdict checkLevelDocument(const pugi::xml_node& root, const std::string& file);

// The tower catalogue and the definition files it names. A missing or unreadable
// catalogue is playable (nothing can be built, as the loader logs); broken
// numbers in a definition are not.
LevelVerdict checkTowerCatalogue();
