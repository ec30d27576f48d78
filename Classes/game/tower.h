#pragma once
// Towers: the catalogue of buildable kinds ("ini/towers.xml") and the tower base.
#include <string>
#include <vector>

#include "game/mlObject.h"
#include "support/mlSinglton.h"

namespace pugi {
class xml_node;
}
namespace eng {
class Sprite;
class Animation;
}  // namespace eng

class mlTowersInfo : public mlSinglton<mlTowersInfo> {
public:
    struct towerInfo {
        std::string name;
        std::string images;
        std::string ini;
        std::vector<unsigned> costs;
        float sellRate = 0.f;
        int damage = 0;
        int firerate = 0;
        int radius = 0;
    };

    mlTowersInfo();
    virtual ~mlTowersInfo() = default;

    virtual void load();
    virtual std::string getDirectoryImage(const std::string& name) const;
    virtual std::string getDirectoryIni(const std::string& name) const;
    // All bits set when the kind or the level is unknown, so nobody can afford it.
    virtual unsigned getCost(const std::string& name, unsigned level) const;
    virtual unsigned getSellCost(const std::string& name, unsigned level) const;
    virtual int getDamage(const std::string& name) const;
    virtual int getFirerate(const std::string& name) const;
    virtual int getRadius(const std::string& name) const;

private:
    const towerInfo* find(const std::string& name) const;
    std::vector<towerInfo> m_towers;
};

class mlTower : public mlObject {
public:
    mlTower();
    ~mlTower() override;

    virtual bool init(const std::string& imageDirectory, const std::string& iniFile);
    virtual void onRemoveFromParent();
    virtual void load(unsigned level);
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
    bool m_isActive = true;
    mlCreep* m_target = nullptr;
    int m_level = 1;
    int m_maxLevel = 1;
    float m_damageRate = 1.f;
    float m_delayOneShoot = 0.f;
    float m_leftTimeToShoot = 0.f;
    float m_timeNothing = 0.f;
    eng::Sprite* m_radar = nullptr;
};

// The pop-in of a tower part after a level load: from scale 0 to 1 in 0.2 s.
void appearanceTowerPart(eng::Node* node);
// A sprite of a full frame name ("plist/towers.plist::ackack/carriage.png") or of an
// image file; null when neither exists, so callers can fall back.
eng::Sprite* createTowerSprite(const std::string& name);
// The same, or an empty sprite when the picture is missing (battles without art).
eng::Sprite* createTowerPart(const std::string& name);
// Whether a full frame name is known.
bool towerFrameExists(const std::string& name);
// Frames prefix + first..last (counting down when last < first) + postfix, played
// once over duration; null when a frame is missing.
eng::Animation* createTowerAnimation(const std::string& prefix, int first, int last,
                                     const std::string& postfix, float duration);
// The effect record of units as the towers use it: armour, direct damage, and a
// copy of a tower's record for the projectiles it fires.
float unitArmor(const mlObject* unit);
float unitEffectDamage(const mlObject* unit);
void copyUnitEffects(mlObject* to, const mlObject* from);
// Recoil of a turret: 8 units straight back from the facing and forward again.
void recoilTowerPart(eng::Node* node, float facingDegrees);
