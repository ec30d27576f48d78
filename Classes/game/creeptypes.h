#pragma once
// The creep kinds. They differ in their pictures and idle animations; the game
// rules all come from the creep catalogue. Pictures are frames of the creep sheet
// named after the creep's image directory.
#include "game/creep.h"

class InfantrySecond : public mlCreep {
public:
    bool init(const std::string& directory) override;
    void onRemoveFromParent() override;
};

// A squad leader: walks the main lane and brings two companions onto the left
// and right lanes of its route, which share its reward and health.
class Infantry : public InfantrySecond {
public:
    ~Infantry() override;
    bool init(const std::string& directory) override;
    void start(RouteSubType subtype, unsigned int routeIndex) override;
    void setCost(unsigned value) override;
    void setHealthTotal(float value) override;

    InfantrySecond* getLeft() const { return m_left; }
    InfantrySecond* getRight() const { return m_right; }

private:
    InfantrySecond* m_left = nullptr;   // retained
    InfantrySecond* m_right = nullptr;  // retained
};

class Car : public mlCreep {
public:
    bool init(const std::string& directory) override;
};

class Tank : public mlCreep {
public:
    ~Tank() override;
    bool init(const std::string& directory) override;
    // Swings the turret to a new angle within 20 degrees of the hull.
    void tick(float dt);

    eng::Node* getTurret() const { return m_turret; }
    float getTickInterval() const { return m_tickInterval; }

private:
    eng::Node* m_turret = nullptr;  // retained
    float m_tickInterval = 5.f;
};

class Rotorplan : public mlCreep {
public:
    bool init(const std::string& directory) override;
};

class PlaneCreep : public mlCreep {
public:
    bool init(const std::string& directory) override;
};
