#pragma once
// The scene graph's element. A node owns (retains) its children, keeps them in
// draw order (local z-order, then insertion order), and carries the transform,
// appearance, actions, schedules and input listeners of one thing on screen.
//
// Drawing: children with a negative z-order are drawn before (under) the node's
// own picture, the others after (over) it. Opacity and colour belong to the node
// alone: nothing cascades to the children. An invisible node hides its subtree.
//
// Running: a node "runs" while it is in the running scene (or after a manual
// onEnter). The engine decides with its own flag (isRunningInternal), never with
// the overridable isRunning(), so an override cannot change engine behaviour.
// onExit pauses the subtree's actions, schedules and listeners; onEnter resumes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Action;
class EventListener;
class Renderer;

inline constexpr int kInvalidTag = -1;

class Node : public Ref {
public:
    static Node* create();  // autoreleased
    virtual bool init();

    // --- hierarchy -------------------------------------------------------------
    // Adding keeps the child's own local z-order (it may have been set before).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Cleanup stops the child's (and its subtree's) actions and schedules; without
    // it they are only paused and go on when the child is added somewhere again.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);  // the first child with the tag
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();  // harmless without a parent
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return m_parent; }
    Node* getChildByTag(int tag) const;  // the first in child order
    // Always in draw order: z-order, then the order the children were added (a
    // z-order change counts as a new addition among equals).
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    // --- transform -------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    // Degrees, clockwise. Sets both axis rotations.
    virtual void setRotation(float degreesClockwise);
    virtual float getRotation() const { return m_rotationX; }
    // The x axis alone (a skew), and the y axis alone.
    void setRotationSkewX(float degrees);
    float getRotationSkewX() const { return m_rotationX; }
    void setRotationSkewY(float degrees);
    float getRotationSkewY() const { return m_rotationY; }

    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return m_scaleX; }  // the x scale when they differ
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Fraction of the content size that sits at the position (any value, also
    // outside 0..1). Plain nodes start at (0, 0).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    // --- appearance (never cascades) -------------------------------------------
    virtual void setColor(const Color3B& color) { m_color = color; }
    virtual const Color3B& getColor() const { return m_color; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    virtual uint8_t getOpacity() const { return m_opacity; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    virtual bool isVisible() const { return m_visible; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;

    // --- life cycle --------------------------------------------------------------
    virtual bool isRunning() const { return m_running; }
    // What the engine uses: true between onEnter and onExit.
    bool isRunningInternal() const { return m_running; }
    // Enter: the node and its subtree start running; their actions, schedules and
    // listeners resume. Exit: the reverse. Overrides must call the base.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and schedules of the node and its subtree (removal with cleanup).
    virtual void cleanup();

    // --- drawing -----------------------------------------------------------------
    // The node's own picture. `world` maps node space to design space.
    virtual void draw(Renderer& renderer, const AffineTransform& world);
    // Children with z < 0, then draw(), then children with z >= 0. Skips invisible nodes.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld);

    // --- geometry ------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    // Up to the root of the tree (the scene, whose own transform is included).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // The content rectangle's axis-aligned box in the parent's space.
    Rect getBoundingBox() const;

    // --- actions -------------------------------------------------------------------
    // Runs (or re-runs from the start) the action on this node. Before the node
    // runs the action waits, paused; it advances while the node runs.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);  // the first running one with the tag
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- schedules -----------------------------------------------------------------
    // update(dt) every frame while scheduled (and the node runs). May be switched on
    // and off at any time, also from inside update() and before the node runs.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt);
    // A keyed callback every `interval` seconds (0: every frame). Scheduling an
    // existing key again replaces its callback and interval.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Every keyed callback and the update.
    void unscheduleAllCallbacks();

    // --- input listeners --------------------------------------------------------------
    // Listeners take part in dispatch while the node runs and sits in the running
    // scene. The node owns them; they go with it.
    void addEventListener(const std::shared_ptr<EventListener>& listener);
    void removeEventListener(const std::shared_ptr<EventListener>& listener);
    void removeAllEventListeners();
    const std::vector<std::shared_ptr<EventListener>>& getEventListeners() const { return m_listeners; }

protected:
    Node();
    ~Node() override;

    // Re-sorts one child after its z-order changed.
    void reorderChild(Node* child, int localZOrder);
    void markTransformDirty() { m_transformDirty = true; }

private:
    void insertChild(Node* child);
    void detachChild(size_t index, bool cleanup);
    // Where `child` is in m_children, or end(). Children are kept sorted by
    // (z-order, order of arrival), and no two share an arrival stamp, so this is
    // a binary search, not a scan.
    std::vector<Node*>::iterator findChild(const Node* child);

    Node* m_parent = nullptr;
    std::vector<Node*> m_children;  // retained
    int m_localZOrder = 0;
    uint64_t m_orderOfArrival = 0;
    int m_tag = kInvalidTag;
    std::string m_name;

    Vec2 m_position;
    float m_rotationX = 0.f;
    float m_rotationY = 0.f;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

    Color3B m_color;
    uint8_t m_opacity = 255;
    bool m_visible = true;
    bool m_running = false;

    std::vector<std::shared_ptr<EventListener>> m_listeners;
};

// new T, init(), autorelease; null (object destroyed) when init fails.
template <class T>
T* createInitialized(T* object) {
    if (!object)
        return nullptr;
    if (!object->init()) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
