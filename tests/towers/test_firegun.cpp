// The flamethrower: its pause-and-flame rhythm, the cone it hits, the fire it
// leaves burning, the looped sound and the flame's length, and its levels.
#include <gtest/gtest.h>

#include <cmath>

#include "TowerTestSupport.h"
#include "engine/render/Sprite.h"
#include "game/Particles.h"
#include "game/effects.h"
#include "game/towers/firegun.h"
#include "resources.h"
#include "support/ImageManager.h"

namespace {

// Checks the flamethrower as a cycle of 1 s pause and 2 s flame that runs whether or not creeps
// are near. The tests build one tower at kAt, place creeps by angle and distance from it, and step
// the battle to the wanted phase. During the flame every frame hits the creeps in the cone and
// renews the fire on them, while the sound and the long flame need only a creep in reach. The
// board books hits and burning separately, under the tower's name.
const eng::Point kAt(200, 200);
constexpr float kPi = 3.14159265358979f;

class Flame : public BattleTest {
protected:
    FireGun* build() {
        setMoney(10000);
        auto* tower = dynamic_cast<FireGun*>(buildTower("firegun", kAt));
        // ASSERT needs a void function and cannot be used here, so each caller checks the result
        // for null itself.
        EXPECT_NE(tower, nullptr);
        return tower;
    }
    // A point at distance from the tower, degrees clockwise from its x axis (the
    // facing of rotation `degrees`).
    static eng::Point around(float degrees, float distance) {
        // Clockwise with y pointing up, hence the minus on the sine: around(90, 60) lies straight
        // below the tower at (200, 140).
        float r = degrees * kPi / 180.f;
        return kAt + eng::Point(std::cos(r), -std::sin(r)) * distance;
    }
    // The 4 s limit exceeds the whole 3 s cycle, so either phase can be reached from any moment. A
    // failed ASSERT leaves this helper only, not the calling test.
    void stepUntilFlaming(FireGun* tower, bool flaming) {
        stepUntil([&] { return tower->isFlaming() == flaming; }, 4.f);
        ASSERT_EQ(tower->isFlaming(), flaming);
    }
    static bool burnedBy(const mlCreep* creep, const char* tower) {
        // Works only for creeps made with the default 100 health; one with 1e4 would read as
        // unhurt after many hits.
        return creep->effects()->extendedDamageSource == tower && creep->getHealthCurrent() < 100.f;
    }
};

}  // namespace

TEST_F(Flame, OneSecondOfPauseThenTwoOfFlameWithOrWithoutCreeps) {
    FireGun* tower = build();
    ASSERT_NE(tower, nullptr);
    std::vector<float> starts, ends;
    bool was = false;
    // 7.5 s take in three starts, at 1, 4 and 7 s, and the two ends between them at 3 and 6 s.
    for (int frame = 0; frame < static_cast<int>(7.5f / kDt); ++frame) {
        step();
        if (tower->isFlaming() != was) {
            (tower->isFlaming() ? starts : ends).push_back(m_clock);
            was = tower->isFlaming();
        }
    }
    ASSERT_EQ(starts.size(), 3u) << "flames from 1, 4 and 7 s";
    ASSERT_GE(ends.size(), 2u);
    EXPECT_NEAR(starts[0], 1.f, 2 * kDt);
    EXPECT_NEAR(ends[0] - starts[0], 2.f, 2 * kDt);
    EXPECT_NEAR(starts[1] - ends[0], 1.f, 2 * kDt);
    // Half a frame of tolerance is tighter than in the other checks: a cycle even one frame too
    // long fails, so rounding to frames may not add up.
    EXPECT_NEAR(starts[1] - starts[0], 3.f, kDt / 2) << "the rhythm keeps its period";
}

TEST_F(Flame, TheConeHitsGroundCreepsInReachWithin25DegreesOfTheFacing) {
    FireGun* tower = build();
    ASSERT_NE(tower, nullptr);
    // The first creep is the target, straight along the facing of 0 degrees.
    // Reach 100 plus a body radius of 10.
    struct Case {
        const char* kind;
        float degrees, distance;
        bool hit;
    };
    const Case cases[] = {
        {"grunt", 0, 60, true},   {"grunt", 24, 60, true},   {"truck", -24, 80, true},
        {"grunt", 26, 60, false}, {"grunt", -30, 60, false}, {"grunt", 180, 60, false},
        {"grunt", 0, 110, true},  {"grunt", 3, 111, false},  {"bird", 0, 40, false},
    };
    std::vector<mlCreep*> creeps;
    for (const Case& c : cases) {
        creeps.push_back(addCreep(c.kind, around(c.degrees, c.distance)));
    }
    // Stops in the first flaming frame, in which the cone has already hit. The rows at 110 and 111
    // straddle the reach, those at 24 and 26 degrees the edge of the cone.
    stepUntilFlaming(tower, true);
    EXPECT_EQ(tower->getTarget(), creeps[0]);
    EXPECT_NEAR(tower->getRotation(), 0.f, 0.1f);
    for (size_t i = 0; i < creeps.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(burnedBy(creeps[i], "firegun"), c.hit)
            << c.kind << " at " << c.degrees << " degrees, " << c.distance << " away";
    }
}

