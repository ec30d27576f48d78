// The sound service over the recording backend: names resolved through the file
// service, missing files never reaching the backend, ids, volumes; and the
// recording backend's own bookkeeping that game tests read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/backend/headless/RecordingSound.h"
#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileService.h"

namespace {

namespace fs = std::filesystem;
using eng::Audio;
using eng::RecordingSound;

// Drives the shared Audio service with a RecordingSound installed as its backend, then reads the
// recorded calls and effect states back. Names go in relative to the resource root; the service
// resolves them through FileService, so the tests build the expected full paths from the same
// fixture root. Audio and FileService are shared by the whole process, so volumes, backend, root
// and overrides outlive a test unless they are put back. The fixture therefore sets all of them up
// before each test and undoes them after it.
std::string fixtureRoot() {
    return std::string(ENGINE_TEST_FIXTURES) + "/services";
}

class ServicesAudio : public testing::Test {
protected:
    // The old root has to be read before it is replaced, since TearDown has no other way to learn
    // it. Installing the backend already talks to it, because the current volumes are applied
    // then, so clear() comes last and each test starts from an empty record.
    void SetUp() override {
        m_savedRoot = eng::FileService::shared().getResourceRoot();
        eng::FileService::shared().setResourceRoot(fixtureRoot());
        audio().setMusicVolume(1.0f);
        audio().setEffectsVolume(1.0f);
        audio().setBackend(&m_sound);
        m_sound.clear();
    }
    // The backend is detached first: m_sound belongs to the fixture and dies with it, while the
    // shared service lives on. The saved root is restored last, so tests of other fixtures find
    // the service as it was.
    void TearDown() override {
        audio().setBackend(nullptr);
        audio().setMusicVolume(1.0f);
        audio().setEffectsVolume(1.0f);
        eng::FileService::shared().clearTestOverrides();
        eng::FileService::shared().setResourceRoot(m_savedRoot);
    }
    static Audio& audio() { return Audio::shared(); }
    static std::string full(const std::string& name) { return fixtureRoot() + "/" + name; }

    RecordingSound m_sound;

private:
    std::string m_savedRoot;
};

TEST_F(ServicesAudio, EffectsPlayByFullPathWithTheirArguments) {
    const int a = audio().playEffect("audio/sounds/hit.ogg");
    const int b = audio().playEffect("audio/sounds/fire.ogg", true, 1.0f, -0.5f, 0.8f);
    EXPECT_GT(a, 0);
    // Ids are positive and grow with each play, which leaves -1 free to mean that nothing started.
    EXPECT_GT(b, a);
    // The record is searched for the latest call of that name, so this is fire.ogg and not
    // hit.ogg, which was played first.
    const RecordingSound::Call* call = m_sound.lastCall("playEffect");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->path, full("audio/sounds/fire.ogg"));
    EXPECT_TRUE(call->loop);
    EXPECT_EQ(call->pitch, 1.0f);
    EXPECT_EQ(call->pan, -0.5f);
    EXPECT_EQ(call->gain, 0.8f);
    EXPECT_EQ(call->id, b);
    EXPECT_EQ(m_sound.playedEffectPaths(),
              (std::vector<std::string>{full("audio/sounds/hit.ogg"), full("audio/sounds/fire.ogg")}));
    EXPECT_TRUE(m_sound.isEffectPlaying(a));
    // The first effect was played by name alone, so this pins the default: no looping unless asked
    // for.
    EXPECT_FALSE(m_sound.findEffect(a)->loop);
}

TEST_F(ServicesAudio, MissingFilesNeverReachTheBackend) {
    EXPECT_EQ(audio().playEffect("audio/sounds/hit.2.ogg"), -1);
    // Unlike hit.2.ogg, this file is in the fixtures; the override alone makes it count as
    // missing.
    eng::FileService::shared().setHiddenForTest("audio/sounds/hit.ogg", true);
    EXPECT_EQ(audio().playEffect("audio/sounds/hit.ogg"), -1);
    EXPECT_EQ(m_sound.countCalls("playEffect"), 0);
    {
        // playMusic gives no result to check here, so the log is the evidence that the missing
        // track was noticed. The capture is limited to this block.
        eng::LogCapture capture;
        audio().playMusic("audio/music/none.ogg", true);
        EXPECT_TRUE(capture.contains("audio/music/none.ogg"));
    }
    EXPECT_EQ(m_sound.countCalls("playMusic"), 0);

    // A file the device refuses also comes back as -1.
    m_sound.setUnplayable(full("audio/sounds/fire.ogg"), true);
    EXPECT_EQ(audio().playEffect("audio/sounds/fire.ogg"), -1);
}

// Game code may keep the -1 of a failed play and pass it on without checking. The service has to
// drop such an id itself, or a backend could take it for some real effect.
TEST_F(ServicesAudio, IdOfAMissingSoundTouchesNoOtherEffect) {
    const int playing = audio().playEffect("audio/sounds/fire.ogg", true);
    const int missing = audio().playEffect("audio/sounds/nothing.ogg", true);
    ASSERT_EQ(missing, -1);
    audio().pauseEffect(missing);
    audio().resumeEffect(missing);
    audio().stopEffect(missing);
    // Zero is dropped like -1, as real ids start above it.
    audio().stopEffect(0);
    EXPECT_EQ(m_sound.countCalls("stopEffect") + m_sound.countCalls("pauseEffect") +
                  m_sound.countCalls("resumeEffect"),
              0);
    EXPECT_TRUE(m_sound.isEffectPlaying(playing));
}

