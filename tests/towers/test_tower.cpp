// The tower base: prices on the board's buy, upgrade and sell calls, the garage
// factors, target choice, aiming and the radius indicator.
#include <gtest/gtest.h>

#include <cmath>

#include "TowerTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "game/effects.h"
#include "support/UserData.h"

using Tower = BattleTest;

// Apart from the garage test, creeps and tower share y 200, so the distance between them is just
// the difference in x.
static const eng::Point kSlot(200, 200);

TEST_F(Tower, BuyingUpgradingAndSellingFollowThePriceList) {
    eng::RecordingSound& sound = m_backend.recordingSound();
    const std::string sounds = resourceRoot() + "/audio/sounds_ogg/";

    setMoney(29);  // one short of the building price
    EXPECT_EQ(buildTower("probe", kSlot), nullptr);
    EXPECT_EQ(money(), 29);
    EXPECT_EQ(scene()->getTowerPlaces().size(), 1u) << "the slot stays free";

    setMoney(30);
    // The refused purchase left its slot in place, so this one goes straight to the board.
    mlTower* tower = board()->createTower("probe");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(money(), 0);
    EXPECT_TRUE(scene()->getTowerPlaces().empty());

    // The sound checks compare the whole list of played effects, so earlier sounds must be dropped
    // first.
    sound.clear();
    setMoney(44);  // the level-2 price is 45
    board()->upgradeTower(tower);
    EXPECT_EQ(tower->getLevel(), 1);
    EXPECT_EQ(money(), 44);
    EXPECT_EQ(sound.playedEffectPaths(), std::vector<std::string>{sounds + "game_tower_upgrade_cancel.ogg"});

    sound.clear();
    setMoney(45);
    board()->upgradeTower(tower);
    EXPECT_EQ(tower->getLevel(), 2);
    EXPECT_EQ(money(), 0);
    // 30 for the building and 45 for level 2; the two refused purchases add nothing.
    EXPECT_EQ(board()->getStatistics().moneySpent, 75);
    EXPECT_EQ(sound.playedEffectPaths(), std::vector<std::string>{sounds + "game_tower_upgrade.ogg"});

    // At the highest level nothing is charged and nothing is heard.
    sound.clear();
    setMoney(1000);
    // A nonzero start value shows that a refused upgrade still writes its out parameter.
    unsigned cost = 77;
    EXPECT_FALSE(tower->upgrade(cost));
    EXPECT_EQ(cost, 0u);
    EXPECT_EQ(money(), 1000);
    EXPECT_TRUE(sound.playedEffectPaths().empty());

    // Sold for (30 + 45) x 0.7 = 52.5, truncated; the slot comes back.
    setMoney(0);
    board()->removeTower(tower);
    EXPECT_EQ(money(), 52);
    EXPECT_EQ(scene()->getTowerPlaces().size(), 1u);
    // A sale pays money back but leaves the spent total at 30 + 45.
    EXPECT_EQ(board()->getStatistics().moneySpent, 75);
    EXPECT_EQ(tower->getRadiusIndicator(), nullptr) << "the indicator left with the tower";
}

// The cost is unsigned while money may be negative. Compared as unsigned, -5 would turn into
// 4294967291 and cover the 45 of level 2, so the comparison has to be a signed one.
TEST_F(Tower, NegativeMoneyNeverAffordsAnUpgrade) {
    setMoney(30);
    mlTower* tower = buildTower("probe", kSlot);
    ASSERT_NE(tower, nullptr);
    setMoney(-5);
    board()->upgradeTower(tower);
    EXPECT_EQ(tower->getLevel(), 1);
    EXPECT_EQ(money(), -5);
}

