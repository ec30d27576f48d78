// SDL2_mixer behind the sound interface, on SDL's dummy audio driver: ids, pause,
// resume, stop one or all, volumes and the silent fallback.
#include <SDL_mixer.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlSound.h"

namespace sdltest {
namespace {

// A mono 16-bit WAV of `ms` milliseconds of a quiet tone.
void writeWav(const std::string& path, int ms) {
    const int rate = 22050;
    // At 22050 samples a second, 300 ms makes 6615 samples and 20 ms makes 441.
    const int samples = rate * ms / 1000;
    std::vector<int16_t> pcm(static_cast<size_t>(samples));
    // A square wave with a period of 50 samples, so 22050 / 50 = 441 Hz, at a small part of the
    // 16-bit range.
    for (int i = 0; i < samples; ++i)
        pcm[size_t(i)] = int16_t((i % 50 < 25) ? 800 : -800);
    // These copy the number's bytes as they lie in memory, which is the order WAV wants on a
    // little-endian machine.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = uint32_t(samples * 2);
    // The RIFF size counts what follows its own first 8 bytes: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data header make 36, plus the samples. The 300 ms file has 13230 data
    // bytes, so it says 13266.
    std::string wav = "RIFF" + u32(36 + dataBytes) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
                      u32(rate * 2) + u16(2) + u16(16) + "data" + u32(dataBytes);
    wav.append(reinterpret_cast<const char*>(pcm.data()), dataBytes);
    writeText(path, wav);
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeWav(m_dir.file("loop.wav"), 300);
        writeWav(m_dir.file("blip.wav"), 20);
        m_sound = std::make_unique<eng::SdlSound>();
        // A silent sound object would still hand out ids, but the tests below need real mixer
        // channels and files, so they are skipped rather than failed.
        if (!m_sound->isAudible())
            GTEST_SKIP() << "no dummy audio driver: " << SDL_GetError();
    }
    // The sound object goes first, while the directory its files came from still exists.
    void TearDown() override { m_sound.reset(); }

    ScratchDir m_dir;
    std::unique_ptr<eng::SdlSound> m_sound;
};

TEST_F(SoundTest, EffectsByIdPauseResumeAndStop) {
    eng::SdlSound& s = *m_sound;
    const std::string loop = m_dir.file("loop.wav");
    // Looping keeps the 300 ms effects active for as long as the checks take, so only a stop can
    // end them.
    int a = s.playEffect(loop, true, 1.f, 0.f, 1.f);
    int b = s.playEffect(loop, true, 1.f, -1.f, 0.5f);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(s.isEffectActive(a));
    EXPECT_TRUE(s.isEffectActive(b));

    s.pauseEffect(a);
    EXPECT_TRUE(s.isEffectPaused(a));
    EXPECT_FALSE(s.isEffectPaused(b));
    s.resumeEffect(a);
    EXPECT_FALSE(s.isEffectPaused(a));

    s.pauseAllEffects();
    EXPECT_TRUE(s.isEffectPaused(a));
    EXPECT_TRUE(s.isEffectPaused(b));
    s.resumeAllEffects();
    EXPECT_FALSE(s.isEffectPaused(b));

    s.stopEffect(a);
    EXPECT_FALSE(s.isEffectActive(a));
    EXPECT_TRUE(s.isEffectActive(b));
    // A stopped id must not reach whatever plays on its old channel next.
    int c = s.playEffect(loop, true, 1.f, 0.5f, 1.f);
    ASSERT_GT(c, 0);
    // The id is stale by now, so both calls must do nothing, even if c was given the channel that
    // a had.
    s.stopEffect(a);
    s.pauseEffect(a);
    EXPECT_TRUE(s.isEffectActive(c));
    EXPECT_FALSE(s.isEffectPaused(c));

    s.stopAllEffects();
    EXPECT_FALSE(s.isEffectActive(b));
    EXPECT_FALSE(s.isEffectActive(c));

    // With audio working, a file that cannot be loaded yields -1, unlike the silent mode tested at
    // the end.
    EXPECT_EQ(s.playEffect(m_dir.file("missing.wav"), false, 1.f, 0.f, 1.f), -1);
}

TEST_F(SoundTest, ShortEffectFinishesAndMoreEffectsThanChannelsAllPlay) {
    eng::SdlSound& s = *m_sound;
    int blip = s.playEffect(m_dir.file("blip.wav"), false, 1.f, 0.f, 1.f);
    ASSERT_GT(blip, 0);
    // The effect ends in its own time on the audio side, so the test polls for it. The two-second
    // limit turns an effect that never ends into a failure instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (s.isEffectActive(blip) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(s.isEffectActive(blip)) << "a 20 ms effect should be over";

    // A set drops duplicates, so 40 entries prove 40 different ids. The effects loop, so the first
    // is still playing when the last starts, and together they need far more than SDL_mixer's
    // default of 8 channels.
    std::set<int> ids;
    for (int i = 0; i < 40; ++i)
        ids.insert(s.playEffect(m_dir.file("loop.wav"), true, 1.f, 0.f, 1.f));
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.count(-1), 0u);
    for (int id : ids)
        EXPECT_TRUE(s.isEffectActive(id)) << id;
}

TEST_F(SoundTest, VolumesReachTheMixer) {
    eng::SdlSound& s = *m_sound;
    int id = s.playEffect(m_dir.file("loop.wav"), true, 1.f, 0.f, 1.f);
    ASSERT_GT(id, 0);
    s.setEffectsVolume(0.f);
    // A volume of -1 only asks, and channel -1 gives the average over all channels. An average of
    // 0 or of the maximum therefore means that every channel is at that value.
    EXPECT_EQ(Mix_Volume(-1, -1), 0) << "muted effects still play, at volume 0";
    EXPECT_TRUE(s.isEffectActive(id));
    s.setEffectsVolume(1.f);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME);

    s.playMusic(m_dir.file("loop.wav"), true);
    EXPECT_TRUE(Mix_PlayingMusic());
    s.setMusicVolume(0.5f);
    // Half of SDL_mixer's maximum of 128, so 64; here too -1 only reads the volume.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    s.pauseMusic();
    EXPECT_TRUE(Mix_PausedMusic());
    s.resumeMusic();
    EXPECT_FALSE(Mix_PausedMusic());
    s.stopMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
}

// Passing false turns audio off. Most calls here have no expectation of their own: it is enough
// that they return, although none of the files exist.
TEST(SilentSoundTest, EveryCallIsAcceptedAndIdsStillCome) {
    eng::SdlSound s(false);
    EXPECT_FALSE(s.isAudible());
    int a = s.playEffect("/nowhere/a.ogg", false, 1.f, 0.f, 1.f);
    int b = s.playEffect("/nowhere/b.ogg", true, 1.f, 0.f, 1.f);
    EXPECT_GT(a, 0);
    // Ids keep rising without audio, so callers can hold and pass them as usual.
    EXPECT_GT(b, a);
    s.pauseEffect(a);
    s.resumeEffect(a);
    s.stopEffect(b);
    s.pauseAllEffects();
    s.resumeAllEffects();
    s.stopAllEffects();
    s.playMusic("/nowhere/m.ogg", true);
    s.pauseMusic();
    s.setMusicVolume(0.f);
    // The volume is remembered even though nothing can be heard.
    EXPECT_EQ(s.getMusicVolume(), 0.f);
    // Values above the range are clamped, so 2 is stored as 1.
    s.setEffectsVolume(2.f);
    EXPECT_EQ(s.getEffectsVolume(), 1.f);
}

}  // namespace
}  // namespace sdltest
