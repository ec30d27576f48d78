/*
 * Turns browser events on the canvas and the window into engine input. attach registers the
 * callbacks and the back trap, and detach removes both; the callbacks are static and get the
 * object back through their user pointer. Fingers and the main mouse button become touches in
 * design coordinates, while Escape, Backspace and the browser's back become the same key release.
 * m_fingers and m_mouseDown record what is pressed, so that moves and releases without a known
 * press are dropped and cancelAllTouches can end the rest.
 */
#include "engine/backend/web/WebInput.h"

#include <emscripten.h>

#include <cstring>
#include <vector>

#include "engine/backend/web/WebBackend.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/Engine.h"

// The browser's back: a history entry of our own is kept on top, so going back
// lands on our handler instead of leaving the page.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_back() {
    // Exported with C linkage so that the script below can call it as _engine_back.
    eng::Engine::shared().queueKeyReleased(eng::kKeyBack);
}

// clang-format off
EM_JS(void, ig_trap_back, (int on), {
    if (on) {
        if (Module.igBackTrap) return;
        // Going back uses up the pushed entry, so the handler pushes another; otherwise the next
        // back could leave the page.
        Module.igBackTrap = function() { _engine_back(); history.pushState({engineBack: 1}, ""); };
        history.pushState({engineBack: 1}, "");
        window.addEventListener('popstate', Module.igBackTrap);
    } else if (Module.igBackTrap) {
        window.removeEventListener('popstate', Module.igBackTrap);
        Module.igBackTrap = null;
    }
});
// clang-format on

namespace eng {

WebInput::~WebInput() {
    detach();
}

void WebInput::attach() {
    if (m_attached)
        return;
    m_attached = true;
    listen(true);
    ig_trap_back(1);
}

void WebInput::detach() {
    if (!m_attached)
        return;
    m_attached = false;
    listen(false);
    ig_trap_back(0);
}

// Registering a null callback removes the handler for the same target and event, so one list
// serves both attaching and detaching.
void WebInput::listen(bool on) {
    void* self = on ? this : nullptr;
    const auto touch = on ? onTouch : nullptr;
    const auto mouse = on ? onMouse : nullptr;
    const auto key = on ? onKey : nullptr;
    const char* canvas = m_backend.getCanvas().c_str();
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_touchstart_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(canvas, self, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(canvas, self, EM_TRUE, mouse);
    emscripten_set_mouseleave_callback(canvas, self, EM_TRUE, mouse);
    // Keys are taken from the window because a canvas gets none unless it has focus.
    emscripten_set_keydown_callback(window, self, EM_TRUE, key);
    emscripten_set_keyup_callback(window, self, EM_TRUE, key);
    emscripten_set_resize_callback(window, self, EM_TRUE, on ? onResize : nullptr);
}

Vec2 WebInput::toDesign(float cssX, float cssY) const {
    return Engine::shared().convertFrameToDesign(m_backend.pageToPixels(cssX, cssY));
}

EM_BOOL WebInput::onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    TouchPhase phase = TouchPhase::Moved;
    switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            phase = TouchPhase::Began;
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            phase = TouchPhase::Ended;
            break;
        case EMSCRIPTEN_EVENT_TOUCHCANCEL:
            phase = TouchPhase::Cancelled;
            break;
        default:
            break;
    }
    std::vector<std::pair<unsigned, Vec2>> touches;
    // The event also lists fingers that did nothing; if a second one lands while the first rests,
    // only the second is marked as changed.
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged)
            continue;
        const Vec2 where = in.toDesign(float(t.targetX), float(t.targetY));
        if (phase == TouchPhase::Began) {
            touches.emplace_back(in.m_fingers.press(t.identifier, where), where);
            continue;
        }
        // Fingers that began before we listened have no id and are skipped.
        const auto id = phase == TouchPhase::Moved ? in.m_fingers.move(t.identifier, where)
                                                   : in.m_fingers.release(t.identifier);
        if (id)
            touches.emplace_back(*id, where);
    }
    if (!touches.empty())
        Engine::shared().queueTouches(phase, touches);
    // Taken: no scrolling or zooming, and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL WebInput::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const Vec2 where = in.toDesign(float(event->targetX), float(event->targetY));
    Engine& engine = Engine::shared();
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // Button 0 is the main one. While a press is held further ones are ignored, so there
            // is a single mouse touch at a time.
            if (event->button != 0 || in.m_mouseDown)
                return EM_FALSE;
            in.m_mouseDown = true;
            in.m_lastMouse = where;
            engine.queueTouch(TouchPhase::Began, kMouseTouchId, where);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // Hovering with no press recorded is not a touch and stays with the browser.
            if (!in.m_mouseDown)
                return EM_FALSE;
            in.m_lastMouse = where;
            engine.queueTouch(TouchPhase::Moved, kMouseTouchId, where);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (event->button != 0 || !in.m_mouseDown)
                return EM_FALSE;
            in.m_mouseDown = false;
            engine.queueTouch(TouchPhase::Ended, kMouseTouchId, where);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSELEAVE:
            if (!in.m_mouseDown)
                return EM_FALSE;
            in.m_mouseDown = false;
            // Leaving ends the drag at the last point recorded on the canvas, since the event's
            // own position may lie outside. A mouse-up that follows finds m_mouseDown false and is
            // ignored.
            engine.queueTouch(TouchPhase::Cancelled, kMouseTouchId, in.m_lastMouse);
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL WebInput::onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const bool back = std::strcmp(event->key, "Escape") == 0 || std::strcmp(event->key, "Backspace") == 0;
    const bool fullscreen =
        std::strcmp(event->key, "F11") == 0 || (event->altKey && std::strcmp(event->key, "Enter") == 0);
    if (!back && !fullscreen)
        return EM_FALSE;  // the browser's own keys keep working
    // Both key-down and key-up are claimed from the browser but only the release acts, so a held
    // Escape that repeats its key-down still goes back once.
    if (type == EMSCRIPTEN_EVENT_KEYUP) {
        if (back)
            Engine::shared().queueKeyReleased(kKeyBack);
        else
            in.m_backend.toggleFullscreen();  // inside the key's handler: the browser allows it
    }
    return EM_TRUE;
}

// Remeasures the canvas so that later pageToPixels calls map events with the new size.
EM_BOOL WebInput::onResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebInput*>(self)->m_backend.fitCanvas();
    return EM_FALSE;
}

// A mouse button still held afterwards sends nothing until it is pressed again, because
// m_mouseDown is cleared here.
void WebInput::cancelAllTouches() {
    Engine& engine = Engine::shared();
    if (m_mouseDown) {
        m_mouseDown = false;
        engine.queueTouch(TouchPhase::Cancelled, kMouseTouchId, m_lastMouse);
    }
    const auto touches = m_fingers.releaseAll();
    if (!touches.empty())
        engine.queueTouches(TouchPhase::Cancelled, touches);
}

}  // namespace eng
