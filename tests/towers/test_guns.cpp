// The two gun towers of the game: the anti-aircraft gun's target choice and
// shells, the rocket launcher's cycle, its rockets and their homing.
#include <gtest/gtest.h>

#include <cmath>

#include "TowerTestSupport.h"
#include "engine/render/Sprite.h"
#include "game/Particles.h"
#include "game/effects.h"
#include "game/towers/ackack.h"
#include "game/towers/flaregun.h"
#include "resources.h"
#include "support/ImageManager.h"

namespace {

// Runs the two gun towers in a stepped battle and checks what they aim at, what they launch and
// how it flies. A test puts a tower and creeps on the board, advances the battle clock and reads
// the outcome back from the board, the scene and the tower's state machine. Some tests call
// createBullet directly to inspect a fresh projectile, while others let the tower's own cycle
// fire. Towers, creeps and bullets share one board, so a creep left from an earlier check would
// stay a possible target until kill takes it off.
class Guns : public BattleTest {
protected:
    // Gives null when the tower was not built or is not a T, so callers assert on the result
    // before using it.
    template <class T>
    T* build(const std::string& id, const eng::Point& point = eng::Point(200, 200)) {
        setMoney(10000);
        auto* tower = dynamic_cast<T*>(buildTower(id, point));
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and compile
        // only in void functions.
        EXPECT_NE(tower, nullptr);
        return tower;
    }
    void kill(mlCreep* creep) {
        // Health drops to zero first, so the board removes a creep that already counts as dead.
        creep->setHealthCurrent(0);
        board()->removeCreep(creep);
    }
    // Filters the board's bullets by their dynamic type. The list is a snapshot: it does not
    // follow later steps, so the tests call this again after moving the clock.
    template <class T>
    std::vector<T*> bullets() const {
        std::vector<T*> list;
        for (mlBullet* bullet : board()->getBullets()) {
            if (auto* b = dynamic_cast<T*>(bullet)) {
                list.push_back(b);
            }
        }
        return list;
    }
    // The default tolerance absorbs float rounding from rotated offsets; checks on moving objects
    // pass a wider one.
    static bool near(const eng::Point& a, const eng::Point& b, float tolerance = 1e-3f) {
        return a.distance(b) <= tolerance;
    }
};

}  // namespace

TEST_F(Guns, AckAckPicksTheLeastArmouredThenTheWeakestAndSparesWhatItCannotPierce) {
    auto* gun = build<mlAckAck>("ackack");
    ASSERT_NE(gun, nullptr);
    struct Creep {
        float armor, health;
    };
    struct Case {
        std::vector<Creep> creeps;
        int chosen;  // index, -1 for none
    };
    // The walk compares each creep with the best so far: armour first, else health.
    const Case cases[] = {
        {{{2, 50}, {1, 80}, {1, 30}}, 2},
        {{{1, 30}, {2, 10}}, 1},  // lower health wins even against more armour
        {{{10, 50}}, -1},         // armour equal to the gun's damage of 10
        {{{10, 5}, {3, 90}}, 1},
    };
    // In the first case the second creep replaces the first on armour (1 against 2), then the
    // third replaces the second on health (30 against 80) at equal armour. In the last case the
    // creep with 5 health loses to one with 90, because its armour of 10 rules it out beforehand.
    for (const Case& c : cases) {
        std::vector<mlCreep*> creeps;
        for (const Creep& wanted : c.creeps) {
            // The creeps stand on the same spot, 50 units from the gun, so distance cannot
            // influence the choice.
            creeps.push_back(addCreep("grunt", eng::Point(250, 200), wanted.health, wanted.armor));
        }
        step();
        EXPECT_EQ(gun->getTarget(), c.chosen < 0 ? nullptr : creeps[static_cast<size_t>(c.chosen)])
            << "case with " << c.creeps.size() << " creeps";
        // The same gun serves the next case, so the board has to be emptied first.
        for (mlCreep* creep : creeps) {
            kill(creep);
        }
    }

    // An untouchable creep is never shot at; the gun rests after 2 seconds.
    addCreep("grunt", eng::Point(250, 200), 50, 10);
    // Three seconds outlast the 2 second wait, so the gun must be back at idle by the check.
    stepFor(3.f);
    EXPECT_TRUE(bullets<mlBullet>().empty());
    EXPECT_EQ(gun->getMachine().current_state().name(), SimpleTower::kStateIdle);
}

