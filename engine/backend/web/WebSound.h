#pragma once
// Music and effects through the browser's Web Audio. Files are read from the
// page's packed data and decoded by the browser (Ogg Vorbis, WAV, MP3) once per
// path; a play asked for while its file is still decoding starts when it is
// ready, unless it was stopped first. Browsers keep audio silent until the
// player touches the page, so the context is resumed on the first touch, click
// or key. Pitch is ignored, as on the desktop (the game asks only for 1.0).
#include <set>

#include "engine/platform/SoundBackend.h"

namespace eng {

class WebSound : public SoundBackend {
public:
    WebSound();
    ~WebSound() override;
    WebSound(const WebSound&) = delete;
    WebSound& operator=(const WebSound&) = delete;

    // SoundBackend
    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return m_musicVolume; }
    int playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void pauseEffect(int id) override;
    void resumeEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }

    // False when the browser offers no Web Audio; every call then does nothing.
    bool isAvailable() const { return m_available; }

private:
    bool m_available = false;
    int m_music = 0;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
};

}  // namespace eng
