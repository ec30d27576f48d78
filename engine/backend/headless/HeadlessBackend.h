#pragma once
// The backend for tests and tools: no window, no sound device. It draws into a
// recording renderer, reads only image sizes and records sound calls; the
// device's view size and language are whatever the test sets.
#include "engine/backend/headless/HeadlessImageLoader.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/backend/headless/RecordingSound.h"
#include "engine/platform/Backend.h"

namespace eng {

class HeadlessBackend : public Backend {
public:
    // The device's frame, in pixels: also the recording renderer's screen.
    explicit HeadlessBackend(const Size& frameSize);

    // Backend
    RenderBackend& renderer() override { return m_renderer; }
    SoundBackend& sound() override { return m_sound; }
    ImageLoader& images() override { return m_images; }
    Size getFrameSize() const override { return m_frameSize; }
    DeviceLanguage getDeviceLanguage() const override { return m_language; }
    bool wantsScreenDrawn() const override { return m_wantsScreenDrawn; }

    // The device. The frame size is also the recording renderer's screen size.
    void setFrameSize(const Size& size);
    void setFrameSize(float width, float height) { setFrameSize(Size(width, height)); }
    void setLanguage(DeviceLanguage language) { m_language = language; }
    void setWantsScreenDrawn(bool wants) { m_wantsScreenDrawn = wants; }

    RecordingSound& recordingSound() { return m_sound; }
    HeadlessRenderer& headlessRenderer() { return m_renderer; }
    HeadlessImageLoader& headlessImageLoader() { return m_images; }

private:
    HeadlessRenderer m_renderer;
    HeadlessImageLoader m_images;
    RecordingSound m_sound;
    Size m_frameSize;
    DeviceLanguage m_language = DeviceLanguage::English;
    bool m_wantsScreenDrawn = true;
};

}  // namespace eng