TEST_F(Guns, AckAckShellStartsAtTheTurnedGunAndFliesTheReachInTwiceTheVolleyDelay) {
    auto* gun = build<mlAckAck>("ackack");
    ASSERT_NE(gun, nullptr);
    // Facing 90 degrees (down the screen's y axis): gun 20x-6 sits at (-6, -20).
    mlBullet* shell = gun->createBullet(eng::Point(20, -6), 90.f);
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(near(shell->getPosition(), eng::Point(194, 180)));
    EXPECT_FLOAT_EQ(shell->getRadiusDamage(), 20.f);
    EXPECT_FLOAT_EQ(shell->getDamage(), 1.5f);
    EXPECT_EQ(shell->getCountTargetOnDamage(), 1u);
    EXPECT_FALSE(shell->getLifeAlways());
    EXPECT_EQ(shell->getParentTower(), gun);
    EXPECT_FLOAT_EQ(shell->effects()->damage, 10.f);
    EXPECT_EQ(shell->getSoundOnDeath(), kSoundTowerAckAckBulletHit);
    EXPECT_EQ(shell->getName(), "ackack");
    EXPECT_EQ(shell->getLocalZOrder(), 30);
    EXPECT_EQ(shell->getBody()->getAnchorPoint(), eng::Point(0, 0.5f));

    // createBullet was called by hand, so the test itself enters the shell in the scene and on the
    // board before stepping.
    scene()->addObject(shell, shell->getLocalZOrder());
    board()->addBullet(shell);
    stepFor(0.25f);
    EXPECT_TRUE(near(shell->getPosition(), eng::Point(194, 105), 1.f)) << "half the reach in half the time";
    // 0.55 s have passed in total, just over the flight time of 0.5 s.
    stepFor(0.3f);
    EXPECT_TRUE(bullets<mlBullet>().empty()) << "gone at the end of its flight";
}

TEST_F(Guns, AckAckShellsKillACreepAndTheDamageIsBookedToTheGun) {
    auto* gun = build<mlAckAck>("ackack");
    ASSERT_NE(gun, nullptr);
    mlCreep* creep = addCreep("bird", eng::Point(300, 200), 25.f, 2.f);
    bool shellSeen = false;
    stepUntil(
        [&] {
            // Latched on every poll, since the last shell may be gone by the time the creep is.
            shellSeen = shellSeen || !bullets<mlBullet>().empty();
            return board()->getCreeps().empty();
        },
        10.f);
    EXPECT_TRUE(shellSeen);
    EXPECT_TRUE(board()->getCreeps().empty()) << "8 damage a shell, 25 health";
    EXPECT_LE(creep->getHealthCurrent(), 0.f);
    // Armour 2 takes each hit from 10 down to 8, so 25 health needs four shells. The booking is 4
    // x 8 = 32: the excess of the last hit counts too.
    EXPECT_FLOAT_EQ(board()->getDamageByName().at("ackack"), 32.f);
}

TEST_F(Guns, RocketLeavesTheLauncherWithItsSettingsSmokeAndFlame) {
    auto* launcher = build<mlFlareGun>("flaregun");
    ASSERT_NE(launcher, nullptr);
    mlCreep* creep = addCreep("truck", eng::Point(400, 200));
    // Target and rotation are set by hand because no step runs here to let the launcher aim.
    launcher->setTarget(creep);
    launcher->onRotate(90.f);
    // Counted before the launch, so that the final check shows exactly two new nodes.
    size_t childrenBefore = scene()->getObjectsNode()->getChildren().size();
    auto* racket = dynamic_cast<mlRacket*>(launcher->createBullet(eng::Point(20, -8), 90.f));
    ASSERT_NE(racket, nullptr);
    // The vertical offset enters mirrored: (8, -20), not the shell's (-8, -20).
    EXPECT_TRUE(near(racket->getPosition(), eng::Point(208, 180)));
    EXPECT_FLOAT_EQ(racket->getRotation(), 90.f);
    EXPECT_FLOAT_EQ(racket->getMoveVelocity(), 150.f);
    EXPECT_FLOAT_EQ(racket->getRadiusDamage(), 5.f);
    EXPECT_FLOAT_EQ(racket->getRadius(), 1.f);
    EXPECT_FLOAT_EQ(racket->getDamage(), 3.f);
    EXPECT_EQ(racket->getName(), "flaregun");
    EXPECT_EQ(racket->getLocalZOrder(), 99997);
    EXPECT_EQ(racket->getTarget(), creep);
    ASSERT_EQ(racket->getRoute().size(), 2u);
    EXPECT_EQ(racket->getRoute().back(), creep->getPosition());

    // The flame and the smoke trail go straight into the battle scene.
    ASSERT_NE(racket->getFire(), nullptr);
    EXPECT_EQ(racket->getFire()->getParent(), scene()->getObjectsNode());
    EXPECT_EQ(racket->getFire()->getLocalZOrder(), 31);
    int smokes = 0;
    for (eng::Node* child : scene()->getObjectsNode()->getChildren()) {
        smokes += dynamic_cast<Smoke*>(child) != nullptr && child->getLocalZOrder() == 31;
    }
    EXPECT_EQ(smokes, 1);
    EXPECT_EQ(scene()->getObjectsNode()->getChildren().size(), childrenBefore + 2);
}

