#pragma once
// The creep kinds. They differ in their pictures and idle animations; the game
// rules all come from the creep catalogue.
#include "game/creep.h"

class InfantrySecond : public mlCreep {
public:
    bool init(const std::string& directory) override;
};

class Infantry : public InfantrySecond {
public:
    bool init(const std::string& directory) override;
};

class Car : public mlCreep {
public:
    bool init(const std::string& directory) override;
};

class Tank : public mlCreep {
public:
    bool init(const std::string& directory) override;
};

class Rotorplan : public mlCreep {
public:
    bool init(const std::string& directory) override;
};

class PlaneCreep : public mlCreep {
public:
    bool init(const std::string& directory) override;
};
