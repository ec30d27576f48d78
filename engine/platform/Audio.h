#pragma once
// The engine's sound service. It takes resource names, resolves them to full
// paths through the file service and passes them to the installed backend.
// Names whose files do not exist are never handed to the backend: music is
// skipped with a log line and effects return -1. Ids of -1 (and any id <= 0)
// are ignored by stop, pause and resume, so a missing sound can be "stopped"
// safely without touching the effects that do play.
//
// An effect's file is looked up once per name: what was found (or not) holds
// until the file service's revision changes (a new root, a test override), so
// that effects fired every frame cost no file-system check.
//
// Volumes set before a backend is installed are kept and applied on install.
#include <string>
#include <unordered_map>

namespace eng {

class SoundBackend;

class Audio {
public:
    static Audio& shared();

    // The engine installs its backend's sound here and clears it (null) at shutdown.
    void setBackend(SoundBackend* backend);
    SoundBackend* getBackend() const { return m_backend; }

    void playMusic(const std::string& name, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicVolume(float volume);  // clamped to 0..1
    float getMusicVolume() const { return m_musicVolume; }

    // Returns the effect's id (> 0), or -1 when the file does not exist, the
    // backend refused it or no backend is installed.
    int playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int id);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);  // clamped to 0..1
    float getEffectsVolume() const { return m_effectsVolume; }

private:
    // The full path of an effect's file, or "" when it does not exist.
    const std::string& effectPath(const std::string& name);

    SoundBackend* m_backend = nullptr;  // borrowed from the installed backend
    std::unordered_map<std::string, std::string> m_effectPaths;
    unsigned m_effectPathsRevision = 0;
    bool m_effectPathsKept = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace eng
