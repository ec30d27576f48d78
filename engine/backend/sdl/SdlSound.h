#pragma once
// Music and effects through SDL2_mixer. Effects play on mixer channels; each play
// gets its own id, and an id whose channel has since finished or been reused
// simply no longer acts. Without an audio device every call is accepted and
// does nothing (ids are still handed out), so the game runs the same silent.
#include <map>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlHandles.h"
#include "engine/platform/SoundBackend.h"

namespace eng {

class SdlSound : public SoundBackend {
public:
    // Opens the audio device (unless told not to); on failure, stays silent.
    explicit SdlSound(bool openDevice = true);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // SoundBackend
    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return m_musicVolume; }
    // Pitch is ignored: the mixer has no resampling per channel, and the game only
    // ever asks for 1.0. Pan runs from -1 (left) to 1 (right).
    int playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void pauseEffect(int id) override;
    void resumeEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }

    // False when no device could be opened and every call is a no-op.
    bool isAudible() const { return m_open; }
    // Whether the effect still holds its channel (paused counts), and is paused.
    bool isEffectActive(int id) const { return channelOf(id) >= 0; }
    bool isEffectPaused(int id) const;

private:
    struct ChannelUse {
        int id = 0;  // 0: free
        float gain = 1.f;
    };

    Mix_Chunk* chunkFor(const std::string& fullPath);
    int channelOf(int id) const;  // -1 when the id no longer owns a playing channel
    void applyChannelVolume(int channel);
    int freeChannel();  // -1 when the mixer is full

    bool m_open = false;
    bool m_audioSubsystem = false;
    int m_nextId = 1;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
    sdl::MusicPtr m_music;
    std::map<std::string, sdl::ChunkPtr> m_chunks;
    std::vector<ChannelUse> m_channels;
};

}  // namespace eng
