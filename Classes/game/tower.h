/*
 * Declares the state and the overridable steps that concrete towers build on. load() fills the
 * level fields and passes the level's XML node to loadLevelNode(); update() then calls
 * updateRadar(), updateTarget() and finally shoot(). Since start() and shoot() are pure, a kind
 * has to supply both before it can be created, and an overriding start() can call the base body
 * for the countdown and the indicator.
 */
#pragma once
// The tower base: level records, targeting, firing rhythm, the radius indicator
// and selling. The catalogue of kinds and the drawing helpers have their own files.
#include <string>
#include <vector>

#include "game/mlObject.h"
#include "game/towercatalogue.h"
#include "game/towerparts.h"

namespace pugi {
class xml_node;
}
namespace eng {
class Sprite;
class Animation;
}  // namespace eng

class mlTower : public mlObject {
public:
    mlTower();
    ~mlTower() override;

    virtual bool init(const std::string& imageDirectory, const std::string& iniFile);
    virtual void onRemoveFromParent();
    virtual void load(unsigned level);
    // Called by load() after the plain figures are set; an override that skips the base version
    // loses the effect record and the garage factors.
    virtual void loadLevelNode(const pugi::xml_node& levelElement);
    virtual bool useFlag() const { return false; }
    virtual void start() = 0;
    virtual void updateRadar(float dt);
    virtual void shoot() = 0;
    virtual void updateTarget();
    virtual void on_change_target(mlCreep* previous, mlCreep* next);

    virtual const std::string& getImageDirectory() const { return m_imageDirectory; }
    virtual void setImageDirectory(const std::string& value) { m_imageDirectory = value; }
    virtual const std::string& getIniFile() const { return m_iniFile; }
    virtual void setIniFile(const std::string& value) { m_iniFile = value; }
    virtual bool getIsActive() const { return m_isActive; }
    virtual void setIsActive(bool value) { m_isActive = value; }
    virtual mlCreep* getTarget() const { return m_target; }
    // Goes through on_change_target() when the creep differs, unlike assignTarget().
    virtual void setTarget(mlCreep* creep);
    virtual int getLevel() const { return m_level; }
    virtual void setLevel(int value) { m_level = value; }
    virtual int getMaxLevel() const { return m_maxLevel; }
    virtual void setMaxLevel(int value) { m_maxLevel = value; }
    virtual float getDamageRate() const { return m_damageRate; }
    virtual void setDamageRate(float value) { m_damageRate = value; }
    virtual float getDelayOneShoot() const { return m_delayOneShoot; }
    virtual void setDelayOneShoot(float value) { m_delayOneShoot = value; }
    virtual float getLeftTimeToShoot() const { return m_leftTimeToShoot; }
    virtual void setLeftTimeToShoot(float value) { m_leftTimeToShoot = value; }
    virtual float getTimeNothing() const { return m_timeNothing; }
    virtual void setTimeNothing(float value) { m_timeNothing = value; }

    void update(float dt) override;
    // Raises the level by one when money allows; cost is what was charged.
    bool upgrade(unsigned& cost);
    float getAngleToTarget(mlObject* object) const;
    eng::Sprite* getRadiusIndicator() const { return m_radar; }

protected:
    // Writes the target as the target choice does, without the change hook.
    void assignTarget(mlCreep* creep) { m_target = creep; }

private:
    std::string m_imageDirectory;
    std::string m_iniFile;
    // When false, update() stops after the radius indicator: no targeting, countdown or shots.
    bool m_isActive = true;
    // Not owned. An active tower has the board check it in updateTarget() before using it.
    mlCreep* m_target = nullptr;
    int m_level = 1;
    // The highest level upgrade() may reach, taken from the definition's root.
    int m_maxLevel = 1;
    float m_damageRate = 1.f;
    float m_delayOneShoot = 0.f;
    // Seconds until the next shot is allowed; zero or less means ready.
    float m_leftTimeToShoot = 0.f;
    // Seconds since a target was last held, used for the idle turn.
    float m_timeNothing = 0.f;
    // Retained by the constructor and null after onRemoveFromParent(), so uses have to check it.
    eng::Sprite* m_radar = nullptr;
};