TEST_F(ServicesAudio, EffectStatesByIdAndAll) {
    const int a = audio().playEffect("audio/sounds/hit.ogg");
    const int b = audio().playEffect("audio/sounds/fire.ogg", true);
    const int c = audio().playEffect("audio/sounds/fire.ogg", true);

    audio().pauseEffect(a);
    EXPECT_TRUE(m_sound.isEffectPaused(a));
    // Stopped before the calls on all effects, so that c shows whether pausing or resuming
    // everything brings a stopped effect back.
    audio().stopEffect(c);
    audio().pauseAllEffects();
    EXPECT_TRUE(m_sound.isEffectPaused(b));
    EXPECT_TRUE(m_sound.isEffectStopped(c));  // a stopped effect stays stopped
    audio().resumeAllEffects();
    // This effect was paused twice, by its id and with all the others, and one resume is enough:
    // pauses are a state, not a count.
    EXPECT_TRUE(m_sound.isEffectPlaying(a));
    EXPECT_TRUE(m_sound.isEffectPlaying(b));
    EXPECT_TRUE(m_sound.isEffectStopped(c));
    audio().resumeEffect(c);
    EXPECT_TRUE(m_sound.isEffectStopped(c));
    ASSERT_NE(m_sound.lastCall("resumeEffect"), nullptr);
    // The service did hand the call on, with the real id of c. It is the recording backend that
    // leaves a stopped effect stopped, so the filter in the service covers unusable ids and not
    // finished effects.
    EXPECT_EQ(m_sound.lastCall("resumeEffect")->id, c);

    audio().stopAllEffects();
    EXPECT_TRUE(m_sound.isEffectStopped(a));
    EXPECT_TRUE(m_sound.isEffectStopped(b));
    EXPECT_TRUE(m_sound.isEffectStopped(12345));  // never played
}

TEST_F(ServicesAudio, MusicPlaysPausesAndResumes) {
    audio().playMusic("audio/music/track0.ogg", true);
    EXPECT_EQ(m_sound.getMusicPath(), full("audio/music/track0.ogg"));
    EXPECT_TRUE(m_sound.isMusicPlaying());
    EXPECT_TRUE(m_sound.isMusicLooping());
    audio().pauseMusic();
    EXPECT_TRUE(m_sound.isMusicPaused());
    audio().resumeMusic();
    EXPECT_TRUE(m_sound.isMusicPlaying());
    audio().stopMusic();
    EXPECT_FALSE(m_sound.isMusicPlaying());
    // Stopping also empties the recorded path, so a test can tell a stopped track from a paused
    // one.
    EXPECT_EQ(m_sound.getMusicPath(), "");
}

TEST_F(ServicesAudio, VolumesAreClampedAndSurviveReinstalling) {
    audio().setMusicVolume(0.0f);
    // Values outside 0 to 1 are pulled to the nearer end: 1.7 reaches the backend as 1, and -3
    // below reads back as 0 from the service itself.
    audio().setEffectsVolume(1.7f);
    EXPECT_EQ(m_sound.getMusicVolume(), 0.0f);
    EXPECT_EQ(m_sound.getEffectsVolume(), 1.0f);
    audio().setEffectsVolume(-3.0f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);

    // Muted effects still start: silence is the volume's job.
    EXPECT_GT(audio().playEffect("audio/sounds/hit.ogg"), 0);

    // Set while no backend is installed, applied on install.
    audio().setBackend(nullptr);
    audio().setMusicVolume(0.25f);
    // The file exists, but with no backend there is nothing to play it, and the caller gets the
    // same -1 as for a missing file.
    EXPECT_EQ(audio().playEffect("audio/sounds/hit.ogg"), -1);
    RecordingSound other;
    audio().setBackend(&other);
    EXPECT_EQ(other.getMusicVolume(), 0.25f);
    // This 0 is left from the -3 set further up: the service keeps both volumes itself, so a new
    // backend receives the earlier one as well as the 0.25 set in between.
    EXPECT_EQ(other.getEffectsVolume(), 0.0f);
}

TEST_F(ServicesAudio, AnEffectsFileIsLookedUpOncePerRevision) {
    // A root of its own, so that a file can appear and go without a new revision.
    const fs::path dir = fs::temp_directory_path() / ("eng-audio-" + std::to_string(::getpid()));
    // The process id in the folder name keeps test runs at the same time from sharing files.
    fs::create_directories(dir / "sfx");
    eng::FileService::shared().setResourceRoot(dir.string());
    const std::string file = (dir / "sfx" / "late.ogg").string();

    EXPECT_EQ(audio().playEffect("sfx/late.ogg"), -1);
    std::ofstream(file) << "x";
    EXPECT_EQ(audio().playEffect("sfx/late.ogg"), -1) << "the miss holds until the revision changes";
    // The root is the same string as before, yet setting it starts a new revision. That drops the
    // remembered miss, and the file written above is found.
    eng::FileService::shared().setResourceRoot(dir.string());
    EXPECT_GT(audio().playEffect("sfx/late.ogg"), 0);
    ASSERT_NE(m_sound.lastCall("playEffect"), nullptr);
    EXPECT_EQ(m_sound.lastCall("playEffect")->path, file);

    // Found once, the path is handed on without another look; a test override
    // is a new revision and is seen at once.
    fs::remove(file);
    // This succeeds although the file is gone, because the recording backend does not open what it
    // is told to play.
    EXPECT_GT(audio().playEffect("sfx/late.ogg"), 0);
    eng::FileService::shared().setHiddenForTest("sfx/late.ogg", true);
    EXPECT_EQ(audio().playEffect("sfx/late.ogg"), -1);
    eng::FileService::shared().clearTestOverrides();
    // Lifting the override does not bring the old hit back: the file was removed above, so the
    // name is still a miss.
    EXPECT_EQ(audio().playEffect("sfx/late.ogg"), -1);
    fs::remove_all(dir);
}

}  // namespace
