/*
 * Turns a layer's touch and key switches into event listeners whose callbacks call the layer's
 * virtual handlers, so a subclass takes input by overriding those. The settings are plain fields
 * that may be changed while touch is off; installTouchListener reads them when touch is enabled or
 * the mode changes. At most one touch listener and one key listener are attached at a time.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Engine.h"

namespace eng {

Layer* Layer::create() {
    return createInitialized(new Layer());
}

bool Layer::init() {
    // The size is read once: a design resolution set later does not resize existing layers.
    setContentSize(Engine::shared().getDesignResolution());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    // Without this check, enabling twice would needlessly rebuild the listener.
    if (enabled == m_touchEnabled)
        return;
    m_touchEnabled = enabled;
    if (enabled) {
        installTouchListener();
    } else if (m_touchListener) {
        removeEventListener(m_touchListener);
        m_touchListener.reset();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == m_touchMode)
        return;
    m_touchMode = mode;
    // The two modes use different listener types, so a live listener is replaced and not adjusted.
    if (m_touchEnabled)
        installTouchListener();
}

void Layer::setSwallowsTouches(bool swallow) {
    // Remembered in either mode, so a later change to OneByOne starts with this value. The type
    // check below is what makes the cast valid.
    m_swallowTouches = swallow;
    if (m_touchListener && m_touchListener->getType() == EventListener::Type::TouchOneByOne)
        static_cast<TouchListenerOneByOne*>(m_touchListener.get())->setSwallowTouches(swallow);
}

void Layer::installTouchListener() {
    // The old listener must go first, or the layer would hear touches through both.
    if (m_touchListener)
        removeEventListener(m_touchListener);
    // The handlers hold a plain pointer: the listener lives inside this layer.
    if (m_touchMode == TouchMode::OneByOne) {
        auto listener = std::make_shared<TouchListenerOneByOne>();
        listener->setSwallowTouches(m_swallowTouches);
        listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
        listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
        listener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
        listener->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
        m_touchListener = listener;
    } else {
        auto listener = std::make_shared<TouchListenerAllAtOnce>();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t) { onTouchesBegan(t); };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& t) { onTouchesMoved(t); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& t) { onTouchesCancelled(t); };
        m_touchListener = listener;
    }
    addEventListener(m_touchListener);
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == m_keyboardEnabled)
        return;
    m_keyboardEnabled = enabled;
    if (enabled) {
        // Made anew each time the keyboard is switched on, since switching it off drops the old
        // listener.
        m_keyListener = std::make_shared<KeyboardListener>();
        m_keyListener->onKeyReleased = [this](int key) { onKeyReleased(key); };
        addEventListener(m_keyListener);
    } else if (m_keyListener) {
        removeEventListener(m_keyListener);
        m_keyListener.reset();
    }
}

// Claims nothing by default: a one-by-one subclass must override this and return true to get the
// touch's later events.
bool Layer::onTouchBegan(Touch*) {
    return false;
}
void Layer::onTouchMoved(Touch*) {}
void Layer::onTouchEnded(Touch*) {}
void Layer::onTouchCancelled(Touch*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&) {}
void Layer::onKeyReleased(int) {}

}  // namespace eng
