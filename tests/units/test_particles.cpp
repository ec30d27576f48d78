// The battle visuals: health bar, debris, smoke trail and rocket flame.
#include <gtest/gtest.h>

#include <cmath>

#include "UnitsTestSupport.h"
#include "consts.h"
#include "engine/scene/Engine.h"
#include "game/Particles.h"

namespace {

// Checks the battle visuals by building each effect directly or through a kill on the board,
// stepping the engine by chosen frame times and reading back sprite, emitter and scheduling state.
// Effects hang under the scene's objects node and move only when frames are stepped, so a test
// adds the node first, then steps, then inspects. Frame times such as 0.0625 are exact in binary,
// so several steps add up to an exact elapsed time. Nodes that are inspected after leaving the
// tree are retained first and released at the end.
class Visuals : public UnitsBattleTest {};

}  // namespace

TEST_F(Visuals, AHealthBarIsGreenOverRedInProportion) {
    // The expected sizes below belong to this scale, which is set before the bar is created.
    DesignScale = 2;
    IndicatorNode* bar = IndicatorNode::create();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getBackground()->getResourceName(), "plist/creep.plist::square.png");
    EXPECT_EQ(bar->getBackground()->getLocalZOrder(), -1);
    EXPECT_EQ(bar->getForeground()->getLocalZOrder(), 1);
    EXPECT_EQ(bar->getBackground()->getColor(), (eng::Color3B{220, 0, 0}));
    EXPECT_EQ(bar->getForeground()->getColor(), (eng::Color3B{0, 192, 0}));
    // With its anchor at the corner, the green strip grows from one fixed edge, so a falling value
    // shortens it from the other end only.
    EXPECT_EQ(bar->getForeground()->getAnchorPoint(), eng::Point(0, 0));
    EXPECT_FLOAT_EQ(bar->getBackground()->getScaleY(), 8);
    bar->setProgress(0.5f);
    // The green width is the full width times the progress: 60 * 0.5 = 30. The red strip keeps the
    // full 60 and shows wherever green no longer covers it.
    EXPECT_FLOAT_EQ(bar->getForeground()->getScaleX(), 30);
    EXPECT_FLOAT_EQ(bar->getBackground()->getScaleX(), 60);
    bar->setProgress(-0.25f);  // the killing blow may overshoot; nothing is clamped
    // 60 * -0.25 = -15: a negative progress goes straight through to the scale and mirrors the
    // strip.
    EXPECT_FLOAT_EQ(bar->getForeground()->getScaleX(), -15);
}

// The expected scale is 1 + h * ((maxDistance / distance)^0.125 + 1), where h is 0 at both ends,
// 0.25 a quarter of the way and 0.5 half way. A full-length throw peaks at 1 + 0.5 * 2 = 2, and
// one a quarter as long peaks higher, at about 2.09.
TEST_F(Visuals, APieceRisesMostHalfWayAndShorterThrowsRiseHigher) {
    struct Case {
        float distance, maxDistance, travelled, scale;
    };
    const Case cases[] = {
        {50, 200, 0, 1},    {50, 200, 25, 1 + (std::pow(4.f, 0.125f) + 1) / 2},  // about 2.09
        {50, 200, 50, 1},   {50, 200, 80, 1},  // past its landing point it is on the ground
        {200, 200, 100, 2}, {100, 200, 25, 1 + 0.25f * (std::pow(2.f, 0.125f) + 1)},
    };
    for (const Case& c : cases) {
        Fragment::Part part;
        part.start = eng::Point(10, 10);
        part.distance = c.distance;
        part.maxDistance = c.maxDistance;
        // The piece is displaced along x only, so its distance from the start equals the travelled
        // value of the case.
        EXPECT_NEAR(Fragment::computeSizeFragment(part, eng::Point(10 + c.travelled, 10)), c.scale, 1e-5)
            << c.distance << " " << c.travelled;
    }
    Fragment::Part none;  // a throw of no length has landed
    EXPECT_FLOAT_EQ(Fragment::computeSizeFragment(none, eng::Point(1, 1)), 1);
}

