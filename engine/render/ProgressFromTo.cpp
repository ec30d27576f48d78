/*
 * Moves a progress bar's percentage linearly: startWithTarget finds out whether the target is a
 * bar, and update sets the value for t.
 */
#include "engine/render/ProgressFromTo.h"

#include "engine/render/ProgressBar.h"

namespace eng {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(getDuration(), m_from, m_to);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Null for a target of another type, which makes update do nothing.
    m_bar = dynamic_cast<ProgressBar*>(target);
}

void ProgressFromTo::update(float t) {
    if (m_bar)
        m_bar->setPercentage(m_from + (m_to - m_from) * t);
}

}  // namespace eng
