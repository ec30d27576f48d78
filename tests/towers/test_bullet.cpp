// Projectiles: what one hit damages, how long a bullet lives, its hit sound, and
// flying on after its target has left the field.
#include <gtest/gtest.h>

#include "TowerTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "game/effects.h"
#include "resources.h"

namespace {

// Checks what a single bullet does to the creeps around it and when the board lets go of it. fire
// puts a configured bullet on both the scene and the board, step runs the frames, and the tests
// then read creep health, the board's bullet list and the recorded sounds. Creeps start with 100
// health and a hit takes 5, so the health tells how often a creep was hit.
class Bullets : public BattleTest {
protected:
    // A registered bullet at point with 5 direct damage and a contact radius of 1.
    mlBullet* fire(const eng::Point& point, unsigned count, float splash, bool lifeAlways = false) {
        mlBullet* bullet = mlBullet::create(kPlistTower + "ackack/bullet.png");
        EXPECT_NE(bullet, nullptr);
        bullet->setPosition(point);
        bullet->setRadiusDamage(1.f);
        bullet->setCountTargetOnDamage(count);
        // There are two radii: setRadiusDamage above is the contact distance, this one the splash
        // around the creep that was touched.
        bullet->setRadius(splash);
        bullet->setLifeAlways(lifeAlways);
        bullet->effects()->damage = 5.f;
        bullet->setName("shell");
        scene()->addObject(bullet, 30);
        board()->addBullet(bullet);
        return bullet;
    }
    bool registered(mlBullet* bullet) const {
        // Only addresses are compared, so this may be asked about a bullet the board has already
        // dropped.
        const auto& bullets = board()->getBullets();
        return std::find(bullets.begin(), bullets.end(), bullet) != bullets.end();
    }
};

}  // namespace

TEST_F(Bullets, OneHitDamagesTheSplashAroundTheFirstCreepTouchedInBoardOrder) {
    struct Case {
        // 0 means no limit. Otherwise it counts the touched creep too and follows board order, not
        // distance: 2 with splash 50 hits A and C although B is nearer.
        unsigned count;
        // The edge counts: D, exactly 100 away, is hit at splash 100. With splash 0 the touched
        // creep is still hit.
        float splash;
        const char* hit;  // of A, C, B, D in board order
    };
    // Only A is touched. C is 40 and B 20 from A, D 100; C joined the board before B.
    const Case cases[] = {
        {0, 30.f, "A.B."}, {0, 50.f, "ACB."}, {2, 50.f, "AC.."},
        {1, 50.f, "A..."}, {0, 0.f, "A..."},  {0, 100.f, "ACBD"},
    };
    for (const Case& c : cases) {
        std::vector<mlCreep*> creeps = {
            addCreep("grunt", eng::Point(300, 300)),
            addCreep("grunt", eng::Point(340, 300)),
            addCreep("truck", eng::Point(320, 300)),
            addCreep("grunt", eng::Point(300, 400)),
        };
        mlBullet* bullet = fire(eng::Point(295, 300), c.count, c.splash);
        step();
        std::string hit;
        for (size_t i = 0; i < creeps.size(); ++i) {
            hit += creeps[i]->getHealthCurrent() == 95.f ? "ACBD"[i] : '.';
            EXPECT_TRUE(creeps[i]->getHealthCurrent() == 95.f || creeps[i]->getHealthCurrent() == 100.f);
        }
        EXPECT_EQ(hit, c.hit) << "count " << c.count << " splash " << c.splash;
        EXPECT_FALSE(registered(bullet)) << "a bullet dies with its first hit";
        for (mlCreep* creep : creeps) {
            creep->setHealthCurrent(0);
            board()->removeCreep(creep);
        }
    }
}

TEST_F(Bullets, ABulletLivesOnWhenItTouchesNothingOrIsMadeToSurviveItsHits) {
    mlCreep* creep = addCreep("grunt", eng::Point(300, 300));
    mlBullet* stray = fire(eng::Point(600, 600), 1, 1.f);
    mlBullet* lasting = fire(eng::Point(300, 300), 1, 1.f, true);
    step(3);
    EXPECT_TRUE(registered(stray));
    EXPECT_TRUE(registered(lasting));
    EXPECT_FLOAT_EQ(creep->getHealthCurrent(), 85.f) << "hit again in every frame";
    // Both bullets are named shell, so a total of 3 * 5 = 15 also shows that the stray one booked
    // nothing.
    EXPECT_FLOAT_EQ(board()->getDamageByName().at("shell"), 15.f);
}

TEST_F(Bullets, HitSoundTakesTheBodyVariantOrFallsBackToThePlainSound) {
    eng::RecordingSound& sound = m_backend.recordingSound();
    const std::string sounds = resourceRoot() + "/audio/sounds_ogg/";
    // Recorded variants exist for soldiers only.
    for (int round = 0; round < 6; ++round) {
        mlCreep* grunt = addCreep("grunt", eng::Point(300, 300));
        fire(eng::Point(300, 300), 1, 1.f)->setSoundOnDeath(kSoundTowerAckAckBulletHit);
        sound.clear();
        step();
        ASSERT_EQ(sound.playedEffectPaths().size(), 1u);
        const std::string played = sound.playedEffectPaths().front();
        // Cuts six characters, the extension .ogg and the two before it, so that any of the
        // variants passes.
        EXPECT_EQ(played.substr(0, played.size() - 6), sounds + "ackack_bullet_hit_meat") << played;
        grunt->setHealthCurrent(0);
        board()->removeCreep(grunt);

        mlCreep* truck = addCreep("truck", eng::Point(300, 300));
        fire(eng::Point(300, 300), 1, 1.f)->setSoundOnDeath(kSoundTowerAckAckBulletHit);
        sound.clear();
        step();
        EXPECT_EQ(sound.playedEffectPaths(), std::vector<std::string>{sounds + "ackack_bullet_hit.ogg"});
        truck->setHealthCurrent(0);
        board()->removeCreep(truck);
    }
}

TEST_F(Bullets, ABulletWhoseTargetWasRemovedKeepsFlyingWithoutOne) {
    mlCreep* creep = addCreep("grunt", eng::Point(600, 300));
    mlBullet* bullet = fire(eng::Point(100, 300), 1, 1.f);
    bullet->setTarget(creep);
    // The move ends at x = 400, short of the creep at 600, and the eight frames stepped here do
    // not finish it, so the bullet neither hits nor stops.
    bullet->runAction(eng::MoveBy::create(1.f, eng::Point(300, 0)));
    step(4);
    creep->setHealthCurrent(0);
    board()->removeCreep(creep);
    // No frame runs in between: removeCreep itself clears the target, so the bullet is not left
    // pointing to a removed creep.
    EXPECT_EQ(bullet->getTarget(), nullptr);
    float x = bullet->getPositionX();
    step(4);
    EXPECT_TRUE(registered(bullet));
    EXPECT_GT(bullet->getPositionX(), x);
}

TEST_F(Bullets, ABulletWithoutItsPictureIsNotMade) {
    EXPECT_EQ(mlBullet::create(kPlistTower + "nosuch/bullet.png"), nullptr);
}
