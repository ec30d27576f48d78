// The freezing tower: one blast over the whole reach on the base's cadence, the
// cold it leaves on creeps, the jerking turret and the frost cloud, and what its
// levels change.
#include <gtest/gtest.h>

#include "TowerTestSupport.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "game/effects.h"
#include "game/towers/nitrogen.h"
#include "resources.h"
#include "support/ImageManager.h"

namespace {

// Steps a Nitrogen tower on the battle board frame by frame and reads back what its blasts did.
// The damage the board books under the tower's name signals that a blast has landed, so the tests
// that wait for one need a creep in reach. From there they look at the creeps' effect records, the
// recorded sounds and the tower's sprites. The cloud test calls shoot() itself instead of waiting
// for a target.
const eng::Point kAt(200, 200);

class Frost : public BattleTest {
protected:
    // EXPECT only records a failure, because ASSERT cannot be used in a function that returns a
    // value. A tower of another class comes back as null, so each test asserts the pointer before
    // using it.
    Nitrogen* build() {
        setMoney(10000);
        auto* tower = dynamic_cast<Nitrogen*>(buildTower("nitrogen", kAt));
        EXPECT_NE(tower, nullptr);
        return tower;
    }
    float directDamage() const {
        auto i = board()->getDamageByName().find("nitrogen");
        return i == board()->getDamageByName().end() ? 0.f : i->second;
    }
    // Steps until the tower's next blast has landed; false when none came.
    bool stepToNextShot(float limit = 3.f) {
        // Any growth of the total counts as a blast, so one that hits nobody goes unnoticed.
        // Burning ice does not count, since it is booked in a separate table.
        float before = directDamage();
        stepUntil([&] { return directDamage() > before; }, limit);
        return directDamage() > before;
    }
    static bool shows(const eng::Sprite* sprite, const std::string& frame) {
        return sprite->isFrameDisplayed(ImageManager::findSpriteFrame(kPlistTower + "nitrogen/" + frame));
    }
};

}  // namespace

TEST_F(Frost, OneBlastHitsEveryGroundCreepInReachAndLeavesItsCold) {
    Nitrogen* tower = build();
    ASSERT_NE(tower, nullptr);
    // Reach 100 plus a body radius of 10: the edge is 110 from the tower.
    struct Case {
        const char* what;
        const char* kind;
        eng::Point at;
        bool hit;
    };
    // The distances from the tower are 60, 60, 90, 110, 111 and 20. One unit separates the last
    // hit from the first miss, and the bird is well inside the reach, so only its flying can spare
    // it.
    const Case cases[] = {
        {"the one aimed at", "grunt", {260, 200}, true},
        {"behind the tower", "truck", {140, 200}, true},
        {"below it", "grunt", {200, 290}, true},
        {"on the edge of the reach", "grunt", {310, 200}, true},
        {"just beyond the edge", "grunt", {200, 89}, false},
        {"in the air", "bird", {220, 200}, false},
    };
    std::vector<mlCreep*> creeps;
    // Added in table order, so creeps[i] belongs to cases[i]. The first two are equally far away,
    // and the one added first is the expected target.
    for (const Case& c : cases) {
        creeps.push_back(addCreep(c.kind, c.at));
    }
    m_backend.recordingSound().clear();
    ASSERT_TRUE(stepToNextShot());
    EXPECT_EQ(tower->getTarget(), creeps[0]);
    for (size_t i = 0; i < creeps.size(); ++i) {
        const Case& c = cases[i];
        const mlEffect& cold = *creeps[i]->effects();
        if (!c.hit) {
            EXPECT_FLOAT_EQ(creeps[i]->getHealthCurrent(), 100.f) << c.what;
            EXPECT_FLOAT_EQ(cold.velocityMoveTimeLeft, 0.f) << c.what;
            continue;
        }
        // Damage 5, speed halved for 2 s, ice burning at 1 x 2 for 2 s; the creep
        // has already lived through the rest of the frame.
        EXPECT_NEAR(creeps[i]->getHealthCurrent(), 95.f, 2 * 2 * kDt) << c.what;
        EXPECT_FLOAT_EQ(cold.velocityMoveRate, 0.5f) << c.what;
        EXPECT_NEAR(cold.velocityMoveTimeLeft, 2.f, kDt + 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(cold.extendedDamageRate, 2.f) << c.what;
        EXPECT_NEAR(cold.extendedDamageTimeLeft, 2.f, kDt + 1e-4f) << c.what;
        EXPECT_EQ(cold.extendedDamageSource, "nitrogen") << c.what;
    }
    EXPECT_FLOAT_EQ(directDamage(), 4 * 5.f) << "four creeps, one blast";
    std::vector<std::string> played = m_backend.recordingSound().playedEffectPaths();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].find("nitrogen_shoot"), std::string::npos) << played[0];

    // The ice burns on after the blast and is booked to the tower apart from the hits.
    stepFor(0.5f);
    // Four creeps burning 2 a second for 0.5 s make 4, give or take two frames each. Without an
    // entry, at() throws and the test fails.
    EXPECT_NEAR(board()->getExtendedDamageByName().at("nitrogen"), 4 * 2.f * 0.5f, 4 * 2.f * 2 * kDt);
}

