// Emitters: how many particles appear over time, endless and finite runs, a life
// changed while running, direction and position types, presets and subclasses,
// and a generator of their own that leaves the C library's stream alone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/particles/ParticleFire.h"
#include "engine/particles/ParticleSmoke.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "test_render_env.h"

using namespace eng;

namespace {

class RenderParticles : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        scene = Scene::create();
        Engine::shared().runWithScene(scene);
        Engine::shared().stepFrame(0.f);
    }

    // A plain emitter: no variance, no motion, `rate` per second living `life` s.
    static ParticleSystem* steady(int total, float rate, float life) {
        ParticleSystem* p = ParticleSystem::create(total);
        p->setEmissionRate(rate);
        p->setLife(life);
        p->setStartSize(4.f);
        return p;
    }

    void steps(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            Engine::shared().stepFrame(dt);
    }

    static Vec2 centre(const Quad& q) { return {(q.v[0].x + q.v[3].x) * 0.5f, (q.v[0].y + q.v[3].y) * 0.5f}; }

    Scene* scene = nullptr;
};

TEST_F(RenderParticles, EmitsAtItsRateThroughTheScheduledUpdate) {
    ParticleSystem* p = steady(100, 10.f, 100.f);
    scene->addChild(p);
    EXPECT_TRUE(p->isUpdateScheduled());
    steps(10);
    EXPECT_EQ(p->getParticleCount(), 10);
    p->setEmissionRate(20.f);
    steps(5);
    EXPECT_EQ(p->getParticleCount(), 20);
    Engine::shared().setTimeScale(2.f);  // updates run on scaled time
    steps(5);
    EXPECT_EQ(p->getParticleCount(), 40);
    Engine::shared().setTimeScale(1.f);

    ParticleSystem* capped = steady(5, 100.f, 100.f);
    scene->addChild(capped);
    steps(3);
    EXPECT_EQ(capped->getParticleCount(), 5);
}

TEST_F(RenderParticles, FiniteRunsStopAndEndlessOnesDoNot) {
    ParticleSystem* finite = steady(100, 10.f, 100.f);
    finite->setDuration(0.5f);
    ParticleSystem* endless = steady(100, 10.f, 100.f);
    ParticleSystem* fading = steady(100, 10.f, 0.25f);
    fading->setDuration(0.3f);
    fading->setAutoRemoveOnFinish(true);
    RefPtr<ParticleSystem> keepFading(fading);  // it removes itself from inside its update
    for (ParticleSystem* p : {finite, endless, fading})
        scene->addChild(p);

    steps(5);
    EXPECT_EQ(finite->getParticleCount(), 5);
    EXPECT_FALSE(finite->isActive());
    EXPECT_TRUE(endless->isActive());
    steps(10);
    EXPECT_EQ(finite->getParticleCount(), 5);  // no more after the duration
    EXPECT_EQ(endless->getParticleCount(), 15);
    EXPECT_TRUE(endless->isActive());
    EXPECT_EQ(fading->getParent(), nullptr);  // finished: the last particle died
}

// Where nobody sees the frames, emitters keep only their clock: nothing is
// emitted, a finite run still stops on time and one that removes itself goes
// as soon as it stops, since nothing is left alive.
TEST_F(RenderParticles, UnseenFramesKeepTheLifeCycleWithoutParticles) {
    Engine::shared().setFramesUnseen(true);
    ParticleSystem* finite = steady(100, 10.f, 100.f);
    finite->setDuration(0.5f);
    ParticleSystem* endless = steady(100, 10.f, 100.f);
    ParticleSystem* fading = steady(100, 10.f, 0.25f);
    fading->setDuration(0.3f);
    fading->setAutoRemoveOnFinish(true);
    RefPtr<ParticleSystem> keepFading(fading);
    for (ParticleSystem* p : {finite, endless, fading})
        scene->addChild(p);

    steps(2);
    EXPECT_EQ(fading->getParent(), scene);  // 0.2 s: still running
    steps(2);
    EXPECT_EQ(fading->getParent(), nullptr);  // stopped at 0.3 s, nothing alive
    steps(1);
    EXPECT_FALSE(finite->isActive());
    EXPECT_TRUE(endless->isActive());
    EXPECT_EQ(finite->getParticleCount() + endless->getParticleCount(), 0);

    // Seen again, an endless emitter emits at its rate from then on.
    Engine::shared().setFramesUnseen(false);
    steps(5);
    EXPECT_EQ(endless->getParticleCount(), 5);
    EXPECT_EQ(finite->getParticleCount(), 0);
}

