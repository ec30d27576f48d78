#pragma once
// The game's sound wrapper: music, effects with random recorded variants, and the
// stored sound and music switches.
#include <string>
#include <unordered_map>
#include <vector>

#include "support/mlSinglton.h"

// Something on screen that shows the sound and music switches (the switch menus).
class AudioSwitchListener {
public:
    virtual ~AudioSwitchListener() = default;
    // Shows the switches as they stand now.
    virtual void check() = 0;
};

class AudioEngine : public mlSinglton<AudioEngine> {
public:
    AudioEngine();
    virtual ~AudioEngine() = default;

    // The switches set the engine's volumes; effects still start, inaudibly.
    // A switch that changes is stored and flushed at once. Every registered
    // switch menu is refreshed afterwards.
    virtual void soundEnabled(bool on);
    virtual void musicEnabled(bool on);
    // Switch menus on screen; not owned: a menu registers itself while it lives.
    virtual void addMenu(AudioSwitchListener* menu);
    virtual void removeMenu(AudioSwitchListener* menu);
    const std::vector<AudioSwitchListener*>& getMenus() const { return m_menus; }
    // Returns the effect id; 0 when the file exists but nothing plays (the device
    // refused it), which callers take as played: the battle must not depend on
    // the sound device. -1 only when there is no such file.
    virtual int playEffect(const std::string& name, bool loop = false, float pan = 0.f);
    virtual void playEffect2(const std::string& name);
    virtual void stopEffect(int id);
    virtual void pauseEffect(int id);
    virtual void resumeEffect(int id);
    virtual void playMusic(const std::string& name);
    const std::string& getCurrentMusic() const { return m_currentMusic; }

private:
    void checkMenus();
    // Whether a sound file exists, asked of the disk once per name and resource root.
    bool soundExists(const std::string& name);

    // A name's recorded variants and which files exist, worked out once per name
    // and resource root: effects are asked for by the same few names all the time.
    static constexpr unsigned kVariants = 3;
    struct Variants {
        std::string names[kVariants];
        bool exists[kVariants] = {};
        bool nameExists = false;
    };
    const Variants& variantsOf(const std::string& name);
    void forgetIfFilesChanged();

    std::string m_currentMusic;
    std::vector<AudioSwitchListener*> m_menus;
    std::unordered_map<std::string, bool> m_soundExists;
    std::unordered_map<std::string, Variants> m_variants;
    unsigned m_soundExistsRevision = 0;
};
