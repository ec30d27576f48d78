// The laser: its turret opening before the first burst, bursts of beam and
// charging pauses, losing and killing targets, and what a level load changes.
// The fixture's level 1 charges for 0.5 s, fires 1 s bursts of 20 damage a second
// over a reach of 100 and cannot aim at the air.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TowerTestSupport.h"
#include "engine/render/Sprite.h"
#include "game/effects.h"
#include "game/towers/laser.h"
#include "resources.h"
#include "support/ImageManager.h"

namespace {

const eng::Point kTower(200, 200);
const eng::Point kNear(250, 200);
const eng::Point kFar(600, 200);

class LaserTest : public BattleTest {
protected:
    struct Entry {
        float time;
        int state;
    };

    Laser* build() {
        setMoney(10000);
        auto* laser = dynamic_cast<Laser*>(buildTower("laser", kTower));
        EXPECT_NE(laser, nullptr);
        if (!laser) {
            return nullptr;
        }
        m_laser = laser;
        // Every entry into a state is noted with the battle clock, also a stay
        // that ends in the frame it began.
        for (int tag = Laser::kStateIdle; tag <= Laser::kStateRelaxation; ++tag) {
            laser->getMachine().state(tag).add_onActivateCallBack([this, tag] {
                m_entries.push_back({m_clock, tag});
            });
        }
        return laser;
    }
    int state() { return m_laser->getMachine().current_state().name(); }
    int entries(int wanted) const {
        int n = 0;
        for (const Entry& entry : m_entries) {
            n += entry.state == wanted;
        }
        return n;
    }
    // Steps until the state is entered once more.
    void runUntilEntered(int wanted, float limit) {
        const int before = entries(wanted);
        for (float t = 0; t < limit && entries(wanted) == before; t += kDt) {
            step();
        }
        ASSERT_GT(entries(wanted), before) << "state " << wanted << " not entered within " << limit << " s";
    }
    // Time of the n-th entry into a state (counting from 0), -1 when none.
    float timeOf(int wanted, int n = 0) const {
        for (const Entry& entry : m_entries) {
            if (entry.state == wanted && n-- == 0) {
                return entry.time;
            }
        }
        return -1.f;
    }
    static eng::SpriteFrame* frame(const std::string& name) {
        return ImageManager::findSpriteFrame(kPlistTower + "laser/" + name);
    }
    static bool near(const eng::Point& a, const eng::Point& b) { return a.distance(b) < 1e-3f; }

    Laser* m_laser = nullptr;
    std::vector<Entry> m_entries;
};

}  // namespace

TEST_F(LaserTest, OpensThenFiresAOneFrameBurstThenFullBurstsBetweenCharges) {
    Laser* laser = build();
    ASSERT_NE(laser, nullptr);
    eng::RecordingSound& sound = m_backend.recordingSound();
    sound.clear();
    const float health = 1000.f;
    mlCreep* creep = addCreep("grunt", kNear, health);
    step(static_cast<int>(3.2f / kDt));

    // Target chosen at the end of frame 1, seen by the cycle in frame 2.
    EXPECT_NEAR(timeOf(Laser::kStateCocking), 2 * kDt, 1e-4);
    // Opening: the flap in 0.2 s, the gun out and up to size in 0.15 s each.
    const float fire = timeOf(Laser::kStateFire);
    EXPECT_NEAR(fire - timeOf(Laser::kStateCocking), 0.5f, 2.5f * kDt);
    // The first stay damages for a single frame and goes to charging at once.
    EXPECT_FLOAT_EQ(timeOf(Laser::kStateCharging), fire);
    // Charging lasts the shot delay of the file (0.5 s); a burst 1 s of beam,
    // that is 32 frames counting the one it starts in.
    const float second = timeOf(Laser::kStateFire, 1);
    EXPECT_NEAR(second - timeOf(Laser::kStateCharging), 0.5f, 1.5f * kDt);
    EXPECT_NEAR(timeOf(Laser::kStateCharging, 1) - second, 1.f - kDt, 1e-4);
    const float third = timeOf(Laser::kStateFire, 2);
    ASSERT_GT(third, 0.f);
    EXPECT_EQ(state(), Laser::kStateFire);

    // 20 a second over one frame, then over 32 frames; nothing while charging.
    const float burning = (m_clock - third) + kDt;  // the third burst so far
    EXPECT_NEAR(creep->getHealthCurrent(), health - 20.f * kDt - 20.f - 20.f * burning, 1e-2);
    EXPECT_FLOAT_EQ(board()->getDamageByName().at("laser"), health - creep->getHealthCurrent());

    // The beam is out, stretched from the turret to the creep 50 units away.
    EXPECT_TRUE(laser->getLaserNode()->isVisible());
    EXPECT_FLOAT_EQ(laser->getLaserNode()->getScaleX(), 50.f / 10.f);
    EXPECT_EQ(laser->getLaserNode()->getParent(), laser->getTurretBase());

    const std::string dir = resourceRoot() + "/audio/sounds_ogg/";
    const std::vector<std::string> heard = {dir + "laser_cocking.ogg", dir + "laser_shoot.ogg",
                                            dir + "laser_charge.ogg",  dir + "laser_shoot.ogg",
                                            dir + "laser_charge.ogg",  dir + "laser_shoot.ogg"};
    EXPECT_EQ(sound.playedEffectPaths(), heard);
}

