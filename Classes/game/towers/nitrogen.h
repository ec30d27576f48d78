#pragma once
// Tower kinds registered with the class registry. They aim with the tower base;
// their shots are not written yet, so they do not fire.
#include "game/tower.h"

class Nitrogen : public mlTower {
public:
    void start() override { mlTower::start(); }
    void shoot() override {}
};
