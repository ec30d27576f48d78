// The money kinds of the score counter and the progress keys of the store.
#include <gtest/gtest.h>

#include <limits>

#include "BoardTestSupport.h"
#include "engine/platform/KeyValueStore.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

namespace {

class ProgressTest : public ::testing::Test {
protected:
    // Opening the store in memory before each test gives it a store without the keys of earlier
    // tests, which the hasKey check on score0 relies on.
    void SetUp() override { eng::KeyValueStore::shared().openInMemory(); }
    eng::KeyValueStore& store() { return eng::KeyValueStore::shared(); }
};

// A counter of its own, so the stored values of each case are read at creation.
struct FreshCounter : ScoreCounter {};

}  // namespace

TEST_F(ProgressTest, CounterLoadsOnlyPositiveStoredBalances) {
    store().setIntegerForKey("score1", 7);
    store().setIntegerForKey("score0", -3);
    store().setIntegerForKey("score2", 0);
    store().setIntegerForKey("score4", 2);
    FreshCounter counter;
    EXPECT_EQ(counter.getMoney(1), 7);
    EXPECT_EQ(counter.getMoney(0), 0);
    EXPECT_EQ(counter.getMoney(2), 0);
    EXPECT_EQ(counter.getMoney(4), 2);
    // Kind 3 has no stored key at all and reads as 0, just like the stored zero and the rejected
    // -3.
    EXPECT_EQ(counter.getMoney(3), 0);
    EXPECT_EQ(store().getFlushCount(), 0) << "loading writes nothing";
}

TEST_F(ProgressTest, CounterPersistsOnlyWhenAsked) {
    store().setIntegerForKey("score1", 7);
    FreshCounter counter;
    counter.setMoney(0, 40, false);
    // setMoney replaces the balance, so the result is 150 and not 190.
    counter.setMoney(0, 150, false);
    EXPECT_EQ(counter.getMoney(0), 150);
    EXPECT_FALSE(store().hasKey("score0"));

    counter.addMoney(1, 1, true);
    EXPECT_EQ(store().getIntegerForKey("score1"), 8);
    EXPECT_FALSE(store().hasUnflushedChanges()) << "a persistent change is flushed at once";

    // Kind 2 has no stored value and starts at 0. A negative balance is valid while the counter
    // lives, but if it were stored, the next counter would load it as 0.
    counter.subMoney(2, 1, false);
    EXPECT_EQ(counter.getMoney(2), -1) << "balances may go negative";
}

TEST_F(ProgressTest, BalancesSaturateInsteadOfWrapping) {
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    struct Case {
        int start;
        char op;  // '+' add, '-' sub, '=' set
        int amount;
        int expected;
    };
    // Signed overflow is undefined in C++, so the limit has to be applied without ever computing
    // the overflowing int. Subtracting kMin from 10 would give 2147483658 and ends at kMax;
    // negating kMin first would itself overflow. The '=' rows jump across the whole range, where
    // the difference between old and new value does not fit an int either.
    const Case cases[] = {
        {kMax - 5, '+', 100, kMax}, {kMax, '+', kMax, kMax},  {kMin + 5, '-', 100, kMin},
        {10, '-', kMin, kMax},      {-10, '+', kMin, kMin},   {kMax, '=', kMin, kMin},
        {kMin, '=', kMax, kMax},    {kMax - 1, '+', 1, kMax}, {100, '-', 30, 70},
    };
    for (const Case& c : cases) {
        FreshCounter counter;
        counter.setMoney(kMoneyBattle, c.start, false);
        if (c.op == '+') {
            counter.addMoney(kMoneyBattle, c.amount, false);
        } else if (c.op == '-') {
            counter.subMoney(kMoneyBattle, c.amount, false);
        } else {
            counter.setMoney(kMoneyBattle, c.amount, false);
        }
        EXPECT_EQ(counter.getMoney(kMoneyBattle), c.expected) << c.start << " " << c.op << " " << c.amount;
    }
    FreshCounter counter;
    counter.setMoney(kMoneyCrystals, kMax, false);
    // The persistent flag is set here, so the store must receive the limited balance and not the
    // raw sum.
    counter.addMoney(kMoneyCrystals, 1, true);
    EXPECT_EQ(store().getIntegerForKey("score1"), kMax) << "the stored balance saturates too";
}

TEST_F(ProgressTest, CompletingALevelRaisesThePassedCountOnlyAtTheFrontier) {
    struct Case {
        int passedBefore;
        unsigned level;
        int passedAfter;
    };
    // The count grows by one when the level is at or beyond it, and never jumps to the level:
    // finishing level 5 with none passed gives 1, not 6. Replaying level 1 with 3 passed leaves 3.
    const Case cases[] = {{2, 2, 3}, {3, 1, 3}, {0, 5, 1}, {0, 0, 1}};
    for (const Case& c : cases) {
        // Reopened for each case so that neither the count nor the completion keys of the case
        // before carry over.
        store().openInMemory();
        UserData::level_setCountPassed(c.passedBefore);
        UserData::level_complite(c.level);
        EXPECT_EQ(UserData::level_getCountPassed(), c.passedAfter) << c.passedBefore << " " << c.level;
        // The completion mark is written for every finished level, including a replay that leaves
        // the count alone.
        EXPECT_EQ(store().getStringForKey("level_" + std::to_string(c.level) + "complite"), "compliteyes");
    }
}

TEST_F(ProgressTest, StarsAreNeverLowered) {
    UserData::level_setScoresByIndex(4, 3);
    // Taken after the first write, which may flush too, so that only the later calls are measured.
    int flushes = store().getFlushCount();
    UserData::level_setScoresByIndex(4, 2);
    EXPECT_EQ(UserData::level_getScoresByIndex(4), 3);
    EXPECT_EQ(store().getFlushCount(), flushes) << "a lower value leaves the store untouched";
    UserData::level_setScoresByIndex(4, 3);
    EXPECT_EQ(store().getFlushCount(), flushes + 1) << "an equal value is written again";
    EXPECT_EQ(store().getIntegerForKey("level_4score"), 3);
    // A level without a stored score reads as 0 stars.
    EXPECT_EQ(UserData::level_getScoresByIndex(9), 0);
}

TEST_F(ProgressTest, TowerUpgradeLevels) {
    EXPECT_EQ(UserData::tower_upgradeLevel("laser"), 0);
    // With a second argument the same function writes the level; with the name alone it reads it,
    // giving 0 for a tower that was never upgraded.
    UserData::tower_upgradeLevel("laser", 2);
    EXPECT_EQ(store().getIntegerForKey("tower_upgradelevel_laser"), 2);
    EXPECT_EQ(UserData::tower_upgradeLevel("laser"), 2);
    // A negative level is refused with a FatalError.
    EXPECT_THROW(UserData::tower_upgradeLevel("laser", -1), FatalError);
}
