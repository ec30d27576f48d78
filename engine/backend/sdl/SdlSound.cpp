/*
 * Plays one piece of music and many overlapping effects through SDL_mixer, and stays callable when
 * there is no sound device. Each effect gets an id that is stored in the slot of the mixer channel
 * playing it; later calls search the slots for that id and do nothing if the effect has ended. A
 * channel's volume is the shared effects volume times the effect's own gain, so both are kept and
 * combined again when the shared one changes.
 */
#include "engine/backend/sdl/SdlSound.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/SdlQuietAlsa.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

// Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64.
int toMixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlSound::SdlSound(bool openDevice) {
    if (!openDevice)
        return;
    quietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("sound is off: %s", SDL_GetError());
        return;
    }
    // Noted apart from m_open, because the subsystem must be shut down even when opening the
    // device fails below.
    m_audioSubsystem = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("sound is off: no audio device (%s)", Mix_GetError());
        return;
    }
    m_open = true;
    // Sized by what the mixer reports it allocated, so that slot numbers and channel numbers
    // match.
    m_channels.resize(size_t(Mix_AllocateChannels(kInitialChannels)));
}

SdlSound::~SdlSound() {
    if (m_open) {
        // Playback stops first, then music and chunks are freed, and only then is the device
        // closed: the mixer must not be playing from freed data, and they must not be freed after
        // it has closed.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        m_music.reset();
        m_chunks.clear();
        Mix_CloseAudio();
    }
    if (m_audioSubsystem) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlSound::playMusic(const std::string& fullPath, bool loop) {
    if (!m_open)
        return;
    // The old piece stops before the new one loads, so a failed load leaves silence.
    Mix_HaltMusic();
    m_music.reset(Mix_LoadMUS(fullPath.c_str()));
    if (!m_music) {
        log("cannot play music %s: %s", fullPath.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(toMixVolume(m_musicVolume));
    // The mixer counts plays here, so 1 means once; for channels in playEffect it counts repeats,
    // so once is 0. In both, -1 loops for ever.
    Mix_PlayMusic(m_music.get(), loop ? -1 : 1);
}

void SdlSound::stopMusic() {
    if (m_open)
        Mix_HaltMusic();
}

void SdlSound::pauseMusic() {
    if (m_open)
        Mix_PauseMusic();
}

void SdlSound::resumeMusic() {
    if (m_open)
        Mix_ResumeMusic();
}

void SdlSound::setMusicVolume(float volume) {
    // Kept even without a device or music, and applied again when a piece starts.
    m_musicVolume = std::clamp(volume, 0.f, 1.f);
    if (m_open)
        Mix_VolumeMusic(toMixVolume(m_musicVolume));
}

Mix_Chunk* SdlSound::chunkFor(const std::string& fullPath) {
    auto it = m_chunks.find(fullPath);
    if (it != m_chunks.end())
        return it->second.get();
    sdl::ChunkPtr chunk(Mix_LoadWAV(fullPath.c_str()));
    // Failures are not remembered, so the next play of this path tries to load it again.
    if (!chunk) {
        log("cannot play sound %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    // Kept for the whole run: effects repeat, and a chunk must outlive its channel.
    return m_chunks.emplace(fullPath, std::move(chunk)).first->second.get();
}

int SdlSound::freeChannel() {
    for (size_t c = 0; c < m_channels.size(); ++c) {
        if (!Mix_Playing(int(c)))
            return int(c);  // paused channels count as playing
    }
    // Every channel busy: widen the mixer rather than drop the sound.
    int count = int(m_channels.size());
    if (count >= kMaxChannels)
        return -1;
    // Doubles from 32 to 64, 128 and at most 256. The old `count` is the number of the first new
    // channel, which is known to be free. If the mixer gave no more, the sound is dropped with -1.
    m_channels.resize(size_t(Mix_AllocateChannels(std::min(count * 2, kMaxChannels))));
    return int(m_channels.size()) > count ? count : -1;
}

int SdlSound::playEffect(const std::string& fullPath, bool loop, float /*pitch*/, float pan, float gain) {
    // Without a device the caller still gets a new id, which behaves like an effect that has
    // already ended. -1 is kept for real failures.
    if (!m_open)
        return m_nextId++;
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk)
        return -1;
    int channel = freeChannel();
    if (channel < 0)
        return -1;
    // Volume and pan go on before the channel starts, so the first samples are right too.
    int id = m_nextId++;
    m_channels[size_t(channel)] = ChannelUse{id, std::clamp(gain, 0.f, 1.f)};
    applyChannelVolume(channel);
    float p = std::clamp(pan, -1.f, 1.f);
    // Panning only lowers the far side: 0 gives 255/255, 0.5 gives 128/255 and -1 gives 255/0.
    auto left = uint8_t(std::lround(255.f * std::min(1.f, 1.f - p)));
    auto right = uint8_t(std::lround(255.f * std::min(1.f, 1.f + p)));
    Mix_SetPanning(channel, left, right);  // 255/255 also clears an earlier pan on this channel
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        m_channels[size_t(channel)].id = 0;
        log("cannot play sound %s: %s", fullPath.c_str(), Mix_GetError());
        return -1;
    }
    return id;
}

// Finds the channel still playing this effect, or -1. A finished effect's id stays in its slot
// until the channel is reused, hence the extra question to the mixer. Paused effects still count
// as playing, so they can be found and resumed. Id 0 marks an empty slot and never matches.
int SdlSound::channelOf(int id) const {
    if (id <= 0)
        return -1;
    for (size_t c = 0; c < m_channels.size(); ++c) {
        if (m_channels[c].id == id)
            return Mix_Playing(int(c)) ? int(c) : -1;
    }
    return -1;
}

bool SdlSound::isEffectPaused(int id) const {
    int c = channelOf(id);
    return c >= 0 && Mix_Paused(c);
}

void SdlSound::applyChannelVolume(int channel) {
    // Example: effects volume 0.5 and gain 0.5 make 0.25, which is 32 for the mixer.
    Mix_Volume(channel, toMixVolume(m_effectsVolume * m_channels[size_t(channel)].gain));
}

void SdlSound::stopEffect(int id) {
    int c = channelOf(id);
    if (c < 0)
        return;
    Mix_HaltChannel(c);
    m_channels[size_t(c)].id = 0;
}

void SdlSound::pauseEffect(int id) {
    int c = channelOf(id);
    if (c >= 0)
        Mix_Pause(c);
}

void SdlSound::resumeEffect(int id) {
    int c = channelOf(id);
    if (c >= 0)
        Mix_Resume(c);
}

void SdlSound::pauseAllEffects() {
    if (m_open)
        Mix_Pause(-1);
}

void SdlSound::resumeAllEffects() {
    if (m_open)
        Mix_Resume(-1);
}

void SdlSound::stopAllEffects() {
    if (!m_open)
        return;
    Mix_HaltChannel(-1);
    for (ChannelUse& c : m_channels)
        c.id = 0;
}

void SdlSound::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    if (!m_open)
        return;
    // Idle channels are set too, which does no harm: playEffect sets the volume again before it
    // starts one.
    for (size_t c = 0; c < m_channels.size(); ++c)
        applyChannelVolume(int(c));
}

}  // namespace eng
