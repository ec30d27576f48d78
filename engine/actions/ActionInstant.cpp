/*
 * Actions that do their whole work in a single update() call and ignore the progress passed to it.
 * step() marks the run done and calls update(1); a composite may call update() directly, which
 * leaves the done flag alone. Clones carry over the settings, such as the function or position,
 * but not the target.
 */
#include "engine/actions/ActionInstant.h"

namespace eng {

namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    // Set before update(), because a call-back may restart this action; setting it afterwards
    // would mark the new run as done.
    m_done = true;
    update(1.f);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return autoreleased(new CallFunc(std::move(function)));
}

CallFunc* CallFunc::clone() const {
    return autoreleased(new CallFunc(m_function));
}

void CallFunc::update(float) {
    if (!m_function)
        return;
    // The call may drop the last reference to this action.
    std::function<void()> function = m_function;
    RefPtr<CallFunc> hold(this);
    function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return autoreleased(new CallFuncN(std::move(function)));
}

CallFuncN* CallFuncN::clone() const {
    return autoreleased(new CallFuncN(m_function));
}

void CallFuncN::update(float) {
    // Unlike CallFunc, this does nothing without a target, as the function receives the node.
    if (!m_function || !m_target)
        return;
    std::function<void(Node*)> function = m_function;
    RefPtr<CallFuncN> hold(this);
    // m_target is a plain pointer, so this reference keeps the node alive if the function removes
    // it from its parent.
    RefPtr<Node> node(m_target);
    function(node.get());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}

RemoveSelf* RemoveSelf::clone() const {
    return autoreleased(new RemoveSelf(m_cleanup));
}

void RemoveSelf::update(float) {
    if (!m_target)
        return;
    // Removing the node may release the actions running on it, this one included.
    RefPtr<RemoveSelf> hold(this);
    m_target->removeFromParentAndCleanup(m_cleanup);
}

Show* Show::create() {
    return autoreleased(new Show());
}
Show* Show::clone() const {
    return create();
}
void Show::update(float) {
    if (m_target)
        m_target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
Hide* Hide::clone() const {
    return create();
}
void Hide::update(float) {
    if (m_target)
        m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
// Flips the current state on every call, so a second update() in the same run would undo the
// first.
void ToggleVisibility::update(float) {
    if (m_target)
        m_target->setVisible(!m_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    return autoreleased(new Place(position));
}
Place* Place::clone() const {
    return create(m_position);
}
void Place::update(float) {
    if (m_target)
        m_target->setPosition(m_position);
}

}  // namespace eng
