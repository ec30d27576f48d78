// The tesla coil: its rhythm of discharge windows and pauses, the random pick
// among the creeps in reach, the arc and the shock on the creep, the electric
// charge it leaves, and what its levels change. The fixture's level 1 hits for
// 2 with an electric charge of rate 1 for 2 s, over a reach of 100.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TowerTestSupport.h"
#include "engine/render/Sprite.h"
#include "game/effects.h"
#include "game/towers/tesla.h"
#include "resources.h"
#include "support/ImageManager.h"

namespace {

const eng::Point kTower(200, 200);
const eng::Point kNear(250, 200);
const eng::Point kFar(600, 200);

class TeslaTest : public BattleTest {
protected:
    Tesla* build() {
        setMoney(10000);
        auto* tesla = dynamic_cast<Tesla*>(buildTower("tesla", kTower));
        EXPECT_NE(tesla, nullptr);
        return tesla;
    }
    // A creep the electric charge cannot burn, so only the direct hits count.
    mlCreep* addShielded(const std::string& id, const eng::Point& position) {
        mlCreep* creep = addCreep(id, position, 1e6f);
        creep->effects()->electroResist = 1e12f;
        return creep;
    }
    float hits() const {
        auto damage = board()->getDamageByName();
        auto it = damage.find("tesla");
        return it == damage.end() ? 0.f : it->second;
    }
    // One character a frame: 'x' for a frame with a hit, '.' without.
    std::string pattern(int frames, float hitDamage) {
        std::string seen;
        for (int i = 0; i < frames; ++i) {
            float before = hits();
            step();
            float dealt = hits() - before;
            seen += dealt == 0.f ? '.' : (std::fabs(dealt - hitDamage) < 1e-3f ? 'x' : '?');
        }
        return seen;
    }
    static eng::SpriteFrame* frame(const std::string& name) {
        return ImageManager::findSpriteFrame(kPlistTower + "tesla/" + name);
    }
};

}  // namespace

TEST_F(TeslaTest, HitsEveryFrameOfAOneSecondWindowThenRestsHalfASecond) {
    Tesla* tesla = build();
    ASSERT_NE(tesla, nullptr);
    addShielded("grunt", kNear);
    // At 32 frames a second: the window runs out exactly in frame 32, which is
    // already counted to the pause; the pause runs below 0 in frame 48.
    const std::string window(32, 'x');
    const std::string pause(16, '.');
    EXPECT_EQ(pattern(96, 2.f), window + pause + window + pause);
    // Nothing turns.
    EXPECT_FLOAT_EQ(tesla->getRotation(), 0.f);

    // At 64 frames a second the window holds twice the hits: one a frame.
    const float before = hits();
    step(64, 1.f / 64);
    const float dealt = hits() - before;
    EXPECT_GE(dealt, 2.f * 63);
    EXPECT_LE(dealt, 2.f * 65);
}

