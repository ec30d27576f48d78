/*
 * Plays sounds through Web Audio, with the sound state held on the JavaScript side and only ids
 * and volumes on the C++ side. A play decodes the file, or reuses the earlier result, and then
 * sends the sound through its own gain, an optional panner and the shared effects or music gain. A
 * source node can be started only once, so pausing stores the position and drops the node, and
 * resuming builds a new one there. Music and effects draw ids from one sequence, which is why the
 * effect calls check against the music's id.
 */
#include "engine/backend/web/WebSound.h"

#include <emscripten.h>

#include <algorithm>

// The browser's side. Every sound has an id; Module.igAudio.sounds maps live ids
// to their state, and an effect that ends on its own removes itself.
// clang-format off
EM_JS(int, ig_audio_init, (), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    var A = Module.igAudio = {ctx: new Ctx(), buffers: {}, sounds: {}, next: 1};
    A.effects = A.ctx.createGain();
    A.music = A.ctx.createGain();
    A.effects.connect(A.ctx.destination);
    A.music.connect(A.ctx.destination);
    A.unlock = function() { if (A.ctx.state !== 'running') A.ctx.resume(); };
    ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(name) {
        // The capture phase lets this run before handlers on the elements below, even if one of
        // those stops the event.
        document.addEventListener(name, A.unlock, true);
    });
    A.decode = function(path) {
        // The promise itself is cached, so a second play during decoding waits for the same
        // result. A file that cannot be decoded stays cached as null, while one that cannot be
        // read is tried again on the next play.
        if (A.buffers[path]) return A.buffers[path];
        var bytes;
        try { bytes = FS.readFile(path); } catch (e) { return null; }
        // decodeAudioData detaches the buffer it is given, so it gets a copy. The byte offsets
        // matter because the array may be a view into a larger buffer.
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        A.buffers[path] = new Promise(function(resolve) {
            A.ctx.decodeAudioData(copy, resolve, function() {
                console.log('sound: cannot decode ' + path);
                resolve(null);
            });
        });
        return A.buffers[path];
    };
    A.start = function(s) {
        // Both the end of decoding and a resume lead here, in either order. Whichever comes first
        // returns, and the other starts the sound once it has a buffer and is not paused.
        if (!s.buffer || s.source || s.paused) return;
        var src = A.ctx.createBufferSource();
        src.buffer = s.buffer;
        src.loop = s.loop;
        src.connect(s.gain);
        // The position of a looping sound can exceed its length: a 2 second loop halted after 5
        // seconds restarts at 1. Dating startedAt back by that offset lets halt find the position
        // by one subtraction.
        var offset = s.offset % s.buffer.duration;
        src.onended = function() {
            // Stopping a node fires onended too. Since halt clears s.source first, the test fails
            // then and a paused sound keeps its entry; only one that played out is removed.
            if (s.source === src && !s.loop) { s.source = null; delete A.sounds[s.id]; }
        };
        s.startedAt = A.ctx.currentTime - offset;
        src.start(0, offset);
        s.source = src;
    };
    A.halt = function(s) {
        if (!s.source) return;
        s.offset = A.ctx.currentTime - s.startedAt;
        var src = s.source;
        s.source = null;
        try { src.stop(); } catch (e) {}
    };
    return 1;
});

EM_JS(int, ig_audio_play, (const char* path, int loop, float pan, float gain, int music), {
    var A = Module.igAudio;
    var file = UTF8ToString(path);
    var pending = A.decode(file);
    if (!pending) return -1;
    var s = {id: A.next++, loop: !!loop, music: !!music, paused: false, offset: 0, source: null, buffer: null};
    s.gain = A.ctx.createGain();
    s.gain.gain.value = gain;
    var out = music ? A.music : A.effects;
    if (A.ctx.createStereoPanner && pan !== 0) {
        var p = A.ctx.createStereoPanner();
        // StereoPannerNode takes values from -1 to 1, so 1.5 becomes 1.
        p.pan.value = Math.max(-1, Math.min(1, pan));
        s.gain.connect(p);
        p.connect(out);
    } else {
        s.gain.connect(out);
    }
    A.sounds[s.id] = s;
    pending.then(function(buffer) {
        if (!A.sounds[s.id]) return;  // stopped while decoding
        // After a failed decode the id handed out earlier is dead, and later calls with it find no
        // entry and return.
        if (!buffer) { delete A.sounds[s.id]; return; }
        s.buffer = buffer;
        A.start(s);
    });
    return s.id;
});

