// Per-frame updates, interval callbacks and the global time scale.
#include "core_env.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Scheduler.h"

using namespace core_test;
using namespace eng;

namespace {

// A reference-counted timer owner that is not a node, restarting itself with a
// new interval from inside its own tick (as a shout timer does).
class SelfRestartingTimer : public Ref {
public:
    SelfRestartingTimer() = default;
    void start(float interval) {
        Engine::shared().getScheduler().schedule([this](float) { tick(); }, this, interval, "tick");
    }
    void stop() { Engine::shared().getScheduler().unschedule("tick", this); }
    void tick() {
        ++ticks;
        stop();
        start(nextInterval);
    }
    int ticks = 0;
    float nextInterval = 0.25f;

protected:
    ~SelfRestartingTimer() override { stop(); }
};

}  // namespace

TEST_F(CoreTest, OnlyScheduledNodesAreUpdatedAndMaySwitchThemselvesOff) {
    runScene(Scene::create());
    Probe* scheduled = Probe::create(&journal, "a");
    Probe* idle = Probe::create(&journal, "b");
    engine().getRunningScene()->addChild(scheduled);
    engine().getRunningScene()->addChild(idle);
    scheduled->scheduleUpdate();
    scheduled->onUpdate = [scheduled](float) {
        if (scheduled->updates == 2)
            scheduled->unscheduleUpdate();
    };
    step(kDt, 4);
    EXPECT_EQ(scheduled->updates, 2);
    EXPECT_EQ(idle->updates, 0);
    EXPECT_FLOAT_EQ(scheduled->updateTime, 2 * kDt);
    EXPECT_FALSE(scheduled->isUpdateScheduled());

    // Switched on again from inside another node's update: runs from the next frame.
    idle->scheduleUpdate();
    idle->onUpdate = [scheduled](float) { scheduled->scheduleUpdate(); };
    step(kDt);
    EXPECT_EQ(scheduled->updates, 2);
    step(kDt);
    EXPECT_EQ(scheduled->updates, 3);
}

TEST_F(CoreTest, ScheduledBeforeEnteringWaitsThenRuns) {
    runScene(Scene::create());
    Hold<Probe> smoke(Probe::create(&journal, "smoke"));
    smoke->scheduleUpdate();
    step(kDt, 2);
    EXPECT_EQ(smoke->updates, 0);
    EXPECT_TRUE(smoke->isUpdateScheduled());
    engine().getRunningScene()->addChild(smoke.get());
    step(kDt);
    EXPECT_EQ(smoke->updates, 1);
}

TEST_F(CoreTest, NodeTimerFiresAtItsInterval) {
    runScene(Scene::create());
    Node* tank = Node::create();
    engine().getRunningScene()->addChild(tank);
    std::vector<uint64_t> frames;
    tank->schedule([&](float) { frames.push_back(engine().getFrameCount()); }, 0.1875f, "turret");
    EXPECT_TRUE(tank->isScheduled("turret"));
    step(kDt, 7);  // fires at 3 and 6 frames in
    EXPECT_EQ(frames.size(), 2u);
    tank->unschedule("turret");
    step(kDt, 6);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_FALSE(tank->isScheduled("turret"));
}

TEST_F(CoreTest, GlobalTimerReschedulesItselfWithANewInterval) {
    Hold<SelfRestartingTimer> timer(new SelfRestartingTimer());
    timer->release();  // Hold keeps the only reference
    Scheduler& scheduler = engine().getScheduler();
    timer->start(0.125f);
    timer->nextInterval = 0.25f;
    EXPECT_FLOAT_EQ(scheduler.getInterval("tick", timer.get()), 0.125f);

    step(kDt, 2);
    EXPECT_EQ(timer->ticks, 1);
    EXPECT_TRUE(scheduler.isScheduled("tick", timer.get()));
    EXPECT_FLOAT_EQ(scheduler.getInterval("tick", timer.get()), 0.25f);
    step(kDt, 3);  // the new interval counts from the restart
    EXPECT_EQ(timer->ticks, 1);
    step(kDt);
    EXPECT_EQ(timer->ticks, 2);

    // Not tied to a scene: scene changes do not pause it.
    runScene(Scene::create());
    engine().pushScene(Scene::create());
    step(kDt, 4);
    EXPECT_EQ(timer->ticks, 3);
    auto timers = scheduler.getScheduledTimers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].target, timer.get());
    EXPECT_EQ(timers[0].key, "tick");
    timer->stop();
    EXPECT_TRUE(scheduler.getScheduledTimers().empty());
}

TEST_F(CoreTest, TimeScaleSpeedsUpUpdatesTimersAndActions) {
    runScene(Scene::create());
    Probe* board = Probe::create(&journal, "board");
    engine().getRunningScene()->addChild(board);
    board->scheduleUpdate();
    int ticks = 0;
    board->schedule([&](float) { ++ticks; }, 0.25f, "t");
    board->runAction(MoveBy::create(1.f, {100, 0}));

    engine().setTimeScale(2.f);
    EXPECT_FLOAT_EQ(engine().getTimeScale(), 2.f);
    step(kDt, 4);  // 0.25 s of frames = 0.5 s of game time
    EXPECT_FLOAT_EQ(board->updateTime, 0.5f);
    EXPECT_EQ(ticks, 2);
    EXPECT_FLOAT_EQ(board->getPositionX(), 50.f);

    // The scale survives scene changes until set back.
    engine().pushScene(Scene::create());
    step(kDt);
    EXPECT_FLOAT_EQ(engine().getTimeScale(), 2.f);
    engine().setTimeScale(1.f);

    // A frame's dt is clamped before scaling.
    engine().popScene();
    step(0.f);
    float before = board->updateTime;
    step(5.f);
    EXPECT_FLOAT_EQ(board->updateTime - before, 0.1f);
}