TEST_F(TeslaTest, PicksAtRandomAmongTheCreepsInReachAsTheBoardListsThem) {
    Tesla* tesla = build();
    ASSERT_NE(tesla, nullptr);
    // Reach 100 plus body 10: 110 away is at the edge and counts, 111 does not;
    // the coil strikes the air as well.
    mlCreep* edge = addShielded("grunt", kTower + eng::Point(0, 110));
    mlCreep* beyond = addShielded("grunt", kTower + eng::Point(0, -111));
    mlCreep* bird = addShielded("bird", kNear);
    mlCreep* truck = addShielded("truck", kTower + eng::Point(-60, 0));
    const std::vector<mlCreep*> inReach = {edge, bird, truck};
    for (long seed : {1L, 2L, 7L, 12345L}) {
        srand48(seed);
        const size_t expected = static_cast<size_t>(lrand48()) % inReach.size();
        srand48(seed);
        tesla->updateTarget();
        EXPECT_EQ(tesla->getTarget(), inReach[expected]) << "seed " << seed;
    }

    // Over one window every frame hits one of them, each of them some of the time.
    srand48(99);
    step(32);
    float total = 0.f;
    for (mlCreep* creep : inReach) {
        const float taken = 1e6f - creep->getHealthCurrent();
        EXPECT_GT(taken, 0.f);
        total += taken;
    }
    EXPECT_NEAR(total, 2.f * 32, 1e-2);
    EXPECT_FLOAT_EQ(beyond->getHealthCurrent(), 1e6f);

    // With nobody in reach the target is cleared, and no number is drawn.
    for (mlCreep* creep : inReach) {
        creep->setPosition(kFar);
    }
    srand48(5);
    tesla->updateTarget();
    EXPECT_EQ(tesla->getTarget(), nullptr);
    const long next = lrand48();
    srand48(5);
    EXPECT_EQ(next, lrand48());

    // The fourth level leaves the air alone.
    tesla->load(4);
    beyond->setPosition(kFar);
    bird->setPosition(kNear);
    tesla->updateTarget();
    EXPECT_EQ(tesla->getTarget(), nullptr);
    truck->setPosition(kNear);
    tesla->updateTarget();
    EXPECT_EQ(tesla->getTarget(), truck);
}

TEST_F(TeslaTest, ACreepLeavingInMidWindowIsDroppedAtOnceWithTheStopSound) {
    Tesla* tesla = build();
    ASSERT_NE(tesla, nullptr);
    eng::RecordingSound& sound = m_backend.recordingSound();
    const std::string shoot = resourceRoot() + "/audio/sounds_ogg/tesla_shoot.ogg";
    const std::string relax = resourceRoot() + "/audio/sounds_ogg/tesla_relax.ogg";
    sound.clear();
    mlCreep* creep = addShielded("grunt", kNear);
    std::string seen = pattern(10, 2.f);
    EXPECT_EQ(sound.playedEffectPaths(), std::vector<std::string>{shoot});
    creep->setPosition(kFar);
    seen += pattern(5, 2.f);
    EXPECT_EQ(sound.playedEffectPaths(), (std::vector<std::string>{shoot, relax}));
    EXPECT_FALSE(tesla->getAmperage()->isVisible());
    creep->setPosition(kNear);
    seen += pattern(17, 2.f);
    seen += pattern(4, 2.f);
    EXPECT_EQ(seen, std::string(10, 'x') + std::string(5, '.') + std::string(17, 'x') + std::string(4, '.'));
    // Started again within the window, stopped by its end; the pause is silent.
    EXPECT_EQ(sound.playedEffectPaths(), (std::vector<std::string>{shoot, relax, shoot, relax}));
}

