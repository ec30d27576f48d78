#pragma once
// The firing cycle the gun tower and the laser share: its events, its states and
// the moves between them. Each tower adds the states with hooks of its own.
#include "support/FiniteStateMachine.h"

struct GunCycle {
    enum Event {
        kEventSeeTarget = 0,
        kEventReady = 1,
        kEventAfterCharging = 2,
        kEventCharge = 3,
        kEventNoTarget = 4,
        kEventSleep = 5,
    };
    enum StateTag {
        kStateIdle = 0,
        kStateCocking = 1,
        kStateCharging = 2,
        kStateFire = 3,
        kStateRelaxation = 4,
    };
    // Wires the cycle's transitions into a machine that holds all five states.
    static void addTransitions(FiniteState::Machine& m) {
        m.state(kStateIdle).add_transition(kEventSeeTarget, kStateCocking);
        m.state(kStateCocking).add_transition(kEventReady, kStateFire);
        m.state(kStateCharging).add_transition(kEventAfterCharging, kStateFire);
        m.state(kStateFire).add_transition(kEventCharge, kStateCharging);
        m.state(kStateFire).add_transition(kEventNoTarget, kStateRelaxation);
        m.state(kStateRelaxation).add_transition(kEventSleep, kStateIdle);
    }
};
