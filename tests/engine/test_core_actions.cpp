// Actions and easings: timing to the frame, call-back semantics, re-runs, copies.
#include <cmath>

#include "core_env.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"

using namespace core_test;
using namespace eng;

namespace {

// Drives timed and instant actions on scene nodes by stepping the engine through exact binary
// fractions of a second, then compares positions, scales, opacity and call-back counts with values
// worked out by hand. The fixture enters an empty scene and hangs one node in it, so an action
// given to that node advances with the next step; tests add further nodes to the same scene when
// they need them. Call-backs write to locals captured by reference, so each result is read after
// the step in which the action is due. Tests that outlive a removal hold the node or action
// themselves.
class ActionsTest : public CoreTest {
protected:
    // The base set-up must come first because it installs the backend the scene runs on. runScene
    // also steps once with zero time, so the scene has entered before the node is added.
    void SetUp() override {
        CoreTest::SetUp();
        runScene(Scene::create());
        node = Node::create();
        engine().getRunningScene()->addChild(node);
    }
    // Not a counted reference: the scene keeps the node alive, so a test that removes it must not
    // use the pointer afterwards.
    Node* node = nullptr;
};

}  // namespace

TEST_F(ActionsTest, SequenceCallBackRunsExactlyOnceWhenItCompletes) {
    int calls = 0;
    node->runAction(Sequence::create(MoveBy::create(0.25f, {40, 0}), CallFunc::create([&] { ++calls; })));
    // Three steps make 0.1875 s, three quarters of the move, hence 30 of 40 points and no call
    // yet.
    step(kDt, 3);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
    step(kDt);  // 0.25 s: the move ends and the call-back runs in the same step
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40.f);
    // Time well past the end shows that the finished sequence has left the node and cannot fire a
    // second time.
    step(kDt, 5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StoppedSequenceNeverCallsBack) {
    int calls = 0;
    Action* seq =
        node->runAction(Sequence::create(DelayTime::create(0.125f), CallFunc::create([&] { ++calls; })));
    // Half of the 0.125 s delay passes before the stop. The four steps that follow run well beyond
    // the moment the call-back would have been due.
    step(kDt);
    node->stopAction(seq);
    step(kDt, 4);
    EXPECT_EQ(calls, 0);

    // Removal with cleanup stops pending call-backs too, even when due in that frame.
    node->runAction(Sequence::create(DelayTime::create(0.0625f), CallFunc::create([&] { ++calls; })));
    // Nothing in this test holds the node, so from here on only the counter is looked at.
    node->removeFromParent();
    step(kDt, 3);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionsTest, ZeroDurationStepsFinishOnTheFirstStep) {
    std::vector<std::string> order;
    // Instant and zero-length steps are mixed so that the sequence has to pass through all six
    // within one step, in order, each leaving its full effect.
    node->runAction(Sequence::create(
        CallFunc::create([&] { order.push_back("a"); }), MoveBy::create(0.f, {7, 0}), DelayTime::create(0.f),
        CallFunc::create([&] { order.push_back("b"); }), ScaleTo::create(0.f, 2.f), FadeTo::create(0.f, 10)));
    // A zero-length move on its own covers the same case without a sequence around it.
    Node* other = Node::create();
    engine().getRunningScene()->addChild(other);
    other->runAction(MoveBy::create(0.f, {0, 5}));
    step(0.f);  // even a zero dt completes them, without dividing by zero
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_EQ(node->getOpacity(), 10);
    EXPECT_FLOAT_EQ(other->getPositionY(), 5.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.125f, {8, 0}), CallFunc::create([&] { ++rounds; }))));
    // Each round lasts 0.125 s and moves 8 points, so four rounds give 32.
    step(kDt, 8);  // 0.5 s = 4 rounds
    EXPECT_EQ(rounds, 4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 32.f);
    // The first frame stops 0.03125 s short of the end of round five. The second finishes that
    // round and has 0.0625 s left, half a round or 4 points, giving 40 + 4 = 44. If the leftover
    // were dropped, the node would stand at 40.
    step(0.09375f, 2);  // 1.5 rounds in two uneven frames: the sixth round is half-way
    EXPECT_EQ(rounds, 5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 44.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    Repeat* twice =
        Repeat::create(Sequence::create(DelayTime::create(0.0625f), CallFunc::create([&] { ++rounds; })), 2);
    // The endless loop adds to the same counter, so it has to go before the counted repeat starts.
    node->stopAllActions();
    node->runAction(twice);
    // Two steps would be enough for both rounds; the other three show that the repeat stops by
    // itself, taking the counter from 5 to 7 and no further.
    step(kDt, 5);
    EXPECT_EQ(rounds, 7);
}

