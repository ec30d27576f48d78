#pragma once
// Delivers touches and key releases to the listeners of the running scene. The
// engine calls it in the input step of a frame with the events queued since the
// last frame, in the order they were queued.
//
// Priority is the draw order of the running scene read backwards: a node drawn
// later (in front) hears first; the listeners of one node in the order they were
// added. For every touch event the one-by-one listeners are asked first, touch by
// touch; the touches none of them swallowed then go, as one list, to the
// multi-touch listeners, front-most first. A touch swallowed at touch-down stays
// swallowed until it ends. Listeners whose node does not run are skipped.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace eng {

class Scene;

class InputDispatcher {
public:
    void dispatchTouches(Scene* scene, TouchPhase phase,
                         const std::vector<std::pair<unsigned, Vec2>>& touches);
    void dispatchKeyReleased(Scene* scene, int keyCode);

    // Touches currently down (for tests).
    size_t getActiveTouchCount() const { return m_touches.size(); }
    // Forgets every touch (engine shutdown).
    void reset() { m_touches.clear(); }

    // Listeners of the tree under `root` that take part in dispatch, front-most first.
    static std::vector<std::shared_ptr<EventListener>> collectListeners(Node* root);

private:
    struct ActiveTouch {
        std::unique_ptr<Touch> touch;
        std::vector<std::weak_ptr<TouchListenerOneByOne>> claimers;
        bool swallowed = false;
    };

    std::map<unsigned, ActiveTouch> m_touches;
};

}  // namespace eng
