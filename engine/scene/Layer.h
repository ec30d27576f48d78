#pragma once
// A full-screen node that can take touch and key input. Input is off until
// switched on; it is heard only while the layer runs in the running scene.
//
// Touch modes: AllAtOnce (the default) calls onTouchesBegan/Moved/Ended/Cancelled
// with the list of touches that no one-by-one listener swallowed; OneByOne calls
// onTouchBegan (return true to claim the touch) and then onTouchMoved/Ended/
// Cancelled for claimed touches, swallowing them unless setSwallowsTouches(false).
#include <memory>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/Node.h"

namespace eng {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return m_swallowTouches; }

    virtual void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return m_keyboardEnabled; }

    // One-by-one handlers; public so that a parent can relay touches.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // Multi-touch handlers.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches);
    // Key releases (kKeyBack = 8 for Back).
    virtual void onKeyReleased(int keyCode);

protected:
    Layer() = default;

private:
    void installTouchListener();

    bool m_touchEnabled = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    bool m_swallowTouches = true;
    bool m_keyboardEnabled = false;
    std::shared_ptr<EventListener> m_touchListener;
    std::shared_ptr<KeyboardListener> m_keyListener;
};

}  // namespace eng
