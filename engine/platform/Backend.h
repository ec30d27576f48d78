#pragma once
// The services one platform backend (desktop SDL, headless) hands to the engine.
// The backend owns them; the engine only borrows them between install and shutdown.
#include <string>

#include "engine/base/Types.h"

namespace eng {

class RenderBackend;
class SoundBackend;
class ImageLoader;

enum class DeviceLanguage { English, Russian, Other };

// The smallest window a desktop backend opens: smaller ones leave no room to
// draw in (and break the design-to-pixel mapping).
inline constexpr int kSmallestWindowWidth = 64;
inline constexpr int kSmallestWindowHeight = 36;

class Backend {
public:
    virtual ~Backend() = default;
    virtual RenderBackend& renderer() = 0;
    virtual SoundBackend& sound() = 0;
    virtual ImageLoader& images() = 0;

    // The device's view in pixels (the window's drawable area).
    virtual Size getFrameSize() const = 0;
    virtual DeviceLanguage getDeviceLanguage() const = 0;

    // False when nothing will look at this frame (no display and no screenshot due),
    // so the engine may skip drawing the screen; render targets still draw.
    virtual bool wantsScreenDrawn() const { return true; }
};

}  // namespace eng