TEST_F(Visuals, DebrisFliesLandsSlidesOnAndStopsUpdating) {
    eng::Point centre(400, 300);
    // Ten pieces are thrown 50 to 200 units, each taking 0.9 s whatever its length, which is why
    // speed is distance / 0.9. A throw of 90 units moves at 100 units per second.
    Fragment* debris = Fragment::create(centre, 10, 0.9f, 50, 200, 5);
    scene()->getObjectsNode()->addChild(debris);
    ASSERT_EQ(debris->getPieces().size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        const Fragment::Part& part = debris->getParts()[i];
        EXPECT_GE(part.distance, 50);
        EXPECT_LT(part.distance, 200);
        EXPECT_FLOAT_EQ(part.speed, part.distance / 0.9f);
        EXPECT_EQ(debris->getPieces()[i]->getLocalZOrder(), 99999);
        EXPECT_EQ(debris->getShadows()[i]->getLocalZOrder(), 99998);
        EXPECT_EQ(debris->getShadows()[i]->getOpacity(), 128);
        EXPECT_EQ(debris->getPieces()[i]->getResourceName().rfind("plist/creep.plist::fragments/fragment", 0),
                  0u);
    }
    EXPECT_TRUE(debris->isUpdateScheduled()) << "entering the scene schedules the flight";

    // A landing piece stays where its last flying step left it, then slides.
    std::vector<eng::Point> landed(10);
    // Marks the pieces whose landing has been recorded, so that each landing is taken once.
    std::vector<bool> down(10, false);
    // 200 frames of 0.01 s make 2 s, enough for the 0.9 s flight and the slide that follows it.
    for (int frame = 0; frame < 200; ++frame) {
        // Positions are copied before the step because a landing shows only afterwards, when the
        // piece may already have begun to slide.
        std::vector<eng::Point> before;
        for (eng::Sprite* piece : debris->getPieces()) {
            before.push_back(piece->getPosition());
        }
        step(1, 0.01f);
        for (size_t i = 0; i < 10; ++i) {
            // A shadow that has become null is the sign of landing. Without the check on the flag,
            // later frames would overwrite the landing point with sliding positions and the slide
            // measured below would shrink towards zero.
            if (!down[i] && !debris->getShadows()[i]) {
                down[i] = true;
                landed[i] = before[i];
                EXPECT_EQ(debris->getPieces()[i]->getLocalZOrder(), -9);
            }
        }
    }
    EXPECT_EQ(debris->getInFlight(), 0);
    EXPECT_FALSE(debris->isUpdateScheduled());
    for (size_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(down[i]);
        const Fragment::Part& part = debris->getParts()[i];
        eng::Point slide = debris->getPieces()[i]->getPosition() - landed[i];
        // The slide is 30 units long for every piece, however far it was thrown, and keeps the
        // direction of the throw; the angle is in radians.
        EXPECT_NEAR(slide.length(), 30, 1e-3) << i;
        EXPECT_NEAR(slide.x, 30 * std::cos(part.angle), 1e-3) << i;
        EXPECT_LE(centre.distance(landed[i]), part.distance + 1e-3f) << "lands before its throw is over";
    }

    // Removing the debris takes its pieces off the field.
    eng::Sprite* piece = debris->getPieces()[0];
    // The extra reference keeps the sprite alive after the debris drops it, so its parent can
    // still be read.
    piece->retain();
    debris->removeFromParent();
    step();
    EXPECT_EQ(piece->getParent(), nullptr);
    piece->release();
}

TEST_F(Visuals, APieceInFlightCastsItsShadowAwayFromTheLight) {
    // Equal minimum and maximum distances fix the throw at 100 units, and the flight lasts one
    // second, so the scale can be worked out exactly.
    Fragment* debris = Fragment::create(eng::Point(0, 0), 1, 1, 100, 100, 0);
    scene()->getObjectsNode()->addChild(debris);
    step(4, 0.0625f);  // a quarter of the way
    eng::Sprite* piece = debris->getPieces()[0];
    eng::Sprite* shadow = debris->getShadows()[0];
    ASSERT_NE(shadow, nullptr);
    float scale = piece->getScale();
    // A quarter of the way along a full-length throw: 1 + 0.25 * (1 + 1) = 1.5.
    EXPECT_FLOAT_EQ(scale, 1.5f);
    EXPECT_FLOAT_EQ(shadow->getScale(), scale);
    eng::Point offset = shadow->getPosition() - piece->getPosition();
    // The shadow moves off by 20 units for each unit of scale above 1. Here that is 0.5 * 20 = 10
    // units along (10, -5), about (8.94, -4.47); at scale 1 it would lie right under the piece.
    eng::Point light = eng::Point(10, -5).getNormalized() * (scale - 1) * 20;
    EXPECT_NEAR(offset.x, light.x, 1e-3);
    EXPECT_NEAR(offset.y, light.y, 1e-3);
    EXPECT_FLOAT_EQ(piece->getRotationSkewX(), 0.25f);
}