TEST_F(LaserTest, ALostTargetClosesTheTurretWhetherTheBeamKilledItOrTheBoardTookIt) {
    enum class Loss { killedByBeam, removedByBoard };
    for (Loss loss : {Loss::killedByBeam, Loss::removedByBoard}) {
        SCOPED_TRACE(loss == Loss::killedByBeam ? "killed by the beam" : "removed by the board");
        m_entries.clear();
        Laser* laser = build();
        ASSERT_NE(laser, nullptr);
        // 3.5 health: the one-frame burst (0.625) and five frames of the next.
        mlCreep* creep = addCreep("grunt", kNear, loss == Loss::killedByBeam ? 3.5f : 1000.f);
        runUntilEntered(Laser::kStateFire, 2.f);
        runUntilEntered(Laser::kStateFire, 1.f);
        const float burst = m_clock;
        if (loss == Loss::removedByBoard) {
            step(8);
            creep->setHealthCurrent(0.f);
            board()->removeCreep(creep);
        }
        runUntilEntered(Laser::kStateRelaxation, 1.f);
        if (loss == Loss::killedByBeam) {
            EXPECT_LE(creep->getHealthCurrent(), 0.f);
            // Killed in the 5th frame of the burst, and the turret closes in that frame.
            EXPECT_NEAR(m_clock - burst, 4 * kDt, 1e-4);
        } else {
            EXPECT_NEAR(m_clock - burst, 9 * kDt, 1e-4) << "in the frame after the removal";
        }
        EXPECT_TRUE(board()->getCreeps().empty());
        EXPECT_EQ(laser->getTarget(), nullptr);
        EXPECT_FALSE(laser->getLaserNode()->isVisible());
        // Closing: the gun in 0.15 + 0.15 s, then the flap in 0.2 s.
        const float relaxed = m_clock;
        runUntilEntered(Laser::kStateIdle, 1.f);
        EXPECT_NEAR(m_clock - relaxed, 0.5f, 2.5f * kDt);
        board()->removeTower(laser);
    }
}

TEST_F(LaserTest, PatienceCountsFramesWithoutATargetAndABrokenBurstResumes) {
    Laser* laser = build();
    ASSERT_NE(laser, nullptr);
    mlCreep* creep = addCreep("grunt", kNear, 1e6f);
    runUntilEntered(Laser::kStateFire, 2.f);
    runUntilEntered(Laser::kStateFire, 1.f);
    // Reloaded when the one-frame burst ran out; one frame of beam since.
    EXPECT_FLOAT_EQ(laser->getFireState().getChargeLeft(), 1.f - kDt);
    const float entered = m_clock;

    // Out of reach for 2 s, back for 0.5 s, out again: 3 s without a target in
    // all. The cycle works on the target of the frame before, so each move shows
    // a frame late.
    creep->setPosition(kFar);
    step(64);
    float health = creep->getHealthCurrent();
    EXPECT_FALSE(laser->getLaserNode()->isVisible());
    creep->setPosition(kNear);
    step(16);
    EXPECT_EQ(state(), Laser::kStateFire);
    EXPECT_LT(creep->getHealthCurrent(), health);
    creep->setPosition(kFar);
    step();
    health = creep->getHealthCurrent();
    runUntilEntered(Laser::kStateRelaxation, 4.f);
    EXPECT_NEAR(m_clock - entered, 3.5f + kDt, 1e-3) << "the patience is not reloaded by the return";
    EXPECT_FLOAT_EQ(creep->getHealthCurrent(), health) << "no beam on a creep out of reach";
    // 18 frames of beam in this stay.
    const float left = laser->getFireState().getChargeLeft();
    EXPECT_NEAR(left, 1.f - 18 * kDt, 1e-4);
    runUntilEntered(Laser::kStateIdle, 1.f);

    // Back again: the broken burst goes on for what was left of it.
    creep->setPosition(kNear);
    runUntilEntered(Laser::kStateFire, 2.f);
    const float resumed = m_clock;
    runUntilEntered(Laser::kStateCharging, 2.f);
    EXPECT_NEAR(m_clock - resumed, left - kDt, 1e-3);
}

