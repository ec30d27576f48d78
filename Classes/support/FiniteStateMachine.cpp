#include "support/FiniteStateMachine.h"

namespace FiniteState {

Event::Event(Machine& machine) : m_machine(machine) {}

State::State(Machine& machine, const CallBack& callback) : m_machine(machine) {
    _add_callback(m_onActivate, callback);
}

bool State::add_transition(Tag eventTag, Tag stateTag) {
    Event& event = m_machine.event(eventTag);
    // Only checks that the target exists; the tag is resolved when the event comes.
    m_machine.state(stateTag);
    auto insertRes = m_transitions.insert(std::make_pair(&event, stateTag));
    ML_ASSERT(insertRes.second == true);
    return true;
}

Tag State::process(const Event& event) {
    auto i = m_transitions.find(&event);
    return i == m_transitions.end() ? -1 : i->second;
}

void State::update(void*) {}

void State::onActivate() {
    // A callback may add callbacks; run the list as it was.
    std::list<CallBack> callbacks = m_onActivate;
    for (const CallBack& callback : callbacks) {
        callback();
    }
}

void State::onDeactivate() {
    std::list<CallBack> callbacks = m_onDeactivate;
    for (const CallBack& callback : callbacks) {
        callback();
    }
}

void State::_add_callback(std::list<CallBack>& list, const CallBack& callback) {
    if (callback) {
        list.push_back(callback);
    }
}

Event& Machine::add_event(Tag nameEvent) {
    // The condition is also the text of the stop message: keep its spacing.
    // clang-format off
    ML_ASSERT(_isvalid( _event(nameEvent) ) == false);
    // clang-format on
    _events.emplace_back(new Event(*this));
    _events.back()->set_name(nameEvent);
    return *_events.back();
}

State& Machine::add_state(Tag nameState, const CallBack& callback) {
    // The condition is also the text of the stop message: keep its spacing.
    // clang-format off
    ML_ASSERT(_isvalid( _state(nameState) ) == false);
    // clang-format on
    _states.emplace_back(new State(*this, callback));
    _states.back()->set_name(nameState);
    return *_states.back();
}

State& Machine::state(Tag nameState) {
    auto i = _state(nameState);
    ML_ASSERT(_isvalid(i));
    return **i;
}

Event& Machine::event(Tag nameEvent) {
    auto i = _event(nameEvent);
    ML_ASSERT(_isvalid(i));
    return **i;
}

State& Machine::current_state() {
    ML_ASSERT(_currentState);
    return *_currentState;
}

void Machine::start(Tag nameState) {
    _change(&state(nameState));
}

void Machine::push_event(Tag nameEvent) {
    auto i = _event(nameEvent);
    ML_ASSERT(_isvalid(i));
    _queue.push_back(i->get());
}

void Machine::process() {
    ML_ASSERT(_currentState);
    while (!_queue.empty()) {
        Event* event = _queue.front();
        Tag next = _currentState->process(*event);
        auto i = _state(next);
        if (_isvalid(i)) {
            _change(i->get());
        }
        _queue.pop_front();
    }
}

Machine::States::iterator Machine::_state(Tag name) {
    for (auto i = _states.begin(); i != _states.end(); ++i) {
        if ((*i)->name() == name) {
            return i;
        }
    }
    return _states.end();
}

Machine::Events::iterator Machine::_event(Tag name) {
    for (auto i = _events.begin(); i != _events.end(); ++i) {
        if ((*i)->name() == name) {
            return i;
        }
    }
    return _events.end();
}

void Machine::_change(State* state) {
    if (_currentState) {
        _currentState->onDeactivate();
    }
    _currentState = state;
    ML_ASSERT(_currentState);
    _currentState->onActivate();
}

}  // namespace FiniteState