TEST_F(ActionsTest, AFinishedOrStoppedActionRunsAgainFromTheStart) {
    // The test's own reference keeps the sequence alive after it finishes or is stopped, so the
    // same object can be run again.
    Hold<Sequence> kept(Sequence::create(FadeTo::create(0.125f, 0), CallFunc::create([] {})));
    node->setOpacity(192);
    node->runAction(kept.get());
    step(kDt, 2);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    node->setOpacity(192);
    node->runAction(kept.get());  // finished: starts over from the current opacity
    // One step is half of the 0.125 s fade, so a fresh start from 192 gives 96.
    step(kDt);
    EXPECT_EQ(node->getOpacity(), 96);

    node->setOpacity(192);
    // Had the fade gone on instead of restarting, this second step would have brought the opacity
    // to 0 rather than 96.
    node->runAction(kept.get());  // still running: restarted, not doubled
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(kDt);
    EXPECT_EQ(node->getOpacity(), 96);
    node->stopAction(kept.get());
    node->runAction(kept.get());
    // After the stop the fade needs its full two steps again, this time starting from 96.
    step(kDt, 2);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionsTest, ClonesRunIndependently) {
    // The original is never run itself; it only serves as the pattern for two copies, each with
    // its own target and elapsed time.
    Hold<Sequence> original(Sequence::create(MoveBy::create(0.125f, {16, 0}), RemoveSelf::create()));
    Hold<Node> a(Node::create());
    Node* b = Node::create();
    engine().getRunningScene()->addChild(a.get());
    engine().getRunningScene()->addChild(b);
    a->runAction(original->clone());
    step(kDt);
    // The second copy starts one step later. When the first has finished and removed its node,
    // this one is half-way, at 8 of 16 points.
    b->runAction(original->clone());
    step(kDt);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_NE(b->getParent(), nullptr);
    EXPECT_FLOAT_EQ(b->getPositionX(), 8.f);
}

TEST_F(ActionsTest, CallBackMayRemoveItsNodeOrAnAncestorAndStartNewActions) {
    // Held so that the parent can still be asked for its own parent after a call-back has removed
    // it.
    Hold<Node> holdParent(Node::create());
    Node* parent = holdParent.get();
    engine().getRunningScene()->addChild(parent);
    std::vector<Node*> items;
    int afterCalls = 0;
    for (int i = 0; i < 3; ++i) {
        Node* item = Node::create();
        parent->addChild(item);
        items.push_back(item);
        // Every copy is due in the same step; the first removes the parent.
        item->runAction(Sequence::create(ScaleTo::create(0.0625f, 0.1f), CallFunc::create([&, parent] {
                                             ++afterCalls;
                                             parent->removeFromParent();
                                         })));
    }
    // A call-back that chains a new sequence on its own node (a rotating dish).
    int turns = 0;
    // The function captures itself by reference, so this local has to outlive the steps that run
    // it. Three turns of 10 degrees add up to the 30 checked at the end.
    std::function<void()> turn = [&] {
        ++turns;
        if (turns < 3)
            node->runAction(Sequence::create(RotateBy::create(0.0625f, 10), CallFunc::create(turn)));
    };
    node->runAction(Sequence::create(RotateBy::create(0.0625f, 10), CallFunc::create(turn)));

    step(kDt);
    // Removal with cleanup stops the siblings' actions: their call-backs do not run.
    EXPECT_EQ(afterCalls, 1);
    EXPECT_EQ(parent->getParent(), nullptr);
    step(kDt, 4);
    EXPECT_EQ(afterCalls, 1);
    EXPECT_EQ(turns, 3);
    EXPECT_FLOAT_EQ(node->getRotation(), 30.f);
}

