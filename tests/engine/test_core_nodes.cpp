// The scene graph: child order, drawing order, removal, geometry, appearance and
// the running state.
#include <algorithm>
#include <cmath>

#include "core_env.h"
#include "engine/actions/ActionInterval.h"

using namespace core_test;
using eng::Node;
using eng::Vec2;

namespace {

std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* child : parent->getChildren())
        out.push_back(child->getName());
    return out;
}

Node* named(const std::string& name, int z = 0) {
    Node* n = Node::create();
    n->setName(name);
    n->setLocalZOrder(z);
    return n;
}

void expectNear(const Vec2& actual, const Vec2& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

// Reports the opacity it is given, as a node that fans it out to parts would.
class OpacityFanout : public Node {
public:
    static OpacityFanout* create() { return eng::createInitialized(new OpacityFanout()); }
    void setOpacity(uint8_t value) override {
        Node::setOpacity(value);
        seen.push_back(value);
    }
    std::vector<uint8_t> seen;
};

// Answers its own running flag, as a dialog with its own idea of "shown" does.
class NeverRunning : public Node {
public:
    static NeverRunning* create() { return eng::createInitialized(new NeverRunning()); }
    bool isRunning() const override { return false; }
};

}  // namespace

TEST_F(CoreTest, ChildrenAreOrderedByZThenInsertion) {
    Node* parent = Node::create();
    parent->addChild(named("a"), 5);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 5);
    parent->addChild(named("d"), 0);
    parent->addChild(named("e"), -1);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "e", "d", "a", "c"}));

    // A node keeps the z-order it was given before it had a parent.
    Node* early = named("early", 30);
    parent->addChild(early);
    EXPECT_EQ(early->getLocalZOrder(), 30);
    EXPECT_EQ(names(parent).back(), "early");

    // Changing an added child's z-order re-sorts at once; among equals it goes last.
    parent->getChildByTag(eng::kInvalidTag);  // lookup by tag works on the sorted list
    Node* a = parent->getChildren()[3];
    ASSERT_EQ(a->getName(), "a");
    a->setLocalZOrder(-1);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "e", "a", "d", "c", "early"}));
}

TEST_F(CoreTest, NegativeZChildrenAreDrawnUnderTheParentsPicture) {
    Probe* parent = Probe::create(&journal, "parent");
    parent->addChild(Probe::create(&journal, "over1"), 1);
    parent->addChild(Probe::create(&journal, "zero"), 0);
    parent->addChild(Probe::create(&journal, "under2"), -2);
    parent->addChild(Probe::create(&journal, "under1"), -1);
    Probe* hidden = Probe::create(&journal, "hidden");
    hidden->addChild(Probe::create(&journal, "hiddenChild"));
    hidden->setVisible(false);
    parent->addChild(hidden, 2);

    eng::Renderer& r = eng::Renderer::shared();
    r.beginScreen(eng::AffineTransform::identity(), eng::Color4F{});
    parent->visit(r, eng::AffineTransform::identity());
    r.endScreen();
    EXPECT_EQ(journal, (Journal{"under2:draw", "under1:draw", "parent:draw", "zero:draw", "over1:draw"}));
}

TEST_F(CoreTest, OpacityAndColourDoNotCascade) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(64);
    parent->setOpacity(128);
    parent->setColor({128, 128, 128});
    EXPECT_EQ(child->getOpacity(), 64);
    EXPECT_EQ(child->getColor(), eng::Color3B::WHITE);
    EXPECT_EQ(parent->getOpacity(), 128);

    // Fades go through the virtual setter.
    runScene(eng::Scene::create());
    OpacityFanout* fan = OpacityFanout::create();
    engine().getRunningScene()->addChild(fan);
    fan->runAction(eng::FadeOut::create(0.125f));
    step(kDt, 2);
    EXPECT_EQ(fan->seen, (std::vector<uint8_t>{128, 0}));
}

TEST_F(CoreTest, RemovalWithAndWithoutCleanup) {
    runScene(eng::Scene::create());
    Node* root = engine().getRunningScene();
    Hold<Node> a(Node::create()), b(Node::create());
    root->addChild(a.get());
    root->addChild(b.get());
    a->runAction(eng::MoveBy::create(1.f, Vec2(160, 0)));
    b->runAction(eng::MoveBy::create(1.f, Vec2(160, 0)));
    step(kDt);

    a->removeFromParent();                 // cleanup: the move is gone
    b->removeFromParentAndCleanup(false);  // detached: paused, not lost
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(a->getParent(), nullptr);
    a->removeFromParent();  // no parent: harmless
    root->removeChild(a.get());

    step(kDt);
    EXPECT_FLOAT_EQ(b->getPositionX(), 10.f);  // frozen while detached

    // Re-added, the detached node goes on; the cleaned one takes new actions.
    Node* other = Node::create();
    root->addChild(other);
    other->addChild(b.get());
    other->addChild(a.get());
    a->runAction(eng::MoveBy::create(0.125f, Vec2(0, 10)));
    step(kDt, 3);
    EXPECT_FLOAT_EQ(b->getPositionX(), 40.f);
    EXPECT_FLOAT_EQ(a->getPosition().y, 10.f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 10.f);
}

