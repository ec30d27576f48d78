#pragma once
// The main menu: the bottom scene for the whole run. Its Play button preloads the
// map, garage and battle art once per process behind the loading overlay, then
// pushes the campaign map; Back ends the program.
#include <functional>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class AudioMenu;
class GameMenu;
class LayerLoader;

// True until the one-time preload has started; never set again.
extern bool resourcesPending;

class MainGS : public eng::Layer {
public:
    static constexpr int kTagLoader = 999;

    static eng::Scene* scene();
    static MainGS* create();
    bool init() override;
    void onEnter() override;
    void onKeyReleased(int keyCode) override;

    // The Play button.
    virtual void pushGame();
    virtual void loadResources(std::function<void()> onFinished);
    virtual void pushGameAfterLoading();

    GameMenu* getPlayMenu() const { return m_playMenu; }
    AudioMenu* getAudioMenu() const { return m_audioMenu; }
    LayerLoader* getLoader() const;

protected:
    MainGS() = default;

private:
    GameMenu* m_playMenu = nullptr;  // children
    AudioMenu* m_audioMenu = nullptr;
    bool m_starting = false;  // Play was tapped: the map is loading or on its way
};
