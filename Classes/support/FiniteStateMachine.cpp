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
    m_transitionList.emplace_back(&event, stateTag);
    return true;
}

Tag State::process(const Event& event) {
    for (const auto& transition : m_transitionList) {
        if (transition.first == &event) {
            return transition.second;
        }
    }
    return -1;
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
    _eventIndex.add(nameEvent, _events.size() - 1);
    return *_events.back();
}

State& Machine::add_state(Tag nameState, const CallBack& callback) {
    // The condition is also the text of the stop message: keep its spacing.
    // clang-format off
    ML_ASSERT(_isvalid( _state(nameState) ) == false);
    // clang-format on
    _states.emplace_back(new State(*this, callback));
    _states.back()->set_name(nameState);
    _stateIndex.add(nameState, _states.size() - 1);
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
    // Events pushed by the state changes are taken in the same walk, in order.
    while (_queueHead < _queue.size()) {
        Event* event = _queue[_queueHead];
        Tag next = _currentState->process(*event);
        auto i = _state(next);
        if (_isvalid(i)) {
            _change(i->get());
        }
        ++_queueHead;
    }
    _queue.clear();
    _queueHead = 0;
}

// Tags are unique (add_event and add_state refuse a second one) and given when
// an entry is added, so the index finds what a walk over the list would.
void Machine::TagIndex::add(Tag name, size_t place) {
    if (name < 0 || name >= kIndexedTags) {
        ++unindexed;
        return;
    }
    if (places.size() <= static_cast<size_t>(name)) {
        places.resize(static_cast<size_t>(name) + 1, -1);
    }
    places[static_cast<size_t>(name)] = static_cast<int>(place);
}

template <class List>
typename List::iterator Machine::_find(List& list, const TagIndex& index, Tag name) {
    if (name >= 0 && name < kIndexedTags) {
        size_t slot = static_cast<size_t>(name);
        if (slot < index.places.size() && index.places[slot] >= 0) {
            auto i = list.begin() + index.places[slot];
            if ((*i)->name() == name) {
                return i;
            }
        } else {
            return list.end();
        }
    } else if (index.unindexed == 0) {
        return list.end();
    }
    for (auto i = list.begin(); i != list.end(); ++i) {
        if ((*i)->name() == name) {
            return i;
        }
    }
    return list.end();
}

Machine::States::iterator Machine::_state(Tag name) {
    return _find(_states, _stateIndex, name);
}

Machine::Events::iterator Machine::_event(Tag name) {
    return _find(_events, _eventIndex, name);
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