TEST_F(ActionsTest, BulletDiesFromItsOwnFlight) {
    bool destroyed = false;
    Probe* bullet = Probe::create(&journal, "bullet");
    // The probe's destructor sets this flag, so the test can learn of the destruction without
    // touching the bullet. Only the scene keeps the bullet alive, so removing it in the middle of
    // its sequence destroys it.
    bullet->destroyedFlag = &destroyed;
    engine().getRunningScene()->addChild(bullet);
    int after = 0;
    bullet->runAction(Sequence::create(MoveBy::create(0.0625f, {5, 0}),
                                       CallFunc::create([bullet] { bullet->removeFromParent(); }),
                                       CallFunc::create([&] { ++after; })));
    step(kDt);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(after, 0);  // the rest of a stopped sequence never runs
}

TEST_F(ActionsTest, ConcurrentMovesAddUp) {
    // Both moves write to the same position, so each must add its own change instead of setting a
    // place worked out from its start. Otherwise the sideways move would undo the vertical one.
    // Vertically, 30 - 40 leaves -10.
    node->runAction(Sequence::create(MoveBy::create(0.125f, {0, 30}), MoveBy::create(0.125f, {0, -40})));
    node->runAction(MoveBy::create(0.25f, {60, 0}));
    step(kDt, 4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), -10.f);
}

TEST_F(ActionsTest, IntervalActionsReachTheirEndValues) {
    node->setRotation(350.f);
    node->runAction(RotateTo::create(0.125f, 10.f));  // the short way: +20
    // Half-way the angle is 350 + 10 = 360, not wrapped to 0. At the end it is the requested 10,
    // not 370.
    step(kDt);
    EXPECT_FLOAT_EQ(node->getRotation(), 360.f);
    step(kDt);
    EXPECT_FLOAT_EQ(node->getRotation(), 10.f);

    node->runAction(ScaleTo::create(0.125f, 0.5f, 2.f));
    Node* pulsing = Node::create();
    engine().getRunningScene()->addChild(pulsing);
    // This one finishes a step before the scale on the other node; the extra step shows that the
    // end value stays.
    pulsing->runAction(ScaleBy::create(0.0625f, 3.f));
    step(kDt, 2);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.f);
    EXPECT_FLOAT_EQ(pulsing->getScale(), 3.f);

    node->runAction(MoveTo::create(0.125f, {100, 50}));
    node->setOpacity(0);
    node->runAction(FadeIn::create(0.0625f));
    step(kDt, 2);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionsTest, BlinkTogglesAndRestoresVisibility) {
    node->runAction(Blink::create(0.25f, 2));  // each blink 0.125 s: hidden, then shown
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        // Half steps sample the middle of each 0.0625 s phase, at 0.03125, 0.09375, 0.15625 and
        // 0.21875 s, which keeps the checks away from the moments of change.
        step(kDt / 2);
        seen.push_back(node->isVisible());
        step(kDt / 2);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(node->isVisible());
    Node* other = Node::create();
    engine().getRunningScene()->addChild(other);
    Action* blink = other->runAction(Blink::create(1.f, 4));
    // Four blinks in 1 s are 0.25 s each, so after 0.0625 s the node is in its first hidden phase.
    // Stopping there must not leave it hidden.
    step(kDt);
    EXPECT_FALSE(other->isVisible());
    other->stopAction(blink);
    EXPECT_TRUE(other->isVisible());
}

