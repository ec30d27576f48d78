// Frames that change nothing are not drawn when the engine is asked to skip them:
// every way a frame can change the picture still draws it.
#include "core_env.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

using namespace core_test;

namespace {

// Pins which frames reach the headless renderer once the engine may skip unchanged ones. The
// fixture runs a scene with one probe, switches skipping on and steps two frames, so the first
// picture is already out. The tests then cause a change, or none, and compare the number of
// presents that follow. drawnIn takes the difference of the present count, so earlier frames do
// not matter.
class Redraw : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ProbeScene probe = makeProbeScene(&journal, "a");
        m_probe = probe.probe;
        runScene(probe.scene);
        engine().setSkipUnchangedFrames(true);
        step(kDt, 2);  // settles: the first frame is drawn, then nothing changes
    }
    // Presents in the next frames.
    size_t drawnIn(int frames) {
        const size_t before = backend.headlessRenderer().presentCount();
        step(kDt, frames);
        return backend.headlessRenderer().presentCount() - before;
    }
    Probe* m_probe = nullptr;
};

TEST_F(Redraw, AStillSceneIsDrawnOnceThenLeftAlone) {
    EXPECT_EQ(drawnIn(5), 0u);
    EXPECT_GE(engine().getSkippedFrameCount(), 5u);
    engine().setSkipUnchangedFrames(false);
    EXPECT_EQ(drawnIn(3), 3u) << "off: every frame is drawn";
}

TEST_F(Redraw, EachKindOfChangeDrawsItsFrames) {
    struct Case {
        const char* what;
        std::function<void()> cause;
        int frames;
        size_t drawn;
    };
    // The cases share one scene, so their order matters: a pushed scene freezes the probe, and the
    // cases that need it running come first. A frame is 1/16 s, so the 0.125 s move lasts 2 frames
    // and the 0.125 s timer fires in frames 2 and 4.
    const Case cases[] = {
        {"an action while it runs",
         [this] {
             m_probe->runAction(eng::MoveBy::create(0.125f, {10, 0}));
         },
         4, 2},
        {"an instant action", [this] { m_probe->runAction(eng::Hide::create()); }, 3, 1},
        {"a scheduled update", [this] { m_probe->scheduleUpdate(); }, 3, 3},
        {"a timer that fires", [this] { m_probe->schedule([](float) {}, 0.125f, "tick"); }, 4, 2},
        {"input",
         [this] {
             engine().queueTouch(eng::TouchPhase::Began, 1, {10, 10});
         },
         3, 1},
        {"a key", [this] { engine().queueKeyReleased(8); }, 3, 1},
        {"a pushed scene", [this] { engine().pushScene(eng::Scene::create()); }, 3, 1},
        {"a redraw asked for", [this] { engine().requestRedraw(); }, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.cause();
        EXPECT_EQ(drawnIn(c.frames), c.drawn);
        // Without these two calls the update or the repeating timer would go on drawing frames and
        // the stillness check below would fail.
        m_probe->unscheduleUpdate();
        m_probe->unschedule("tick");
        EXPECT_EQ(drawnIn(3), 0u) << "still again afterwards";
    }
}

TEST_F(Redraw, AChangeWhileTheScreenIsNotWantedIsDrawnWhenItIs) {
    backend.setWantsScreenDrawn(false);
    m_probe->runAction(eng::Hide::create());
    EXPECT_EQ(drawnIn(2), 0u);
    backend.setWantsScreenDrawn(true);
    EXPECT_EQ(drawnIn(2), 1u) << "the hidden change is still owed to the screen";
}

}  // namespace
