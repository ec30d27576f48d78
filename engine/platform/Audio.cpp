/*
 * Passes sound requests to a borrowed backend after resolving names to paths and bringing volumes
 * into range. Without a backend, requests are dropped while volumes are still stored. Music names
 * are checked on each call, whereas effect names go through a table tied to the file service's
 * revision.
 */
#include "engine/platform/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/SoundBackend.h"

namespace eng {

namespace {
float clampVolume(float v) {
    // NaN is tested first because clamp would return it unchanged; 1.5 becomes 1 and -0.2 becomes
    // 0.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

Audio& Audio::shared() {
    static Audio instance;
    return instance;
}

void Audio::setBackend(SoundBackend* backend) {
    m_backend = backend;
    if (m_backend) {
        m_backend->setMusicVolume(m_musicVolume);
        m_backend->setEffectsVolume(m_effectsVolume);
    }
}

void Audio::playMusic(const std::string& name, bool loop) {
    if (!m_backend) {
        return;
    }
    const FileService& files = FileService::shared();
    if (!files.isFileExist(name)) {
        log("music file not found: %s", name.c_str());
        return;
    }
    m_backend->playMusic(files.fullPathForFilename(name), loop);
}

void Audio::stopMusic() {
    if (m_backend) {
        m_backend->stopMusic();
    }
}

void Audio::pauseMusic() {
    if (m_backend) {
        m_backend->pauseMusic();
    }
}

void Audio::resumeMusic() {
    if (m_backend) {
        m_backend->resumeMusic();
    }
}

void Audio::setMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    if (m_backend) {
        m_backend->setMusicVolume(m_musicVolume);
    }
}

int Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (!m_backend) {
        return -1;
    }
    // The reference points into the table and stays good until effectPath clears it on a later
    // call.
    const std::string& path = effectPath(name);
    if (path.empty()) {
        return -1;
    }
    const int id = m_backend->playEffect(path, loop, pitch, pan, gain);
    // Backend ids of 0 or below become -1, which the id-taking methods skip.
    return id > 0 ? id : -1;
}

const std::string& Audio::effectPath(const std::string& name) {
    const FileService& files = FileService::shared();
    // The whole table goes, not single entries, because a new root changes the path of every
    // relative name.
    if (!m_effectPathsKept || files.getRevision() != m_effectPathsRevision) {
        m_effectPaths.clear();
        m_effectPathsRevision = files.getRevision();
        m_effectPathsKept = true;
    }
    auto it = m_effectPaths.find(name);
    if (it == m_effectPaths.end()) {
        // A missing file is stored as an empty path, so repeated misses cost no disk check either.
        // A file created later goes unnoticed until the revision changes.
        std::string path = files.isFileExist(name) ? files.fullPathForFilename(name) : std::string();
        it = m_effectPaths.emplace(name, std::move(path)).first;
    }
    return it->second;
}

void Audio::stopEffect(int id) {
    if (m_backend && id > 0) {
        m_backend->stopEffect(id);
    }
}

void Audio::pauseEffect(int id) {
    if (m_backend && id > 0) {
        m_backend->pauseEffect(id);
    }
}

void Audio::resumeEffect(int id) {
    if (m_backend && id > 0) {
        m_backend->resumeEffect(id);
    }
}

void Audio::pauseAllEffects() {
    if (m_backend) {
        m_backend->pauseAllEffects();
    }
}

void Audio::resumeAllEffects() {
    if (m_backend) {
        m_backend->resumeAllEffects();
    }
}

void Audio::stopAllEffects() {
    if (m_backend) {
        m_backend->stopAllEffects();
    }
}

void Audio::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    if (m_backend) {
        m_backend->setEffectsVolume(m_effectsVolume);
    }
}

}  // namespace eng