TEST_F(ActionsTest, ShowHideAndTagsInSequences) {
    node->runAction(
        Sequence::create(Hide::create(), DelayTime::create(0.0625f), Show::create(), Place::create({3, 4})));
    // A step without time already runs the leading Hide, then waits in the delay.
    step(0.f);
    EXPECT_FALSE(node->isVisible());
    // The delay ends here, and both instant actions behind it run in the same step.
    step(kDt);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));

    Action* a = MoveBy::create(1.f, {1, 0});
    a->setTag(291);
    node->runAction(a);
    node->runAction(DelayTime::create(1.f))->setTag(4112);
    EXPECT_EQ(node->getActionByTag(291), a);
    // Only the tagged move goes; the delay tagged 4112 is the one action still counted.
    node->stopActionByTag(291);
    EXPECT_EQ(node->getActionByTag(291), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, EasingCurvesAndWrapping) {
    struct Curve {
        const char* name;
        ActionEase* ease;
        // Expected curve output at a quarter and at half of the time.
        float at25, at50;
    };
    // Each easing gets an inner action of its own. It moves nowhere, because only the curve is
    // looked at.
    auto inner = [] { return MoveBy::create(1.f, {0, 0}); };
    // With rate 2, ease-in squares the time (0.25 gives 0.0625), ease-out takes its root (0.25
    // gives 0.5), and in-out halves the square of the doubled time (0.5 * 0.5 * 0.5 = 0.125). The
    // back curves leave the range 0..1, so callers must accept values below 0 and above 1.
    Curve curves[] = {
        {"in2", EaseIn::create(inner(), 2.f), 0.0625f, 0.25f},
        {"out2", EaseOut::create(inner(), 2.f), 0.5f, std::sqrt(0.5f)},
        {"inout2", EaseInOut::create(inner(), 2.f), 0.125f, 0.5f},
        {"backin", EaseBackIn::create(inner()), -0.0641357f, -0.0876975f},
        {"backout", EaseBackOut::create(inner()), 0.8174097f, 1.0876975f},
        {"backinout", EaseBackInOut::create(inner()), -0.0996818f, 0.5f},
        {"bounceout", EaseBounceOut::create(inner()), 0.4726563f, 0.765625f},
    };
    for (const Curve& c : curves) {
        // The curve is called directly, with no action running. The tolerance allows for the
        // rounded figures in the table.
        EXPECT_NEAR(c.ease->ease(0.25f), c.at25, 1e-4f) << c.name;
        EXPECT_NEAR(c.ease->ease(0.5f), c.at50, 1e-4f) << c.name;
    }

    // An easing wrapped in an easing drives the inner action to its exact end.
    node->runAction(EaseInOut::create(EaseBackInOut::create(RotateTo::create(0.25f, 20.f)), 2.f));
    Node* popper = Node::create();
    engine().getRunningScene()->addChild(popper);
    popper->setScale(0.f);
    popper->runAction(EaseBackOut::create(ScaleTo::create(0.125f, 1.f)));
    // Half-way, the back-out curve gives about 1.088, which times the target scale of 1 is already
    // too large.
    step(kDt);
    EXPECT_GT(popper->getScale(), 1.f);  // overshoots on the way
    step(kDt, 3);
    EXPECT_FLOAT_EQ(node->getRotation(), 20.f);
    EXPECT_FLOAT_EQ(popper->getScale(), 1.f);
}

TEST_F(ActionsTest, ActionsWaitUntilTheirNodeRuns) {
    Hold<Node> offstage(Node::create());
    offstage->runAction(MoveBy::create(0.125f, {10, 0}));
    // Time spent outside a running scene does not count. After the node is added, a single step
    // gives 5 of 10 points, the same as for a move just started.
    step(kDt, 3);
    EXPECT_FLOAT_EQ(offstage->getPositionX(), 0.f);
    engine().getRunningScene()->addChild(offstage.get());
    step(kDt);
    EXPECT_FLOAT_EQ(offstage->getPositionX(), 5.f);
}

