#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    RefPtr<Action> hold(action);
    // One instance runs in one place at a time: a re-run restarts it.
    if (action->getTarget())
        removeAction(action);
    Element* element = find(target);
    if (element && !m_updating && !hasLiveAction(*element)) {
        // An emptied element not yet swept: a new one goes to the end, with its
        // own pause state, as if the sweep had already run.
        dropElement(element);
        element = nullptr;
    }
    if (!element) {
        auto created = std::make_unique<Element>();
        created->target = target;
        created->paused = paused;
        element = created.get();
        m_byTarget[target] = element;
        m_elements.push_back(std::move(created));
    }
    element->actions.push_back(hold);
    element->allDecorations = element->allDecorations && action->isDecoration();
    action->startWithTarget(target);
}

void ActionManager::retire(RefPtr<Action>& slot) {
    if (m_updating && slot)
        m_retired.push_back(std::move(slot));
    slot.reset();
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Element* element = find(action->getTarget());
    if (!element)
        return;
    for (auto& slot : element->actions) {
        if (slot.get() == action) {
            RefPtr<Action> hold = slot;
            retire(slot);
            element->hasHoles = true;
            m_sweepNeeded = true;
            hold->stop();
            break;
        }
    }
}

void ActionManager::stopAll(Element& element) {
    // Stop in a held copy: stop() of one action may not reach the others.
    std::vector<RefPtr<Action>> actions;
    for (auto& slot : element.actions) {
        if (slot)
            actions.push_back(slot);
        retire(slot);
    }
    element.hasHoles = true;
    m_sweepNeeded = true;
    for (auto& action : actions)
        action->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* element = find(target))
        stopAll(*element);
}

void ActionManager::targetDestroyed(Node* target) {
    Element* element = find(target);
    if (!element)
        return;
    m_byTarget.erase(target);
    element->target = nullptr;
    stopAll(*element);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element)
        return;
    for (auto& slot : element->actions) {
        if (slot && slot->getTag() == tag) {
            RefPtr<Action> hold = slot;
            retire(slot);
            element->hasHoles = true;
            m_sweepNeeded = true;
            hold->stop();
            break;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element)
        return;
    std::vector<RefPtr<Action>> stopped;
    for (auto& slot : element->actions) {
        if (slot && slot->getTag() == tag) {
            stopped.push_back(slot);
            retire(slot);
        }
    }
    element->hasHoles = true;
    m_sweepNeeded = true;
    for (auto& action : stopped)
        action->stop();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element)
        return nullptr;
    for (const auto& slot : element->actions)
        if (slot && slot->getTag() == tag)
            return slot.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element)
        return 0;
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [](const RefPtr<Action>& a) { return bool(a); }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target))
        element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target))
        element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    m_updating = true;
    m_lastSteps = 0;
    const size_t elementCount = m_elements.size();
    for (size_t e = 0; e < elementCount; ++e) {
        Element* element = m_elements[e].get();
        if (element->paused || !element->target || (m_skipDecorations && element->allDecorations))
            continue;
        // Call-backs may remove the node; it lives until its step is over. Taken
        // on the first action that is stepped, given back after the last.
        Node* held = nullptr;
        const size_t actionCount = element->actions.size();
        for (size_t i = 0; i < actionCount && !element->paused; ++i) {
            // A plain pointer: an action emptied from its slot during the update
            // waits in m_retired, so it outlives its step.
            Action* action = element->actions[i].get();
            if (!action || (m_skipDecorations && action->isDecoration()))
                continue;
            if (!held) {
                held = element->target;
                held->retain();
            }
            action->step(dt);
            ++m_lastSteps;
            // Stopped, restarted elsewhere or still going: only a finished action in
            // its own slot is retired here.
            if (element->actions[i].get() == action && action->isDone()) {
                retire(element->actions[i]);
                element->hasHoles = true;
                m_sweepNeeded = true;
                action->stop();
            }
        }
        if (held)
            held->release();
    }
    m_updating = false;
    compact();
    // Releasing may destroy actions, and with them nodes whose clean-up comes
    // back here; the update is over, so that goes straight through.
    for (auto& action : m_retired)
        action.reset();
    m_retired.clear();
}

bool ActionManager::hasLiveAction(const Element& element) {
    for (const auto& slot : element.actions)
        if (slot)
            return true;
    return false;
}

void ActionManager::dropElement(Element* element) {
    if (element->target)
        m_byTarget.erase(element->target);
    m_elements.erase(
        std::find_if(m_elements.begin(), m_elements.end(),
                     [element](const std::unique_ptr<Element>& e) { return e.get() == element; }));
}

// Emptied slots and elements are swept once per frame, after the update; the
// order of what is left never changes, so the sweep may wait.
void ActionManager::compact() {
    if (!m_sweepNeeded)
        return;
    m_sweepNeeded = false;
    bool emptied = false;
    for (auto& element : m_elements) {
        // Only elements that lost an action have empty slots to close.
        if (!element->hasHoles)
            continue;
        element->hasHoles = false;
        auto& actions = element->actions;
        actions.erase(
            std::remove_if(actions.begin(), actions.end(), [](const RefPtr<Action>& a) { return !a; }),
            actions.end());
        emptied = emptied || actions.empty();
        element->allDecorations = std::all_of(actions.begin(), actions.end(),
                                              [](const RefPtr<Action>& a) { return a->isDecoration(); });
    }
    if (!emptied)
        return;
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(),
                                    [this](const std::unique_ptr<Element>& element) {
                                        if (!element->actions.empty())
                                            return false;
                                        if (element->target)
                                            m_byTarget.erase(element->target);
                                        return true;
                                    }),
                     m_elements.end());
}

void ActionManager::reset() {
    std::vector<RefPtr<Action>> actions;
    for (auto& element : m_elements)
        for (auto& slot : element->actions)
            if (slot)
                actions.push_back(std::move(slot));
    for (auto& action : actions)
        action->stop();
    // Called from a step, the stepping action must outlive it.
    if (m_updating)
        for (auto& action : actions)
            m_retired.push_back(std::move(action));
    actions.clear();
    // The slots are empty now; the sweep closes them (after the update, when in one).
    for (auto& element : m_elements)
        element->hasHoles = true;
    m_sweepNeeded = true;
    if (!m_updating)
        compact();
}

}  // namespace eng
