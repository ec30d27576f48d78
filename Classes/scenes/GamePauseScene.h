#pragma once
// The pause screen pushed over the battle: a frozen picture of the battle under a
// shade, the caption and a button column. It resumes the battle (one pop) or
// leaves it (two pops: itself and the battle).
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"

class AudioMenu;
class GameMenu;

class GamePauseGS : public eng::Layer {
public:
    // shortMenu: only "Resume" under a lighter shade; otherwise "Exit", "Restart"
    // and "Resume". snapshot: the battle's picture (may be null).
    static eng::Scene* createScene(bool shortMenu, eng::Sprite* snapshot);
    virtual bool initWithMenu(bool shortMenu, eng::Sprite* snapshot);

    virtual void resume();
    virtual void restart();
    virtual void exit();
    virtual void setBackGround(eng::Sprite* sprite);
    virtual void appearanceMenu(bool shortMenu);

    void onEnter() override;
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(eng::Touch* touch) override;

    GameMenu* getPauseMenu() const { return m_pauseMenu; }
    GameMenu* getSettingsMenu() const { return m_settingsMenu; }
    AudioMenu* getAudioMenu() const { return m_audioMenu; }
    bool isShortMenu() const { return m_shortMenu; }
    eng::Sprite* getBackGround() const { return m_background; }
    eng::Sprite* getShadow() const { return m_shadow; }
    eng::Label* getCaption() const { return m_caption; }

protected:
    GamePauseGS() = default;
    ~GamePauseGS() override;

private:
    void createMenu();
    // The first of the three ways out wins; the others are ignored while it runs.
    bool beginLeaving();
    static void popTwoScenes();

    GameMenu* m_pauseMenu = nullptr;     // retained
    GameMenu* m_settingsMenu = nullptr;  // retained
    AudioMenu* m_audioMenu = nullptr;    // child: the sound and music switches
    bool m_shortMenu = false;
    eng::Sprite* m_background = nullptr;  // child
    eng::Sprite* m_shadow = nullptr;      // child
    eng::Label* m_caption = nullptr;      // child
    bool m_leaving = false;
};