TEST_F(TeslaTest, TheArcReachesTheTargetAndTheCreepShowsOneShockAtATime) {
    Tesla* tesla = build();
    ASSERT_NE(tesla, nullptr);
    eng::Sprite* arc = tesla->getAmperage();
    EXPECT_EQ(arc->getParent(), scene()->getObjectsNode());
    EXPECT_EQ(arc->getLocalZOrder(), 26);
    EXPECT_EQ(arc->getAnchorPoint(), eng::Point(0, 0.5f));
    EXPECT_EQ(arc->getBlendMode(), eng::BlendMode::Additive);
    EXPECT_EQ(arc->getOpacity(), 200);
    EXPECT_EQ(arc->getPosition(), kTower);

    // A grunt below the tower, 80 away; the arc frames are 20 wide.
    mlCreep* grunt = addShielded("grunt", kTower + eng::Point(0, 80));
    static_cast<TestCreep*>(grunt)->giveSkin(eng::Sprite::create());
    grunt->getSkin()->setRotation(30.f);
    step();
    eng::Node* shock = grunt->getChildByTag(Tesla::kTagShock);
    ASSERT_NE(shock, nullptr);
    EXPECT_EQ(shock->getLocalZOrder(), 999);
    EXPECT_FLOAT_EQ(shock->getRotation(), 30.f) << "turned like the creep's picture";
    // The arc shows its first frame once its animation has stepped.
    step();
    EXPECT_TRUE(arc->isVisible());
    EXPECT_FLOAT_EQ(arc->getRotation(), getDirectionByVector(eng::Point(0, 80)));
    EXPECT_FLOAT_EQ(arc->getScaleX(), 80.f / 20.f);
    auto shocks = [](mlCreep* creep) {
        int n = 0;
        for (eng::Node* child : creep->getChildren()) {
            n += child->getTag() == Tesla::kTagShock;
        }
        return n;
    };
    step(3);
    EXPECT_EQ(grunt->getChildByTag(Tesla::kTagShock), shock);
    EXPECT_EQ(shocks(grunt), 1) << "hit every frame, shocked once";
    // The shock plays 0.25 s, removes itself, and the next hit starts another.
    eng::Node* first = shock;
    first->retain();
    step(5);
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
    EXPECT_EQ(shocks(grunt), 1);

    // A creep kind without shock frames is hit all the same.
    grunt->setPosition(kFar);
    mlCreep* truck = addShielded("truck", kNear);
    step(3);
    EXPECT_EQ(truck->getChildByTag(Tesla::kTagShock), nullptr);
    EXPECT_LT(truck->getHealthCurrent(), 1e6f);
}

TEST_F(TeslaTest, TheElectricChargeIsRenewedByEveryHitButNeverStacks) {
    Tesla* tesla = build();
    ASSERT_NE(tesla, nullptr);
    mlCreep* creep = addCreep("grunt", kNear, 1000.f);
    creep->effects()->electroResist = 2.f;
    step(16);
    // Rate 1 x time 2 divided by the resistance of 2; time 1 x 2, not divided,
    // renewed by this frame's hit and counted down once by the creep's update.
    EXPECT_FLOAT_EQ(creep->effects()->extendedDamageRate, 1.f);
    EXPECT_FLOAT_EQ(creep->effects()->extendedDamageTimeLeft, 2.f - kDt);
    // 16 hits of 2, and the charge burning 1 a second from the first frame on.
    EXPECT_NEAR(creep->getHealthCurrent(), 1000.f - 32.f - 16 * kDt, 1e-3);

    // Out of reach: the charge burns on for its 2 seconds and then stops.
    creep->setPosition(kFar);
    step();
    const float left = creep->getHealthCurrent();
    step(64);
    // 63 frames of charge were left after the last hit; one of them went above.
    EXPECT_NEAR(creep->getHealthCurrent(), left - 61 * kDt, 1e-3);
    EXPECT_FLOAT_EQ(creep->effects()->extendedDamageTimeLeft, 0.f);
    const float burnt = creep->getHealthCurrent();
    step(32);
    EXPECT_FLOAT_EQ(creep->getHealthCurrent(), burnt);
    EXPECT_EQ(tesla->getTarget(), nullptr);
}

