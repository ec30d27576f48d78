/*
 * Runs the beam of the laser tower while it fires. Each update takes the target from the frame
 * data, stretches the beam sprite to it and applies damage in proportion to the frame time. Two
 * countdowns, one for time without a target and one for the charge, end in events pushed to the
 * state machine, which decides what follows.
 */
#include "engine/render/Sprite.h"
#include "game/creep.h"
#include "game/towers/laser.h"
#include "support/Assert.h"

LaserStateFire::LaserStateFire(FiniteState::Machine& machine, const FiniteState::CallBack& callback)
    : FiniteState::State(machine, callback) {}

void LaserStateFire::onActivate() {
    ML_ASSERT(m_laser && m_laserNode);
    FiniteState::State::onActivate();
    // Every activation gets the full idle time again, while chargeLeft is not touched here and
    // carries over.
    idleLeft = idleTime;
}

void LaserStateFire::onDeactivate() {
    FiniteState::State::onDeactivate();
}

void LaserStateFire::update(void* data) {
    // The machine hands the data over untyped; only the laser's own update calls this.
    auto* frame = static_cast<LaserStateUpdateData*>(data);
    if (!frame) {
        mlAssertionFailed(__FILE__, __LINE__, __PRETTY_FUNCTION__,
                          "dynamic_cast<LaserStateUpdateData *>( data )");
    }
    mlCreep* target = frame->target;
    m_laserNode->setVisible(target != nullptr);
    if (!target) {
        idleLeft -= frame->dt;
        if (idleLeft <= 0.f) {
            machine().push_event(Laser::kEventNoTarget);
        }
        return;
    }
    float width = m_laserNode->getContentSize().width;
    if (width > 0.f) {
        // A beam picture 50 wide with the target 200 away gets scale 4; the check above avoids a
        // division by zero.
        m_laserNode->setScaleX(m_laser->getPosition().distance(target->getPosition()) / width);
    }
    // The damage of the record is per second of beam.
    float health = target->applyDamage(m_laser, frame->dt);
    chargeLeft -= frame->dt;
    if (chargeLeft <= 0.f) {
        // The charge restarts at its full length, so the overshoot of the last frame is dropped.
        chargeLeft = charge;
        machine().push_event(Laser::kEventCharge);
    }
    if (health <= 0.f) {
        machine().push_event(Laser::kEventNoTarget);
    }
}
