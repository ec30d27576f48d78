#pragma once
// The sound and music switches shared by the main menu and the pause screen: two
// pairs of buttons, one of each pair shown, following the stored settings.
#include "engine/ui/Menu.h"
#include "support/AudioEngine.h"

class MenuItemImageWithText;

class AudioMenu : public eng::Menu, public AudioSwitchListener {
public:
    static AudioMenu* create();
    bool init() override;

    // Shows soundOn or soundOff and musicOn or musicOff from the stored switches.
    void check() override;

    MenuItemImageWithText* getSoundOn() const { return m_soundOn; }
    MenuItemImageWithText* getSoundOff() const { return m_soundOff; }
    MenuItemImageWithText* getMusicOn() const { return m_musicOn; }
    MenuItemImageWithText* getMusicOff() const { return m_musicOff; }

protected:
    AudioMenu() = default;
    ~AudioMenu() override;

private:
    // Switches through the sound wrapper, then every live menu follows.
    static void switchSound(bool on);
    static void switchMusic(bool on);
    static void clickSound();

    MenuItemImageWithText* m_soundOn = nullptr;  // children
    MenuItemImageWithText* m_soundOff = nullptr;
    MenuItemImageWithText* m_musicOn = nullptr;
    MenuItemImageWithText* m_musicOff = nullptr;
};
