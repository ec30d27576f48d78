#pragma once
// Runs the actions of every node, stepped once a frame by the engine with the
// scaled dt. Targets are stepped in the order they first got an action, and each
// target's actions in the order they were run.
//
// Safety rules: a step may stop actions, remove nodes (their own or ancestors),
// run new actions or push and pop scenes. A stopped action is never stepped again
// in that frame, so its pending call-backs never run; actions run during a step
// begin in the next frame. The manager keeps the target alive during its step.
// Actions are retained while they run; targets are not (a node removes its
// actions when it is cleaned up or destroyed).
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` from its beginning. An action instance that is
    // still running somewhere is stopped there first.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // The node is being destroyed: forget it (its actions are stopped).
    void targetDestroyed(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);
    // How many actions the last update() stepped (0: no action moved anything).
    size_t getLastStepCount() const { return m_lastSteps; }

    // For frames nobody sees: decorations (RepeatForever::setDecoration) are not
    // stepped. Every other action runs as always. Off by default.
    void setSkipDecorations(bool skip) { m_skipDecorations = skip; }
    bool getSkipDecorations() const { return m_skipDecorations; }

    // Drops everything (engine shutdown).
    void reset();

private:
    struct Element {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;  // null slots are stopped actions
        bool paused = false;
        bool hasHoles = false;  // a slot was emptied since the last sweep
        // Every action in it is a decoration (exact after a sweep; between sweeps
        // it may be false where it could be true, never the other way round).
        bool allDecorations = true;
    };

    Element* find(const Node* target) const;
    void compact();
    static bool hasLiveAction(const Element& element);
    void dropElement(Element* element);
    // Stops and drops every action of one target.
    void stopAll(Element& element);
    // Empties a slot. During update() the action is kept alive until the update
    // ends, so that the step loop may use plain pointers.
    void retire(RefPtr<Action>& slot);

    std::vector<std::unique_ptr<Element>> m_elements;
    std::unordered_map<const Node*, Element*> m_byTarget;
    bool m_updating = false;
    size_t m_lastSteps = 0;
    bool m_sweepNeeded = false;  // a slot was emptied since the last sweep
    bool m_skipDecorations = false;
    std::vector<RefPtr<Action>> m_retired;  // emptied during update(), released after it
};

}  // namespace eng