EM_JS(void, ig_audio_stop, (int id), {
    var A = Module.igAudio;
    var s = A.sounds[id];
    if (!s) return;
    A.halt(s);
    s.gain.disconnect();
    delete A.sounds[id];
});

// The !! turns the int into a boolean for the strict comparison. A repeated pause or resume
// changes nothing, so the stored position stays right.
EM_JS(void, ig_audio_pause, (int id, int paused), {
    var A = Module.igAudio;
    var s = A.sounds[id];
    if (!s || s.paused === !!paused) return;
    s.paused = !!paused;
    if (paused) A.halt(s); else A.start(s);
});

// kind: 0 effects, 1 music. what: 0 stop, 1 pause, 2 resume.
EM_JS(void, ig_audio_all, (int kind, int what), {
    var A = Module.igAudio;
    Object.keys(A.sounds).forEach(function(key) {
        // Object.keys made a list beforehand, so deleting entries during the walk is fine.
        var s = A.sounds[key];
        if (s.music !== (kind === 1)) return;
        if (what === 0) { A.halt(s); s.gain.disconnect(); delete A.sounds[key]; }
        else if (what === 1 && !s.paused) { s.paused = true; A.halt(s); }
        else if (what === 2 && s.paused) { s.paused = false; A.start(s); }
    });
});

EM_JS(void, ig_audio_volume, (int kind, float volume), {
    var A = Module.igAudio;
    (kind === 1 ? A.music : A.effects).gain.value = volume;
});
// clang-format on

namespace eng {

WebSound::WebSound() : m_available(ig_audio_init() != 0) {}

WebSound::~WebSound() {
    stopAllEffects();
    stopMusic();
}

void WebSound::playMusic(const std::string& fullPath, bool loop) {
    stopMusic();
    // Ids start at 1, so a failed play's -1 is stored as 0, meaning no music.
    if (m_available)
        m_music = std::max(0, ig_audio_play(fullPath.c_str(), loop ? 1 : 0, 0.f, 1.f, 1));
}

// Music that played to its end may still have its id here; the script no longer knows that id and
// ignores the stop.
void WebSound::stopMusic() {
    if (m_available && m_music > 0)
        ig_audio_stop(m_music);
    m_music = 0;
}

void WebSound::pauseMusic() {
    if (m_available && m_music > 0)
        ig_audio_pause(m_music, 1);
}

void WebSound::resumeMusic() {
    if (m_available && m_music > 0)
        ig_audio_pause(m_music, 0);
}

void WebSound::setMusicVolume(float volume) {
    // Kept even without Web Audio, so the getter returns what was set, within 0 to 1.
    m_musicVolume = std::clamp(volume, 0.f, 1.f);
    if (m_available)
        ig_audio_volume(1, m_musicVolume);
}

int WebSound::playEffect(const std::string& fullPath, bool loop, float /*pitch*/, float pan, float gain) {
    if (!m_available)
        return -1;
    return ig_audio_play(fullPath.c_str(), loop ? 1 : 0, pan, std::clamp(gain, 0.f, 1.f), 0);
}

void WebSound::stopEffect(int id) {
    // Keeps a caller from stopping the music through an effect call, and filters out the -1 of a
    // failed play.
    if (m_available && id > 0 && id != m_music)
        ig_audio_stop(id);
}

void WebSound::pauseEffect(int id) {
    if (m_available && id > 0 && id != m_music)
        ig_audio_pause(id, 1);
}

void WebSound::resumeEffect(int id) {
    if (m_available && id > 0 && id != m_music)
        ig_audio_pause(id, 0);
}

void WebSound::pauseAllEffects() {
    if (m_available)
        ig_audio_all(0, 1);
}

void WebSound::resumeAllEffects() {
    if (m_available)
        ig_audio_all(0, 2);
}

void WebSound::stopAllEffects() {
    if (m_available)
        ig_audio_all(0, 0);
}

void WebSound::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    if (m_available)
        ig_audio_volume(0, m_effectsVolume);
}

}  // namespace eng
