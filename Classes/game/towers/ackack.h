/*
 * Declares the overrides that give SimpleTower its turret pictures, target choice and shells.
 * init() creates the carriage, load() replaces the turret for each level, and onRemoveFromParent()
 * drops both.
 */
#pragma once
// The anti-aircraft gun: a rotating turret firing straight shells at the least
// armoured creep in reach, never at one its damage cannot pierce.
#include <string>

#include "game/towers/simpletower.h"

namespace eng {
class Sprite;
}

class mlAckAck : public SimpleTower {
public:
    mlAckAck();
    ~mlAckAck() override;

    bool init(const std::string& imageDirectory, const std::string& iniFile) override;
    void load(unsigned level) override;
    void loadLevelNode(const pugi::xml_node& levelElement) override;
    void onRemoveFromParent() override;
    void updateTarget() override;
    void onRotate(float degrees) override;

    void on_shoot(unsigned gunIndex) override;
    void state_cocking_start() override;
    void state_charging_start() override;
    void state_fire_start() override;
    void state_fire_finish() override;
    void state_relaxation_start() override;
    mlBullet* createBullet(const eng::Point& gunPosition, float rotation) override;

    // This and the next three getters return null before the parts are built and after removal.
    eng::Sprite* getTurret() const { return m_turret; }
    eng::Sprite* getCarriage() const { return m_carriage; }
    eng::Sprite* getFlash() const { return m_flash; }
    eng::Sprite* getLight() const { return m_light; }
    const std::string& getBulletFrame() const { return m_bulletFrame; }

private:
    eng::Point turretCenter() const;

    // Carriage and turret are retained by this class and must go through releaseSprite().
    eng::Sprite* m_carriage = nullptr;
    eng::Sprite* m_turret = nullptr;
    // The flash and light belong to the turret as children; these pointers are valid only while
    // that turret exists.
    eng::Sprite* m_flash = nullptr;
    eng::Sprite* m_light = nullptr;
    // Full frame name put together in init() and used for each new shell.
    std::string m_bulletFrame;
};