TEST_F(TeslaTest, LevelsChangeHitReachLayersAndDecorationsButNotTheRhythm) {
    Tesla* tesla = build();
    ASSERT_NE(tesla, nullptr);
    struct Case {
        int level;
        float radius, damage, electroRate, electroTime;
        bool fly;
        std::vector<std::string> circles;  // blinking decorations on the carriage
    };
    const Case cases[] = {
        {1, 100, 2, 1, 2, true, {}},
        {2, 150, 3, 1, 3, true, {}},
        {3, 150, 3, 1, 3, true, {"circlesmall.png"}},
        {4, 150, 4, 2, 3, false, {"circlesmall.png", "circlebig.png"}},
    };
    eng::Sprite* arc = tesla->getAmperage();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        if (tesla->getLevel() < c.level) {
            step(5);
            const float window = tesla->getWindowLeft();
            board()->upgradeTower(tesla);
            EXPECT_FLOAT_EQ(tesla->getWindowLeft(), window) << "the rhythm runs on";
        }
        ASSERT_EQ(tesla->getLevel(), c.level);
        EXPECT_FLOAT_EQ(tesla->getRadiusDamage(), c.radius);
        EXPECT_FLOAT_EQ(tesla->effects()->damage, c.damage);
        EXPECT_FLOAT_EQ(tesla->effects()->electroRate, c.electroRate);
        EXPECT_FLOAT_EQ(tesla->effects()->electroTime, c.electroTime);
        EXPECT_EQ(tesla->getIsCanShootByFlyTarget(), c.fly);
        eng::Sprite* carriage = tesla->getCarriage();
        EXPECT_TRUE(carriage->isFrameDisplayed(frame("carriage" + std::to_string(c.level) + ".png")));
        EXPECT_EQ(carriage->getParent(), scene()->getObjectsNode());
        EXPECT_EQ(carriage->getLocalZOrder(), 19);
        EXPECT_EQ(carriage->getPosition(), kTower);
        ASSERT_EQ(carriage->getChildrenCount(), c.circles.size());
        for (size_t i = 0; i < c.circles.size(); ++i) {
            auto* circle = dynamic_cast<eng::Sprite*>(carriage->getChildren()[i]);
            ASSERT_NE(circle, nullptr);
            EXPECT_TRUE(circle->isFrameDisplayed(frame(c.circles[i])));
            EXPECT_EQ(circle->getLocalZOrder(), 1);
            EXPECT_EQ(circle->getPosition(), eng::Point(20, 20));
        }
        EXPECT_EQ(arc, tesla->getAmperage()) << "one arc for every level";
    }

    // Level 4: the small circle blinks every second, the big one starts a
    // second later and then blinks every two.
    auto* small = dynamic_cast<eng::Sprite*>(tesla->getCarriage()->getChildren()[0]);
    auto* big = dynamic_cast<eng::Sprite*>(tesla->getCarriage()->getChildren()[1]);
    ASSERT_TRUE(small && big);
    struct Blink {
        int frames;  // since the level load
        int small, big;
    };
    const Blink blinks[] = {{16, 0, 255}, {32, 255, 255}, {48, 0, 0}, {64, 255, 255},
                            {80, 0, 255}, {96, 255, 255}, {112, 0, 0}};
    int done = 0;
    for (const Blink& b : blinks) {
        step(b.frames - done);
        done = b.frames;
        EXPECT_NEAR(small->getOpacity(), b.small, 2) << "after " << b.frames << " frames";
        EXPECT_NEAR(big->getOpacity(), b.big, 2) << "after " << b.frames << " frames";
    }
}

TEST_F(TeslaTest, ShootingWithoutATargetIsAProgrammingError) {
    Tesla* tesla = build();
    ASSERT_NE(tesla, nullptr);
    const std::string message = fatalMessage([&] { tesla->shoot(); });
    EXPECT_NE(message.find("m_target"), std::string::npos) << message;
    EXPECT_NE(message.find("Classes/game/towers/tesla"), std::string::npos) << message;
}

TEST_F(TeslaTest, SellingTakesTheCarriageAndTheArcOffTheScene) {
    Tesla* tesla = build();
    ASSERT_NE(tesla, nullptr);
    board()->upgradeTower(tesla);
    board()->upgradeTower(tesla);
    std::vector<eng::Sprite*> parts = {tesla->getCarriage(), tesla->getAmperage()};
    for (eng::Sprite* part : parts) {
        part->retain();
    }
    board()->removeTower(tesla);
    for (eng::Sprite* part : parts) {
        EXPECT_EQ(part->getParent(), nullptr);
        part->release();
    }
    EXPECT_EQ(tesla->getCarriage(), nullptr);
    EXPECT_EQ(tesla->getAmperage(), nullptr);
    step(32);
}
