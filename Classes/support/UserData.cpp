/*
 * Maps level progress, stars and tower upgrades to store keys, some of them built from an index or
 * a tower name; numbers are read back through a range check, while writes store what they are
 * given.
 */
#include "support/UserData.h"

#include "consts.h"
#include "engine/platform/KeyValueStore.h"
#include "support/Assert.h"
#include "support/StoredValue.h"
#include "support/support.h"

static eng::KeyValueStore& store() {
    return eng::KeyValueStore::shared();
}

void UserData::level_complite(unsigned index) {
    store().setStringForKey(kUserLevelPrefix + intToStr(static_cast<int>(index)) + kUserComplite,
                            kUserCompliteYes);
    // The count grows by one, and only when the finished level is at or past it: with 3 passed,
    // index 3 makes it 4, while replaying index 1 leaves 3.
    if (level_getCountPassed() <= static_cast<int>(index)) {
        level_incrementPassed();
    }
}

int UserData::level_incrementPassed() {
    int count = level_getCountPassed() + 1;
    level_setCountPassed(count);
    return count;
}

int UserData::level_getCountPassed() {
    return readStoredInteger(kUserLevelPassed, 0, kMaxLevelsPassed);
}

void UserData::level_setCountPassed(int count) {
    store().setIntegerForKey(kUserLevelPassed, count);
    store().flush();
}

int UserData::level_getScoresByIndex(int index) {
    return readStoredInteger(kUserLevelPrefix + intToStr(index) + kUserScore, 0, kMaxStars);
}

void UserData::level_setScoresByIndex(int index, int stars) {
    // Compared with the clamped reading, so a stored 9 counts as 3 and a new 3 replaces it; a
    // lower result changes nothing.
    if (stars >= level_getScoresByIndex(index)) {
        store().setIntegerForKey(kUserLevelPrefix + intToStr(index) + kUserScore, stars);
        store().flush();
    }
}

int UserData::tower_upgradeLevel(const std::string& tower) {
    return readStoredInteger(kUserTowerUpgradeLevel + tower, 0, kMaxTowerUpgradeLevel);
}

void UserData::tower_upgradeLevel(const std::string& tower, int level) {
    ML_ASSERT(level >= 0);
    store().setIntegerForKey(kUserTowerUpgradeLevel + tower, level);
}
