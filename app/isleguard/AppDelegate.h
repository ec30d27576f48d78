#pragma once
// The game's side of the application life cycle.
#include "engine/scene/Engine.h"

namespace isleguard {

class AppDelegate : public eng::ApplicationDelegate {
public:
    // Configures the display and runs the first scene.
    bool applicationDidFinishLaunching() override;
    // -1: the normal first scene; else the battle of this level, straight away.
    void setStartLevel(int level) { m_startLevel = level; }
    // The engine has already stopped the frame loop; silence the game.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    int m_startLevel = -1;
};

}  // namespace isleguard