TEST_F(LaserTest, AimsAtGroundCreepsOnlyAndKeepsOneAtTheEdgeOfItsReach) {
    Laser* laser = build();
    ASSERT_NE(laser, nullptr);
    // Reach 100 plus body 10: 110 away is in, 111 is not, and a bird never is.
    mlCreep* bird = addCreep("bird", kNear);
    mlCreep* beyond = addCreep("grunt", kTower + eng::Point(0, -111));
    mlCreep* edge = addCreep("grunt", kTower + eng::Point(0, 110));
    step(static_cast<int>(3.f / kDt));
    EXPECT_EQ(laser->getTarget(), edge);
    EXPECT_LT(edge->getHealthCurrent(), 100.f);
    EXPECT_FLOAT_EQ(bird->getHealthCurrent(), 100.f);
    EXPECT_FLOAT_EQ(beyond->getHealthCurrent(), 100.f);
    // The turret has turned to the target.
    EXPECT_LT(laser->getAngleToTarget(edge), 1.f);
    EXPECT_FLOAT_EQ(laser->getTurretBase()->getRotation(), laser->getRotation());
}

TEST_F(LaserTest, ALevelLoadRebuildsAClosedTurretAndRestartsTheCycle) {
    Laser* laser = build();
    ASSERT_NE(laser, nullptr);
    const eng::Point below(200, 250);  // so the turret turns
    mlCreep* creep = addCreep("grunt", below, 1e6f);
    // Marked, because the turret built on the upgrade may well take this one's memory.
    laser->getTurretBase()->setName("level 1 turret");
    const eng::Point c(20, 15);  // centre of the 40 x 30 turret frame
    const eng::Point retracted = c + eng::Point(-15, 0);
    EXPECT_EQ(laser->getTurretGun()->getPosition(), retracted);
    EXPECT_EQ(laser->getTurretFlap()->getPosition(), c);
    EXPECT_FLOAT_EQ(laser->getTurretGun()->getScale(), 0.8f);

    // Open: flap 20 aside, gun 15 out at full size; the burst's recoil has returned.
    runUntilEntered(Laser::kStateFire, 2.f);
    step(8);
    EXPECT_EQ(state(), Laser::kStateCharging);
    EXPECT_TRUE(near(laser->getTurretFlap()->getPosition(), c + eng::Point(-20, 0)));
    EXPECT_TRUE(near(laser->getTurretGun()->getPosition(), c));
    EXPECT_FLOAT_EQ(laser->getTurretGun()->getScale(), 1.f);

    // Upgrading in mid-burst, the creep just gone: level 2's turret, closed, and
    // the cycle at idle.
    runUntilEntered(Laser::kStateFire, 2.f);
    step(4);
    creep->setPosition(kFar);
    step();
    ASSERT_EQ(state(), Laser::kStateFire);
    const float rotation = laser->getRotation();
    EXPECT_GT(std::fabs(rotation), 45.f);
    board()->upgradeTower(laser);
    ASSERT_EQ(laser->getLevel(), 2);
    EXPECT_EQ(state(), Laser::kStateIdle);
    EXPECT_NE(laser->getTurretBase()->getName(), "level 1 turret") << "a new turret";
    EXPECT_TRUE(laser->getTurretBase()->isFrameDisplayed(frame("turret_base2.png")));
    EXPECT_TRUE(laser->getTurretGun()->isFrameDisplayed(frame("turret_gun2.png")));
    EXPECT_FALSE(laser->getLaserNode()->isVisible());
    EXPECT_FLOAT_EQ(laser->getRotation(), rotation) << "the new turret looks where the old one did";
    step(10);  // longer than the recoil of the burst that was cut short
    EXPECT_EQ(state(), Laser::kStateIdle);
    EXPECT_TRUE(near(laser->getTurretGun()->getPosition(), retracted));
    EXPECT_TRUE(near(laser->getTurretFlap()->getPosition(), c));
    EXPECT_FLOAT_EQ(laser->getTurretGun()->getScale(), 0.8f);

    // A whole cycle later, closed again, the gun is back where it started.
    creep->setPosition(below);
    runUntilEntered(Laser::kStateFire, 2.f);
    runUntilEntered(Laser::kStateFire, 2.f);
    step(4);
    creep->setPosition(kFar);
    runUntilEntered(Laser::kStateRelaxation, 4.f);
    runUntilEntered(Laser::kStateIdle, 1.f);
    step(4);
    EXPECT_TRUE(near(laser->getTurretGun()->getPosition(), retracted));
    EXPECT_TRUE(near(laser->getTurretFlap()->getPosition(), c));
    EXPECT_FLOAT_EQ(laser->getTurretGun()->getScale(), 0.8f);
}

