// The event machine that sequences the gun towers' firing cycles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TowerTestSupport.h"
#include "support/FiniteStateMachine.h"

namespace {

enum { A = 10, B = 11, C = 12 };
enum { go = 1, back = 2, stay = 3, idle = 4 };

// Three states that log their callbacks: A -go-> B -go-> C, B -back-> A,
// C -stay-> C; "idle" leads nowhere.
class LoggedMachine : public ::testing::Test {
protected:
    void SetUp() override {
        for (int e : {go, back, stay, idle}) {
            m.add_event(e);
        }
        for (auto [tag, name] : {std::pair{A, "A"}, std::pair{B, "B"}, std::pair{C, "C"}}) {
            std::string n = name;
            FiniteState::State& s = m.add_state(tag, [this, n] { log.push_back("+" + n); });
            s.add_onDeactivateCallBack([this, n] { log.push_back("-" + n); });
        }
        m.state(A).add_transition(go, B);
        m.state(B).add_transition(go, C);
        m.state(B).add_transition(back, A);
        m.state(C).add_transition(stay, C);
        m.start(A);
        log.clear();
    }
    FiniteState::Tag current() { return m.current_state().name(); }

    FiniteState::Machine m;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(LoggedMachine, EventsAreEvaluatedOneByOneAgainstTheStateCurrentThen) {
    // An ignored event is consumed and changes nothing.
    m.push_event(idle);
    m.push_event(back);
    m.process();
    EXPECT_EQ(current(), A);
    EXPECT_EQ(m.queue_size(), 0u);
    EXPECT_TRUE(log.empty());

    // The same event twice: the second one sees the state the first one entered.
    m.push_event(go);
    m.push_event(go);
    EXPECT_EQ(current(), A) << "nothing happens before process";
    m.process();
    EXPECT_EQ(current(), C);
    EXPECT_EQ(log, (std::vector<std::string>{"-A", "+B", "-B", "+C"}));

    // A transition to itself is a full change.
    log.clear();
    m.push_event(stay);
    m.process();
    EXPECT_EQ(log, (std::vector<std::string>{"-C", "+C"}));

    // start on a running machine leaves the current state properly.
    log.clear();
    m.start(B);
    EXPECT_EQ(log, (std::vector<std::string>{"-C", "+B"}));
}

TEST_F(LoggedMachine, EventsPushedByCallbacksRunInTheSameProcessCall) {
    m.state(B).add_onActivateCallBack([this] { m.push_event(go); });
    m.push_event(go);
    m.push_event(stay);
    m.process();
    // go (A->B) queues go behind stay: stay is ignored in B, then go takes B to C.
    EXPECT_EQ(current(), C);
    EXPECT_EQ(log, (std::vector<std::string>{"-A", "+B", "-B", "+C"}));
    EXPECT_EQ(m.queue_size(), 0u);
}

TEST_F(LoggedMachine, EmptyCallbacksAreNotStoredAndListsCanBeCleared) {
    FiniteState::State& plain = m.add_state(C + 1, FiniteState::CallBack());
    plain.add_onActivateCallBack(FiniteState::CallBack());
    m.state(A).add_transition(stay, C + 1);
    m.push_event(stay);
    m.process();  // would throw bad_function_call if an empty callback had been kept
    EXPECT_EQ(current(), C + 1);
    EXPECT_EQ(plain.process(m.event(stay)), -1);
    EXPECT_EQ(m.state(A).process(m.event(stay)), C + 1);

    m.state(B).clear_onActivateCallBack();
    m.state(B).clear_onDeactivateCallBack();
    log.clear();
    m.start(B);
    m.start(A);
    EXPECT_EQ(log, (std::vector<std::string>{"+A"}));
}

TEST_F(LoggedMachine, DestroyingAMachineDropsQueuedEventsSilently) {
    auto machine = std::make_unique<FiniteState::Machine>();
    machine->add_event(go);
    machine->add_state(A, [this] { log.push_back("+A"); }).add_onDeactivateCallBack([this] {
        log.push_back("-A");
    });
    machine->add_state(B, [this] { log.push_back("+B"); });
    machine->state(A).add_transition(go, B);
    machine->start(A);
    machine->push_event(go);
    machine.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"+A"}));
}

TEST(FiniteStateMachine, MisuseStopsWithTheConditionText) {
    struct Case {
        const char* condition;
        std::function<void(FiniteState::Machine&)> misuse;
    };
    class Derived : public FiniteState::State {
    public:
        using FiniteState::State::State;
    };
    const Case cases[] = {
        {"_isvalid( _event(nameEvent) ) == false", [](auto& m) { m.add_event(1); }},
        {"_isvalid( _state(nameState) ) == false", [](auto& m) { m.add_state(5); }},
        {"_isvalid( i ) == false", [](auto& m) { m.template add_state<Derived>(5); }},
        {"_isvalid(i)", [](auto& m) { m.state(99); }},
        {"_isvalid(i)", [](auto& m) { m.event(99); }},
        {"_isvalid(i)", [](auto& m) { m.push_event(99); }},
        {"_isvalid(i)", [](auto& m) { m.state(5).add_transition(99, 5); }},
        {"_isvalid(i)", [](auto& m) { m.state(5).add_transition(1, 99); }},
        {"i != _states.end()", [](auto& m) { m.template state<Derived>(99); }},
        {"insertRes.second == true",
         [](auto& m) {
             m.state(5).add_transition(1, 5);
             m.state(5).add_transition(1, 5);
         }},
        {"_currentState", [](auto& m) { m.current_state(); }},
        {"_currentState", [](auto& m) { m.process(); }},
    };
    for (const Case& c : cases) {
        FiniteState::Machine m;
        m.add_event(1);
        m.add_state(5);
        try {
            c.misuse(m);
            ADD_FAILURE() << "no stop for " << c.condition;
        } catch (const FatalError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find(c.condition), std::string::npos) << message;
            EXPECT_NE(message.find("Classes/support/FiniteStateMachine"), std::string::npos) << message;
        }
    }
}

// Tags are any ints (small ones are looked up by index, others along the list).
TEST(FiniteStateMachine, StatesAndEventsOfAnyTagAreFound) {
    const FiniteState::Tag states[] = {3, -3, 1000, 63, 64};
    const FiniteState::Tag events[] = {0, -7, 64, 5000};
    FiniteState::Machine m;
    std::vector<FiniteState::Tag> entered;
    for (FiniteState::Tag e : events) {
        m.add_event(e);
    }
    for (FiniteState::Tag s : states) {
        m.add_state(s, [&entered, s] { entered.push_back(s); });
    }
    // A ring through every state, each step on the next event.
    const size_t count = std::size(states);
    for (size_t i = 0; i < count; ++i) {
        m.state(states[i]).add_transition(events[i % std::size(events)], states[(i + 1) % count]);
    }
    m.start(3);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(m.current_state().name(), states[i]);
        // An event with no move from here is consumed without effect.
        m.push_event(events[(i + 1) % std::size(events)]);
        m.push_event(events[i % std::size(events)]);
        m.process();
    }
    EXPECT_EQ(m.current_state().name(), 3);
    EXPECT_EQ(entered, (std::vector<FiniteState::Tag>{3, -3, 1000, 63, 64, 3}));
    EXPECT_EQ(m.state(1000).name(), 1000);
    EXPECT_EQ(m.event(-7).name(), -7);
}