TEST_F(Flame, EachFlamingFrameIsOneFullHitAndTheFireBurnsOnAfterwards) {
    FireGun* tower = build();
    ASSERT_NE(tower, nullptr);
    mlCreep* creep = addCreep("grunt", around(0, 60), 1e4f);
    int flamingFrames = 0;
    stepUntilFlaming(tower, true);
    // stepUntilFlaming returned in a flaming frame, which is counted here; the loop adds the rest,
    // and its last step, which finds the flame out, adds 0.
    ++flamingFrames;
    while (tower->isFlaming()) {
        step();
        flamingFrames += tower->isFlaming();
    }
    EXPECT_NEAR(flamingFrames, 2.f / kDt, 1.f);
    // The damage of 1 is not scaled by the frame time, so the total equals the number of flaming
    // frames.
    EXPECT_FLOAT_EQ(board()->getDamageByName().at("firegun"), static_cast<float>(flamingFrames) * 1.f);
    // Fire rate 2 for 1.5 s: 3 a second for 3 s after the last hit.
    EXPECT_FLOAT_EQ(creep->effects()->extendedDamageRate, 3.f);
    EXPECT_NEAR(creep->effects()->extendedDamageTimeLeft, 3.f - kDt, kDt + 1e-4f);
    float burned = board()->getExtendedDamageByName().at("firegun");
    // Half a second falls inside the 1 s pause, so what is added comes from the fire alone: 3 a
    // second * 0.5 s = 1.5.
    stepFor(0.5f);
    EXPECT_NEAR(board()->getExtendedDamageByName().at("firegun") - burned, 1.5f, 3 * 3 * kDt);
    EXPECT_FALSE(tower->isFlaming());
}

TEST_F(Flame, ACreepInReachOutsideTheConeKeepsTheSoundAndTheLongFlame) {
    FireGun* tower = build();
    ASSERT_NE(tower, nullptr);
    // The creep at 30 degrees stays outside the 25 degree cone only because the turret cannot turn
    // to it.
    tower->setAngleVelocity(0.f);  // a turret that keeps facing 0 degrees
    ASSERT_NE(tower->getFlame(), nullptr);
    mlCreep* aside = addCreep("grunt", around(30, 60));
    stepUntilFlaming(tower, true);
    const int id = tower->getSoundId();
    ASSERT_GT(id, 0);
    EXPECT_TRUE(m_backend.recordingSound().isEffectPlaying(id));
    const eng::RecordingSound::Effect* sound = m_backend.recordingSound().findEffect(id);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->loop);
    EXPECT_NE(sound->path.find("firegun_shoot"), std::string::npos) << sound->path;
    EXPECT_EQ(tower->getLoopedSounds().count(id), 1u);
    EXPECT_FLOAT_EQ(tower->getFlame()->getLife(), 0.4f);
    EXPECT_FALSE(burnedBy(aside, "firegun"));
    step(5);
    // An unchanged id shows that the loop is not restarted with every flaming frame.
    EXPECT_EQ(tower->getSoundId(), id) << "one sound for the whole flame";

    // The pause silences it and shortens the flame.
    stepUntilFlaming(tower, false);
    EXPECT_EQ(tower->getSoundId(), -1);
    EXPECT_TRUE(m_backend.recordingSound().isEffectStopped(id));
    EXPECT_TRUE(tower->getLoopedSounds().empty());
    EXPECT_FLOAT_EQ(tower->getFlame()->getLife(), 0.02f);

    // Sold while roaring: the board stops the sound.
    stepUntilFlaming(tower, true);
    const int again = tower->getSoundId();
    ASSERT_GT(again, 0);
    // A looped effect does not end by itself, so the removal has to stop it.
    board()->removeTower(tower);
    EXPECT_TRUE(m_backend.recordingSound().isEffectStopped(again));
}

