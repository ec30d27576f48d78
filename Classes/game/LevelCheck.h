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

// The bounds of every number are support/DataBounds.h.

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

// The tower catalogue and the definition files it names: the files must be there and
// every number inside its bound. The game cannot run without them.
LevelVerdict checkTowerCatalogue();

// Every creep of the creep catalogue, as the level check looks at the ones a level sends.
LevelVerdict checkCreepCatalogue();