TEST_F(RenderParticles, LifeChangedWhileRunningAppliesToNewParticles) {
    ParticleSystem* p = steady(100, 10.f, 10.f);
    scene->addChild(p);
    steps(5);
    ASSERT_EQ(p->getParticleCount(), 5);
    p->setLife(0.15f);
    steps(10);
    // The five long-lived ones remain; of the ten new ones only the last two are alive.
    EXPECT_EQ(p->getParticleCount(), 7);
    p->setLife(10.f);
    steps(3);
    // The two short ones die within two steps while three long ones are born.
    EXPECT_EQ(p->getParticleCount(), 8);
}

TEST_F(RenderParticles, StopsWithItsNode) {
    ParticleSystem* p = steady(100, 10.f, 100.f);
    RefPtr<ParticleSystem> keep(p);
    scene->addChild(p);
    steps(3);
    p->removeFromParent();
    steps(5);
    EXPECT_EQ(p->getParticleCount(), 3);
    EXPECT_FALSE(p->isUpdateScheduled());
}

TEST_F(RenderParticles, EmissionFollowsTheEmitterTransform) {
    struct Case {
        const char* what;
        ParticleSystem::PositionType type;
        Vec2 moveEmitter;
        Vec2 moveParent;
        Vec2 expected;  // particle centre in the scene
    };
    // Emitter at (200, 200) inside a holder at the origin, turned 90 degrees
    // clockwise: angle 0 (its x axis) points down the screen. One particle moves
    // 10 units in the step after its birth.
    const Case cases[] = {
        {"free, still", ParticleSystem::PositionType::Free, {0, 0}, {0, 0}, {200, 190}},
        {"free, emitter moved", ParticleSystem::PositionType::Free, {50, 0}, {0, 0}, {200, 190}},
        {"free, parent moved", ParticleSystem::PositionType::Free, {0, 0}, {0, 30}, {200, 190}},
        {"relative, emitter moved", ParticleSystem::PositionType::Relative, {50, 0}, {0, 0}, {200, 190}},
        {"relative, parent moved", ParticleSystem::PositionType::Relative, {0, 0}, {0, 30}, {200, 220}},
        {"grouped, emitter moved", ParticleSystem::PositionType::Grouped, {50, 0}, {0, 0}, {250, 190}},
    };
    for (const Case& c : cases) {
        Node* holder = Node::create();
        scene->addChild(holder);
        ParticleSystem* p = steady(10, 10.f, 100.f);
        p->setSpeed(100.f);
        p->setPositionType(c.type);
        p->setPosition(200, 200);
        p->setRotation(90.f);
        holder->addChild(p);
        p->update(0.1f);  // born
        p->stopSystem();
        p->update(0.1f);  // moved 10 along the emitter's x axis
        ASSERT_EQ(p->getParticleCount(), 1) << c.what;
        p->setPosition(p->getPosition() + c.moveEmitter);
        holder->setPosition(holder->getPosition() + c.moveParent);
        auto quads = drawnQuads(scene);
        ASSERT_EQ(quads.size(), 1u) << c.what;
        Vec2 at = centre(quads[0]);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << c.what;
        holder->removeFromParent();
    }
}

