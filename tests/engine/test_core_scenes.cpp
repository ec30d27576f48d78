// The scene stack and the frame loop around it.
#include "core_env.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/KeyValueStore.h"

using namespace core_test;
using namespace eng;

namespace {

// A scene that pops itself whenever it is shown again (a shop that was left).
class SelfPoppingScene : public Scene {
public:
    static SelfPoppingScene* create() { return createInitialized(new SelfPoppingScene()); }
    // The pop is requested while the engine is in the middle of switching scenes, so the switch
    // has to notice a request made by the scene it is just entering.
    void onEnter() override {
        Scene::onEnter();
        ++enters;
        if (leaving)
            Engine::shared().popScene();
    }
    // False for the first showing, so that pushing the scene does not pop it at once; the test
    // sets it while another scene covers this one.
    bool leaving = false;
    int enters = 0;
    RefPtr<Scene> held;  // a scene it keeps alive, as a shop holds the next battle
};

// Keeps the order of the calls and writes a value from the background one, so that a test can tell
// whether the store is flushed after the delegate has run.
class RecordingDelegate : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        KeyValueStore::shared().setIntegerForKey("written-on-background", 7);
    }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(CoreTest, PushFreezesTheCoveredSceneAndPopResumesItIntact) {
    ProbeScene battle = makeProbeScene(&journal, "battle");
    runScene(battle.scene);
    battle.probe->scheduleUpdate();
    int ticks = 0;
    battle.probe->schedule([&](float) { ++ticks; }, 0.f, "shout");
    // 160 units in 1 s at 1/16 s a frame make 10 units a frame, so the position counts the frames
    // the battle has lived through.
    battle.probe->runAction(MoveBy::create(1.f, {160, 0}));
    step(kDt);
    journal.clear();

    ProbeScene pause = makeProbeScene(&journal, "pause");
    engine().pushScene(pause.scene);
    EXPECT_EQ(engine().getRunningScene(), battle.scene);  // switches in the next frame
    step(kDt, 3);
    EXPECT_EQ(engine().getRunningScene(), pause.scene);
    ASSERT_GE(lifeCycle(journal).size(), 2u);
    EXPECT_EQ(lifeCycle(journal)[0], "battle:exit");
    EXPECT_EQ(lifeCycle(journal)[1], "pause:enter");
    // Three frames have passed, yet the battle still has the 1 update, 1 tick and x = 10 from
    // before the push: the switch comes ahead of the updates in its frame.
    EXPECT_EQ(battle.probe->updates, 1);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(battle.probe->getPositionX(), 10.f);
    EXPECT_EQ(engine().getSceneStack().size(), 2u);

    engine().popScene();
    step(kDt);
    EXPECT_EQ(engine().getRunningScene(), battle.scene);
    // The pop is carried out before the updates of the same frame, so the battle takes part in it
    // again: 1 + 1 updates, and x goes from 10 to 20.
    EXPECT_EQ(battle.probe->updates, 2);
    EXPECT_EQ(ticks, 2);
    EXPECT_FLOAT_EQ(battle.probe->getPositionX(), 20.f);
    EXPECT_EQ(battle.probe->getNumberOfRunningActions(), 1u);
}

TEST_F(CoreTest, PopRequestedInsideAnEnterHookAndPoppedScenesGoBeforeTheNextUpdate) {
    // map <- shop (holds the battle) <- battle; the battle pops, the shop pops
    // itself on entering, and by the map's next update both are gone.
    ProbeScene map = makeProbeScene(&journal, "map");
    runScene(map.scene);
    map.probe->scheduleUpdate();

    SelfPoppingScene* shop = SelfPoppingScene::create();
    // The flags live in the test, because the probes themselves are gone by the time the flags are
    // read.
    bool battleDestroyed = false, shopDestroyed = false;
    Probe* battleProbe = Probe::create(&journal, "battle");
    battleProbe->destroyedFlag = &battleDestroyed;
    Probe* shopProbe = Probe::create(&journal, "shop");
    shopProbe->destroyedFlag = &shopDestroyed;
    shop->addChild(shopProbe);
    Scene* battle = Scene::create();
    battle->addChild(battleProbe);
    // The shop now owns a reference to the battle, so popping the battle does not destroy it; it
    // can go only once the shop lets go too.
    shop->held = battle;
    engine().pushScene(shop);
    step(kDt);
    engine().pushScene(battle);
    step(kDt);
    ASSERT_EQ(engine().getRunningScene(), battle);

    // Set only while the battle covers the shop, so the next onEnter is the one caused by the
    // battle's pop.
    shop->leaving = true;
    // Starts as true, so the check below also fails if the map's update never runs.
    bool sawBattleAtUpdate = true;
    map.probe->onUpdate = [&](float) { sawBattleAtUpdate = !battleDestroyed || !shopDestroyed; };
    // One request unwinds two levels: the shop comes back, asks for its own pop in onEnter, and
    // the single step has to finish both.
    engine().popScene();
    step(kDt);
    EXPECT_EQ(engine().getRunningScene(), map.scene);
    EXPECT_TRUE(battleDestroyed);
    EXPECT_TRUE(shopDestroyed);
    EXPECT_FALSE(sawBattleAtUpdate);
    EXPECT_EQ(engine().getSceneStack().size(), 1u);
}

