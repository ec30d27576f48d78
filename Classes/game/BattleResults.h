#pragma once
// The end-of-level result the board fills in and the results card shows.
#include <string>

#include "engine/base/Types.h"

struct BattleResults {
    int crystals = 0;
    int moneyEarned = 0;
    int moneySpent = 0;
    int healthLeft = 0;  // above 0 means victory
    int healthTotal = 0;
    int stars = 0;
    std::string bestTower;  // empty when no tower dealt damage
    eng::Rect frame;
};
