/*
 * Reshapes the progress of an inner interval action: update() bends t through ease() and hands the
 * result to the inner action's update(). The inner action is started and stopped along with its
 * wrapper but is not stepped here, so the wrapper alone keeps the time. The wrapper takes its
 * duration from the inner action when it is built.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace eng {

namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

constexpr float kBackOvershoot = 1.70158f;

float easeInCurve(float t, float rate) {
    return std::pow(t, rate);
}
}  // namespace

ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner ? inner->getDuration() : 0.f), m_inner(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::update(float t) {
    // The ends are exact whatever the curve's rounding.
    float eased = t <= 0.f ? 0.f : t >= 1.f ? 1.f : ease(t);
    m_inner->update(eased);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// A null inner action yields null instead of a wrapper, so the methods above use m_inner
// unchecked. clone() copies the inner action as well, since two wrappers sharing one would
// overwrite each other's target and progress.
#define ENG_EASE_CREATE_RATE(Class)                                    \
    Class* Class::create(ActionInterval* inner, float rate) {          \
        return inner ? autoreleased(new Class(inner, rate)) : nullptr; \
    }                                                                  \
    Class* Class::clone() const {                                      \
        return create(m_inner->clone(), m_rate);                       \
    }

#define ENG_EASE_CREATE(Class)                                   \
    Class* Class::create(ActionInterval* inner) {                \
        return inner ? autoreleased(new Class(inner)) : nullptr; \
    }                                                            \
    Class* Class::clone() const {                                \
        return create(m_inner->clone());                         \
    }

ENG_EASE_CREATE_RATE(EaseIn)
ENG_EASE_CREATE_RATE(EaseOut)
ENG_EASE_CREATE_RATE(EaseInOut)
ENG_EASE_CREATE(EaseBackIn)
ENG_EASE_CREATE(EaseBackOut)
ENG_EASE_CREATE(EaseBackInOut)
ENG_EASE_CREATE(EaseBounceOut)

float EaseIn::ease(float t) const {
    return easeInCurve(t, m_rate);
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1.f / m_rate);
}

float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f)
        return 0.5f * easeInCurve(t, m_rate);
    // The second half is the first turned about its middle: at rate 2, t = 0.75 doubles to 1.5 and
    // gives 1 - 0.5 * 0.25 = 0.875.
    return 1.f - 0.5f * easeInCurve(2.f - t, m_rate);
}

float EaseBackIn::ease(float t) const {
    const float s = kBackOvershoot;
    // Dips below zero before rising: t = 0.5 gives about -0.088, so the inner action must accept
    // progress outside 0..1.
    return t * t * ((s + 1.f) * t - s);
}

float EaseBackOut::ease(float t) const {
    const float s = kBackOvershoot;
    t -= 1.f;
    return t * t * ((s + 1.f) * t + s) + 1.f;
}

float EaseBackInOut::ease(float t) const {
    const float s = kBackOvershoot * 1.525f;
    t *= 2.f;
    if (t < 1.f)
        return 0.5f * (t * t * ((s + 1.f) * t - s));
    // Shifts the second half to -1..0; both halves meet at 0.5 when t = 0.5.
    t -= 2.f;
    return 0.5f * (t * t * ((s + 1.f) * t + s)) + 1.f;
}

// Four parabolas of equal steepness, each shifted so that neighbours meet at 1. For t = 0.5 the
// second applies: (0.5 - 1.5 / 2.75) squared, times 7.5625, plus 0.75 is about 0.766.
float EaseBounceOut::ease(float t) const {
    if (t < 1.f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace eng
