#pragma once
// Actions that happen at once: on their first step (or when a sequence reaches
// them) they act and are done.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace eng {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    ActionInstant() = default;
    bool m_done = false;
};

// Calls a function object. The function may remove the node (or an ancestor),
// run actions, or push and pop scenes.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    void update(float t) override;
    bool runsCode() const override { return true; }

protected:
    explicit CallFunc(std::function<void()> f) : m_function(std::move(f)) {}
    std::function<void()> m_function;
};

// Calls a function object with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    void update(float t) override;
    bool runsCode() const override { return true; }

protected:
    explicit CallFuncN(std::function<void(Node*)> f) : m_function(std::move(f)) {}
    std::function<void(Node*)> m_function;
};

// Removes the node from its parent (by default with cleanup, which stops this
// very action and the node's others).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;
    bool runsCode() const override { return true; }

protected:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}
    bool m_cleanup;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;
};

// Sets the position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    explicit Place(const Vec2& p) : m_position(p) {}
    Vec2 m_position;
};

}  // namespace eng
