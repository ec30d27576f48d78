/*
 * Drives actions that change a node over a span of time, and the composites that run other actions
 * in turn, repeatedly or side by side. The action manager calls startWithTarget(), then step()
 * once per frame until isDone(), then stop(). The base step() turns elapsed seconds into a
 * fraction for update(), and simple actions set the node from that fraction and the state captured
 * at the start. Sequence and Repeat work in seconds instead and pass each inner action its own
 * fraction. Composites also start and stop their inner actions, and compare m_runId around calls
 * that may run user code.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace eng {

namespace {
// The new action belongs to the autorelease pool, so a caller that wants to keep it must take a
// reference of its own.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

// --- ActionInterval ------------------------------------------------------------------

bool ActionInterval::isDone() const {
    // The tolerance absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame. A duration of 0 counts as done even before the first step.
    return m_elapsed + kActionTimeEpsilon >= m_duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
}

// Asking isDone() first keeps a zero duration away from the division. It also makes the last value
// exactly 1, which subclasses test with t >= 1.
float ActionInterval::progress() const {
    if (isDone())
        return 1.f;
    return static_cast<float>(std::clamp(m_elapsed / m_duration, 0.0, 1.0));
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    update(progress());
}

// --- DelayTime ---------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}
DelayTime* DelayTime::clone() const {
    return create(m_duration);
}

// --- MoveBy / MoveTo -----------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}
MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

// Both points start at the node's position, so the first update sees no outside movement unless
// something moved the node in between.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!m_target)
        return;
    // Whatever else moved the node since our last update is kept.
    Vec2 current = m_target->getPosition();
    // Shifting the start by the outside movement keeps both changes. With a delta of 100 from x =
    // 0, the node is at 25 when t = 0.25; if something pushes it to 35, the start becomes 10 and t
    // = 0.5 gives 60.
    m_start += current - m_previous;
    Vec2 next = m_start + m_delta * t;
    m_target->setPosition(next);
    m_previous = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}
// Copies the end point, not m_delta, which is only worked out when a run starts.
MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The delta depends on where the node stands now, so each run computes it afresh.
    // MoveBy::update() then does the moving, and movement from elsewhere during the run shifts the
    // end point too.
    m_delta = m_end - target->getPosition();
}

// --- RotateTo / RotateBy -----------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}
RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction by a full
    // turn is enough. From 350 to 10 the difference is -340, which becomes 20: a short turn
    // forward.
    float diff = std::fmod(m_end - m_start, 360.f);
    if (diff > 180.f)
        diff -= 360.f;
    if (diff < -180.f)
        diff += 360.f;
    m_diff = diff;
}

void RotateTo::update(float t) {
    if (!m_target)
        return;
    // The short way may end on an equivalent angle, such as 370 for a target of 10, so the last
    // update sets the requested number itself.
    m_target->setRotation(t >= 1.f ? m_end : m_start + m_diff * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}
RotateBy* RotateBy::clone() const {
    return create(m_duration, m_delta);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

// Computed from the start angle each time, so rotation set by others during the run is
// overwritten, unlike in MoveBy.
void RotateBy::update(float t) {
    if (m_target)
        m_target->setRotation(m_start + m_delta * t);
}

// --- ScaleTo / ScaleBy -------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return autoreleased(new ScaleTo(duration, sx, sy));
}
ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target)
        return;
    float sx = lerp(m_startX, m_endX, t);
    float sy = lerp(m_startY, m_endY, t);
    // With both pairs equal, sx and sy come out the same, so passing sx alone loses nothing.
    if (m_startX == m_startY && m_endX == m_endY) {
        m_target->setScale(sx);
    } else {
        m_target->setScale(sx, sy);
    }
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return autoreleased(new ScaleBy(duration, factor, factor));
}
ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    return autoreleased(new ScaleBy(duration, fx, fy));
}
// Copies the factors, because startWithTarget() overwrites the end scales.
ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_factorX, m_factorY);
}

// The base must capture the start scales first. A start of 2 with factor 1.5 ends at 3; running
// the same action again goes from 3 to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

// --- fades ---------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}
FadeTo* FadeTo::clone() const {
    return create(m_duration, m_end);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target)
        return;
    // Interpolated as float because a fade-out needs a negative difference. Halfway from 255 to 0
    // is 127.5, which lround turns into 128; the clamp prevents wrap-around in the 8-bit cast.
    float value = lerp(static_cast<float>(m_start), static_cast<float>(m_end), t);
    m_target->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}
FadeIn* FadeIn::clone() const {
    return create(m_duration);
}
FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}
FadeOut* FadeOut::clone() const {
    return create(m_duration);
}

// --- Blink -----------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    return autoreleased(new Blink(duration, blinks));
}
Blink* Blink::clone() const {
    return create(m_duration, m_blinks);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!m_target)
        return;
    if (t >= 1.f) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // Each blink: hidden for the first half of its slice, shown for the second.
    float slice = 1.f / static_cast<float>(m_blinks);
    // With 4 blinks a slice is 0.25: t = 0.3 lies 0.05 into its slice and hides the node, t = 0.4
    // lies 0.15 in and shows it. The constructor keeps m_blinks at 1 or more, so the slice is
    // always finite.
    float m = std::fmod(t, slice);
    m_target->setVisible(m >= slice * 0.5f);
}

// Restores visibility before the base stop(), so that a run cut short in a hidden half does not
// leave the node hidden.
void Blink::stop() {
    if (m_target)
        m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

// --- Sequence ----------------------------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createFromList(actions.data(), actions.size());
}

// m_starts runs parallel to m_actions and holds each start in seconds. Durations 1, 0 and 2 give
// starts 0, 1, 1 and a total of 3. The table is filled only here, so inner durations must not
// change afterwards.
Sequence* Sequence::createFromList(FiniteTimeAction* const* actions, size_t count) {
    auto* sequence = new Sequence();
    sequence->m_actions.reserve(count);
    sequence->m_starts.reserve(count);
    double total = 0.0;
    for (FiniteTimeAction* action : std::span(actions, count)) {
        if (!action)
            continue;
        sequence->m_actions.emplace_back(action);
        sequence->m_starts.push_back(total);
        total += action->getDuration();
    }
    sequence->setDuration(static_cast<float>(total));
    return autoreleased(sequence);
}

// Clones the inner actions too, since an action holds the state of one run and cannot be shared
// between two sequences.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : m_actions)
        copies.push_back(action->clone());
    return createWithVector(copies);
}

// No inner action is started yet. advanceTo() starts each one when its turn comes, so it captures
// the node as its predecessors left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_index = 0;
    m_current = false;
}

void Sequence::step(float dt) {
    m_elapsed += dt;
    const bool final = isDone();
    // Most steps land inside the running action: the same update advanceTo()
    // would make, without its loop.
    if (!final && m_current && m_index < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_index].get();
        const double start = m_starts[m_index];
        const double duration = action->getDuration();
        // This must stay the exact opposite of the completion test in advanceTo(). A current
        // action's start has already been reached, so one of zero duration fails the test and
        // never gets to the division.
        if (m_elapsed + kActionTimeEpsilon < start + duration) {
            action->update(static_cast<float>(std::clamp((m_elapsed - start) / duration, 0.0, 1.0)));
            return;
        }
    }
    advanceTo(m_elapsed, final);
}

// Used when another action drives this one: the fraction is turned back into seconds, and t >= 1
// finishes everything whatever the rounding.
void Sequence::update(float t) {
    advanceTo(static_cast<double>(t) * m_duration, t >= 1.f);
}

// Moves forward only. With starts 0, 1, 1 and durations 1, 0, 2, a time of 1.5 finishes the first
// two actions in order, then starts the third and updates it with 0.25.
void Sequence::advanceTo(double time, bool final) {
    const uint64_t run = m_runId;
    while (m_index < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_index].get();
        if (!m_current) {
            action->startWithTarget(m_target);
            m_current = true;
            if (run != m_runId)
                return;
        }
        const double start = m_starts[m_index];
        const double duration = action->getDuration();
        if (final || time + kActionTimeEpsilon >= start + duration) {
            action->update(1.f);
            // A call-back stopped or restarted this sequence: nothing more of this run.
            if (run != m_runId)
                return;
            action->stop();
            // The index moves on only after the last update, so a call-back that stops the
            // sequence still finds this action as the current one and stops it.
            ++m_index;
            m_current = false;
            continue;
        }
        action->update(static_cast<float>(std::clamp((time - start) / duration, 0.0, 1.0)));
        return;
    }
}

// Nested composites answer for their own contents, so a call-back at any depth is found.
// RepeatForever::setDecoration() relies on this.
bool Sequence::runsCode() const {
    return std::any_of(m_actions.begin(), m_actions.end(), [](const auto& a) { return a->runsCode(); });
}

// Only the current action needs stopping: earlier ones were stopped when they finished, later ones
// never started.
void Sequence::stop() {
    if (m_current && m_index < m_actions.size())
        m_actions[m_index]->stop();
    m_current = false;
    ActionInterval::stop();
}

// --- Repeat ----------------------------------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), m_inner(action), m_times(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // Must come before the constructor, which reads the action's duration.
    if (!action)
        return nullptr;
    return autoreleased(new Repeat(action, times));
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_done = 0;
    m_current = false;
}

void Repeat::step(float dt) {
    m_elapsed += dt;
    advanceTo(m_elapsed, isDone());
}

void Repeat::update(float t) {
    advanceTo(static_cast<double>(t) * m_duration, t >= 1.f);
}

// Rounds have equal length, so the start is a product and needs no table. With an inner duration
// of 0.5 and 3 times, a time of 1.2 finishes two rounds and updates the third with 0.4. A
// zero-duration inner action runs all its rounds in one call.
void Repeat::advanceTo(double time, bool final) {
    const uint64_t run = m_runId;
    const double innerDuration = m_inner->getDuration();
    while (m_done < m_times) {
        if (!m_current) {
            // Started anew each round, so the inner action captures the current state: a MoveBy of
            // 10 repeated 3 times moves 30.
            m_inner->startWithTarget(m_target);
            m_current = true;
            if (run != m_runId)
                return;
        }
        const double start = innerDuration * m_done;
        if (final || time + kActionTimeEpsilon >= start + innerDuration) {
            m_inner->update(1.f);
            if (run != m_runId)
                return;
            m_inner->stop();
            ++m_done;
            m_current = false;
            continue;
        }
        m_inner->update(static_cast<float>(std::clamp((time - start) / innerDuration, 0.0, 1.0)));
        return;
    }
}

void Repeat::stop() {
    if (m_current)
        m_inner->stop();
    m_current = false;
    ActionInterval::stop();
}

// --- RepeatForever
// -------------------------------------------------------------------------------------------

RepeatForever::RepeatForever(ActionInterval* action)
    : ActionInterval(action->getDuration()), m_inner(action) {}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action)
        return nullptr;
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const {
    RepeatForever* copy = create(m_inner->clone());
    // Set directly, as the original already passed the check in setDecoration() and the copy has
    // the same contents.
    copy->m_decoration = m_decoration;
    return copy;
}

RepeatForever* RepeatForever::setDecoration(bool decoration) {
    // The manager notes what a running action is when it starts.
    if (m_target)
        return this;
    m_decoration = decoration && !runsCode();
    return this;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_innerTime = 0.0;
    m_inner->startWithTarget(target);
}

// With a duration of 0.5, an inner time of 0.4 and dt of 0.3, the round is finished, 0.2 is
// carried over, and the restarted action is updated with 0.4.
void RepeatForever::step(float dt) {
    const uint64_t run = m_runId;
    m_elapsed += dt;
    m_innerTime += dt;
    const double duration = m_inner->getDuration();
    // Bounded so that a tiny inner duration and a large dt cannot spin for long.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        if (m_innerTime + kActionTimeEpsilon < duration) {
            m_inner->update(static_cast<float>(std::clamp(m_innerTime / duration, 0.0, 1.0)));
            return;
        }
        m_inner->update(1.f);
        if (run != m_runId)
            return;
        m_inner->stop();
        // The tolerance can end a round slightly early, which would leave a negative remainder.
        m_innerTime = std::max(0.0, m_innerTime - duration);
        m_inner->startWithTarget(m_target);
        if (run != m_runId)
            return;
        if (duration <= 0.0)
            return;  // once per step
    }
    // Reached only when the round limit is used up; the remaining time is dropped so the next step
    // does not inherit it.
    m_innerTime = 0.0;
}

// No started flag is needed, because step() restarts the inner action straight after each round.
void RepeatForever::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// --- Spawn
// ----------------------------------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createFromList(actions.data(), actions.size());
}

Spawn* Spawn::createFromList(FiniteTimeAction* const* actions, size_t count) {
    auto* spawn = new Spawn();
    spawn->m_actions.reserve(count);
    float longest = 0.f;
    for (FiniteTimeAction* action : std::span(actions, count)) {
        if (!action)
            continue;
        spawn->m_actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    spawn->setDuration(longest);
    return autoreleased(spawn);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : m_actions)
        copies.push_back(action->clone());
    return createWithVector(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sized and cleared before the actions start, so that a new run updates all of them again.
    m_finished.assign(m_actions.size(), false);
    for (auto& action : m_actions)
        action->startWithTarget(target);
}

// Turns the fraction back into seconds, because the actions may be shorter than the whole. With
// durations 1 and 4, t = 0.5 is 2 seconds: the first is completed and stopped, the second gets
// 0.5.
void Spawn::update(float t) {
    const uint64_t run = m_runId;
    const double time = static_cast<double>(t) * m_duration;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i])
            continue;
        FiniteTimeAction* action = m_actions[i].get();
        const double duration = action->getDuration();
        bool complete = t >= 1.f || time + kActionTimeEpsilon >= duration;
        action->update(complete ? 1.f : static_cast<float>(std::clamp(time / duration, 0.0, 1.0)));
        if (run != m_runId)
            return;
        if (complete) {
            // Keeps a finished action from being updated or stopped again. It is set after the
            // update, so if a call-back stops the spawn, stop() still reaches this action.
            m_finished[i] = true;
            action->stop();
        }
    }
}

bool Spawn::runsCode() const {
    return std::any_of(m_actions.begin(), m_actions.end(), [](const auto& a) { return a->runsCode(); });
}

// Before the first start m_finished is empty, and the size check then skips every action.
void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (i < m_finished.size() && !m_finished[i])
            m_actions[i]->stop();
    ActionInterval::stop();
}

}  // namespace eng
