#pragma once
// Where the player's progress lives in the key-value store. Holds no state: every
// call reads or writes the store. Stored values are read within their range
// (an edited or damaged store must not open levels that do not exist or give a
// tower a level the garage does not sell); what the store holds stays as it is
// until the value is written again.
#include <string>

#include "support/mlSinglton.h"

class UserData : public mlSinglton<UserData> {
public:
    static constexpr int kMaxLevelsPassed = 27;  // three islands of nine levels
    static constexpr int kMaxStars = 3;
    static constexpr int kMaxTowerUpgradeLevel = 4;

    static void level_complite(unsigned index);
    static int level_incrementPassed();
    static int level_getCountPassed();
    static void level_setCountPassed(int count);
    static int level_getScoresByIndex(int index);
    static void level_setScoresByIndex(int index, int stars);
    static int tower_upgradeLevel(const std::string& tower);
    static void tower_upgradeLevel(const std::string& tower, int level);
};
