#include "support/AudioEngine.h"

#include <algorithm>

#include "consts.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "support/support.h"

namespace {

// A switch the player flips is written out at once, as their other choices are:
// left for a later flush, it was lost whenever the game did not end cleanly.
// Applying the stored value at start changes nothing and writes nothing.
void storeSwitch(const std::string& key, bool on) {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    const bool changed = store.getBoolForKey(key, true) != on;
    store.setBoolForKey(key, on);
    if (changed) {
        store.flush();
    }
}

}  // namespace

// Going through the setters applies the saved choice to the volumes at startup. They also write
// the value back, so a first run stores the default, on.
AudioEngine::AudioEngine() {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    soundEnabled(store.getBoolForKey(kUserSoundEnabled, true));
    musicEnabled(store.getBoolForKey(kUserMusicEnabled, true));
}

void AudioEngine::soundEnabled(bool on) {
    eng::Audio::shared().setEffectsVolume(on ? 1.f : 0.f);
    storeSwitch(kUserSoundEnabled, on);
    checkMenus();
}

void AudioEngine::musicEnabled(bool on) {
    eng::Audio::shared().setMusicVolume(on ? 1.f : 0.f);
    storeSwitch(kUserMusicEnabled, on);
    checkMenus();
}

// The immediate check brings a new listener in line with the current switches. The list holds
// plain pointers and owns nothing, so a listener must be removed before it is destroyed.
void AudioEngine::addMenu(AudioSwitchListener* menu) {
    if (!menu) {
        return;
    }
    m_menus.push_back(menu);
    menu->check();
}

void AudioEngine::removeMenu(AudioSwitchListener* menu) {
    // Erases every entry equal to menu, so one call also undoes a repeated addMenu; an unknown
    // pointer changes nothing.
    m_menus.erase(std::remove(m_menus.begin(), m_menus.end(), menu), m_menus.end());
}

void AudioEngine::checkMenus() {
    // A copy: a menu's refresh must not be able to invalidate the walk.
    const std::vector<AudioSwitchListener*> menus = m_menus;
    for (AudioSwitchListener* menu : menus) {
        menu->check();
    }
}

int AudioEngine::playEffect(const std::string& name, bool loop, float pan) {
    // Up to three recorded variants (name.0.ogg ...) are picked at random; a
    // missing file is silently skipped. The draw comes first, whatever exists.
    const Variants& variants = variantsOf(name);
    long variant = mlRandom() % kVariants;
    const std::string* file = variants.exists[variant] ? &variants.names[variant]
                              : variants.nameExists    ? &name
                                                       : nullptr;
    if (!file) {
        return -1;
    }
    const int id = eng::Audio::shared().playEffect(*file, loop, 1.f, pan, 1.f);
    return id > 0 ? id : 0;
}

void AudioEngine::forgetIfFilesChanged() {
    const eng::FileService& files = eng::FileService::shared();
    if (files.getRevision() != m_soundExistsRevision) {
        m_soundExists.clear();
        m_variants.clear();
        m_soundExistsRevision = files.getRevision();
    }
}

// The first request for a name probes its variants and the plain file; later ones reuse the stored
// entry. The returned reference points into the cache, so it must not be kept past a file revision
// change.
const AudioEngine::Variants& AudioEngine::variantsOf(const std::string& name) {
    forgetIfFilesChanged();
    auto found = m_variants.find(name);
    if (found != m_variants.end()) {
        return found->second;
    }
    Variants variants;
    // "audio/x.ogg" -> "audio/x.N.ogg": the number goes before the last four characters.
    size_t cut = name.size() >= 4 ? name.size() - 4 : 0;
    // For a name shorter than four characters cut is 0, so "abc" gives ".0abc" and the unsigned
    // subtraction cannot wrap.
    for (unsigned i = 0; i < kVariants; ++i) {
        variants.names[i] = name.substr(0, cut) + "." + std::to_string(i) + name.substr(cut);
        variants.exists[i] = soundExists(variants.names[i]);
    }
    variants.nameExists = soundExists(name);
    return m_variants.emplace(name, std::move(variants)).first->second;
}

bool AudioEngine::soundExists(const std::string& name) {
    forgetIfFilesChanged();
    auto found = m_soundExists.find(name);
    if (found == m_soundExists.end()) {
        // Absence is cached as well, so a missing file is not looked up again until the revision
        // changes.
        found = m_soundExists.emplace(name, eng::FileService::shared().isFileExist(name)).first;
    }
    return found->second;
}

void AudioEngine::playEffect2(const std::string& name) {
    playEffect(name, false, 0.f);
}

void AudioEngine::stopEffect(int id) {
    eng::Audio::shared().stopEffect(id);
}

void AudioEngine::pauseEffect(int id) {
    eng::Audio::shared().pauseEffect(id);
}

void AudioEngine::resumeEffect(int id) {
    eng::Audio::shared().resumeEffect(id);
}

void AudioEngine::playMusic(const std::string& name) {
    // Asking for the current track again leaves it playing instead of starting it over.
    if (name == m_currentMusic) {
        return;
    }
    m_currentMusic = name;
    // The second argument makes the track loop.
    eng::Audio::shared().playMusic(name, true);
}