TEST_F(Frost, BlastsComeOnTheCadenceAndALateComerWaitsForTheNext) {
    Nitrogen* tower = build();
    ASSERT_NE(tower, nullptr);
    addCreep("grunt", eng::Point(260, 200), 1e6f);
    ASSERT_TRUE(stepToNextShot());
    float first = m_clock;
    // Right after the blast a second creep walks in: untouched until the next one.
    mlCreep* late = addCreep("grunt", eng::Point(200, 260), 1e6f);
    // Stays just short of the 1 s cadence, so no blast can have reached the second creep yet.
    stepFor(0.9f);
    EXPECT_FLOAT_EQ(late->effects()->velocityMoveTimeLeft, 0.f);
    ASSERT_TRUE(stepToNextShot());
    // Blasts land on whole frames, so the gap may be one frame off; the extra half absorbs
    // rounding.
    EXPECT_NEAR(m_clock - first, tower->getDelayOneShoot(), 1.5f * kDt);
    EXPECT_GT(late->effects()->velocityMoveTimeLeft, 0.f);
    float second = m_clock;
    ASSERT_TRUE(stepToNextShot());
    EXPECT_NEAR(m_clock - second, 1.f, 1.5f * kDt);
}

TEST_F(Frost, TheFacingIsInvisibleAndEachBlastJerksTheTurretByALevelsStep) {
    Nitrogen* tower = build();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->getCarriage()->getLocalZOrder(), 19);
    EXPECT_EQ(tower->getTurret()->getLocalZOrder(), 25);
    EXPECT_EQ(tower->getShadow()->getLocalZOrder(), 26);
    EXPECT_EQ(tower->getCloud()->getLocalZOrder(), 30);
    EXPECT_TRUE(shows(tower->getShadow(), "shadow.png"));

    addCreep("grunt", eng::Point(200, 300), 1e6f);  // straight up the screen: facing -90
    stepFor(0.5f);
    EXPECT_NEAR(tower->getRotation(), -90.f, 10.f);
    // Has to be checked before the first blast, which would turn the turret and hide whether it
    // aims.
    EXPECT_FLOAT_EQ(tower->getTurret()->getRotation(), 0.f) << "the turret does not aim";

    struct Case {
        int level;
        float least, most;  // turret turn of one blast
    };
    // A full turn takes 6 steps at level 1 and 12 at level 5, so one blast turns the turret by 360
    // / 6 = 60 or 360 / 12 = 30 degrees; each range allows 10 either way.
    const Case cases[] = {{1, 50, 70}, {5, 20, 40}};
    for (const Case& c : cases) {
        while (tower->getLevel() < c.level) {
            board()->upgradeTower(tower);
        }
        ASSERT_EQ(tower->getLevel(), c.level);
        // The turn carries over between blasts and upgrades, so only the difference tells what one
        // blast did.
        float before = tower->getTurret()->getRotation();
        ASSERT_TRUE(stepToNextShot(3.f)) << c.level;
        stepFor(0.6f);  // the turn takes 0.5 s
        float turned = tower->getTurret()->getRotation() - before;
        EXPECT_GE(turned, c.least) << "level " << c.level;
        EXPECT_LE(turned, c.most) << "level " << c.level;
        EXPECT_EQ(Nitrogen::stepsPerTurn(c.level), c.level == 5 ? 12 : 6);
    }
}

