#pragma once
// The developer's way straight into a level: a bare scene at the bottom of the
// stack that pushes the battle of one level. When the battle leaves (closed
// results, "Exit"), the launcher is shown again and ends the program by popping
// itself; a restart from the results pushes a fresh battle of the same level.
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace isleguard {

// The sprite sheets a battle draws from, registered once per process.
void loadBattleResources();

class LevelLauncher : public eng::Layer {
public:
    static eng::Scene* createScene(int level);
    void onEnter() override;
    int getLevel() const { return m_level; }
    int getBattlesStarted() const { return m_battlesStarted; }

protected:
    LevelLauncher() = default;
    ~LevelLauncher() override;

private:
    void pushBattle();

    int m_level = 0;
    bool m_restartRequested = false;
    int m_battlesStarted = 0;
};

}  // namespace isleguard
