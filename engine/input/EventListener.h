#pragma once
// Input listeners. A listener belongs to a node (Node::addEventListener) and hears
// events while that node runs and sits in the running scene; the node's place in
// the draw order gives its priority (front-most first).
//
// Touches:
//  - A one-by-one listener sees each touch on its own. It claims a touch by
//    returning true from onTouchBegan and then gets that touch's moves, end or
//    cancel. A claiming listener that swallows (the default) takes the touch away
//    from every other listener, multi-touch ones included.
//  - A multi-touch listener gets, per event, the list of the event's touches that
//    no one-by-one listener swallowed. It claims nothing.
// Keys: every key listener hears every key release, front-most first.
#include <functional>
#include <vector>

#include "engine/input/Touch.h"

namespace eng {

class Node;

class EventListener {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard };

    explicit EventListener(Type type) : m_type(type) {}
    virtual ~EventListener() = default;
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    Type getType() const { return m_type; }
    // A disabled listener is skipped (and keeps its registration).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // The node it belongs to; null once it was removed from it.
    Node* getNode() const { return m_node; }

private:
    friend class Node;
    Type m_type;
    bool m_enabled = true;
    Node* m_node = nullptr;
};

class TouchListenerOneByOne : public EventListener {
public:
    TouchListenerOneByOne() : EventListener(Type::TouchOneByOne) {}
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    bool m_swallow = true;
};

class TouchListenerAllAtOnce : public EventListener {
public:
    TouchListenerAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
    std::function<void(const std::vector<Touch*>&)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&)> onTouchesCancelled;
};

class KeyboardListener : public EventListener {
public:
    KeyboardListener() : EventListener(Type::Keyboard) {}
    std::function<void(int keyCode)> onKeyReleased;
};

}  // namespace eng
