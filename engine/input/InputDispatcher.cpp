/*
 * Turns touches and key releases into handler calls on the listeners of a node tree. Each dispatch
 * takes a front-to-back snapshot of the listeners, then tests each entry again just before calling
 * it, because earlier handlers can change the tree. A touch-down stores a record that owns the
 * Touch and remembers who claimed it; later phases go to those claimers, and an end or cancel
 * erases the record last. These records are the state kept between calls, so a touch must begin
 * here before its moves and end can be delivered.
 */
#include "engine/input/InputDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

// Draw order (children z < 0, node, children z >= 0), recorded backwards later.
void collectInDrawOrder(Node* node, std::vector<std::shared_ptr<EventListener>>& out) {
    // A node that does not run hides its whole subtree, since the walk stops before its children.
    if (!node->isRunningInternal())
        return;
    const auto& children = node->getChildren();
    size_t i = 0;
    // Needs the children sorted by z: the first one at z >= 0 ends this loop and the later loop
    // takes the rest.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectInDrawOrder(children[i], out);
    // Reversed at the end, so add this node's listeners last-first.
    const auto& listeners = node->getEventListeners();
    // With listeners A and B, a child listener C at z -1 and D at z 1, the walk records C, B, A,
    // D, which reverses to D, A, B, C.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        out.push_back(*it);
    for (; i < children.size(); ++i)
        collectInDrawOrder(children[i], out);
}

// Still attached to a running node: call it (with the node kept alive).
bool isLive(const EventListener& listener) {
    // Tested at call time, not when collecting: a handler that ran earlier may have disabled this
    // listener, detached it or stopped its node.
    Node* node = listener.getNode();
    return listener.isEnabled() && node && node->isRunningInternal();
}

}  // namespace

std::vector<std::shared_ptr<EventListener>> InputDispatcher::collectListeners(Node* root) {
    std::vector<std::shared_ptr<EventListener>> out;
    // A null root gives an empty list, so nothing is called.
    if (root)
        collectInDrawOrder(root, out);
    std::reverse(out.begin(), out.end());
    return out;
}

void InputDispatcher::dispatchTouches(Scene* scene, TouchPhase phase,
                                      const std::vector<std::pair<unsigned, Vec2>>& touches) {
    RefPtr<Scene> holdScene(scene);
    std::vector<std::shared_ptr<EventListener>> listeners = collectListeners(scene);

    // Update the touch records first; every handler sees the event's locations.
    std::vector<unsigned> ids;
    for (const auto& [id, location] : touches) {
        if (phase == TouchPhase::Began) {
            ActiveTouch record;
            record.touch = std::make_unique<Touch>(id, location);
            m_touches[id] = std::move(record);  // a repeated down replaces the old touch
        } else {
            auto it = m_touches.find(id);
            if (it == m_touches.end())
                continue;  // never went down: nothing to tell
            it->second.touch->moveTo(location);
        }
        // An id listed twice in one event is still handled once, at its last location.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }

    std::vector<Touch*> unswallowed;
    for (unsigned id : ids) {
        auto it = m_touches.find(id);
        if (it == m_touches.end())
            continue;
        ActiveTouch& record = it->second;
        Touch* touch = record.touch.get();
        if (phase == TouchPhase::Began) {
            for (const auto& base : listeners) {
                if (base->getType() != EventListener::Type::TouchOneByOne || !isLive(*base))
                    continue;
                auto listener = std::static_pointer_cast<TouchListenerOneByOne>(base);
                if (!listener->onTouchBegan)
                    continue;
                RefPtr<Node> hold(listener->getNode());
                if (!listener->onTouchBegan(touch))
                    continue;
                // Claims are weak pointers, so a claim does not keep a dropped listener alive;
                // later phases skip it when lock() fails.
                record.claimers.push_back(listener);
                if (listener->isSwallowTouches()) {
                    // The flag outlives the claimer: later phases keep the touch from multi-touch
                    // listeners even if the swallowing listener is gone.
                    record.swallowed = true;
                    break;
                }
            }
        } else {
            auto claimers = record.claimers;
            for (const auto& weak : claimers) {
                auto listener = weak.lock();
                if (!listener || !isLive(*listener))
                    continue;
                RefPtr<Node> hold(listener->getNode());
                auto& handler = phase == TouchPhase::Moved   ? listener->onTouchMoved
                                : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                             : listener->onTouchCancelled;
                if (handler) {
                    auto call = handler;  // the handler may remove its listener
                    call(touch);
                }
            }
        }
        if (!record.swallowed)
            unswallowed.push_back(touch);
    }

    if (!unswallowed.empty()) {
        for (const auto& base : listeners) {
            if (base->getType() != EventListener::Type::TouchAllAtOnce || !isLive(*base))
                continue;
            auto listener = std::static_pointer_cast<TouchListenerAllAtOnce>(base);
            RefPtr<Node> hold(listener->getNode());
            // The chosen handler is copied, so it can be replaced or its listener removed while it
            // runs.
            auto handler = phase == TouchPhase::Began   ? listener->onTouchesBegan
                           : phase == TouchPhase::Moved ? listener->onTouchesMoved
                           : phase == TouchPhase::Ended ? listener->onTouchesEnded
                                                        : listener->onTouchesCancelled;
            if (handler)
                handler(unswallowed);
        }
    }

    // Erased after the last handler because the lists above hold raw pointers into these records.
    // A handler must not keep a Touch pointer beyond this.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        for (unsigned id : ids)
            m_touches.erase(id);
}

void InputDispatcher::dispatchKeyReleased(Scene* scene, int keyCode) {
    RefPtr<Scene> holdScene(scene);
    for (const auto& base : collectListeners(scene)) {
        if (base->getType() != EventListener::Type::Keyboard || !isLive(*base))
            continue;
        auto listener = std::static_pointer_cast<KeyboardListener>(base);
        RefPtr<Node> hold(listener->getNode());
        auto handler = listener->onKeyReleased;
        if (handler)
            handler(keyCode);
    }
}

}  // namespace eng
