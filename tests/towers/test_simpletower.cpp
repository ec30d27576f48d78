// The gun tower's firing cycle: volleys from its guns, charging, rest, and level
// loads that restart the cycle. The test kind makes every shot an instant hit.
#include <gtest/gtest.h>

#include "TowerTestSupport.h"

namespace {

// Steps a VolleyTower through its state machine and checks the cycle by the times in the tower's
// log, where timesOf picks out entries such as "shot:0" or "state:fire". A target wakes the idle
// tower through cocking into fire; an empty magazine leads to charging and back to fire, which
// reloads the guns. Without a target the tower passes through relaxation to idle. Tests clear the
// log where only later entries should count.
class GunTower : public BattleTest {
protected:
    VolleyTower* build() {
        setMoney(1000);
        auto* tower = dynamic_cast<VolleyTower*>(buildTower("volley", eng::Point(200, 200)));
        EXPECT_NE(tower, nullptr);
        return tower;
    }
    static int state(VolleyTower* tower) { return tower->getMachine().current_state().name(); }
    // The ready flags in gun order: {false, true} means the first gun has fired and the second
    // still can.
    static std::vector<bool> loaded(VolleyTower* tower) {
        std::vector<bool> guns;
        for (const auto& gun : tower->getGuns()) {
            guns.push_back(gun.ready);
        }
        return guns;
    }
    // A frame or two of slack: events queued by an action wait for the next update.
    static constexpr float kSlack = 3 * kDt;
};

}  // namespace

TEST_F(GunTower, TwoGunsFireHalfASecondApartThenChargeAndReload) {
    VolleyTower* tower = build();
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->getGuns().size(), 2u);
    EXPECT_EQ(tower->getGuns()[1].position, eng::Point(10, 5));
    mlCreep* target = addCreep("grunt", eng::Point(250, 200), 1e6f);
    // A cycle takes about 3 s: 0.5 to the second shot, 0.5 to the empty third attempt and 2 of
    // charging. Seven seconds leave room for two volleys and two charges.
    stepFor(7.f);

    std::vector<float> shots0 = timesOf(tower->log, "shot:0");
    std::vector<float> shots1 = timesOf(tower->log, "shot:1");
    std::vector<float> charging = timesOf(tower->log, "state:charging");
    std::vector<float> fire = timesOf(tower->log, "state:fire");
    ASSERT_GE(shots0.size(), 2u);
    ASSERT_GE(shots1.size(), 2u);
    ASSERT_GE(charging.size(), 2u);
    ASSERT_GE(fire.size(), 2u);
    EXPECT_NEAR(shots1[0] - shots0[0], 0.5f, 1e-4);
    // The third attempt finds both guns empty.
    EXPECT_NEAR(charging[0] - shots0[0], 1.f, 1e-4);
    // The charge may end up to three frames late, but the next check does not let it end early.
    EXPECT_NEAR(fire[1] - charging[0], 2.f, kSlack);
    EXPECT_GT(fire[1] - charging[0], 2.f - 1e-4);
    // Reloaded: the first gun at once, the second half a second later.
    EXPECT_NEAR(shots0[1] - fire[1], 0.f, kSlack);
    EXPECT_NEAR(shots1[1] - shots0[1], 0.5f, 1e-4);
    EXPECT_EQ(timesOf(tower->log, "state:cocking").size(), 1u) << "a cycle with a target never rests";

    // Each shot without a projectile is an instant hit of the effect damage.
    size_t shots = timesOf(tower->log, "shot:0").size() + timesOf(tower->log, "shot:1").size();
    // Each hit costs 1. Floats near a million are 1/16 apart and the comparison allows four such
    // steps, so a single miscounted hit would still show.
    EXPECT_FLOAT_EQ(target->getHealthCurrent(), 1e6f - static_cast<float>(shots));
    EXPECT_FLOAT_EQ(board()->getDamageByName().at("volley"), static_cast<float>(shots));
}

