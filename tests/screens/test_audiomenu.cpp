// The sound and music switches: which button of each pair shows, where they sit,
// what a tap switches, stores and sounds, and that every live menu follows.
#include <stdlib.h>

#include <algorithm>
#include <functional>

#include "ScreensTestSupport.h"
#include "consts.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "resources.h"
#include "scenes/AudioMenu.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/AudioEngine.h"

namespace {

class Switches : public ScreensTest {
protected:
    AudioMenu* addMenu() {
        AudioMenu* menu = AudioMenu::create();
        EXPECT_NE(menu, nullptr);
        host()->addChild(menu);
        return menu;
    }
    static bool stored(const std::string& key) {
        return eng::KeyValueStore::shared().getBoolForKey(key, true);
    }
    // Which of soundOn, soundOff, musicOn, musicOff are shown.
    static std::vector<bool> shown(const AudioMenu* menu) {
        return {menu->getSoundOn()->isVisible(), menu->getSoundOff()->isVisible(),
                menu->getMusicOn()->isVisible(), menu->getMusicOff()->isVisible()};
    }
    float effectsVolume() { return m_backend.recordingSound().getEffectsVolume(); }
    float musicVolume() { return m_backend.recordingSound().getMusicVolume(); }
};

TEST_F(Switches, PairsShareTheirSpotAtTheTopRightAndShowTheStoredState) {
    AudioMenu* menu = addMenu();
    EXPECT_EQ(menu->getPosition(), eng::Point(0, 0));
    EXPECT_EQ(menu->getChildrenCount(), 4u);
    // d = 75: sound at (W - 2d, H - d), music at (W - d, H - d).
    for (MenuItemImageWithText* item : {menu->getSoundOn(), menu->getSoundOff()}) {
        EXPECT_EQ(item->getPosition(), eng::Point(1216, 693));
    }
    for (MenuItemImageWithText* item : {menu->getMusicOn(), menu->getMusicOff()}) {
        EXPECT_EQ(item->getPosition(), eng::Point(1291, 693));
    }
    EXPECT_EQ(menu->getSoundOn()->getLabelNormal()->getString(), "");
    EXPECT_EQ(menu->getSoundOn()->getContentSize(), frameSize(kPathButtonSoundOnN));
    EXPECT_EQ(menu->getMusicOff()->getContentSize(), frameSize(kPathButtonMusicOffN));
    EXPECT_EQ(shown(menu), (std::vector<bool>{true, false, true, false})) << "both on by default";

    // A menu made later reads what is stored.
    eng::KeyValueStore::shared().setBoolForKey(kUserSoundEnabled, false);
    EXPECT_EQ(shown(addMenu()), (std::vector<bool>{false, true, true, false}));
    eng::KeyValueStore::shared().setBoolForKey(kUserSoundEnabled, true);
    eng::KeyValueStore::shared().setBoolForKey(kUserMusicEnabled, false);
    EXPECT_EQ(shown(addMenu()), (std::vector<bool>{true, false, false, true}));
}

TEST_F(Switches, EachTapSwitchesStoresAndClicksExceptTurningSoundOff) {
    AudioMenu* menu = addMenu();
    struct Case {
        const char* name;
        MenuItemImageWithText* (AudioMenu::*button)() const;
        const std::string& key;
        bool after;
        bool music;  // which volume the switch sets
        int clicks;
        std::vector<bool> shownAfter;
    };
    const Case cases[] = {
        {"sound off", &AudioMenu::getSoundOn, kUserSoundEnabled, false, false, 0, {false, true, true, false}},
        {"sound on", &AudioMenu::getSoundOff, kUserSoundEnabled, true, false, 1, {true, false, true, false}},
        {"music off", &AudioMenu::getMusicOn, kUserMusicEnabled, false, true, 1, {true, false, false, true}},
        {"music on", &AudioMenu::getMusicOff, kUserMusicEnabled, true, true, 1, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuItemImageWithText* button = (menu->*c.button)();
        ASSERT_TRUE(button->isVisible());
        forgetSounds();
        tap(worldCentre(button));
        EXPECT_EQ(stored(c.key), c.after);
        EXPECT_FLOAT_EQ(c.music ? musicVolume() : effectsVolume(), c.after ? 1.f : 0.f);
        EXPECT_EQ(played(kSoundButtonClick), c.clicks);
        EXPECT_EQ(shown(menu), c.shownAfter);
    }
}

TEST_F(Switches, EveryLiveMenuFollowsAndAGoneOneIsForgotten) {
    AudioMenu* first = addMenu();
    AudioMenu* second = addMenu();
    second->setPosition(eng::Point(-500, -300));  // apart, so each tap finds one
    tap(worldCentre(first->getSoundOn()));
    EXPECT_EQ(shown(second), (std::vector<bool>{false, true, true, false}));

    first->removeFromParent();
    step();  // gone for good
    tap(worldCentre(second->getMusicOn()));
    EXPECT_EQ(shown(second), (std::vector<bool>{false, true, false, true}));
    tap(worldCentre(second->getSoundOff()));
    EXPECT_EQ(shown(second), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(stored(kUserSoundEnabled));
    EXPECT_FALSE(stored(kUserMusicEnabled));
}

TEST_F(Switches, ASwitchChangedThroughTheSoundWrapperShowsOnEveryMenu) {
    AudioMenu* menu = addMenu();
    AudioEngine& audio = mlSinglton<AudioEngine>::shared();
    const size_t before = audio.getMenus().size();
    audio.soundEnabled(false);  // from another screen, not from a tap on this menu
    EXPECT_EQ(shown(menu), (std::vector<bool>{false, true, true, false}));
    audio.musicEnabled(false);
    EXPECT_EQ(shown(menu), (std::vector<bool>{false, true, false, true}));
    audio.soundEnabled(true);
    audio.musicEnabled(true);
    EXPECT_EQ(shown(menu), (std::vector<bool>{true, false, true, false}));

    menu->removeFromParent();
    step();  // destroyed: it has unregistered itself
    EXPECT_EQ(audio.getMenus().size(), before - 1);
    audio.soundEnabled(false);  // must not touch the dead menu
    audio.soundEnabled(true);
}

}  // namespace

TEST_F(Switches, MusicStartsOnlyWhenTheTrackChanges) {
    struct FreshAudio : AudioEngine {};
    FreshAudio audio;
    eng::RecordingSound& sound = m_backend.recordingSound();
    const int before = sound.countCalls("playMusic");
    const struct {
        const char* track;
        int calls;  // playMusic calls reaching the backend so far
    } steps[] = {
        {"audio/music/game0.ogg", 1},                                 // a first track starts
        {"audio/music/game0.ogg", 1},                                 // the current one is not restarted
        {"audio/music/track0.ogg", 2},                                // another one replaces it
        {"audio/music/track0.ogg", 2}, {"audio/music/game0.ogg", 3},  // and the first may come back
    };
    for (const auto& s : steps) {
        audio.playMusic(s.track);
        EXPECT_EQ(sound.countCalls("playMusic") - before, s.calls) << s.track;
        EXPECT_EQ(audio.getCurrentMusic(), s.track);
    }
}

namespace {

class SoundFiles : public ScreensTest {};

// A sound file is looked up once, but a file that appears or goes (a new
// resource root, a test override) is seen at once; and every play draws its
// variant from the game's random stream whether or not a file answers, so a
// run with sounds and one without draw alike.
TEST_F(SoundFiles, LookupsFollowTheFilesAndAlwaysDrawTheVariant) {
    const std::string name = "audio/sounds_ogg/probe.ogg";
    const std::string variants[] = {"audio/sounds_ogg/probe.0.ogg", "audio/sounds_ogg/probe.1.ogg",
                                    "audio/sounds_ogg/probe.2.ogg"};
    AudioEngine& audio = mlSinglton<AudioEngine>::shared();
    eng::FileService& files = eng::FileService::shared();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool plays;
        std::string path;  // "" : a variant
    };
    const Case cases[] = {
        {"missing", [] {}, false, ""},
        {"the plain file made present", [&] { files.setPresentForTest(name, true); }, true, name},
        {"every variant present too",
         [&] {
             for (const std::string& v : variants) {
                 files.setPresentForTest(v, true);
             }
         },
         true, ""},
        {"all hidden again", [&] { files.clearTestOverrides(); }, false, ""},
    };
    for (const Case& c : cases) {
        c.arrange();
        for (int round = 0; round < 2; ++round) {  // the second round answers from what was learnt
            srand48(11);
            long first = lrand48();
            srand48(11);
            int before = m_backend.recordingSound().countCalls("playEffect");
            int id = audio.playEffect(name);
            EXPECT_NE(lrand48(), first) << c.what << ": the variant was not drawn";
            EXPECT_EQ(id != -1, c.plays) << c.what;
            EXPECT_EQ(m_backend.recordingSound().countCalls("playEffect"), before + (c.plays ? 1 : 0))
                << c.what;
            const eng::RecordingSound::Call* played = m_backend.recordingSound().lastCall("playEffect");
            if (c.plays && played) {
                const std::string& path = played->path;
                if (c.path.empty()) {
                    auto isVariant = [&](const std::string& v) {
                        return files.fullPathForFilename(v) == path;
                    };
                    EXPECT_TRUE(std::any_of(std::begin(variants), std::end(variants), isVariant))
                        << c.what << ": " << path;
                } else {
                    EXPECT_EQ(path, files.fullPathForFilename(c.path)) << c.what;
                }
            }
        }
    }
}

}  // namespace