TEST_F(ActionsTest, CallBacksDueTogetherRunInTheOrderTheirNodesLastStartedActions) {
    Node* other = Node::create();
    engine().getRunningScene()->addChild(other);
    std::vector<std::string> order;
    // A delay of 0.1 s ends in the second step, at 0.125 s. Everything started before the first
    // step is therefore due together, and only the order of the nodes decides who is first.
    auto due = [&](const char* name) {
        return Sequence::create(DelayTime::create(0.1f),
                                CallFunc::create([&order, name] { order.push_back(name); }));
    };
    struct Case {
        const char* what;
        std::function<void()> restart;  // what happens to `node` after both started
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"left alone", [] {}, {"node", "other"}},
        // A node whose actions were all stopped starts over behind the others.
        {"stopped, then started again",
         [&] {
             node->stopAllActions();
             node->runAction(due("node again"));
         },
         {"other", "node again"}},
        {"its one action stopped, then another started",
         [&] {
             node->stopActionByTag(7);
             node->runAction(due("node again"));
         },
         {"other", "node again"}},
    };
    for (const Case& c : cases) {
        order.clear();
        Action* first = node->runAction(due("node"));
        // The tag lets the last case stop exactly this action.
        first->setTag(7);
        other->runAction(due("other"));
        c.restart();
        step(kDt, 3);
        EXPECT_EQ(order, c.expected) << c.what;
        // Lets anything left over run out, so that the next case begins with both nodes idle.
        step(kDt, 3);
    }
}