TEST_F(Visuals, ASmokeTrailFollowsItsRocketAndOutlivesItByASecond) {
    eng::Node* rocket = eng::Node::create();
    rocket->setPosition(eng::Point(300, 200));
    rocket->setRotation(-90);  // heading up
    scene()->getObjectsNode()->addChild(rocket);
    // The offset is in the rocket's own axes: 20 units back along its x axis. With the rocket
    // turned to head up, this becomes 20 units down, from y 200 to 180.
    Smoke* smoke = Smoke::createSmoke(rocket, eng::Point(-20, 0), 10);
    scene()->getObjectsNode()->addChild(smoke);
    EXPECT_FLOAT_EQ(smoke->getEmitter()->getScale(), 10.f / 16);  // the flame frame is 16 wide
    step(1, 0.0625f);
    EXPECT_NEAR(smoke->getEmitter()->getPositionX(), 300, 1e-3);
    EXPECT_NEAR(smoke->getEmitter()->getPositionY(), 180, 1e-3) << "20 units behind";

    rocket->removeFromParent();
    // The trail removes itself from the tree later on, so a reference is needed to look at it
    // after that.
    smoke->retain();
    step(15, 0.0625f);  // 15/16 s
    EXPECT_NE(smoke->getParent(), nullptr);
    // The trail has already faded out completely while its node is still in the tree.
    EXPECT_EQ(smoke->getEmitter()->getOpacity(), 0);
    // Together with the 15 frames before, this makes 17/16 s, just past the second the trail is
    // given.
    step(2, 0.0625f);
    EXPECT_EQ(smoke->getParent(), nullptr);
    EXPECT_FALSE(smoke->isUpdateScheduled());
    smoke->release();
}

TEST_F(Visuals, ARocketFlameIsAShortLivedAdditiveBurst) {
    ParticleRacketFire* flame = ParticleRacketFire::create(5);
    ASSERT_NE(flame, nullptr);
    // The rate is count / life, 5 / 0.1 = 50, unlike the flamethrower flame, which halves it.
    EXPECT_FLOAT_EQ(flame->getEmissionRate(), 50);
    EXPECT_FLOAT_EQ(flame->getLife(), 0.1f);
    EXPECT_FLOAT_EQ(flame->getLifeVar(), 0.02f);
    EXPECT_FLOAT_EQ(flame->getAngle(), 45);
    EXPECT_FLOAT_EQ(flame->getStartSize(), 25);
    EXPECT_FLOAT_EQ(flame->getEndSize(), eng::ParticleSystem::kStartSizeEqualToEndSize);
    EXPECT_EQ(flame->getEmitterMode(), eng::ParticleSystem::Mode::Radius);
    EXPECT_EQ(flame->getPositionType(), eng::ParticleSystem::PositionType::Relative);
    EXPECT_TRUE(flame->isBlendAdditive());
    EXPECT_FLOAT_EQ(flame->getDuration(), -1);
    EXPECT_FLOAT_EQ(flame->getSpeed(), 0);
    EXPECT_FLOAT_EQ(flame->getStartColor().g, 0.25f);
    EXPECT_FLOAT_EQ(flame->getEndColor().r, 0);
    ASSERT_NE(flame->getTexture(), nullptr);
    EXPECT_EQ(flame->getTextureRect().size, eng::Size(16, 16));
}

