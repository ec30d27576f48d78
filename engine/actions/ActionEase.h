#pragma once
// Easings: wrappers that drive an inner interval action along a curve. They are
// interval actions themselves, so one easing can wrap another. Every curve maps
// 0 to 0 and 1 to 1 exactly; the back curves overshoot in between.
#include "engine/actions/ActionInterval.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    bool runsCode() const override { return m_inner && m_inner->runsCode(); }

    // The curve, also usable on its own.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* inner);
    RefPtr<ActionInterval> m_inner;
};

class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }

protected:
    EaseRateAction(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}
    float m_rate;
};

class EaseIn : public EaseRateAction {  // t^rate
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;

protected:
    using EaseRateAction::EaseRateAction;
};

class EaseOut : public EaseRateAction {  // t^(1/rate)
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut* clone() const override;
    float ease(float t) const override;

protected:
    using EaseRateAction::EaseRateAction;
};

class EaseInOut : public EaseRateAction {  // ease-in for the first half, mirrored after
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    EaseInOut* clone() const override;
    float ease(float t) const override;

protected:
    using EaseRateAction::EaseRateAction;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);
    EaseBackIn* clone() const override;
    float ease(float t) const override;

protected:
    using ActionEase::ActionEase;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    EaseBackOut* clone() const override;
    float ease(float t) const override;

protected:
    using ActionEase::ActionEase;
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* inner);
    EaseBackInOut* clone() const override;
    float ease(float t) const override;

protected:
    using ActionEase::ActionEase;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    EaseBounceOut* clone() const override;
    float ease(float t) const override;

protected:
    using ActionEase::ActionEase;
};

}  // namespace eng
