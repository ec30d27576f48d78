#pragma once
// The effect record every unit owns: the attack it applies when it hits (direct
// damage, fire, ice, electricity, slowing), the defence it opposes to hits
// (armour, resistances) and the lasting effects acting on it with their times.
// Member names are those of the XML attributes that fill them.
#include <algorithm>
#include <string>

namespace pugi {
class xml_node;
}

class mlObject;

// Nothing derives from the record, so calls on it need no dispatch and its small
// per-frame steps can be inlined into the units' update.
class mlEffect final {
public:
    // owner is null for a catalogue template.
    explicit mlEffect(mlObject* owner);
    virtual ~mlEffect() = default;

    virtual void clear();
    // Everything but the owner.
    virtual void copyFrom(const mlEffect& other);
    // An element with "positive" and "negative" children; absent values read as defaults.
    virtual void load(const pugi::xml_node& node);
    // Counts the lasting effects down.
    virtual void update(float dt) {
        extendedDamageTimeLeft = std::max(0.f, extendedDamageTimeLeft - dt);
        velocityMoveTimeLeft = std::max(0.f, velocityMoveTimeLeft - dt);
        armorLowTimeLeft = std::max(0.f, armorLowTimeLeft - dt);
    }
    // Direct damage of one hit of damager on the owner.
    virtual float computeDamage(mlObject* damager);
    // Takes over the damager's lasting effects; they never weaken what is already there.
    // A resistance divides only the rate of its kind; a resistance of 0 makes that
    // kind's rate infinite when the damager carries it, so the burn kills outright.
    virtual void applyEffects(mlObject* damager);
    // Damage over time due for a step of dt seconds.
    virtual float computeExtendedDamage(float dt) {
        if (extendedDamageTimeLeft > 0.f) {
            return std::max(0.f, extendedDamageRate * dt);
        }
        return 0.f;
    }
    // The owner's speed with the slowing acting on it.
    virtual float computeMoveVelocity();

    mlObject* getObject() const { return m_object; }

    // Lasting effects acting on the owner.
    float velocityMoveRate;
    float velocityMoveTimeLeft;
    float armorLowRate;
    float armorLowTimeLeft;
    float extendedDamageRate;
    float extendedDamageTimeLeft;
    // What the owner's hits carry, and what it opposes to hits.
    float damage;
    float armor;
    bool isCanStoppedMove;
    float fireRate;
    float iceRate;
    float electroRate;
    float velocityRate;
    float fireTime;
    float iceTime;
    float electroTime;
    float velocityTime;
    float fireResist;
    float electroResist;
    float iceResist;
    // Name of the unit whose hit set the over-time rate in force (empty when the
    // rate came from data or nothing burns): who the damage over time is booked to.
    std::string extendedDamageSource;

private:
    mlObject* m_object;
};
