/*
 * Starting and stopping both raise the run id, so code that saved it can tell its run has ended.
 */
#include "engine/actions/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    m_target = target;
    ++m_runId;
}

void Action::stop() {
    m_target = nullptr;
    ++m_runId;
}

void Action::step(float) {}

void Action::update(float) {}

}  // namespace eng