TEST_F(Visuals, AFlamethrowerFlameIsAWideGravitySprayAlongItsXAxis) {
    ParticleFiregunFire* flame = ParticleFiregunFire::create(100);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getTotalParticles(), 100);
    // 100 / 0.1 / 2 = 500.
    EXPECT_FLOAT_EQ(flame->getEmissionRate(), 500) << "count / life / 2";
    EXPECT_EQ(flame->getEmitterMode(), eng::ParticleSystem::Mode::Gravity);
    EXPECT_EQ(flame->getGravity(), eng::Vec2(0, 200));
    EXPECT_FLOAT_EQ(flame->getSpeed(), 355);
    EXPECT_FLOAT_EQ(flame->getSpeedVar(), 5);
    EXPECT_FLOAT_EQ(flame->getAngle(), 0);
    EXPECT_FLOAT_EQ(flame->getAngleVar(), 25);
    EXPECT_EQ(flame->getPosVar(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(flame->getLife(), 0.1f);
    EXPECT_FLOAT_EQ(flame->getLifeVar(), 0.01f);
    EXPECT_FLOAT_EQ(flame->getStartSize(), 20);
    EXPECT_FLOAT_EQ(flame->getEndSize(), eng::ParticleSystem::kStartSizeEqualToEndSize);
    EXPECT_FLOAT_EQ(flame->getDuration(), -1);
    EXPECT_FLOAT_EQ(flame->getStartColor().r, 0.5f);
    EXPECT_FLOAT_EQ(flame->getStartColor().g, 0.1f);
    EXPECT_FLOAT_EQ(flame->getStartColorVar().a, 0.1f);
    EXPECT_FLOAT_EQ(flame->getEndColor().r, 0.2f);
    EXPECT_TRUE(flame->isBlendAdditive());
    ASSERT_NE(flame->getTexture(), nullptr);
}

TEST_F(Visuals, ADestroyedVehicleLeavesDebrisAndOnlyTheLatestStays) {
    loadThreeLanes();
    // Counts by type, since the objects node also holds creeps, pieces and shadows as direct
    // children.
    auto countDebris = [this] {
        int count = 0;
        for (eng::Node* child : scene()->getObjectsNode()->getChildren()) {
            count += dynamic_cast<Fragment*>(child) ? 1 : 0;
        }
        return count;
    };
    board()->createCreep("marine", RouteSubType::main, 0)->onDamage(1000);
    EXPECT_EQ(countDebris(), 0) << "soldiers leave none";
    // Five kills more than the number of debris kept, so the oldest ones have to go.
    for (int i = 0; i < 25; ++i) {
        board()->createCreep("car0", RouteSubType::main, 0)->onDamage(1000);
    }
    EXPECT_EQ(countDebris(), 20);
    int pieces = 0;
    for (eng::Node* child : scene()->getObjectsNode()->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        pieces += sprite && sprite->getResourceName().find("fragments/") != std::string::npos ? 1 : 0;
    }
    // Pieces and shadows are siblings of their debris, so each must be taken away with it;
    // leftovers from all 25 kills would give 500 instead of 400. No frame is stepped after the
    // kills, so no shadow has gone by landing.
    EXPECT_EQ(pieces, 20 * 10 * 2) << "pieces and shadows of the kept debris only";
}

// A run nobody watches skips what only shows: debris lands where it was thrown
// and stops asking for updates, a trail does not follow its rocket; but a trail
// still goes a second after its rocket, so nothing piles up.
TEST_F(Visuals, AnUnwatchedRunLeavesDebrisInPlaceAndStillEndsTrails) {
    // The flag lives in the shared engine, so a destructor clears it again on every way out of the
    // test, before another test can see it.
    struct Unseen {
        Unseen() { eng::Engine::shared().setFramesUnseen(true); }
        ~Unseen() { eng::Engine::shared().setFramesUnseen(false); }
    } unseen;
    eng::Point centre(400, 300);
    Fragment* debris = Fragment::create(centre, 4, 0.9f, 50, 200, 5);
    scene()->getObjectsNode()->addChild(debris);
    // Only 0.1 s of a 0.9 s flight, so a piece without a shadow here cannot have landed by flying
    // its course.
    step(10, 0.01f);
    for (size_t i = 0; i < debris->getPieces().size(); ++i) {
        EXPECT_EQ(debris->getPieces()[i]->getPosition(), centre);
        EXPECT_EQ(debris->getShadows()[i], nullptr) << "landed at once";
    }
    EXPECT_EQ(debris->getInFlight(), 0);
    EXPECT_FALSE(debris->isUpdateScheduled());

    eng::Node* rocket = eng::Node::create();
    rocket->setPosition(eng::Point(300, 200));
    scene()->getObjectsNode()->addChild(rocket);
    Smoke* smoke = Smoke::createSmoke(rocket, eng::Point(-20, 0), 10);
    scene()->getObjectsNode()->addChild(smoke);
    eng::Point start = smoke->getEmitter()->getPosition();
    // The rocket moves far away, so an emitter that still followed it would leave its starting
    // point.
    rocket->setPosition(eng::Point(500, 500));
    step(2, 0.0625f);
    EXPECT_EQ(smoke->getEmitter()->getPosition(), start);
    rocket->removeFromParent();
    smoke->retain();
    // 17/16 s, just over the second a trail has left once its rocket is gone.
    step(17, 0.0625f);
    EXPECT_EQ(smoke->getParent(), nullptr);
    smoke->release();
}
