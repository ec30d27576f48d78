#pragma once
// The freezing tower: every shot blasts all creeps in reach at once with the
// tower's cold. It aims and keeps its cadence through the tower base; what shows
// is a turret that jerks round by a step per shot and a frost cloud flashing
// over the tower.
#include <string>

#include "game/tower.h"

namespace eng {
class Sprite;
class Animation;
class FiniteTimeAction;
}  // namespace eng

class Nitrogen : public mlTower {
public:
    Nitrogen();
    ~Nitrogen() override;

    bool init(const std::string& imageDirectory, const std::string& iniFile) override;
    void load(unsigned level) override;
    void loadLevelNode(const pugi::xml_node& levelElement) override;
    void start() override;
    void update(float dt) override;
    void shoot() override;
    void onRemoveFromParent() override;
    void onRotate(float degrees) override;
    float getRotation() const override { return m_rotation; }

    // Turret steps per full turn at a level: the turret jerks by a whole step per shot.
    static int stepsPerTurn(int level);
    // The 11 frost frame names of a level, without the directory prefix.
    static std::vector<std::string> frostFrames(int level);

    eng::Sprite* getCarriage() const { return m_carriage; }
    eng::Sprite* getTurret() const { return m_turret; }
    eng::Sprite* getShadow() const { return m_shadow; }
    eng::Sprite* getCloud() const { return m_cloud; }
    eng::Animation* getFrostAnimation() const { return m_frostAnimation; }
    eng::FiniteTimeAction* getFrostAction() const { return m_frostAction; }

private:
    eng::Sprite* m_carriage = nullptr;
    eng::Sprite* m_turret = nullptr;
    eng::Sprite* m_shadow = nullptr;
    float m_rotation = 0.f;
    eng::Sprite* m_cloud = nullptr;
    eng::Animation* m_frostAnimation = nullptr;
    eng::FiniteTimeAction* m_frostAction = nullptr;
};
