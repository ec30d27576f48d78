#pragma once
// Actions that take time, and the composites (sequence, repeat, spawn).
//
// ActionInterval is the base for every action with a duration, also outside this
// folder (frame animations, progress bars). A subclass implements
// startWithTarget() (call the base first, then capture the start state),
// update(t) and clone(); step() and isDone() come from here:
//   step(dt): elapsed += dt, then update(min(1, elapsed / duration)); a duration
//             of 0 calls update(1) on the first step and is done at once.
//   isDone(): elapsed has reached the duration (within kActionTimeEpsilon).
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace eng {

class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    float getElapsed() const { return static_cast<float>(m_elapsed); }

protected:
    explicit ActionInterval(float duration) { setDuration(duration); }
    // The progress that step() hands to update(), 0..1.
    float progress() const;

    double m_elapsed = 0.0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    void update(float) override {}

protected:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

// Moves by a delta. Several moves on one node add up (each applies only its own
// change since its last update).
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float d, const Vec2& delta) : ActionInterval(d), m_delta(delta) {}
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    MoveTo(float d, const Vec2& position) : MoveBy(d, Vec2()), m_end(position) {}
    Vec2 m_end;
};

// Turns to an absolute angle the short way round; ends exactly at the angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float d, float degrees) : ActionInterval(d), m_end(degrees) {}
    float m_end;
    float m_start = 0.f;
    float m_diff = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float d, float degrees) : ActionInterval(d), m_delta(degrees) {}
    float m_delta;
    float m_start = 0.f;
};

// Uniform scaling goes through the virtual setScale(float); per-axis scaling (or
// a start with unequal axes) through setScale(sx, sy).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), m_endX(sx), m_endY(sy) {}
    float m_endX, m_endY;
    float m_startX = 1.f, m_startY = 1.f;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float fx, float fy);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy(float d, float fx, float fy) : ScaleTo(d, fx, fy), m_factorX(fx), m_factorY(fy) {}
    float m_factorX, m_factorY;
};

// From the opacity at the start to the given one, through the virtual setOpacity.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float d, uint8_t opacity) : ActionInterval(d), m_end(opacity) {}
    uint8_t m_end;
    uint8_t m_start = 255;
};

class FadeIn : public FadeTo {  // to 255
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;

protected:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {  // to 0
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;

protected:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

// Hides and shows `blinks` times over the duration; the node's visibility at the
// start is restored when the run ends or is stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Blink(float d, int blinks) : ActionInterval(d), m_blinks(blinks < 1 ? 1 : blinks) {}
    int m_blinks;
    bool m_originalVisible = true;
};

// Runs its actions one after the other. Each step finishes every action whose
// time has come, in order, so instants and zero-duration steps inside run exactly
// once, and a call-back at the end runs exactly once, when the sequence completes.
// If a call-back stops or restarts the sequence, the rest of it does not run.
class Sequence : public ActionInterval {
public:
    template <class... Actions>
    static Sequence* create(Actions*... actions) {
        // One spare slot, so that an empty list still makes an array.
        FiniteTimeAction* const list[sizeof...(Actions) + 1] = {static_cast<FiniteTimeAction*>(actions)...,
                                                                nullptr};
        return createFromList(list, sizeof...(Actions));
    }
    // Null entries are skipped.
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createFromList(FiniteTimeAction* const* actions, size_t count);
    Sequence* clone() const override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    bool runsCode() const override;

    size_t getActionCount() const { return m_actions.size(); }

protected:
    Sequence() : ActionInterval(0.f) {}
    // Brings the sequence to `time` seconds; `final` finishes everything.
    void advanceTo(double time, bool final);

    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<double> m_starts;
    size_t m_index = 0;      // the first action not yet finished
    bool m_current = false;  // m_actions[m_index] has been started
};

// Runs its inner action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    bool runsCode() const override { return m_inner->runsCode(); }

protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    void advanceTo(double time, bool final);

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_done = 0;
    bool m_current = false;
};

// Runs its inner action again and again; never done (do not put it in a
// sequence). Time left over at the end of one round goes into the next; a
// zero-duration inner action runs once per step.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float) override {}
    void stop() override;
    bool runsCode() const override { return m_inner->runsCode(); }

    // Marks a loop that only changes how its node looks (an idle decoration whose
    // position, scale, opacity or frame nothing reads): frames nobody sees skip
    // it, and it goes on from where it stood when frames are seen again. A loop
    // that runs code (call-backs, RemoveSelf) is never a decoration: the mark is
    // refused (isDecoration() stays false), and so is any change while the loop
    // runs: mark it before running it. Returns this.
    RepeatForever* setDecoration(bool decoration);

    ActionInterval* getInnerAction() const { return m_inner.get(); }

protected:
    explicit RepeatForever(ActionInterval* action);
    RefPtr<ActionInterval> m_inner;
    double m_innerTime = 0.0;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Actions>
    static Spawn* create(Actions*... actions) {
        // One spare slot, so that an empty list still makes an array.
        FiniteTimeAction* const list[sizeof...(Actions) + 1] = {static_cast<FiniteTimeAction*>(actions)...,
                                                                nullptr};
        return createFromList(list, sizeof...(Actions));
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createFromList(FiniteTimeAction* const* actions, size_t count);
    Spawn* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    bool runsCode() const override;

protected:
    Spawn() : ActionInterval(0.f) {}
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

}  // namespace eng
