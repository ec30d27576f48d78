#include "game/mlObject.h"

#include <cmath>

#include "game/BattleView.h"
#include "game/gameboard.h"
#include "support/AudioEngine.h"

mlObject::mlObject() : m_effect(std::make_unique<mlEffect>(this)) {}

mlObject::~mlObject() {
    stopAllLoopedSounds();
}

void mlObject::onEnter() {
    eng::Node::onEnter();
    resumeAllLoopedSounds();
}

void mlObject::onExit() {
    eng::Node::onExit();
    pauseAllLoopedSounds();
}

void mlObject::update(float dt) {
    // The step may take the unit off the board; keep it alive until the end.
    retain();
    effects()->update(dt);
    // Damage over time may kill the unit here.
    float burn = effects()->computeExtendedDamage(dt);
    if (burn > 0.f) {
        if (BattleView* scene = BattleView::current()) {
            // Booked as the health it takes, so an overkill (or an infinite rate) counts
            // no more than the unit had left.
            float taken = std::min(burn, std::max(0.f, getHealthCurrent()));
            scene->getGameBoard()->onExtendedDamage(this, effects()->extendedDamageSource, taken);
        }
    }
    float health = onDamage(burn);
    if (health >= 0.f) {
        rotate(dt);
        move(dt);
    }
    release();
}

void mlObject::setDirection(float degrees) {
    float rotation = getRotation();
    while (degrees - rotation > 180.f) {
        degrees -= 360.f;
    }
    while (degrees - rotation < -180.f) {
        degrees += 360.f;
    }
    m_targetDirection = degrees;
}

float mlObject::applyDamage(mlObject* source) {
    return applyDamage(source, 1.f);
}

float mlObject::applyDamage(mlObject* source, float rate) {
    float damage = effects()->computeDamage(source) * rate;
    effects()->applyEffects(source);
    if (BattleView* scene = BattleView::current()) {
        scene->getGameBoard()->onDamage(this, source, damage);
    }
    return onDamage(damage);
}

void mlObject::death() {}

float mlObject::onDamage(float damage) {
    setHealthCurrent(getHealthCurrent() - damage);
    float health = getHealthCurrent();
    if (health <= 0.f) {
        death();
    }
    return health;
}

void mlObject::onRotate(float degrees) {
    eng::Node::setRotation(degrees);
}

void mlObject::onMove(const eng::Point& position) {
    eng::Node::setPosition(position);
}

void mlObject::onFinishRoute() {}

void mlObject::onRemoveCreep(mlCreep*) {}

bool mlObject::onTouchBegan(eng::Touch*) {
    return true;
}

bool mlObject::onTouchMoved(eng::Touch*) {
    return true;
}

bool mlObject::onTouchEnded(eng::Touch*) {
    return true;
}

float mlObject::computeMoveVelocity(float) {
    return effects()->computeMoveVelocity();
}

void mlObject::move(float dt) {
    if (m_route.empty()) {
        return;
    }
    float velocity = computeMoveVelocity(dt);
    float stepLength = velocity * dt;
    eng::Point position = getPosition();
    eng::Point difference;
    while (!m_route.empty()) {
        difference = m_route.front() - position;
        // A waypoint within this step is passed, not landed on.
        if (stepLength > 0.f && difference.length() / stepLength < 1.f) {
            m_route.erase(m_route.begin());
        } else {
            break;
        }
    }
    eng::Point step = difference.getNormalized() * stepLength;
    onMove(position + step);
    if (m_route.empty()) {
        onFinishRoute();
    }
}

void mlObject::rotate(float dt) {
    if (!getAllowRotation()) {
        return;
    }
    float rotation = getRotation();
    float difference = m_targetDirection - rotation;
    if (std::fabs(difference) > 0.01f) {
        // Each step closes the share AngleVelocity x dt of the remaining angle. A
        // long frame (fast mode on a slow machine) could ask for more than all of
        // it, and the turret would swing past its target further every frame; at
        // most it lands on the target. Below that the sum is the usual one.
        if (getAngleVelocity() * dt >= 1.f) {
            onRotate(m_targetDirection);
        } else {
            onRotate(rotation + getAngleVelocity() * difference * dt);
        }
    }
}

void mlObject::addLoopedSound(int id) {
    m_loopedSounds.insert(id);
}

void mlObject::removeLoopedSound(int id) {
    if (m_loopedSounds.erase(id)) {
        mlSinglton<AudioEngine>::shared().stopEffect(id);
    }
}

void mlObject::stopAllLoopedSounds() {
    std::set<int> sounds = m_loopedSounds;
    for (int id : sounds) {
        removeLoopedSound(id);
    }
}

void mlObject::pauseAllLoopedSounds() {
    for (int id : m_loopedSounds) {
        mlSinglton<AudioEngine>::shared().pauseEffect(id);
    }
}

void mlObject::resumeAllLoopedSounds() {
    for (int id : m_loopedSounds) {
        mlSinglton<AudioEngine>::shared().resumeEffect(id);
    }
}

float getAngle(const eng::Point& a, const eng::Point& b) {
    const float pi = 3.14159265358979f;
    return std::atan2(a.x * b.y - b.x * a.y, a.x * b.x + a.y * b.y) * (-180.f / pi);
}

float getDirectionByVector(const eng::Point& v) {
    return getAngle(eng::Point(1.f, 0.f), v);
}