TEST_F(Flame, NoCreepInReachMeansSilenceAndAShortFlame) {
    FireGun* tower = build();
    ASSERT_NE(tower, nullptr);
    // 115 is beyond the reach of 100 + 10, so the tower flames with nothing to aim at.
    addCreep("grunt", around(0, 115));
    stepUntilFlaming(tower, true);
    step(3);
    EXPECT_EQ(tower->getSoundId(), -1);
    EXPECT_FLOAT_EQ(tower->getFlame()->getLife(), 0.02f);
    for (const std::string& path : m_backend.recordingSound().playedEffectPaths()) {
        EXPECT_EQ(path.find("firegun_shoot"), std::string::npos) << path;
    }
}

TEST_F(Flame, PartsSitAtTheirDepthsAndTheFlameLeadsTheTurret) {
    FireGun* tower = build();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->getCarriage()->getLocalZOrder(), 19);
    EXPECT_EQ(tower->getTurret()->getLocalZOrder(), 25);
    EXPECT_EQ(tower->getCarriage()->getPosition(), kAt);
    EXPECT_EQ(tower->getTurret()->getPosition(), kAt);
    ParticleFiregunFire* flame = tower->getFlame();
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getParent(), tower->getTurret());
    EXPECT_EQ(flame->getLocalZOrder(), 1000);
    // The fixture turret is 30 x 20.
    EXPECT_EQ(flame->getPosition(), eng::Point(40 + 15, 10));
    tower->onRotate(75.f);
    EXPECT_FLOAT_EQ(tower->getTurret()->getRotation(), 75.f);
    EXPECT_FLOAT_EQ(tower->getRotation(), 75.f);
}

TEST_F(Flame, UpgradingMidFlameKeepsTheRhythmAndTheFacingAndRaisesTheFire) {
    FireGun* tower = build();
    ASSERT_NE(tower, nullptr);
    mlCreep* creep = addCreep("grunt", around(-40, 60), 1e4f);
    stepUntilFlaming(tower, true);
    stepFor(0.5f);
    ASSERT_NEAR(tower->getRotation(), -40.f, 0.1f);
    // Read right before the upgrade, with no frame stepped in between, so the timer must show the
    // same value afterwards.
    const float left = tower->getFlameTimer().remaining();
    // Marked, because the new turret may well take the old one's memory.
    tower->getTurret()->setName("level 1 turret");
    board()->upgradeTower(tower);
    ASSERT_EQ(tower->getLevel(), 2);
    EXPECT_FLOAT_EQ(tower->getFlameTimer().remaining(), left);
    EXPECT_TRUE(tower->getPauseTimer().remaining() <= 0.f) << "still in the flame";
    EXPECT_NE(tower->getTurret()->getName(), "level 1 turret") << "a new turret";
    EXPECT_TRUE(tower->getTurret()->isFrameDisplayed(
        ImageManager::findSpriteFrame(kPlistTower + "firegun/turret2.png")));
    EXPECT_NEAR(tower->getRotation(), -40.f, 0.1f) << "the new turret faces where the old one did";
    ASSERT_NE(tower->getFlame(), nullptr);
    EXPECT_EQ(tower->getFlame()->getParent(), tower->getTurret());
    EXPECT_FLOAT_EQ(tower->getRadiusDamage(), 150.f);
    EXPECT_FLOAT_EQ(tower->effects()->damage, 2.f);

    // Fire rate 3 for 2 s: 6 a second for 6 s; a creep at 130 is now in reach.
    mlCreep* far = addCreep("grunt", around(-40, 130), 1e4f);
    step();
    // The first creep was burning at 3 from level 1: the new hit replaces that rate and does not
    // add to it, which would give 9. The second stands past the old reach of 110 but inside the
    // new 160.
    for (mlCreep* burning : {creep, far}) {
        EXPECT_FLOAT_EQ(burning->effects()->extendedDamageRate, 6.f);
        EXPECT_NEAR(burning->effects()->extendedDamageTimeLeft, 6.f - kDt, kDt + 1e-4f);
    }
}

TEST_F(Flame, AZeroFireResistanceBurnsACreepOutAndBooksOnlyWhatItHad) {
    FireGun* tower = build();
    ASSERT_NE(tower, nullptr);
    mlCreep* creep = addCreep("grunt", around(0, 60), 50.f);
    // Makes the burn infinite; the amount booked must be capped at the health left, 50 - 1 = 49,
    // or the totals by name would become infinite as well.
    creep->effects()->fireResist = 0.f;
    stepUntil([&] { return board()->getCreeps().empty(); }, 3.f);
    ASSERT_TRUE(board()->getCreeps().empty()) << "an infinite burn kills on the next frame";
    const float burned = board()->getExtendedDamageByName().at("firegun");
    const float hit = board()->getDamageByName().at("firegun");
    EXPECT_TRUE(std::isfinite(burned));
    EXPECT_FLOAT_EQ(burned + hit, 50.f) << "one hit of 1, then the burn takes the other 49";
}
