/*
 * Keeps a tree of nodes sorted for drawing, caches each node's matrix and passes actions and
 * timers on to the engine's shared managers, with the node itself as the target key. Additions go
 * through the three-argument addChild and insertChild, removals through removeChild or
 * removeAllChildrenWithCleanup to detachChild, so parent link, reference count and sort order
 * change together. The running flag ties the parts together: onEnter and onExit flip it down the
 * subtree, addChild reads it to decide whether a new child enters at once, and new actions and
 * schedules start paused while it is false.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Engine.h"

namespace eng {

namespace {
// Insertion stamps for equal z-orders; shared by all nodes so that re-adding or
// re-ordering a node puts it after its existing equals.
uint64_t g_nextOrderOfArrival = 1;

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.f;

}  // namespace

Node::Node() = default;

// The managers are told to drop this target before the node's memory goes. No exit or cleanup
// hooks run here. A child that someone else still holds survives the release, so its parent
// pointer is cleared first.
Node::~Node() {
    Engine& engine = Engine::shared();
    engine.getActionManager().targetDestroyed(this);
    engine.getScheduler().unscheduleAllForTarget(this);
    removeAllEventListeners();
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
}

Node* Node::create() {
    return createInitialized(new Node());
}

bool Node::init() {
    return true;
}

// --- hierarchy ---------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Null is passed along rather than dereferenced, so that the three-argument overload reports
    // it.
    addChild(child, child ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->m_tag : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child)
        fatal("Node::addChild: child is null");
    if (child == this)
        fatal("Node::addChild: a node cannot be its own child");
    if (child->m_parent)
        fatal("Node::addChild: child already has a parent");
    // The tree's own reference, given back in detachChild or the destructor.
    child->retain();
    child->m_localZOrder = localZOrder;
    child->m_tag = tag;
    child->m_parent = this;
    insertChild(child);
    // Entering comes last, so the child's hook already sees its parent, tag and place among its
    // siblings. Under a parent that is not running, the child waits for the parent's onEnter.
    if (m_running)
        child->onEnter();
}

// The child must not be in the list yet, and its z-order must already be set. With z-orders 0, 0,
// 1 in the list, a new child with z 0 goes to index 2, between the second 0 and the 1.
void Node::insertChild(Node* child) {
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    // The newest stamp is the largest, so the child goes after every equal z.
    auto it = std::upper_bound(m_children.begin(), m_children.end(), child->m_localZOrder,
                               [](int z, const Node* n) { return z < n->m_localZOrder; });
    m_children.insert(it, child);
}

// The parent check turns strangers away without a search. The binary search compares the child's
// current z-order and stamp, so neither may change while the child sits in the list.
std::vector<Node*>::iterator Node::findChild(const Node* child) {
    if (!child || child->m_parent != this)
        return m_children.end();
    auto it = std::lower_bound(m_children.begin(), m_children.end(), child, [](const Node* a, const Node* b) {
        return a->m_localZOrder != b->m_localZOrder ? a->m_localZOrder < b->m_localZOrder
                                                    : a->m_orderOfArrival < b->m_orderOfArrival;
    });
    if (it != m_children.end() && *it == child)
        return it;
    return std::find(m_children.begin(), m_children.end(), child);  // never expected: order broken
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    auto it = findChild(child);
    if (it == m_children.end())
        return;
    detachChild(static_cast<size_t>(it - m_children.begin()), cleanup);
}

// Exit runs before cleanup, and both run while the child is still linked to its parent. The index
// is good only for the first read: a hook may shift the list, hence the second lookup.
void Node::detachChild(size_t index, bool cleanupChild) {
    Node* child = m_children[index];
    // Hooks may change the tree; keep the child alive and find it again afterwards.
    RefPtr<Node> hold(child);
    if (child->m_running)
        child->onExit();
    if (cleanupChild)
        child->cleanup();
    auto it = findChild(child);
    if (it == m_children.end())
        return;  // a hook removed it already
    m_children.erase(it);
    child->m_parent = nullptr;
    // Drops the tree's reference; the local hold keeps the child alive until this function
    // returns.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (child)
        removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Taking the last child avoids shifting the others. Testing the list afresh on each pass copes
    // with hooks that add or remove siblings.
    while (!m_children.empty())
        detachChild(m_children.size() - 1, cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's reference may have been the last one, so the node can be gone when this call
    // returns.
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

// Untagged children carry kInvalidTag, so asking for -1 finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children)
        if (child->m_tag == tag)
            return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        // Without a parent the value is only stored; addChild(child) picks it up later.
        m_localZOrder = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    auto it = findChild(child);
    if (it == m_children.end())
        return;
    // Erased before the z-order changes, because the search relies on the old key. Ownership stays
    // with the list, so there is no retain or release, and no enter or exit hook runs. Even an
    // unchanged z-order moves the child behind its equals.
    m_children.erase(it);
    child->m_localZOrder = localZOrder;
    insertChild(child);
}

// --- transform ------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    m_position = position;
    // Only this node is marked: descendants cache matrices relative to their own parents, which
    // stay valid when an ancestor moves.
    m_transformDirty = true;
}

void Node::setRotation(float degrees) {
    // Equal angles turn the node rigidly; different ones, set through the skew setters, shear it.
    m_rotationX = m_rotationY = degrees;
    m_transformDirty = true;
}

void Node::setRotationSkewX(float degrees) {
    m_rotationX = degrees;
    m_transformDirty = true;
}

void Node::setRotationSkewY(float degrees) {
    m_rotationY = degrees;
    m_transformDirty = true;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    m_transformDirty = true;
}

void Node::setScaleX(float sx) {
    setScale(sx, m_scaleY);
}

void Node::setScaleY(float sy) {
    setScale(m_scaleX, sy);
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    m_transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    m_transformDirty = true;
}

// Asks the virtual isVisible() of each node up to the root, so an override counts here.
bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->isVisible())
            return false;
    return true;
}

// Rebuilt only after a setter marked it dirty, and kept in mutable members so that const callers
// can refresh it.
AffineTransform Node::getNodeToParentTransform() const {
    if (m_transformDirty) {
        // Clockwise angles with y up: the x axis turns to (cos, -sin), the y axis to (sin, cos).
        float rx = m_rotationX * kDegreesToRadians;
        float ry = m_rotationY * kDegreesToRadians;
        AffineTransform t;
        t.a = std::cos(rx) * m_scaleX;
        t.b = -std::sin(rx) * m_scaleX;
        t.c = std::sin(ry) * m_scaleY;
        t.d = std::cos(ry) * m_scaleY;
        Vec2 anchor = getAnchorPointInPoints();
        // Shifts the origin so that the anchor lands on the position. Unrotated and unscaled, with
        // size 100 x 40, anchor (0.5, 0.5) and position (200, 100), the anchor point is (50, 20)
        // and the translation (150, 80).
        t.tx = m_position.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = m_position.y - (t.b * anchor.x + t.d * anchor.y);
        m_transform = t;
        m_transformDirty = false;
    }
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's matrix goes on the left, so the node's own transform applies first and the
    // root's last. The result is not cached, since no setter notifies descendants.
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return getNodeToWorldTransform().apply(local);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().boundsOf(m_contentSize);
}

// --- life cycle ---------------------------------------------------------------------------

void Node::onEnter() {
    // Set before any child hook runs: a child added by such a hook is entered by addChild, and is
    // not in the copy below, so it does not enter twice.
    m_running = true;
    Engine& engine = Engine::shared();
    engine.getScheduler().resumeTarget(this);
    engine.getActionManager().resumeTarget(this);
    // Hooks may add or remove children: walk a held copy and skip the departed.
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (const RefPtr<Node>& child : children)
        if (child->m_parent == this)
            child->onEnter();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit hook is not entered.
    m_running = false;
    Engine& engine = Engine::shared();
    engine.getScheduler().pauseTarget(this);
    engine.getActionManager().pauseTarget(this);
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (const RefPtr<Node>& child : children)
        if (child->m_parent == this)
            child->onExit();
}

// Listeners stay attached. Unlike the enter and exit walks, this one also cleans up children that
// left the node during the walk.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (const RefPtr<Node>& child : children)
        child->cleanup();
}

// --- drawing ----------------------------------------------------------------------------------

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!m_visible)
        return;
    AffineTransform world = parentWorld.concat(getNodeToParentTransform());
    size_t i = 0;
    const size_t n = m_children.size();
    // Sorted order lets one index split the list around the node's own picture: with z-orders -1,
    // 0, 2 the first child is visited, then draw() runs, then the other two.
    for (; i < n && m_children[i]->m_localZOrder < 0; ++i)
        m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, world);
}

// --- actions ------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    // The last argument adds the action paused when the node is not running; onEnter resumes it.
    Engine::shared().getActionManager().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    Engine::shared().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that targets another node is left alone.
    if (action && action->getTarget() == this)
        Engine::shared().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Engine::shared().getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Engine::shared().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Engine::shared().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Engine::shared().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- schedules ----------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    Engine::shared().getScheduler().scheduleUpdate(this, !m_running);
}

void Node::unscheduleUpdate() {
    Engine::shared().getScheduler().unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const {
    return Engine::shared().getScheduler().isUpdateScheduled(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Engine::shared().getScheduler().schedule(std::move(callback), this, interval, key, !m_running);
}

void Node::unschedule(const std::string& key) {
    Engine::shared().getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Engine::shared().getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    Engine::shared().getScheduler().unscheduleAllForTarget(this);
}

// --- listeners ------------------------------------------------------------------------------------

void Node::addEventListener(const std::shared_ptr<EventListener>& listener) {
    if (!listener)
        return;
    // A listener serves one node at a time; it must be removed from the first before another can
    // take it. Adding it again to the same node changes nothing, so the list holds no duplicates.
    if (listener->m_node && listener->m_node != this)
        fatal("Node::addEventListener: listener belongs to another node");
    if (listener->m_node == this)
        return;
    listener->m_node = this;
    m_listeners.push_back(listener);
}

void Node::removeEventListener(const std::shared_ptr<EventListener>& listener) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return;
    (*it)->m_node = nullptr;
    m_listeners.erase(it);
}

void Node::removeAllEventListeners() {
    // Listeners are shared and may outlive the node, so each one's back pointer is cleared before
    // the list lets go.
    for (auto& listener : m_listeners)
        listener->m_node = nullptr;
    m_listeners.clear();
}

}  // namespace eng
