#include "game/effects.h"

#include <algorithm>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "game/mlObject.h"
#include "support/Assert.h"

mlEffect::mlEffect(mlObject* owner) : m_object(owner) {
    clear();
}

void mlEffect::clear() {
    velocityMoveRate = 1.f;
    velocityMoveTimeLeft = 0.f;
    armorLowRate = 0.f;
    armorLowTimeLeft = 0.f;
    extendedDamageRate = 0.f;
    extendedDamageTimeLeft = 0.f;
    damage = 0.f;
    armor = 0.f;
    isCanStoppedMove = false;
    fireRate = 0.f;
    iceRate = 0.f;
    electroRate = 0.f;
    velocityRate = 1.f;
    fireTime = 0.f;
    iceTime = 0.f;
    electroTime = 0.f;
    velocityTime = 1.f;
    fireResist = 1.f;
    electroResist = 1.f;
    iceResist = 1.f;
    extendedDamageSource.clear();
}

void mlEffect::copyFrom(const mlEffect& other) {
    mlObject* owner = m_object;
    *this = other;
    m_object = owner;
}

// A resistance divides the effect it opposes; zero or less in data would make
// that effect infinite or void, so such a value falls back to neutral.
static float readResist(const pugi::xml_node& positive, const char* name) {
    float value = positive.attribute(name).as_float(1.f);
    if (!(value > 0.f)) {
        eng::log("effect: %s must be positive, [%g] read as 1", name, value);
        return 1.f;
    }
    return value;
}

void mlEffect::load(const pugi::xml_node& node) {
    clear();
    pugi::xml_node negative = node.child("negative");
    velocityMoveRate = negative.attribute("velocityMoveRate").as_float(1.f);
    velocityMoveTimeLeft = negative.attribute("velocityMoveTimeLeft").as_float(0.f);
    armorLowRate = negative.attribute("armorLowRate").as_float(0.f);
    armorLowTimeLeft = negative.attribute("armorLowTimeLeft").as_float(0.f);
    extendedDamageTimeLeft = negative.attribute("extendedDamageTimeLeft").as_float(0.f);
    extendedDamageRate = negative.attribute("extendedDamageRate").as_float(0.f);

    pugi::xml_node positive = node.child("positive");
    damage = positive.attribute("damage").as_float(0.f);
    fireRate = positive.attribute("fireRate").as_float(0.f);
    iceRate = positive.attribute("iceRate").as_float(0.f);
    electroRate = positive.attribute("electroRate").as_float(0.f);
    velocityRate = positive.attribute("velocityRate").as_float(1.f);
    fireTime = positive.attribute("fireTime").as_float(0.f);
    iceTime = positive.attribute("iceTime").as_float(0.f);
    electroTime = positive.attribute("electroTime").as_float(0.f);
    // Unlike clear(): a record from data imposes no slowing time unless it says so.
    velocityTime = positive.attribute("velocityTime").as_float(0.f);
    isCanStoppedMove = positive.attribute("isCanStoppedMove").as_bool(false);
    armor = positive.attribute("armor").as_float(0.f);
    fireResist = readResist(positive, "fireResist");
    electroResist = readResist(positive, "electroResist");
    iceResist = readResist(positive, "iceResist");
}

float mlEffect::computeDamage(mlObject* damager) {
    ML_ASSERT(damager);
    return std::max(0.f, damager->effects()->damage - armor);
}

// One kind's share of the over-time rate. Only an effect the damager carries is
// divided, so a resistance of 0 against a kind the damager lacks adds nothing
// (rather than 0/0), and against one it has gives an infinite rate.
static float overTimeRate(float rate, float time, float resist) {
    float amount = rate * time;
    if (!(amount > 0.f)) {
        return 0.f;
    }
    return std::max(0.f, amount / resist);
}

void mlEffect::applyEffects(mlObject* damager) {
    ML_ASSERT(damager);
    const mlEffect& d = *damager->effects();
    // Resistances divide only the rate; the duration follows the attacker alone.
    float rate = overTimeRate(d.fireRate, d.fireTime, fireResist) +
                 overTimeRate(d.iceRate, d.iceTime, iceResist) +
                 overTimeRate(d.electroRate, d.electroTime, electroResist);
    float time = std::max(0.f, d.fireRate * d.fireTime) + std::max(0.f, d.iceRate * d.iceTime) +
                 std::max(0.f, d.electroRate * d.electroTime);
    extendedDamageTimeLeft = std::max(extendedDamageTimeLeft, time);
    if (rate > extendedDamageRate) {
        extendedDamageRate = rate;
        extendedDamageSource = damager->getName();
    }
    velocityMoveTimeLeft = std::max(velocityMoveTimeLeft, d.velocityTime);
    velocityMoveRate = std::max(0.f, std::min(velocityMoveRate, d.velocityRate));
}

float mlEffect::computeMoveVelocity() {
    ML_ASSERT(m_object);
    float velocity = m_object->getMoveVelocity();
    if (velocityMoveTimeLeft > 0.f) {
        velocity = std::max(0.f, velocityMoveRate * velocity);
    }
    return velocity;
}
