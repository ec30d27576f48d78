/*
 * Plays nothing: it logs each sound call and keeps a small model of the music and the effects for
 * tests to query. A call enters the log with its arguments as passed, even when it changes
 * nothing, and then the model is updated. Effects move between playing, paused and stopped only
 * through these calls, so a non-looping one never ends by itself. Stopped effects stay in
 * m_effects until clear.
 */
#include "engine/backend/headless/RecordingSound.h"

#include <algorithm>

namespace eng {

void RecordingSound::record(const char* name) {
    Call c;
    c.name = name;
    m_calls.push_back(c);
}

namespace {
float clampVolume(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void RecordingSound::playMusic(const std::string& fullPath, bool loop) {
    Call c;
    c.name = "playMusic";
    c.path = fullPath;
    c.loop = loop;
    m_calls.push_back(c);
    // A new track simply replaces the current one and lifts a pause; no stopMusic call is logged
    // for the old track.
    m_musicPath = fullPath;
    m_musicLoop = loop;
    m_musicPaused = false;
}

void RecordingSound::stopMusic() {
    record("stopMusic");
    m_musicPath.clear();
    m_musicPaused = false;
    m_musicLoop = false;
}

void RecordingSound::pauseMusic() {
    record("pauseMusic");
    // With no current track the call is logged, but the paused flag stays unset.
    if (!m_musicPath.empty()) {
        m_musicPaused = true;
    }
}

void RecordingSound::resumeMusic() {
    record("resumeMusic");
    m_musicPaused = false;
}

void RecordingSound::setMusicVolume(float volume) {
    Call c;
    c.name = "setMusicVolume";
    c.volume = volume;
    m_calls.push_back(c);
    m_musicVolume = clampVolume(volume);
}

int RecordingSound::playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) {
    Call c;
    c.name = "playEffect";
    c.path = fullPath;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    const bool refused = std::find(m_unplayable.begin(), m_unplayable.end(), fullPath) != m_unplayable.end();
    // A refused path yields -1, uses up no id and adds no effect. The id is chosen before logging,
    // so the log also shows what the caller got back.
    c.id = refused ? -1 : m_nextId++;
    m_calls.push_back(c);
    if (!refused) {
        m_effects[c.id] = Effect{fullPath, loop, pitch, pan, gain, EffectState::Playing};
    }
    return c.id;
}

// Unknown ids, such as the -1 of a refused effect, are ignored. Pausing passes true so that it
// cannot revive a stopped effect; stopping passes false because it applies in every state.
void RecordingSound::setEffectState(int id, EffectState state, bool onlyIfNotStopped) {
    auto it = m_effects.find(id);
    if (it == m_effects.end()) {
        return;
    }
    if (onlyIfNotStopped && it->second.state == EffectState::Stopped) {
        return;  // a stopped effect cannot be paused or resumed back to life
    }
    it->second.state = state;
}

void RecordingSound::stopEffect(int id) {
    Call c;
    c.name = "stopEffect";
    c.id = id;
    m_calls.push_back(c);
    setEffectState(id, EffectState::Stopped, false);
}

void RecordingSound::pauseEffect(int id) {
    Call c;
    c.name = "pauseEffect";
    c.id = id;
    m_calls.push_back(c);
    setEffectState(id, EffectState::Paused, true);
}

void RecordingSound::resumeEffect(int id) {
    Call c;
    c.name = "resumeEffect";
    c.id = id;
    m_calls.push_back(c);
    auto it = m_effects.find(id);
    // Only a paused effect changes; a stopped one must be started anew with playEffect, under a
    // new id.
    if (it != m_effects.end() && it->second.state == EffectState::Paused) {
        it->second.state = EffectState::Playing;
    }
}

void RecordingSound::pauseAllEffects() {
    record("pauseAllEffects");
    for (auto& [id, e] : m_effects) {
        if (e.state == EffectState::Playing) {
            e.state = EffectState::Paused;
        }
    }
}

// Nothing records how an effect came to be paused: if effect 1 was paused by pauseEffect and
// effect 2 by pauseAllEffects, both play again here.
void RecordingSound::resumeAllEffects() {
    record("resumeAllEffects");
    for (auto& [id, e] : m_effects) {
        if (e.state == EffectState::Paused) {
            e.state = EffectState::Playing;
        }
    }
}

void RecordingSound::stopAllEffects() {
    record("stopAllEffects");
    for (auto& [id, e] : m_effects) {
        e.state = EffectState::Stopped;
    }
}

void RecordingSound::setEffectsVolume(float volume) {
    Call c;
    c.name = "setEffectsVolume";
    c.volume = volume;
    m_calls.push_back(c);
    m_effectsVolume = clampVolume(volume);
}

int RecordingSound::countCalls(const std::string& name) const {
    return static_cast<int>(
        std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.name == name; }));
}

// Searches from the newest call backwards and gives null if the name is not in the log. The
// pointer leads into m_calls, so read it before making further sound calls.
const RecordingSound::Call* RecordingSound::lastCall(const std::string& name) const {
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    return nullptr;
}

const RecordingSound::Effect* RecordingSound::findEffect(int id) const {
    auto it = m_effects.find(id);
    return it == m_effects.end() ? nullptr : &it->second;
}

bool RecordingSound::isEffectPlaying(int id) const {
    const Effect* e = findEffect(id);
    return e && e->state == EffectState::Playing;
}

bool RecordingSound::isEffectPaused(int id) const {
    const Effect* e = findEffect(id);
    return e && e->state == EffectState::Paused;
}

// An unknown id counts as stopped, so this is also true for -1 and for effects forgotten by clear.
bool RecordingSound::isEffectStopped(int id) const {
    const Effect* e = findEffect(id);
    return !e || e->state == EffectState::Stopped;
}

// Lists paths in call order, with repeats and with refused plays included.
std::vector<std::string> RecordingSound::playedEffectPaths() const {
    std::vector<std::string> paths;
    for (const auto& c : m_calls) {
        if (c.name == "playEffect") {
            paths.push_back(c.path);
        }
    }
    return paths;
}

// Adds a path only once, so a single erase makes it playable again. Effects already started are
// not touched.
void RecordingSound::setUnplayable(const std::string& fullPath, bool unplayable) {
    auto it = std::find(m_unplayable.begin(), m_unplayable.end(), fullPath);
    if (unplayable && it == m_unplayable.end()) {
        m_unplayable.push_back(fullPath);
    } else if (!unplayable && it != m_unplayable.end()) {
        m_unplayable.erase(it);
    }
}

// Volumes, unplayable paths and the id counter survive, so an id from before is not handed out
// again.
void RecordingSound::clear() {
    m_calls.clear();
    m_effects.clear();
    m_musicPath.clear();
    m_musicPaused = false;
    m_musicLoop = false;
}

}  // namespace eng
