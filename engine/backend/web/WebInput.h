#pragma once
// The page's input for the engine: every finger of a touch event (ids from 1
// while down), the mouse as finger 0, Escape and Backspace as the Back key, the
// browser's own back (button or gesture) as Back too, F11 and Alt+Enter for full
// screen, and the canvas refitted when the page changes size.
#include <emscripten/html5.h>

#include "engine/backend/FingerIds.h"
#include "engine/base/Types.h"

namespace eng {

class WebBackend;

class WebInput {
public:
    explicit WebInput(WebBackend& backend) : m_backend(backend) {}
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Registers the page's handlers.
    void attach();
    // Removes them and lets the browser's back leave the page again.
    void detach();
    // Ends every touch still down as cancelled (the page was hidden).
    void cancelAllTouches();

    static constexpr unsigned kMouseTouchId = 0;

private:
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onResize(int type, const EmscriptenUiEvent* event, void* self);

    void listen(bool on);  // registers the handlers, or removes them
    Vec2 toDesign(float cssX, float cssY) const;

    WebBackend& m_backend;
    bool m_attached = false;
    bool m_mouseDown = false;
    Vec2 m_lastMouse;
    FingerIds<long> m_fingers;
};

}  // namespace eng
