#include "game/creeptypes.h"

// Skins, shadows and idle animations are built from the creep sheet with the
// image services; until then the kinds are the catalogue's rules alone.

bool InfantrySecond::init(const std::string& directory) {
    return mlCreep::init(directory);
}

bool Infantry::init(const std::string& directory) {
    InfantrySecond::init(directory);
    setRouteSubType(RouteSubType::main);
    return true;
}

bool Car::init(const std::string& directory) {
    return mlCreep::init(directory);
}

bool Tank::init(const std::string& directory) {
    return mlCreep::init(directory);
}

bool Rotorplan::init(const std::string& directory) {
    return mlCreep::init(directory);
}

bool PlaneCreep::init(const std::string& directory) {
    return mlCreep::init(directory);
}