TEST_F(Tower, GarageLevelScalesRadiusDamageAndFireRateOncePerLevelLoad) {
    struct Case {
        int garage;
        // Multipliers expected on the values read from the definition. Damage lags behind the
        // other two from garage level 2 on: 1.15 against 1.2.
        float radius, damage, fireRate;
    };
    // Level 1 reads radius 100, damage 10, fire rate 2; level 2 radius 150.
    const Case cases[] = {
        {0, 1.f, 1.f, 1.f},    {1, 1.1f, 1.1f, 1.1f}, {2, 1.2f, 1.15f, 1.2f},
        {3, 1.3f, 1.2f, 1.3f}, {4, 1.4f, 1.3f, 1.4f},
    };
    for (const Case& c : cases) {
        // Set before the tower is built, because the level 1 values checked below must already
        // carry the factor.
        UserData::tower_upgradeLevel("probe", c.garage);
        UserData::tower_upgradeLevel("ackack", 4);  // another kind's level must not count
        setMoney(1000);
        // Garage levels 0 to 4 put the towers at x 100, 160, 220, 280 and 340, so each has its own
        // place.
        mlTower* tower = buildTower("probe", eng::Point(100.f + 60.f * c.garage, 500));
        ASSERT_NE(tower, nullptr);
        EXPECT_FLOAT_EQ(tower->getRadiusDamage(), 100.f * c.radius) << c.garage;
        EXPECT_FLOAT_EQ(tower->effects()->damage, 10.f * c.damage) << c.garage;
        EXPECT_FLOAT_EQ(tower->effects()->fireRate, 2.f * c.fireRate) << c.garage;
        EXPECT_FLOAT_EQ(tower->effects()->fireTime, 1.f) << "only damage and fire rate are scaled";
        board()->upgradeTower(tower);
        ASSERT_EQ(tower->getLevel(), 2);
        // The factor applies to the freshly read 150, not to the scaled level 1 value. At garage
        // level 4 that gives 150 x 1.4 = 210; a factor applied twice would give 294.
        EXPECT_FLOAT_EQ(tower->getRadiusDamage(), 150.f * c.radius) << c.garage;
        EXPECT_FLOAT_EQ(tower->effects()->damage, 0.f) << "level 2 has no effects: defaults";
    }
}

// Order of arrival decides, not distance. The bird comes first and stands closest, 50 away, so it
// would be chosen at once if the air flag were ignored.
TEST_F(Tower, TargetIsTheFirstInReachAndIsDroppedWhenItLeavesOrDies) {
    setMoney(1000);
    mlTower* tower = buildTower("probe", kSlot);
    ASSERT_NE(tower, nullptr);
    // Level 1 may not shoot at air units.
    mlCreep* bird = addCreep("bird", eng::Point(250, 200));
    mlCreep* near = addCreep("grunt", eng::Point(290, 200));  // 90 away: inside 100 + 10
    mlCreep* edge = addCreep("grunt", eng::Point(310, 200));  // 110 away: exactly on the edge
    step();
    EXPECT_EQ(tower->getTarget(), near);

    // 111 away, one more than the reach of 110, while the other grunt stays exactly on the limit.
    near->setPosition(eng::Point(311, 200));
    step();
    EXPECT_EQ(tower->getTarget(), edge) << "the first one left the radius; the edge counts as in";

    edge->setHealthCurrent(0);
    board()->removeCreep(edge);
    // Checked before the next step, so the removal itself has to clear the target; the tower gets
    // no update in between.
    EXPECT_EQ(tower->getTarget(), nullptr) << "the board drops a dead target at once";
    step();
    EXPECT_EQ(tower->getTarget(), nullptr) << "what is left is out of reach or in the air";

    // Level 2 gives the air flag as an empty value, which means yes.
    board()->upgradeTower(tower);
    step();
    // With radius 150 the grunt at 111 is in reach again too. The bird still wins because it was
    // added first.
    EXPECT_EQ(tower->getTarget(), bird);
}

// The angle is sampled just before and just after every step. For the step that fires, the first
// sample must be at least 10 degrees and the second below 10, which pins the shot to the moment
// the turret comes within its limit.
TEST_F(Tower, ShootsOnlyWhenFacingTheTargetThenOnItsCadence) {
    setMoney(1000);
    auto* tower = static_cast<ProbeTower*>(buildTower("probe", kSlot));
    ASSERT_NE(tower, nullptr);
    addCreep("grunt", eng::Point(140, 200));  // straight behind the tower, which faces +x
    // Stands for the angle until the tower has a target: the creep is straight behind it.
    float angleBefore = 180.f;
    float angleAtShot = -1.f;
    float time = 0.f;
    for (; time < 5.f && tower->shots == 0; time += kDt) {
        if (tower->getTarget()) {
            angleBefore = tower->getAngleToTarget(tower->getTarget());
        }
        step();
        if (tower->shots) {
            angleAtShot = tower->getAngleToTarget(tower->getTarget());
        }
    }
    ASSERT_EQ(tower->shots, 1);
    EXPECT_GT(time, 0.5f) << "the cadence allowed a shot long before the turret came round";
    EXPECT_GE(angleBefore, 10.f);
    EXPECT_LT(angleAtShot, 10.f);

    // From then on every half second.
    stepFor(2.f);
    // Two seconds at fire rate 2 add four shots to the first one; the tolerance of one covers
    // where the steps happen to fall.
    EXPECT_NEAR(tower->shots, 5, 1);
}