TEST_F(CoreTest, RemovalFindsTheChildAmongEqualAndReorderedZOrders) {
    Hold<Node> parent(Node::create());
    std::vector<Node*> kids;
    for (int i = 0; i < 30; ++i) {
        kids.push_back(named("n" + std::to_string(i)));
        parent->addChild(kids.back(), i % 3 - 1);
    }
    // Some move to another z-order, some back to the one they had.
    kids[4]->setLocalZOrder(-1);
    kids[7]->setLocalZOrder(7);
    kids[12]->setLocalZOrder(kids[12]->getLocalZOrder());
    kids[20]->setLocalZOrder(-5);

    // A node with another parent, and one with none, are not removed from here.
    Hold<Node> stranger(Node::create());
    Node* other = named("other");
    stranger->addChild(other, 0);
    parent->removeChild(other);
    parent->removeChild(named("loose"));
    EXPECT_EQ(other->getParent(), stranger.get());
    EXPECT_EQ(parent->getChildrenCount(), 30u);

    // Removing in a scrambled order takes out exactly that child each time and
    // keeps the others in their order.
    for (int k = 0; k < 30; ++k) {
        Node* victim = kids[static_cast<size_t>((k * 7) % 30)];
        std::vector<std::string> expected = names(parent.get());
        expected.erase(std::find(expected.begin(), expected.end(), victim->getName()));
        parent->removeChild(victim);
        EXPECT_EQ(names(parent.get()), expected) << victim->getName();
    }
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(CoreTest, RemoveChildrenByTagUntilNoneIsLeft) {
    Node* parent = Node::create();
    for (int i = 0; i < 4; ++i)
        parent->addChild(Node::create(), 0, i % 2 ? 515 : 1);
    while (parent->getChildByTag(515))
        parent->removeChildByTag(515);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(CoreTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        Vec2 anchor;
        float sx, sy, rotation;
        eng::Rect expected;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, 1, 1, 0, {50, 50, 100, 100}},  // centred 100 x 100 at (100, 100)
        {{0, 0}, 2, 1, 0, {100, 100, 200, 100}},
        {{1.5f, 0.5f}, 1, 1, 0, {-50, 50, 100, 100}},  // anchor outside the box
        {{0.5f, 0.5f}, 1, 0.5f, 90, {75, 50, 50, 100}},
        {{0.5f, 0.5f}, -1, 1, 0, {50, 50, 100, 100}},  // mirrored: same box
        {{0.5f, 0.5f}, 1, 1, 45, {100 - 70.7107f, 100 - 70.7107f, 141.421f, 141.421f}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize({100, 100});
        n->setPosition(100, 100);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        eng::Rect box = n->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3f) << c.rotation;
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3f) << c.rotation;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f) << c.rotation;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f) << c.rotation;
    }
}

TEST_F(CoreTest, WorldAndNodeSpaceConversion) {
    Node* outer = Node::create();
    outer->setPosition(100, 50);
    outer->setScale(2.f);
    Node* inner = Node::create();
    inner->setPosition(10, 0);
    inner->setRotation(90);  // clockwise: the x axis points down
    outer->addChild(inner);

    expectNear(inner->convertToWorldSpace({5, 0}), {120, 40});
    expectNear(inner->convertToNodeSpace({120, 40}), {5, 0});
    expectNear(outer->convertToNodeSpace({100, 50}), {0, 0});

    // Rotation of the x axis alone leans the x axis, not the y axis.
    Node* skewed = Node::create();
    skewed->setRotationSkewX(90);
    expectNear(skewed->convertToWorldSpace({1, 0}), {0, -1});
    expectNear(skewed->convertToWorldSpace({0, 1}), {0, 1});
    EXPECT_EQ(skewed->getRotationSkewY(), 0.f);
}

TEST_F(CoreTest, EngineUsesItsOwnRunningFlag) {
    runScene(eng::Scene::create());
    NeverRunning* node = NeverRunning::create();
    engine().getRunningScene()->addChild(node);
    node->runAction(eng::MoveBy::create(1.f, {160, 0}));
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.f, "tick");
    step(kDt);
    EXPECT_FALSE(node->isRunning());
    EXPECT_TRUE(node->isRunningInternal());
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_EQ(ticks, 1);
}

TEST_F(CoreTest, ManualExitFreezesASubtreeAndEnterResumesIt) {
    runScene(eng::Scene::create());
    Node* group = Node::create();
    Node* leaf = Node::create();
    group->addChild(leaf);
    engine().getRunningScene()->addChild(group);
    leaf->runAction(eng::MoveBy::create(1.f, {160, 0}));
    int ticks = 0;
    leaf->schedule([&](float) { ++ticks; }, 0.f, "tick");

    step(kDt);
    group->onExit();
    EXPECT_FALSE(leaf->isRunning());
    step(kDt, 4);
    EXPECT_FLOAT_EQ(leaf->getPositionX(), 10.f);
    EXPECT_EQ(ticks, 1);

    group->onEnter();
    step(kDt);
    EXPECT_FLOAT_EQ(leaf->getPositionX(), 20.f);
    EXPECT_EQ(ticks, 2);
}

TEST_F(CoreTest, RemovingANodeFromInsideItsOwnUpdate) {
    runScene(eng::Scene::create());
    bool destroyed = false;
    Probe* smoke = Probe::create(&journal, "smoke");
    smoke->destroyedFlag = &destroyed;
    smoke->scheduleUpdate();  // before it is in the scene
    int updates = 0;
    smoke->onUpdate = [smoke, &updates](float) {
        ++updates;
        smoke->unscheduleAllCallbacks();
        smoke->removeFromParent();
    };
    engine().getRunningScene()->addChild(smoke);
    step(kDt);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(destroyed);
    step();
    EXPECT_EQ(updates, 1);
}
