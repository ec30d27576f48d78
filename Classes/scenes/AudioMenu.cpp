/*
 * Lets the player switch sound and music, with the buttons of a pair sharing one place on the
 * screen. A tap reports the player's action and passes the new value to the audio wrapper; it does
 * not touch the buttons itself. They change in check, which the wrapper calls on its registered
 * menus. init registers the menu and the destructor removes it.
 */
#include "scenes/AudioMenu.h"
#include "scenes/PlayerActions.h"

#include <algorithm>
#include <vector>

#include "consts.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "resources.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/AudioEngine.h"

namespace {

// The flag carries the state being switched to, not the one being left.
void tell(PlayerAction::Kind kind, bool on) {
    PlayerAction action;
    action.kind = kind;
    action.on = on;
    reportPlayerAction(action);
}

}  // namespace

AudioMenu* AudioMenu::create() {
    auto* menu = new AudioMenu();
    if (!menu->init()) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

// The wrapper must not keep a menu that is gone, or its next refresh would call check on a dead
// object. This also runs after a failed init, for a menu that was never added.
AudioMenu::~AudioMenu() {
    mlSinglton<AudioEngine>::shared().removeMenu(this);
}

bool AudioMenu::init() {
    if (!eng::Menu::init()) {
        return false;
    }
    setPosition(eng::Point(0, 0));
    auto button = [this](const std::string& normal, const std::string& selected,
                         eng::MenuItem::Callback action) {
        MenuItemImageWithText* item =
            MenuItemImageWithText::create(normal, selected, kFontButtons, "", std::move(action));
        // A button that could not be made stays null in its member, so later uses test for it.
        if (item) {
            addChild(item);
        }
        return item;
    };
    // Turning sound off makes no click; every other switch clicks after switching,
    // so turning sound on is heard at once.
    m_soundOn = button(kPathButtonSoundOnN, kPathButtonSoundOnS, [](eng::Node*) {
        tell(PlayerAction::Kind::sound, false);
        switchSound(false);
    });
    m_soundOff = button(kPathButtonSoundOffN, kPathButtonSoundOffS, [](eng::Node*) {
        tell(PlayerAction::Kind::sound, true);
        switchSound(true);
        clickSound();
    });
    m_musicOn = button(kPathButtonMusicOnN, kPathButtonMusicOnS, [](eng::Node*) {
        tell(PlayerAction::Kind::music, false);
        switchMusic(false);
        clickSound();
    });
    m_musicOff = button(kPathButtonMusicOffN, kPathButtonMusicOffS, [](eng::Node*) {
        tell(PlayerAction::Kind::music, true);
        switchMusic(true);
        clickSound();
    });

    const eng::Size design = eng::Engine::shared().getDesignResolution();
    // Offsets count from the top right corner. With a DesignScale of 1 and a design of 1024 by
    // 768, sound sits at (874, 693) and music at (949, 693).
    const float d = 75 * DesignScale;
    const eng::Point soundPlace(design.width - 2 * d, design.height - d);
    const eng::Point musicPlace(design.width - d, design.height - d);
    for (MenuItemImageWithText* item : {m_soundOn, m_soundOff}) {
        if (item) {
            item->setPosition(soundPlace);
        }
    }
    for (MenuItemImageWithText* item : {m_musicOn, m_musicOff}) {
        if (item) {
            item->setPosition(musicPlace);
        }
    }

    // The wrapper applies the stored switches when it is first made, and from now
    // on refreshes this menu whenever a switch changes anywhere in the game.
    mlSinglton<AudioEngine>::shared().addMenu(this);
    return true;
}

void AudioMenu::check() {
    const eng::KeyValueStore& store = eng::KeyValueStore::shared();
    // A switch that was never stored counts as on.
    const bool sound = store.getBoolForKey(kUserSoundEnabled, true);
    const bool music = store.getBoolForKey(kUserMusicEnabled, true);
    auto show = [](MenuItemImageWithText* item, bool visible) {
        if (item) {
            item->setVisible(visible);
        }
    };
    show(m_soundOn, sound);
    show(m_soundOff, !sound);
    show(m_musicOn, music);
    show(m_musicOff, !music);
}

void AudioMenu::switchSound(bool on) {
    mlSinglton<AudioEngine>::shared().soundEnabled(on);
}

void AudioMenu::switchMusic(bool on) {
    mlSinglton<AudioEngine>::shared().musicEnabled(on);
}

void AudioMenu::clickSound() {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundButtonClick);
}