TEST_F(ActionsTest, DecorationLoopsRestInFramesNobodySees) {
    Node* tree = Node::create();
    engine().getRunningScene()->addChild(tree);
    RepeatForever* sway = RepeatForever::create(
        Sequence::create(MoveBy::create(0.25f, {8, 0}), MoveBy::create(0.25f, {-8, 0})));
    // The setter returns the action itself, which allows it to be chained inside runAction.
    ASSERT_EQ(sway->setDecoration(true), sway);
    EXPECT_TRUE(sway->isDecoration());
    tree->runAction(sway);
    // Everything else on the same node and elsewhere runs as always.
    Action* grow = tree->runAction(RepeatForever::create(ScaleBy::create(0.125f, 2.f)));
    int calls = 0;
    node->runAction(Sequence::create(MoveBy::create(0.125f, {0, 4}), CallFunc::create([&] { ++calls; })));

    engine().setFramesUnseen(true);
    step(kDt, 3);
    EXPECT_FLOAT_EQ(tree->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(tree->getScale(), 3.f);  // one doubling, then half of the next
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->getPositionY(), 4.f);
    // A resting loop still counts as running; it is paused, not removed.
    EXPECT_EQ(tree->getNumberOfRunningActions(), 2u);

    // Left with decorations only, the node rests; whatever it is given next runs.
    tree->stopAction(grow);
    // Unlike the tree, the bush has never had anything but a decoration, so it checks a node that
    // rests from the start.
    Node* bush = Node::create();
    engine().getRunningScene()->addChild(bush);
    bush->runAction(RepeatForever::create(RotateBy::create(0.5f, 90.f))->setDecoration(true));
    step(kDt, 2);
    EXPECT_FLOAT_EQ(tree->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(bush->getRotation(), 0.f);
    // New ordinary actions must wake a resting node without waking the loop beside them: the tree
    // rises by 6 but does not sway.
    tree->runAction(MoveBy::create(0.125f, {0, 6}));
    bush->runAction(RotateBy::create(0.125f, 10.f));
    step(kDt, 2);
    EXPECT_FLOAT_EQ(tree->getPositionY(), 6.f);
    EXPECT_FLOAT_EQ(tree->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(bush->getRotation(), 10.f);
    // A running loop keeps what it was.
    EXPECT_TRUE(sway->setDecoration(false)->isDecoration());

    // Seen again, the loop goes on from where it stood.
    engine().setFramesUnseen(false);
    // The first visible step gives 2 points, a quarter of the 8-point move, so the unseen time is
    // not made up for.
    step(kDt);
    EXPECT_FLOAT_EQ(tree->getPositionX(), 2.f);
    step(kDt, 5);
    EXPECT_FLOAT_EQ(tree->getPositionX(), 4.f);  // 0.375 s: on the way back

    // A copy is a decoration too.
    EXPECT_TRUE(sway->clone()->isDecoration());
}

TEST_F(ActionsTest, LoopsThatRunCodeAreNeverDecorations) {
    // The inner actions place a call-back or a removal at different depths: in a sequence, in a
    // spawn under an easing, and in a repeat. Hide and Show are instant too, but change only
    // looks.
    struct Case {
        const char* what;
        ActionInterval* inner;
        bool runsCode;
    };
    const Case cases[] = {
        {"call-back", Sequence::create(DelayTime::create(0.1f), CallFunc::create([] {})), true},
        {"call-back with node", Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node*) {})),
         true},
        {"remove self", Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()), true},
        {"eased spawn with a call-back",
         EaseIn::create(Spawn::create(ScaleTo::create(0.1f, 2.f), CallFunc::create([] {})), 2.f), true},
        {"repeat of a call-back", Repeat::create(CallFunc::create([] {}), 2), true},
        {"looks only",
         Spawn::create(FadeTo::create(0.1f, 10), Sequence::create(Hide::create(), Show::create())), false},
    };
    for (const Case& c : cases) {
        RepeatForever* loop = RepeatForever::create(c.inner);
        EXPECT_EQ(loop->runsCode(), c.runsCode) << c.what;
        // A loop that runs code turns the mark down without an error, so the flag has to be read
        // back to learn whether it was accepted.
        EXPECT_EQ(loop->setDecoration(true)->isDecoration(), !c.runsCode) << c.what;
    }

    // A refused mark keeps the call-backs running in frames nobody sees.
    int calls = 0;
    node->runAction(RepeatForever::create(
                        Sequence::create(DelayTime::create(0.0625f), CallFunc::create([&] { ++calls; })))
                        ->setDecoration(true));
    engine().setFramesUnseen(true);
    step(kDt, 4);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionsTest, AnActionDroppedFromItsOwnCallBackOutlivesItsStep) {
    // Each call-back drops the last reference to the action that is running it;
    // the step must still finish on a live object (the sanitizer build checks).
    const long before = Ref::liveObjectCount();
    int calls = 0;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    for (Node* n : {a, b, c})
        engine().getRunningScene()->addChild(n);
    a->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.0625f), CallFunc::create([&, a] {
                                                            ++calls;
                                                            a->stopAllActions();
                                                        }))));
    b->runAction(Sequence::create(DelayTime::create(0.0625f), CallFunc::create([&, b] {
                                      ++calls;
                                      b->removeFromParent();  // the node and its actions go
                                  }),
                                  MoveBy::create(1.f, {1, 0})));
    // This node starts last on purpose. Its call-back empties the whole manager, so if it ran
    // before the others, their call-backs would never come and the count would be 1 instead of 3.
    c->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.0625f), CallFunc::create([&] {
                                                   ++calls;
                                                   engine().getActionManager().reset();  // everything stops
                                               }))));
    // A bystander with most of its move still ahead shows that the reset reaches actions of other
    // nodes as well.
    node->runAction(MoveBy::create(1.f, {16, 0}));
    step(kDt);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step(kDt, 3);
    EXPECT_EQ(calls, 3);
    // Nothing of it is left once the frame is over (b went with its removal).
    a->removeFromParent();
    c->removeFromParent();
    // One more step lets the frame release what the removals left behind before the objects are
    // counted.
    step(kDt);
    // The fixture's scene and node are in both counts, so equality means that the three nodes and
    // all actions started here are gone.
    EXPECT_EQ(Ref::liveObjectCount(), before);
}
