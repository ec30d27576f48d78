// The sound wrapper's answer for a file the device will not play: the file is
// there, so callers go on as if it played. A looped sound that retried, or a hit
// that fell back to its plain sound, would add draws to the battle's random
// stream whenever the device is busy.
#include <stdlib.h>

#include "ScreensTestSupport.h"
#include "engine/platform/FileService.h"
#include "resources.h"
#include "support/AudioEngine.h"

namespace {

using SoundWrapper = ScreensTest;

TEST_F(SoundWrapper, AFileTheDeviceRefusesCountsAsPlayedAndAMissingOneDoesNot) {
    AudioEngine& audio = mlSinglton<AudioEngine>::shared();
    const std::string full = eng::FileService::shared().fullPathForFilename(kSoundTowerFiregunShoot);
    ASSERT_TRUE(eng::FileService::shared().isFileExist(kSoundTowerFiregunShoot));
    EXPECT_GT(audio.playEffect(kSoundTowerFiregunShoot, true), 0);
    m_backend.recordingSound().setUnplayable(full, true);
    srand48(7);
    EXPECT_EQ(audio.playEffect(kSoundTowerFiregunShoot, true), 0);
    EXPECT_EQ(audio.playEffect("audio/sounds_ogg/no_such_sound.ogg"), -1);
    // One draw each, whatever the device did.
    srand48(7);
    lrand48();
    const long third = (lrand48(), lrand48());
    srand48(7);
    audio.playEffect(kSoundTowerFiregunShoot, true);
    audio.playEffect("audio/sounds_ogg/no_such_sound.ogg");
    EXPECT_EQ(lrand48(), third);
    m_backend.recordingSound().setUnplayable(full, false);
}

}  // namespace
