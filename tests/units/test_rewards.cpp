// What a creep leaving the field pays or costs, the crystal it may drop, and the
// sounds units pick among recorded variants.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "UnitsTestSupport.h"
#include "consts.h"
#include "engine/platform/KeyValueStore.h"
#include "support/ScoreCounter.h"

namespace {

// Kills creeps with overwhelming damage, or lets them reach the base, and compares the shared
// score counter, the battle statistics, the key-value store and the played sounds with what should
// follow. The counter is shared state, so most tests read a balance before acting and check the
// difference. Random outcomes are repeated hundreds or thousands of times and judged by wide
// bounds. A level has to be loaded before creeps are created on its lanes.
class Rewards : public UnitsBattleTest {};

bool endsWith(const std::string& text, const std::string& tail) {
    // The size test must come first: with a shorter text the unsigned subtraction would wrap to a
    // huge position and compare would throw. A 5-letter text against an 18-letter tail simply
    // gives false.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST_F(Rewards, ACrystalDropIsStoredAtOnce) {
    loadThreeLanes();
    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    int crystals = score.getMoney(kMoneyCrystals);
    // One kill in 150 drops a crystal; 3000 kills miss it with a chance of about 2e-9.
    int kills = 0;
    // Stops at the first crystal, so exactly one drop is expected below, however many kills it
    // took.
    while (kills < 3000 && score.getMoney(kMoneyCrystals) == crystals) {
        mlCreep* creep = board()->createCreep("car0", RouteSubType::main, 0);
        // The cost is set before the damage because the kill pays it out; 40 kills would earn 80.
        creep->setCost(2);
        creep->onDamage(1000);
        ++kills;
    }
    ASSERT_EQ(score.getMoney(kMoneyCrystals), crystals + 1) << kills << " kills";
    // The store holds the whole balance, not just the gain. No frame is stepped between the kill
    // and these checks, so a write put off until later would show.
    EXPECT_EQ(store.getIntegerForKey("score1"), crystals + 1);
    EXPECT_FALSE(store.hasUnflushedChanges()) << "written out in the frame of the kill";
    EXPECT_EQ(board()->getStatistics().crystals, 1);
    EXPECT_EQ(board()->getStatistics().moneyEarned, 2 * kills);
    EXPECT_FALSE(store.hasKey("score0")) << "battle money is never stored";
}

TEST_F(Rewards, AboutOneKillInAHundredAndFiftyDropsACrystal) {
    loadThreeLanes();
    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    const int before = score.getMoney(kMoneyCrystals);
    // Seeding follows the loading, so any draws made while loading cannot shift the sequence.
    srand48(15);  // a fixed draw sequence: the count is the same on every run
    const int kills = 3000;
    for (int i = 0; i < kills; ++i) {
        mlCreep* creep = board()->createCreep("car0", RouteSubType::main, 0);
        creep->onDamage(1000);
    }
    // 20 expected; a chance of 1 in 15 or 1 in 1500 lands far outside.
    const int crystals = score.getMoney(kMoneyCrystals) - before;
    // The spread around 20 is about 4.5, so the bounds lie roughly 2.7 spreads below and 3.6
    // above. A chance of 1 in 15 would give about 200 crystals, and 1 in 1500 about 2.
    EXPECT_GE(crystals, 8);
    EXPECT_LE(crystals, 36);
    EXPECT_EQ(board()->getStatistics().crystals, crystals);
}

TEST_F(Rewards, AMoveSoundPicksARecordedVariantAboutOnceInThree) {
    loadThreeLanes();
    const std::string plain = resourceRoot() + "/audio/sounds_ogg/march.ogg";
    const std::string variant = resourceRoot() + "/audio/sounds_ogg/march.1.ogg";
    int plains = 0, variants = 0;
    for (int i = 0; i < 300; ++i) {
        mlCreep* creep = board()->createCreep("marine", RouteSubType::main, 0);
        // This has to stop the test on failure, because the next line dereferences the first
        // element of the set.
        ASSERT_EQ(creep->getLoopedSounds().size(), 1u);
        const std::string& path = sound().findEffect(*creep->getLoopedSounds().begin())->path;
        plains += path == plain;
        variants += path == variant;
        // Each marine is killed once its sound has been read, so 300 of them do not gather on the
        // field.
        creep->onDamage(1000);
    }
    EXPECT_EQ(plains + variants, 300) << "no other name is ever played";
    // About 100 variants are expected with a spread of about 8, so both bounds are nearly five
    // spreads away.
    EXPECT_GT(variants, 60);
    EXPECT_LT(variants, 140);

    // A creep whose sound file is missing plays nothing and remembers nothing.
    mlCreep* silent = board()->createCreep("beret", RouteSubType::main, 0);
    EXPECT_TRUE(silent->getLoopedSounds().empty());
}

TEST_F(Rewards, ReachingTheBaseCostsHealthAndPaysNothing) {
    loadThreeLanes();
    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    int money = score.getMoney(kMoneyBattle);
    int health = score.getMoney(kMoneyHealth);
    mlCreep* creep = board()->createCreep("plane", RouteSubType::main, 0);
    // A cost of 25 makes a reward paid by mistake visible in the unchanged balance checked below.
    creep->setCost(25);
    // The board is driven directly in steps of 1/16 s, for at most 25 s; the cap ends the loop
    // even if the creep never arrives.
    for (int frame = 0; frame < 400 && !board()->getCreeps().empty(); ++frame) {
        board()->update(1.f / 16);
    }
    EXPECT_TRUE(board()->getCreeps().empty());
    EXPECT_EQ(score.getMoney(kMoneyHealth), health - 1);
    EXPECT_EQ(score.getMoney(kMoneyBattle), money);
    bool exploded = false;
    for (const std::string& path : sound().playedEffectPaths()) {
        // Once set, the flag stays set, whichever sounds come later.
        exploded |= endsWith(path, "game_money_add.ogg");
    }
    EXPECT_FALSE(exploded);
}

TEST_F(Rewards, EveryKindWalksItsLaneToTheBaseUntilTheBaseFalls) {
    // The level is put in slot 0 before that slot is loaded, and the battle starts only after
    // loading.
    installLevel("every-kind-parade.xml", 0);
    board()->loadLevel(0);
    board()->startGame();
    std::map<std::string, int> seen;
    // A creep stays on the field for many frames; remembering its pointer makes it count once, in
    // the frame it is first seen.
    std::set<mlCreep*> counted;
    for (int frame = 0; frame < 16 * 60 && !board()->getGameFinished(); ++frame) {
        step();
        for (mlCreep* creep : board()->getCreeps()) {
            if (counted.insert(creep).second) {
                ++seen[creep->getName()];
                EXPECT_NE(creep->getSkin(), nullptr) << creep->getName();
            }
        }
    }
    EXPECT_TRUE(board()->getGameFinished());
    EXPECT_EQ(mlSinglton<ScoreCounter>::shared().getMoney(kMoneyHealth), 0);
    EXPECT_EQ(board()->getStatistics().healthLeft, 0);
    // Comparing the whole map also catches a kind that should not appear. Only infantrysecond
    // comes twice, which makes 16 creeps of 15 kinds.
    EXPECT_EQ(seen, (std::map<std::string, int>{{"infantry", 1},
                                                {"infantrysecond", 2},
                                                {"marine", 1},
                                                {"beret", 1},
                                                {"car0", 1},
                                                {"car1", 1},
                                                {"car2", 1},
                                                {"tank", 1},
                                                {"tank0", 1},
                                                {"tank1", 1},
                                                {"tank2", 1},
                                                {"rotorplane0", 1},
                                                {"rotorplane1", 1},
                                                {"rotorplane2", 1},
                                                {"plane", 1}}));
    EXPECT_NE(scene()->getStatisticWindow(), nullptr) << "the result window opened";
}
