#pragma once
// Turns SDL events into the engine's input: the mouse is finger 0, real fingers
// get small ids from 1 up while they are down; Escape and Backspace are the Back
// key; F11 and Alt+Enter switch full screen; the window's life-cycle events go to
// the engine.
#include <SDL.h>

#include "engine/backend/FingerIds.h"
#include "engine/base/Types.h"

namespace eng {

class SdlBackend;

class SdlInput {
public:
    enum class Result { Handled, Ignored, Quit };

    explicit SdlInput(SdlBackend& backend) : m_backend(backend) {}

    Result handle(const SDL_Event& event);
    // Ends every touch still down as cancelled (focus lost, shutting down).
    void cancelAllTouches();

    bool isMouseDown() const { return m_mouseDown; }
    size_t getFingersDown() const { return m_fingers.size(); }

    static constexpr unsigned kMouseTouchId = 0;

private:
    Result handleKey(const SDL_KeyboardEvent& key);
    Result handleWindow(const SDL_WindowEvent& window);
    void fingerEvent(const SDL_TouchFingerEvent& finger, Uint32 type);
    Vec2 toDesign(const Vec2& framePixels) const;

    SdlBackend& m_backend;
    bool m_mouseDown = false;
    Vec2 m_lastMouse;
    FingerIds<SDL_FingerID> m_fingers;
};

}  // namespace eng
