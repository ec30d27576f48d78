/*
 * Turns SDL events into the engine's touches, back key and background or foreground changes, and
 * tells the caller whether each event was handled, ignored or asks to quit. The left mouse button
 * acts as one finger with a fixed id, while real fingers get their ids from m_fingers. Positions
 * are converted to frame pixels and then to design coordinates before they are queued. m_mouseDown
 * and m_fingers remember what is still pressed, so that losing focus or going to the background
 * can cancel it.
 */
#include "engine/backend/sdl/SdlInput.h"

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/Engine.h"

namespace eng {

Vec2 SdlInput::toDesign(const Vec2& framePixels) const {
    return Engine::shared().convertFrameToDesign(framePixels);
}

// A finger at x 0.5 on a 1920 pixel wide drawable lands at pixel 960, so no window size is needed
// here. Any type other than down or motion is taken as a release; handle passes in only those
// three.
void SdlInput::fingerEvent(const SDL_TouchFingerEvent& finger, Uint32 type) {
    // Fingers SDL makes up from the mouse: the mouse is already finger 0.
    if (finger.touchId == SDL_MOUSE_TOUCHID)
        return;
    Engine& engine = Engine::shared();
    // Finger positions are fractions of the window.
    Vec2 pixels(finger.x * float(m_backend.sdlRenderer().screenWidth()),
                finger.y * float(m_backend.sdlRenderer().screenHeight()));
    Vec2 design = toDesign(pixels);
    if (type == SDL_FINGERDOWN) {
        engine.queueTouch(TouchPhase::Began, m_fingers.press(finger.fingerId, design), design);
        return;
    }
    // Fingers that went down before we were listening have no id and are skipped.
    if (type == SDL_FINGERMOTION) {
        if (auto id = m_fingers.move(finger.fingerId, design))
            engine.queueTouch(TouchPhase::Moved, *id, design);
    } else if (auto id = m_fingers.release(finger.fingerId)) {
        engine.queueTouch(TouchPhase::Ended, *id, design);
    }
}

// Ends each open press at its last known place, as no event brings a position here. Clearing
// m_mouseDown also makes a late button release look like a repeat, which handle drops, so a
// cancelled touch gets no Ended afterwards.
void SdlInput::cancelAllTouches() {
    Engine& engine = Engine::shared();
    if (m_mouseDown) {
        engine.queueTouch(TouchPhase::Cancelled, kMouseTouchId, m_lastMouse);
        m_mouseDown = false;
    }
    for (const auto& [id, where] : m_fingers.releaseAll())
        engine.queueTouch(TouchPhase::Cancelled, id, where);
}

SdlInput::Result SdlInput::handleKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    if (key.type == SDL_KEYDOWN) {
        // Full screen on the press; the Enter of Alt+Enter goes no further.
        bool altEnter = (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
        // Auto-repeat is excluded, or holding F11 would flip the window back and forth; the
        // repeats are reported as Ignored.
        if ((sym == SDLK_F11 || altEnter) && !key.repeat) {
            m_backend.toggleFullscreen();
            return Result::Handled;
        }
        return Result::Ignored;
    }
    // Only releases get this far. Acting on them queues the back key once per press, however long
    // it is held, since auto-repeat sends only key-down events.
    if (sym == SDLK_ESCAPE || sym == SDLK_BACKSPACE || sym == SDLK_AC_BACK) {
        Engine::shared().queueKeyReleased(kKeyBack);
        return Result::Handled;
    }
    return Result::Ignored;
}

SdlInput::Result SdlInput::handleWindow(const SDL_WindowEvent& window) {
    switch (window.event) {
        // One resize by the user can send both events; the second merely reads the size again.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            m_backend.onWindowResized();
            return Result::Handled;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A press whose release we will never see must not stay down.
            cancelAllTouches();
            return Result::Handled;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // A desktop window out of sight is an application in the background.
            cancelAllTouches();
            Engine::shared().enterBackground();
            return Result::Handled;
        // A window can be shown or maximized without having been hidden, so enterForeground may be
        // called with no enterBackground before it.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            Engine::shared().enterForeground();
            return Result::Handled;
        case SDL_WINDOWEVENT_CLOSE:
            return Result::Quit;
        default:
            return Result::Ignored;
    }
}

SdlInput::Result SdlInput::handle(const SDL_Event& event) {
    Engine& engine = Engine::shared();
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            return Result::Quit;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also send mouse events; the finger events already cover them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return Result::Ignored;
            }
            // Mouse events carry window coordinates, which differ from pixels on a high-DPI
            // screen, hence two conversions: window to pixels, then pixels to design.
            Vec2 design = toDesign(m_backend.windowToPixels(float(event.button.x), float(event.button.y)));
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == m_mouseDown)
                return Result::Ignored;  // a press or release we already had
            m_mouseDown = down;
            // Kept for cancelAllTouches, which needs a position for the cancelled press.
            m_lastMouse = design;
            engine.queueTouch(down ? TouchPhase::Began : TouchPhase::Ended, kMouseTouchId, design);
            return Result::Handled;
        }
        case SDL_MOUSEMOTION: {
            // Motion with the button up is hovering, which has no counterpart among touches.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
                return Result::Ignored;
            m_lastMouse = toDesign(m_backend.windowToPixels(float(event.motion.x), float(event.motion.y)));
            engine.queueTouch(TouchPhase::Moved, kMouseTouchId, m_lastMouse);
            return Result::Handled;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            fingerEvent(event.tfinger, event.type);
            // Handled even when fingerEvent drops the finger, so the caller never sees finger
            // events as Ignored.
            return Result::Handled;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return handleKey(event.key);
        case SDL_WINDOWEVENT:
            return handleWindow(event.window);
        // The mobile counterpart of a minimized window, with the same order: cancel, then
        // background.
        case SDL_APP_WILLENTERBACKGROUND:
            cancelAllTouches();
            engine.enterBackground();
            return Result::Handled;
        case SDL_APP_DIDENTERFOREGROUND:
            engine.enterForeground();
            return Result::Handled;
        default:
            return Result::Ignored;
    }
}

}  // namespace eng
