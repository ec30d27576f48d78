/*
 * Holds what one shot carries on its way: the tower it came from, the creep it is meant for, its
 * damage, its radius and the node that shows it. The accessors mostly read and write these fields
 * directly, while the per-frame work sits in update and the end of the shot in death.
 */
#pragma once
// A projectile fired by a tower and updated by the game board.
#include <string>

#include "game/mlObject.h"

class mlTower;
class mlCreep;

class mlBullet : public mlObject {
public:
    // Null when the image is neither a known frame nor an image file.
    static mlBullet* create(const std::string& image);
    mlBullet();
    ~mlBullet() override;

    virtual bool init(const std::string& image);
    virtual void start();
    virtual void onRemoveFromParent();
    // Location and node position are one value under two names, so moving the bullet through
    // either is seen by both.
    virtual eng::Point getLocation() const { return getPosition(); }
    virtual void setLocation(const eng::Point& position) { setPosition(position); }

    virtual eng::Node* getBody() const { return m_body; }
    virtual void setBody(eng::Node* body);
    virtual mlTower* getParentTower() const { return m_parentTower; }
    virtual void setParentTower(mlTower* tower) { m_parentTower = tower; }
    virtual mlCreep* getTarget() const { return m_target; }
    virtual void setTarget(mlCreep* target) { m_target = target; }
    virtual unsigned getCountTargetOnDamage() const { return m_countTargetOnDamage; }
    virtual void setCountTargetOnDamage(unsigned value) { m_countTargetOnDamage = value; }
    virtual float getRadius() const { return m_radius; }
    virtual void setRadius(float value) { m_radius = value; }
    virtual float getDamage() const { return m_damage; }
    virtual void setDamage(float value) { m_damage = value; }
    virtual bool getLifeAlways() const { return m_lifeAlways; }
    virtual void setLifeAlways(bool value) { m_lifeAlways = value; }

    void setSoundOnDeath(const std::string& path) { m_soundOnDeath = path; }
    const std::string& getSoundOnDeath() const { return m_soundOnDeath; }

    // Hits the creeps around the first one touched; see bullet.cpp.
    void update(float dt) override;
    void death() override;

private:
    std::string m_soundOnDeath;
    eng::Node* m_body = nullptr;
    // The setters for the tower and the target store the bare pointer and retain nothing, so
    // neither object is kept alive by the bullet.
    mlTower* m_parentTower = nullptr;
    mlCreep* m_target = nullptr;
    unsigned m_countTargetOnDamage = 0;
    float m_radius = 1.f;
    // With no setDamage call this stays 0.
    float m_damage = 0.f;
    bool m_lifeAlways = false;
};