TEST_F(Frost, TheCloudFlashesFor03SecondsAndASecondShotRestartsItsFade) {
    Nitrogen* tower = build();
    ASSERT_NE(tower, nullptr);
    eng::Sprite* cloud = tower->getCloud();
    EXPECT_FLOAT_EQ(cloud->getScale(), 2.f);
    EXPECT_FALSE(cloud->isVisible());
    ASSERT_NE(tower->getFrostAnimation(), nullptr);
    EXPECT_FLOAT_EQ(tower->getFrostAnimation()->getDuration(), 0.3f);
    EXPECT_EQ(tower->getFrostAnimation()->getFrames().size(), 11u);

    // The fade runs from 192 to 64 over the cloud's 0.3 s.
    auto faded = [&](float since) { return 192.f - 128.f * (m_clock - since) / 0.3f; };
    // An angle other than 0 shows that the cloud takes over the turret's turn at the shot.
    tower->getTurret()->setRotation(33.f);
    tower->shoot();
    float shot = m_clock;
    EXPECT_EQ(cloud->getOpacity(), 192);
    EXPECT_FLOAT_EQ(cloud->getRotation(), 33.f);
    step();
    EXPECT_TRUE(cloud->isVisible());
    stepFor(0.15f);
    EXPECT_NEAR(cloud->getOpacity(), faded(shot), 3);
    tower->shoot();
    shot = m_clock;
    EXPECT_EQ(cloud->getOpacity(), 192) << "a new shot starts the fade again";
    step();
    EXPECT_NEAR(cloud->getOpacity(), faded(shot), 3);
    stepFor(0.2f);
    // More than 0.3 s have passed since the first shot but only a little over 0.2 s since the
    // second, so a visible cloud must be the restarted one.
    EXPECT_TRUE(cloud->isVisible()) << "the first cloud would have ended by now";
    stepFor(0.15f);
    EXPECT_FALSE(cloud->isVisible());
    EXPECT_EQ(cloud->getOpacity(), 64);
}

TEST_F(Frost, LevelsChangeReachCadenceColdAndPictures) {
    Nitrogen* tower = build();
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(shows(tower->getCarriage(), "carriage1.png"));
    EXPECT_TRUE(shows(tower->getTurret(), "turret1.png"));
    tower->getTurret()->setRotation(120.f);
    board()->upgradeTower(tower);
    ASSERT_EQ(tower->getLevel(), 2);
    // Level 1 had reach 100, a delay of 1 s, damage 5 and half speed for 2 s, so all five values
    // must come from the new level.
    EXPECT_FLOAT_EQ(tower->getRadiusDamage(), 150.f);
    EXPECT_FLOAT_EQ(tower->getDelayOneShoot(), 0.5f);
    EXPECT_FLOAT_EQ(tower->effects()->damage, 8.f);
    EXPECT_FLOAT_EQ(tower->effects()->velocityRate, 0.4f);
    EXPECT_FLOAT_EQ(tower->effects()->velocityTime, 3.f);
    EXPECT_TRUE(shows(tower->getCarriage(), "carriage2.png"));
    EXPECT_TRUE(shows(tower->getTurret(), "turret2.png"));
    EXPECT_FLOAT_EQ(tower->getTurret()->getRotation(), 120.f) << "a level load keeps the turret's turn";

    // The top level's frost starts with its own two frames.
    const std::vector<std::string> low = Nitrogen::frostFrames(4);
    const std::vector<std::string> top = Nitrogen::frostFrames(5);
    ASSERT_EQ(low.size(), 11u);
    ASSERT_EQ(top.size(), 11u);
    EXPECT_EQ(low.front(), "circle0_1.png");
    EXPECT_EQ(low.back(), "circle0_11.png");
    EXPECT_EQ(top[0], "circle5_1.png");
    EXPECT_EQ(top[1], "circle5_2.png");
    EXPECT_EQ(top[2], "circle0_3.png");
    while (tower->getLevel() < 5) {
        board()->upgradeTower(tower);
    }
    ASSERT_NE(tower->getFrostAnimation(), nullptr);
    // Compares pointers: the animation must hold the very frame object that the image manager
    // finds under this name.
    EXPECT_EQ(tower->getFrostAnimation()->getFrames().front().get(),
              ImageManager::findSpriteFrame(kPlistTower + "nitrogen/animation/circle5_1.png"));
}

TEST_F(Frost, SellingTakesEveryPartOffTheField) {
    Nitrogen* tower = build();
    ASSERT_NE(tower, nullptr);
    // Collected before the sale, because the tower's getter for the cloud returns null afterwards.
    eng::Sprite* parts[] = {tower->getCarriage(), tower->getTurret(), tower->getShadow(), tower->getCloud()};
    for (eng::Sprite* part : parts) {
        ASSERT_EQ(part->getParent(), scene()->getObjectsNode());
        // The extra reference keeps the sprite alive once the field lets go of it, so its parent
        // can still be read; release() below gives it back.
        part->retain();
    }
    board()->removeTower(tower);
    for (eng::Sprite* part : parts) {
        EXPECT_EQ(part->getParent(), nullptr);
        part->release();
    }
    EXPECT_EQ(tower->getCloud(), nullptr);
    EXPECT_EQ(tower->getFrostAction(), nullptr);
}
