#pragma once
// Where the player's progress lives in the key-value store. Holds no state: every
// call reads or writes the store.
#include <string>

#include "support/mlSinglton.h"

class UserData : public mlSinglton<UserData> {
public:
    static void level_complite(unsigned index);
    static int level_incrementPassed();
    static int level_getCountPassed();
    static void level_setCountPassed(int count);
    static int level_getScoresByIndex(int index);
    static void level_setScoresByIndex(int index, int stars);
    static int tower_upgradeLevel(const std::string& tower);
    static void tower_upgradeLevel(const std::string& tower, int level);
};