TEST_F(GunTower, AVolleyLargerThanTheMagazineEmptiesItAndChargesInTheSameFrame) {
    VolleyTower* tower = build();
    ASSERT_NE(tower, nullptr);
    addCreep("grunt", eng::Point(250, 200), 1e6f);
    stepUntil([&] { return !timesOf(tower->log, "shot:0").empty(); }, 3.f);
    ASSERT_EQ(state(tower), SimpleTower::kStateFire);
    EXPECT_EQ(loaded(tower), (std::vector<bool>{false, true}));

    // Upgrading in the middle of a burst restarts at idle with the new guns loaded.
    tower->log.clear();
    board()->upgradeTower(tower);
    ASSERT_EQ(tower->getLevel(), 2);
    // No frame runs between the upgrade and these checks, so the restart has to happen inside
    // upgradeTower itself.
    EXPECT_EQ(timesOf(tower->log, "leave:fire").size(), 1u);
    EXPECT_EQ(state(tower), SimpleTower::kStateIdle);
    EXPECT_EQ(loaded(tower), (std::vector<bool>{true, true}));
    EXPECT_EQ(tower->getCountShotsSimultaneously(), 3u);
    EXPECT_FLOAT_EQ(tower->getTimeCharge(), 2.f) << "no chargetime on level 2: the previous one";
    EXPECT_FLOAT_EQ(tower->getDelayShots(), 0.5f) << "no delayshots on level 2: the previous one";

    stepUntil([&] { return !timesOf(tower->log, "shot:0").empty(); }, 3.f);
    std::vector<float> shots0 = timesOf(tower->log, "shot:0");
    std::vector<float> shots1 = timesOf(tower->log, "shot:1");
    std::vector<float> charging = timesOf(tower->log, "state:charging");
    ASSERT_EQ(shots1.size(), 1u);
    ASSERT_EQ(charging.size(), 1u);
    // A volley of 3 with two guns makes three attempts in one frame: both guns fire, and the third
    // finds nothing loaded and starts the charge. One frame has one clock value, so the times
    // match exactly.
    EXPECT_EQ(shots0[0], shots1[0]);
    EXPECT_EQ(charging[0], shots0[0]);
}

TEST_F(GunTower, AnInstantHitThatKillsEndsTheVolley) {
    VolleyTower* tower = build();
    ASSERT_NE(tower, nullptr);
    board()->upgradeTower(tower);  // both guns in one volley
    // With one point of health the first gun's hit kills, before the second gun has its turn.
    mlCreep* target = addCreep("grunt", eng::Point(250, 200), 1.f);
    stepUntil([&] { return board()->getCreeps().empty(); }, 3.f);
    EXPECT_TRUE(board()->getCreeps().empty());
    EXPECT_LE(target->getHealthCurrent(), 0.f);
    EXPECT_EQ(timesOf(tower->log, "shot:0").size(), 1u);
    EXPECT_TRUE(timesOf(tower->log, "shot:1").empty()) << "no shot at a target that is gone";
    EXPECT_EQ(loaded(tower), (std::vector<bool>{false, true}));
}

TEST_F(GunTower, ALevelWithoutGunPositionsHasOneGunAtTheTower) {
    VolleyTower* tower = build();
    ASSERT_NE(tower, nullptr);
    board()->upgradeTower(tower);
    board()->upgradeTower(tower);
    ASSERT_EQ(tower->getLevel(), 3);
    ASSERT_EQ(tower->getGuns().size(), 1u);
    EXPECT_EQ(tower->getGuns()[0].position, eng::Point(0, 0));
    // Level 2 had a volley of 3; unlike the charge time and the shot delay, this value is not
    // carried over.
    EXPECT_EQ(tower->getCountShotsSimultaneously(), 1u) << "an absent volley size is 1, not the last one";
}