TEST_F(Tower, IdleTowerLooksAroundEveryFiveSecondsAndASeenTargetResetsTheIdleTime) {
    setMoney(1000);
    mlTower* tower = buildTower("probe", kSlot);
    ASSERT_NE(tower, nullptr);
    stepFor(4.f);
    EXPECT_NEAR(tower->getTimeNothing(), 4.f, 2 * kDt);
    stepFor(1.5f);
    // 5.5 seconds have passed in all, so a reset at 5 leaves about 0.5.
    EXPECT_LT(tower->getTimeNothing(), 1.f) << "reset after 5 seconds";
    float heading = tower->getTargetDirection();
    EXPECT_FLOAT_EQ(heading, std::round(heading)) << "a whole number of degrees";

    addCreep("grunt", eng::Point(250, 200));
    step();
    // Exactly zero after a single step: the creep is 50 away and is seen in that same step.
    EXPECT_EQ(tower->getTimeNothing(), 0.f);
}

TEST_F(Tower, RadiusIndicatorShowsAtOnceAndScalesToTheRadius) {
    setMoney(1000);
    mlTower* tower = buildTower("probe", kSlot);
    ASSERT_NE(tower, nullptr);
    eng::Sprite* radar = tower->getRadiusIndicator();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->getParent(), scene()->getObjectsNode());
    EXPECT_EQ(radar->getLocalZOrder(), 99999);
    EXPECT_EQ(radar->getPosition(), kSlot);
    step();
    EXPECT_FALSE(radar->isVisible());

    tower->setDrawRadiusDamage(true);
    step();
    EXPECT_TRUE(radar->isVisible());
    stepFor(0.3f);
    // The indicator is 100 wide: its diameter matches the reach at scale 100 / 50.
    EXPECT_NEAR(radar->getScale(), 2.f, 1e-3);

    // Open and shut within the animation: the visibility is right at once.
    tower->setDrawRadiusDamage(false);
    // One step between the switches is shorter than the animation, so showing and hiding overlap.
    step();
    tower->setDrawRadiusDamage(true);
    step();
    tower->setDrawRadiusDamage(false);
    step();
    EXPECT_FALSE(radar->isVisible());
    // Gives the animations time to end: a show still running from the second switch must not bring
    // the indicator back.
    stepFor(0.3f);
    EXPECT_FALSE(radar->isVisible());

    // The last switch left the indicator hidden, so this also shows that it turns 60 degrees a
    // second while out of sight.
    float before = radar->getRotation();
    stepFor(1.f);
    EXPECT_NEAR(radar->getRotation() - before, 60.f, 1.f);
}

TEST_F(Tower, AMissingDefinitionFileLeavesATowerThatNeverReachesOrGrows) {
    eng::RefPtr<ProbeTower> tower(new ProbeTower());
    tower->release();  // the RefPtr holds the only reference
    // A missing file does not make init fail, so its result cannot tell a caller that the tower
    // has no levels.
    EXPECT_TRUE(tower->init("probe/", "ini/towers/nosuch.xml"));
    EXPECT_EQ(tower->getMaxLevel(), 0);
    EXPECT_EQ(tower->getName(), "");
    EXPECT_EQ(tower->getRadiusDamage(), 0.f);
    EXPECT_TRUE(tower->getIsCanShootByNormalTarget());
    unsigned cost = 5;
    EXPECT_FALSE(tower->upgrade(cost));
    EXPECT_EQ(cost, 0u);
}

// A plain test without the battle fixture, because start() must find no battle scene at all.
TEST(TowerStart, NeedsTheBattleScene) {
    ASSERT_EQ(GameGS::getInstance(), nullptr);
    eng::RefPtr<ProbeTower> tower(new ProbeTower());
    tower->release();
    try {
        tower->start();
        FAIL() << "started without a battle scene";
    } catch (const FatalError& error) {
        // The error has to name both the failed expression and the source it came from.
        EXPECT_NE(std::string(error.what()).find("GameGS::getInstance()"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("Classes/game/tower"), std::string::npos) << error.what();
    }
    // The tower is let go before the pool is drained, so nothing it left there outlives the test.
    tower.reset();
    eng::AutoreleasePool::shared().drain();  // no engine frame drains it here
}