TEST_F(Guns, LauncherCocksBeforeItsFirstRocketAndRelaxesAfterTheLast) {
    auto* launcher = build<mlFlareGun>("flaregun");
    ASSERT_NE(launcher, nullptr);
    board()->upgradeTower(launcher);  // level 2 cocks in 0.75 s, longer than its volley delay
    ASSERT_EQ(launcher->getLevel(), 2);
    EXPECT_FLOAT_EQ(launcher->getDurationCocking(), 0.75f);
    EXPECT_FLOAT_EQ(launcher->getDurationRelaxation(), 0.25f) << "kept from level 1";
    mlCreep* creep = addCreep("truck", eng::Point(400, 200), 1e6f);
    step();
    EXPECT_EQ(launcher->getMachine().current_state().name(), SimpleTower::kStateCocking);
    // Read after the step that entered cocking, so the measured time starts with the cocking
    // itself.
    float seen = m_clock;
    stepUntil([&] { return !bullets<mlRacket>().empty(); }, 3.f);
    ASSERT_FALSE(bullets<mlRacket>().empty());
    EXPECT_GE(m_clock - seen, 0.75f);
    EXPECT_LE(m_clock - seen, 0.75f + 3 * kDt);

    kill(creep);
    float lost = m_clock;
    // With the target gone the launcher waits 2 s before relaxing; relaxation then adds its 0.25
    // s, which gives 2.25 s until idle.
    stepUntil([&] { return launcher->getMachine().current_state().name() == SimpleTower::kStateRelaxation; },
              5.f);
    EXPECT_NEAR(m_clock - lost, 2.f, 3 * kDt);
    stepUntil([&] { return launcher->getMachine().current_state().name() == SimpleTower::kStateIdle; }, 2.f);
    EXPECT_NEAR(m_clock - lost, 2.25f, 4 * kDt);
}

TEST_F(Guns, UpgradingKeepsTheLauncherSpriteButAnimatesTheNewLevelsFrames) {
    auto* launcher = build<mlFlareGun>("flaregun");
    ASSERT_NE(launcher, nullptr);
    eng::Sprite* sprite = launcher->getLauncher();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(launcher->getRadarDish(), nullptr) << "no radar frame for level 1";
    board()->upgradeTower(launcher);
    ASSERT_NE(launcher->getRadarDish(), nullptr) << "the fixture sheet has radar2.png";
    EXPECT_EQ(launcher->getRadarDish()->getParent(), launcher->getCarriage());
    board()->upgradeTower(launcher);
    ASSERT_EQ(launcher->getLevel(), 3);
    // The same sprite object survives both upgrades, so the pointer taken at level 1 can be used
    // below to see which level's frames it plays.
    EXPECT_EQ(launcher->getLauncher(), sprite);
    EXPECT_EQ(launcher->getRadarDish(), nullptr);

    addCreep("truck", eng::Point(400, 200), 1e6f);
    stepFor(0.6f);  // cocking took 0.5 s (level 1's duration, kept)
    ImageManager& images = mlSinglton<ImageManager>::shared();
    EXPECT_TRUE(sprite->isFrameDisplayed(images.spriteFrame(kPlistTower + "flaregun/anim3_8.png")));
}