TEST_F(GunTower, LosingTheTargetMidBurstStopsFiringThenRestsAfterTwoSeconds) {
    VolleyTower* tower = build();
    ASSERT_NE(tower, nullptr);
    mlCreep* target = addCreep("grunt", eng::Point(250, 200), 1e6f);
    stepUntil([&] { return !timesOf(tower->log, "shot:0").empty(); }, 3.f);
    target->setHealthCurrent(0);
    // Takes the target away between the two shots, without the tower having killed it.
    board()->removeCreep(target);
    float lost = m_clock;
    stepFor(3.f);

    EXPECT_TRUE(timesOf(tower->log, "shot:1").empty());
    std::vector<float> relaxation = timesOf(tower->log, "state:relaxation");
    ASSERT_EQ(relaxation.size(), 1u);
    EXPECT_NEAR(relaxation[0] - lost, 2.f, kSlack);
    EXPECT_EQ(state(tower), SimpleTower::kStateIdle);
    EXPECT_EQ(loaded(tower), (std::vector<bool>{false, true})) << "only a new fire state reloads";

    // A new target wakes the cycle up again; the reloaded first gun fires next frame.
    tower->log.clear();
    addCreep("grunt", eng::Point(250, 200), 1e6f);
    // One frame is enough for cocking and for fire, which reloads; the shot itself comes a frame
    // later.
    step(1);
    EXPECT_EQ(timesOf(tower->log, "state:cocking").size(), 1u);
    EXPECT_EQ(timesOf(tower->log, "state:fire").size(), 1u);
    EXPECT_EQ(loaded(tower), (std::vector<bool>{true, true}));
    step(1);
    EXPECT_EQ(timesOf(tower->log, "shot:0").size(), 1u);
}

TEST_F(GunTower, SeeingATargetAgainRestartsTheTwoSecondsBeforeRest) {
    VolleyTower* tower = build();
    ASSERT_NE(tower, nullptr);
    stepFor(3.f);  // no target yet: the rest time runs out while idle
    mlCreep* target = addCreep("grunt", eng::Point(250, 200), 1e6f);
    stepUntil([&] { return !timesOf(tower->log, "shot:0").empty(); }, 3.f);
    ASSERT_TRUE(timesOf(tower->log, "state:relaxation").empty());

    // Gone for 1.2 s, back for a moment, gone again: the rest counts from the last loss.
    target->setPosition(eng::Point(900, 200));
    // If these 1.2 s were kept, the rest would come only 0.8 s after the second loss instead of 2.
    stepFor(1.2f);
    EXPECT_TRUE(timesOf(tower->log, "state:relaxation").empty()) << "not yet two seconds";
    target->setPosition(eng::Point(250, 200));
    stepFor(0.3f);
    target->setPosition(eng::Point(900, 200));
    float lost = m_clock;
    stepFor(4.f);
    std::vector<float> relaxation = timesOf(tower->log, "state:relaxation");
    ASSERT_EQ(relaxation.size(), 1u);
    EXPECT_GE(relaxation[0] - lost, 2.f - kSlack) << "the time seen without a target does not add up";
}

TEST_F(GunTower, LosingTheTargetWhileChargingStillEndsTheChargeBeforeResting) {
    VolleyTower* tower = build();
    ASSERT_NE(tower, nullptr);
    mlCreep* target = addCreep("grunt", eng::Point(250, 200), 1e6f);
    stepUntil([&] { return !timesOf(tower->log, "state:charging").empty(); }, 5.f);
    ASSERT_EQ(state(tower), SimpleTower::kStateCharging);
    float charging = m_clock;
    target->setPosition(eng::Point(900, 200));  // out of reach
    stepFor(4.f);

    std::vector<float> fire = timesOf(tower->log, "state:fire");
    std::vector<float> relaxation = timesOf(tower->log, "state:relaxation");
    // The first fire state comes from waking up, the second from the finished charge. The second
    // has no target, so gun 0 keeps its single shot.
    ASSERT_EQ(fire.size(), 2u);
    ASSERT_EQ(relaxation.size(), 1u);
    EXPECT_NEAR(fire[1] - charging, 2.f, kSlack);
    // The 2 s without a target and the 2 s of charging run out at about the same time; the rest
    // must not come first.
    EXPECT_GE(relaxation[0], fire[1]);
    EXPECT_EQ(timesOf(tower->log, "shot:0").size(), 1u);
    EXPECT_EQ(state(tower), SimpleTower::kStateIdle);
}

TEST_F(GunTower, AVolleySizeOfZeroFiresOneGun) {
    // The level check refuses such a file; one changed after it still must not stop the game.
    VolleyTower* tower = build();
    ASSERT_NE(tower, nullptr);
    tower->load(4);
    EXPECT_EQ(tower->getCountShotsSimultaneously(), 1u);
}
