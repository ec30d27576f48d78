#pragma once
// A small event-driven state machine. The owner builds events and states by tag,
// pushes events during its frame and lets the machine process them; every state
// change runs the callbacks of the state left and of the state entered.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/Assert.h"

namespace FiniteState {

using Tag = int;
using CallBack = std::function<void()>;

class Machine;

class Event {
public:
    explicit Event(Machine& machine);
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Tag name() const { return m_name; }
    void set_name(Tag name) { m_name = name; }
    const std::string& string_name() const { return m_stringName; }
    void set_string_name(const std::string& name) { m_stringName = name; }
    Machine& machine() const { return m_machine; }

private:
    std::string m_stringName;
    Machine& m_machine;
    Tag m_name = -1;
};

class State {
public:
    State(Machine& machine, const CallBack& callback);
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual bool add_transition(Tag eventTag, Tag stateTag);
    // The tag of the state this event leads to, -1 when it leads nowhere.
    virtual Tag process(const Event& event);
    virtual void update(void* data);
    virtual void onActivate();
    virtual void onDeactivate();
    virtual void _add_callback(std::list<CallBack>& list, const CallBack& callback);

    void add_onActivateCallBack(const CallBack& callback) { _add_callback(m_onActivate, callback); }
    void add_onDeactivateCallBack(const CallBack& callback) { _add_callback(m_onDeactivate, callback); }
    void clear_onActivateCallBack() { m_onActivate.clear(); }
    void clear_onDeactivateCallBack() { m_onDeactivate.clear(); }

    Tag name() const { return m_name; }
    void set_name(Tag name) { m_name = name; }
    const std::string& string_name() const { return m_stringName; }
    void set_string_name(const std::string& name) { m_stringName = name; }
    Machine& machine() const { return m_machine; }

private:
    std::string m_stringName;
    Machine& m_machine;
    std::map<const Event*, Tag> m_transitions;
    // The same moves as a short list: a state has a move or two, and the walk is
    // cheaper than the tree for every event of every frame.
    std::vector<std::pair<const Event*, Tag>> m_transitionList;
    Tag m_name = -1;
    std::list<CallBack> m_onActivate;
    std::list<CallBack> m_onDeactivate;
};

class Machine {
public:
    Machine() = default;
    ~Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Event& add_event(Tag nameEvent);
    State& add_state(Tag nameState, const CallBack& callback = CallBack());
    template <class T>
    T& add_state(Tag nameState, const CallBack& callback = CallBack()) {
        auto i = _state(nameState);
        // The condition is also the text of the stop message: keep its spacing.
        // clang-format off
        ML_ASSERT(_isvalid( i ) == false);
        // clang-format on
        T* state = new T(*this, callback);
        _states.emplace_back(state);
        state->set_name(nameState);
        _stateIndex.add(nameState, _states.size() - 1);
        return *state;
    }

    State& state(Tag nameState);
    template <class T>
    T& state(Tag nameState) {
        auto i = _state(nameState);
        ML_ASSERT(i != _states.end());
        return static_cast<T&>(**i);
    }
    Event& event(Tag nameEvent);
    State& current_state();
    bool is_started() const { return _currentState != nullptr; }

    void start(Tag nameState);
    void push_event(Tag nameEvent);
    void process();
    size_t queue_size() const { return _queue.size() - _queueHead; }

private:
    using States = std::vector<std::unique_ptr<State>>;
    using Events = std::vector<std::unique_ptr<Event>>;

    States::iterator _state(Tag name);
    Events::iterator _event(Tag name);
    bool _isvalid(States::iterator i) const { return i != _states.end(); }
    bool _isvalid(Events::iterator i) const { return i != _events.end(); }
    void _change(State* state);

    // Small non-negative tags (the usual enums) are found by index: the place of
    // the entry in its list, -1 for none. Others are looked for along the list.
    static constexpr Tag kIndexedTags = 64;
    struct TagIndex {
        std::vector<int> places;
        size_t unindexed = 0;  // entries whose tag is outside the index
        void add(Tag name, size_t place);
    };
    template <class List>
    static typename List::iterator _find(List& list, const TagIndex& index, Tag name);

    State* _currentState = nullptr;
    States _states;
    Events _events;
    TagIndex _stateIndex;
    TagIndex _eventIndex;
    // Pending events from _queueHead on; the room is kept from frame to frame.
    std::vector<Event*> _queue;
    size_t _queueHead = 0;
};

}  // namespace FiniteState
