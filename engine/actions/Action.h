#pragma once
// Actions change a node over time (or at once) and are run by the ActionManager.
//
// Shape of an action, for those who write new ones:
//   startWithTarget(node)  begins a run on `node`, from the beginning; called on
//                          every run, so one instance may be run again after it
//                          finished or was stopped.
//   step(dt)               advances by dt seconds (already time-scaled); the
//                          manager calls it once a frame while !isDone().
//   update(t)              sets the state at progress t (0..1; easings may pass
//                          values outside); step() calls it, and so do sequences,
//                          repeats and easings that drive their inner actions.
//   stop()                 ends the run; the target is forgotten.
//   clone()                a fresh, autoreleased copy that has never run.
// Actions change nodes only through their virtual setters (setOpacity, ...), so
// node classes that override them see every change.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

class Action : public Ref {
public:
    virtual Action* clone() const = 0;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    virtual void update(float t);

    Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

    // Counts the runs of this instance; a call-back that restarts or stops the
    // action it belongs to changes it, which tells composites to stop stepping.
    uint64_t getRunId() const { return m_runId; }

    // True when a run of this action may call game code or change the node tree
    // (call-backs, RemoveSelf), itself or through its inner actions. Actions that
    // only use the node's setters answer false.
    virtual bool runsCode() const { return false; }

    // A decoration only changes how its node looks, and nothing reads what it
    // changes; in frames nobody sees the manager does not step it (see
    // RepeatForever::setDecoration, the one way to make one).
    bool isDecoration() const { return m_decoration; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    int m_tag = kInvalidTag;
    uint64_t m_runId = 0;
    bool m_decoration = false;
};

// An action of known duration (seconds); instants have duration 0.
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration < 0.f ? 0.f : duration; }

protected:
    float m_duration = 0.f;
};

// Times in actions are compared with this tolerance (seconds), so that a run of
// frames whose dts add up to a duration ends that action in the last of them
// despite rounding.
inline constexpr double kActionTimeEpsilon = 1e-5;

}  // namespace eng