TEST_F(Guns, RocketHomesOnAWalkingCreepAndHitsIt) {
    installLevel("target-removed-in-flight.xml", 1);
    board()->loadLevel(1);
    // createTower takes only the tower's name, so the place has to be marked beforehand.
    scene()->markTowerPlaceOnLocation(eng::Point(100, 300));
    auto* launcher = dynamic_cast<mlFlareGun*>(board()->createTower("flaregun"));
    ASSERT_NE(launcher, nullptr);
    mlCreep* walker = board()->createCreep("walker", RouteSubType::main, 0);
    stepUntil([&] { return !bullets<mlRacket>().empty(); }, 3.f);
    // stepUntil also ends at its time limit, so the condition is asserted before front() is used.
    ASSERT_FALSE(bullets<mlRacket>().empty());
    mlRacket* racket = bullets<mlRacket>().front();
    eng::Point start = walker->getPosition();
    step(10);
    ASSERT_FALSE(racket->getRoute().empty());
    // The creep covers 60 units a second, so the route's end may lag it by one frame's walk.
    EXPECT_TRUE(near(racket->getRoute().back(), walker->getPosition(), 60.f * kDt + 1e-3f))
        << "the end of the route follows the creep";
    // Without this the check above would also pass for a creep that stood still.
    EXPECT_GT(walker->getPositionY(), start.y);
    // The flame sits 20 units behind the rocket, along its heading.
    ASSERT_NE(racket->getFire(), nullptr);
    // Rotation is in degrees and the y part of the heading is negated: at 90 degrees the heading
    // is (0, -1), which puts the flame at y + 20.
    float r = racket->getRotation() * 3.14159265f / 180.f;
    EXPECT_TRUE(near(racket->getFire()->getPosition(),
                     racket->getPosition() - eng::Point(std::cos(r), -std::sin(r)) * 20.f, 1e-2f));
    // Stops at the first loss of health, before a second rocket could add to it: 100 - 40 = 60.
    stepUntil([&] { return walker->getHealthCurrent() < 100.f; }, 5.f);
    EXPECT_FLOAT_EQ(walker->getHealthCurrent(), 60.f) << "one rocket of 40";
}

TEST_F(Guns, RocketWhoseTargetIsRemovedInFlightFliesOnAndExplodesOffScreen) {
    installLevel("target-removed-in-flight.xml", 1);
    board()->loadLevel(1);
    scene()->markTowerPlaceOnLocation(eng::Point(100, 300));
    auto* launcher = dynamic_cast<mlFlareGun*>(board()->createTower("flaregun"));
    ASSERT_NE(launcher, nullptr);
    mlCreep* walker = board()->createCreep("walker", RouteSubType::main, 0);
    stepUntil([&] { return !bullets<mlRacket>().empty(); }, 3.f);
    ASSERT_EQ(bullets<mlRacket>().size(), 1u);
    // The reference keeps the rocket alive after the board drops it, as its end position and flame
    // are read below.
    eng::RefPtr<mlRacket> racket = bullets<mlRacket>().front();
    step(10);
    // Taken before the removal, as the point the rocket should still fly to.
    eng::Point last = walker->getPosition();
    kill(walker);
    EXPECT_EQ(racket->getTarget(), nullptr);
    EXPECT_EQ(racket->getForceTarget(), nullptr) << "its share of the creep is given up";

    // An empty route means the rocket has used up its last known path and now flies by direction
    // alone.
    stepUntil([&] { return racket->getRoute().empty(); }, 5.f);
    ASSERT_TRUE(racket->getRoute().empty());
    // At most the last step of the route and one straight step past the point where
    // it last saw the creep, a creep step before the end.
    EXPECT_LE(racket->getPosition().distance(last), (2 * 150.f + 60.f) * kDt)
        << "it got to the last position";
    eng::Point direction = racket->getDirection();
    EXPECT_NEAR(direction.length(), 1.f, 1e-4);
    eng::Point before = racket->getPosition();
    // One frame at 150 units a second must move it by exactly that share of the unit direction, so
    // neither speed nor heading changes.
    step();
    EXPECT_TRUE(near(racket->getPosition() - before, direction * (150.f * kDt), 1e-2f)) << "straight on";

    stepUntil([&] { return bullets<mlRacket>().empty(); }, 10.f);
    EXPECT_TRUE(bullets<mlRacket>().empty()) << "it left the screen and exploded";
    eng::Point end = racket->getPosition();
    // Being past one edge is enough, since a straight flight may leave on either axis.
    EXPECT_TRUE(end.x < 0 || end.y < 0 || end.x > 1366 || end.y > 768);
    EXPECT_EQ(racket->getFire(), nullptr);
    EXPECT_EQ(racket->getParent(), nullptr);
}