TEST_F(RenderParticles, OwnGeneratorIsDeterministicAndLeavesLrand48Alone) {
    auto make = [] {
        ParticleSystem* p = ParticleSystem::create(50);
        p->setEmissionRate(100.f);
        p->setLife(2.f);
        p->setLifeVar(1.f);
        p->setSpeed(50.f);
        p->setSpeedVar(40.f);
        p->setAngleVar(180.f);
        p->setPosVar(Vec2(30, 10));
        p->setStartSize(8.f);
        p->setStartSizeVar(4.f);
        p->setStartColorVar({0.5f, 0.5f, 0.5f, 0.f});
        return p;
    };
    ParticleSystem* a = make();
    ParticleSystem* b = make();
    srand48(7);
    const long first = lrand48();
    srand48(7);
    for (int i = 0; i < 20; ++i)
        a->update(0.05f);
    EXPECT_EQ(lrand48(), first);  // the game's stream did not move
    srand48(12345);
    for (int i = 0; i < 20; ++i) {
        (void)lrand48();
        b->update(0.05f);
    }
    auto qa = drawnQuads(a);
    auto qb = drawnQuads(b);
    ASSERT_EQ(qa.size(), qb.size());
    ASSERT_FALSE(qa.empty());
    for (size_t i = 0; i < qa.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(qa[i].v[k].x, qb[i].v[k].x);
            EXPECT_EQ(qa[i].v[k].r, qb[i].v[k].r);
        }
    }
    // The variances do draw from the generator: another seed gives another picture.
    ParticleSystem* c = make();
    c->setRandomSeed(99);
    for (int i = 0; i < 20; ++i)
        c->update(0.05f);
    auto qc = drawnQuads(c);
    ASSERT_EQ(qc.size(), qa.size());
    EXPECT_NE(qc[0].v[0].x, qa[0].v[0].x);
}

// What a game emitter does: a fire preset switched to radius mode, with the
// gravity-mode fields set anyway.
class RadiusFire : public ParticleFire {
public:
    static RadiusFire* create(int count) {
        auto* p = new RadiusFire();
        if (!p->initWithTotalParticles(count)) {
            p->release();
            return nullptr;
        }
        p->autorelease();
        return p;
    }
    bool initWithTotalParticles(int count) override {
        if (!ParticleFire::initWithTotalParticles(count))
            return false;
        setEmitterMode(Mode::Radius);
        setGravity(Vec2(0, 0));
        setSpeed(0);
        setSpeedVar(0);
        setRadialAccel(0);
        setAngle(45);
        setAngleVar(0);
        setLife(0.1f);
        setLifeVar(0.02f);
        setStartSize(25);
        setStartSizeVar(5);
        setEndSize(kStartSizeEqualToEndSize);
        setEmissionRate(float(count) / getLife());
        setPositionType(PositionType::Relative);
        return true;
    }
};

TEST_F(RenderParticles, PresetsAndSubclassesInitialiseAndEmit) {
    ParticleFire* fire = ParticleFire::create();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_TRUE(fire->isBlendAdditive());
    EXPECT_NE(fire->getTexture(), nullptr);
    ParticleSmoke* smoke = ParticleSmoke::create();
    ASSERT_NE(smoke, nullptr);
    EXPECT_FALSE(smoke->isBlendAdditive());
    EXPECT_EQ(ParticleSystem::create(0), nullptr);

    RadiusFire* exhaust = RadiusFire::create(5);
    ASSERT_NE(exhaust, nullptr);
    EXPECT_EQ(exhaust->getEmitterMode(), ParticleSystem::Mode::Radius);
    EXPECT_FLOAT_EQ(exhaust->getEmissionRate(), 50.f);
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("sheet.plist"));
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName("sheet.plist::plain.png");
    exhaust->setSpriteFrame(frame);
    EXPECT_EQ(exhaust->getTexture(), frame->getTexture());
    EXPECT_EQ(exhaust->getTextureRect(), frame->getRect());
    scene->addChild(exhaust);
    steps(3, 0.02f);
    EXPECT_GT(exhaust->getParticleCount(), 0);
    EXPECT_LE(exhaust->getParticleCount(), 5);
    const auto& frameBatches = recorder().lastFrame();
    ASSERT_FALSE(frameBatches.empty());
    EXPECT_EQ(frameBatches.back().blend, BlendMode::Additive);
    EXPECT_EQ(frameBatches.back().texture, frame->getTexture()->getId());
    EXPECT_FLOAT_EQ(frameBatches.back().quads[0].v[3].u, 16.f / 64);
}

}  // namespace