TEST_F(CoreTest, TwoPopsAtOnceAndPopToLevel) {
    // Raw pointers that own nothing: the two pops below destroy s3 and s2, so only entries 1 and 0
    // may be used after them.
    std::vector<Scene*> scenes;
    for (int i = 0; i < 4; ++i) {
        ProbeScene s = makeProbeScene(&journal, "s" + std::to_string(i));
        scenes.push_back(s.scene);
        if (i == 0) {
            runScene(s.scene);
        } else {
            engine().pushScene(s.scene);
            step(kDt);
        }
    }
    journal.clear();
    // Pause and battle go in one frame: only the running one exits; the frozen one
    // below it is cleaned up without entering.
    engine().popScene();
    engine().popScene();
    step(kDt);
    EXPECT_EQ(engine().getRunningScene(), scenes[1]);
    EXPECT_EQ(lifeCycle(journal), (Journal{"s3:exit", "s3:destroyed", "s2:destroyed", "s1:enter"}));

    engine().pushScene(Scene::create());
    engine().pushScene(Scene::create());
    step(kDt);
    // The two pushes made the stack four deep on top of s0 and s1; level 1 leaves just the bottom
    // scene, s0.
    engine().popToSceneStackLevel(1);
    step(kDt);
    EXPECT_EQ(engine().getRunningScene(), scenes[0]);
    EXPECT_EQ(engine().getSceneStack().size(), 1u);
}

TEST_F(CoreTest, PoppingTheLastSceneEndsTheApplication) {
    ProbeScene menu = makeProbeScene(&journal, "menu");
    runScene(menu.scene);
    EXPECT_FALSE(engine().isEnded());
    engine().popScene();
    // The end is known as soon as the pop is requested, while the scene itself is let go in the
    // next frame.
    EXPECT_TRUE(engine().isEnded());
    step(kDt);
    EXPECT_EQ(engine().getRunningScene(), nullptr);
    EXPECT_EQ(lifeCycle(journal), (Journal{"menu:enter", "menu:exit", "menu:destroyed"}));
}

TEST_F(CoreTest, CallBackMayPopTheSceneItRunsIn) {
    runScene(Scene::create());
    ProbeScene pause = makeProbeScene(&journal, "pause");
    engine().pushScene(pause.scene);
    step(kDt);
    // The callback belongs to an action on a node of the scene it pops, so that scene has to
    // outlive the call. The fade takes one 1/16 s frame, and three steps leave room for the
    // callback and the switch.
    pause.probe->runAction(
        Sequence::create(FadeTo::create(0.0625f, 0), CallFunc::create([] { Engine::shared().popScene(); })));
    step(kDt, 3);
    EXPECT_EQ(engine().getSceneStack().size(), 1u);
    EXPECT_NE(engine().getRunningScene(), nullptr);
}

