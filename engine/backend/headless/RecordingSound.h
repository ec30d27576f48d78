#pragma once
// A sound backend with no device: it keeps every call with its arguments and
// the state the calls imply (music playing or paused, each effect's state,
// volumes), so tests can check what the game asked to hear.
#include <map>
#include <string>
#include <vector>

#include "engine/platform/SoundBackend.h"

namespace eng {

class RecordingSound : public SoundBackend {
public:
    struct Call {
        std::string name;  // the method's name, e.g. "playEffect"
        std::string path;  // file, for the play calls
        int id = 0;        // effect id: returned by playEffect, given to the others
        bool loop = false;
        float pitch = 0;
        float pan = 0;
        float gain = 0;
        float volume = 0;  // for the set*Volume calls
    };
    enum class EffectState { Playing, Paused, Stopped };
    struct Effect {
        std::string path;
        bool loop = false;
        float pitch = 1;
        float pan = 0;
        float gain = 1;
        EffectState state = EffectState::Playing;
    };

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

    // Read back.
    const std::vector<Call>& calls() const { return m_calls; }
    int countCalls(const std::string& name) const;
    const Call* lastCall(const std::string& name) const;             // null when never called
    const std::string& getMusicPath() const { return m_musicPath; }  // "" when none
    bool isMusicPlaying() const { return !m_musicPath.empty() && !m_musicPaused; }
    bool isMusicPaused() const { return !m_musicPath.empty() && m_musicPaused; }
    bool isMusicLooping() const { return m_musicLoop; }
    const std::map<int, Effect>& effects() const { return m_effects; }
    const Effect* findEffect(int id) const;  // null for ids never returned
    bool isEffectPlaying(int id) const;
    bool isEffectPaused(int id) const;
    bool isEffectStopped(int id) const;  // true for unknown ids too
    std::vector<std::string> playedEffectPaths() const;

    // Paths listed here cannot be played: playEffect returns -1 for them,
    // the way a device refuses an undecodable file.
    void setUnplayable(const std::string& fullPath, bool unplayable);
    void clear();  // forgets calls and effects, keeps volumes

private:
    void record(const char* name);
    void setEffectState(int id, EffectState state, bool onlyIfNotStopped);

    std::vector<Call> m_calls;
    std::map<int, Effect> m_effects;
    std::vector<std::string> m_unplayable;
    std::string m_musicPath;
    bool m_musicPaused = false;
    bool m_musicLoop = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    int m_nextId = 1;
};

}  // namespace eng