TEST_F(LaserTest, EachLevelSetsReachDamageBurstAndCharging) {
    Laser* laser = build();
    ASSERT_NE(laser, nullptr);
    struct Case {
        int level;
        float radius, damage, burst, charging;
        const char* lastIndicatorFrame;  // four frames up to level 3, seven from level 4
    };
    const Case cases[] = {
        {1, 100, 20, 1.f, 0.5f, "indicator/1_3.png"},
        {2, 150, 40, 0.5f, 0.25f, "indicator/2_3.png"},
        {4, 150, 40, 1.f, 0.5f, "indicator/4_6.png"},
        {3, 150, 40, 0.f, 0.25f, nullptr},  // no "timeshoot"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        if (laser->getLevel() != c.level) {
            laser->load(static_cast<unsigned>(c.level));
        }
        EXPECT_FLOAT_EQ(laser->getRadiusDamage(), c.radius);
        EXPECT_FLOAT_EQ(laser->effects()->damage, c.damage);
        EXPECT_FLOAT_EQ(laser->getFireState().getCharge(), c.burst);
        EXPECT_FLOAT_EQ(laser->getIndicatorDuration(), c.charging);
        EXPECT_FALSE(laser->getIsCanShootByFlyTarget());
        // The indicator plays its charging animation once after every level load.
        step(static_cast<int>(c.charging / kDt) + 2);
        if (c.lastIndicatorFrame) {
            EXPECT_TRUE(laser->getIndicator()->isFrameDisplayed(frame(c.lastIndicatorFrame)));
        }
    }
    // Without a burst length every stay in "fire" lasts one frame.
    addCreep("grunt", kNear, 1e6f);
    step(static_cast<int>(2.f / kDt));
    ASSERT_GE(entries(Laser::kStateFire), 3);
    EXPECT_EQ(entries(Laser::kStateCharging), entries(Laser::kStateFire));
    for (int i = 0; i < entries(Laser::kStateFire); ++i) {
        EXPECT_FLOAT_EQ(timeOf(Laser::kStateCharging, i), timeOf(Laser::kStateFire, i));
    }

    // The file's sixth level is more than the laser can show.
    const std::string message = fatalMessage([&] { laser->load(6); });
    EXPECT_NE(message.find("level <= 5"), std::string::npos) << message;
    EXPECT_NE(message.find("Classes/game/towers/laser"), std::string::npos) << message;
}

TEST_F(LaserTest, PartsSitOnTheSceneAtTheirDepthsAndLeaveItWhenSold) {
    Laser* laser = build();
    ASSERT_NE(laser, nullptr);
    eng::Node* objects = scene()->getObjectsNode();
    eng::Sprite* turret = laser->getTurretBase();
    struct Part {
        eng::Sprite* sprite;
        eng::Node* parent;
        int z;
    };
    const Part parts[] = {
        {laser->getCarriage(), objects, 19}, {turret, objects, 25},
        {laser->getShine(), objects, 26},    {laser->getLaserNode(), turret, -3},
        {laser->getTurretGun(), turret, -2}, {laser->getTurretFlap(), turret, -1},
        {laser->getIndicator(), turret, 1},
    };
    for (const Part& part : parts) {
        ASSERT_NE(part.sprite, nullptr);
        EXPECT_EQ(part.sprite->getParent(), part.parent);
        EXPECT_EQ(part.sprite->getLocalZOrder(), part.z);
    }
    for (eng::Sprite* sprite : {laser->getCarriage(), laser->getShine(), turret}) {
        EXPECT_EQ(sprite->getPosition(), kTower);
    }
    EXPECT_EQ(laser->getLaserNode()->getAnchorPoint(), eng::Point(0, 0.5f));
    EXPECT_TRUE(laser->getCarriage()->isFrameDisplayed(frame("carriage.png")));
    EXPECT_TRUE(laser->getShine()->isFrameDisplayed(frame("shine.png")));

    std::vector<eng::Sprite*> taken = {laser->getCarriage(), laser->getShine(), turret};
    for (eng::Sprite* sprite : taken) {
        sprite->retain();
    }
    board()->removeTower(laser);
    for (eng::Sprite* sprite : taken) {
        EXPECT_EQ(sprite->getParent(), nullptr);
        sprite->release();
    }
    EXPECT_EQ(laser->getTurretBase(), nullptr);
    EXPECT_EQ(laser->getCarriage(), nullptr);
    EXPECT_EQ(laser->getRadiusIndicator(), nullptr);
    step(32);
}