TEST_F(CoreTest, LeavingASceneLeaksNothing) {
    runScene(Scene::create());
    step(kDt);
    // Counted after a frame has run, so that starting the base scene does not show up in the
    // difference.
    const long before = Ref::liveObjectCount();
    {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        for (int i = 0; i < 10; ++i) {
            Node* n = Node::create();
            layer->addChild(n, i % 3 - 1, i);
            n->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.1f, {1, 0}), DelayTime::create(0.1f))));
            n->scheduleUpdate();
            n->schedule([](float) {}, 0.5f, "k");
        }
        layer->setTouchEnabled(true);
        layer->setKeyboardEnabled(true);
        engine().pushScene(scene);
        step(kDt, 3);
        // A touch begins and never ends, and the actions, updates and timers are still active when
        // the scene goes: a reference kept for one of them would show in the count.
        engine().queueTouch(TouchPhase::Began, 1, {5, 5});
        step(kDt);
        engine().popScene();
        step(kDt);
    }
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(CoreTest, ShowAllFitAndFrameConversion) {
    // 2732 / 1366 = 2 and 2048 / 768 = 2.67; the smaller scale wins so that the whole design fits.
    // The picture is 2732 x 1536, and the 512 rows left over are shared as 256 at each end.
    backend.setFrameSize(2732, 2048);  // 4:3 frame, wider design: bars top and bottom
    EXPECT_FLOAT_EQ(engine().getScaleX(), 2.f);
    EXPECT_EQ(engine().getVisibleSize(), Size(1366, 768));
    EXPECT_EQ(engine().getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(engine().getFrameSize(), Size(2732, 2048));
    Rect viewport = engine().getViewportInPixels();
    EXPECT_FLOAT_EQ(viewport.origin.y, (2048 - 1536) / 2.f);
    EXPECT_FLOAT_EQ(viewport.origin.x, 0.f);
    // Design (0, 0) is the bottom-left of the picture: frame pixel y = 256 + 1536.
    Vec2 p = engine().getDesignToPixels().apply({0, 0});
    EXPECT_FLOAT_EQ(p.y, 1792.f);
    // The middle of the frame is the middle of the design: 1366 / 2 = 683, and with y flipped
    // (1792 - 1024) / 2 = 384.
    Vec2 d = engine().convertFrameToDesign({1366, 1024});
    EXPECT_FLOAT_EQ(d.x, 683.f);
    EXPECT_FLOAT_EQ(d.y, 384.f);

    backend.setFrameSize(1000, 300);  // wider frame: bars left and right
    // 300 / 768 = 0.39 is below 1000 / 1366 = 0.73, so the height decides; the picture is about
    // 534 wide and leaves about 233 on either side.
    EXPECT_FLOAT_EQ(engine().getScaleX(), 300.f / 768.f);
    EXPECT_GT(engine().getViewportInPixels().origin.x, 0.f);
}

TEST_F(CoreTest, BackgroundStopsTheLoopCallsTheDelegateAndFlushesTheStore) {
    KeyValueStore::shared().openInMemory();
    RecordingDelegate delegate;
    engine().setApplicationDelegate(&delegate);
    ProbeScene s = makeProbeScene(&journal, "s");
    runScene(s.scene);
    s.probe->scheduleUpdate();
    engine().enterBackground();
    EXPECT_TRUE(engine().isPaused());
    // The delegate's callback wrote this value, so finding it here shows that the flush follows
    // the callback.
    EXPECT_EQ(KeyValueStore::shared().getFlushedValues().count("written-on-background"), 1u);
    step(kDt, 3);
    EXPECT_EQ(s.probe->updates, 0);
    engine().enterForeground();
    step(kDt);  // the first frame after a restart carries no time
    EXPECT_EQ(s.probe->updates, 1);
    EXPECT_FLOAT_EQ(s.probe->updateTime, 0.f);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"background", "foreground"}));
    KeyValueStore::shared().openInMemory();
}

TEST_F(CoreTest, ShutdownLeavesACleanEngine) {
    ProbeScene s = makeProbeScene(&journal, "s");
    runScene(s.scene);
    engine().pushScene(Scene::create());
    engine().setTimeScale(1.95f);
    s.probe->scheduleUpdate();
    engine().queueKeyReleased(8);
    engine().shutdown();
    EXPECT_EQ(engine().getRunningScene(), nullptr);
    EXPECT_TRUE(engine().getSceneStack().empty());
    EXPECT_FLOAT_EQ(engine().getTimeScale(), 1.f);
    EXPECT_EQ(engine().getScheduler().getUpdateCount(), 0u);
    // This scene lay under the pushed one, so shutdown releases covered scenes as well as the
    // running one.
    EXPECT_EQ(journal.back(), "s:destroyed");
    EXPECT_EQ(Ref::liveObjectCount(), liveAtStart);
    engine().install(backend);  // TearDown shuts down again
}
