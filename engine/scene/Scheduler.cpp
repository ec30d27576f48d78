/*
 * Drives node updates and keyed timers from two vectors of heap-allocated entries, with a map
 * beside them for finding a node's update entry quickly. update() walks both vectors while
 * callbacks may call back into the other methods, so removal only sets a flag there and compact()
 * erases the flagged entries once the walk is over. Outside update() the removing methods sweep at
 * once. Lookups pass over removed entries, so a key can be scheduled afresh while its old entry
 * still waits for the sweep.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::update(float dt) {
    const float scaled = dt * m_timeScale;
    m_updating = true;
    m_lastCalls = 0;

    // Entries added during this loop wait for the next frame.
    const size_t updateCount = m_updates.size();
    // Walked by index because update() may schedule more nodes and grow the vector. Growth moves
    // the unique_ptrs, not the entries, so the raw pointer stays valid.
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* entry = m_updates[i].get();
        if (entry->removed || entry->paused)
            continue;
        // The node may remove itself (or be released by others) inside update().
        RefPtr<Node> hold(entry->node);
        entry->node->update(scaled);
        ++m_lastCalls;
    }

    // Counted after the node updates, so a timer they add is visited in this pass, while one added
    // by a timer callback is not.
    const size_t timerCount = m_timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        TimerEntry* entry = m_timers[i].get();
        if (entry->removed || entry->paused)
            continue;
        RefPtr<Ref> hold(entry->target);  // a node target may be removed inside its callback
        entry->elapsed += scaled;
        if (entry->interval <= 0.f) {
            Callback callback = entry->callback;  // the entry may be replaced inside the call
            callback(scaled);
            ++m_lastCalls;
            continue;
        }
        // Several firings when dt spans several intervals; stops as soon as the
        // callback unschedules (or reschedules) itself.
        while (!entry->removed && !entry->paused && entry->elapsed + 1e-6 >= entry->interval) {
            // Subtracting keeps the remainder: with interval 0.1 and 0.25 elapsed, the callback
            // fires twice and about 0.05 carries over. The small tolerance in the loop test lets a
            // sum that rounding left just short still fire, which can make the difference slightly
            // negative, hence the clamp to 0.
            entry->elapsed -= entry->interval;
            if (entry->elapsed < 0.0)
                entry->elapsed = 0.0;
            Callback callback = entry->callback;
            // A timer with an interval is passed that interval, not the frame's time; only
            // every-frame timers get the scaled dt.
            callback(entry->interval);
            ++m_lastCalls;
        }
    }

    m_updating = false;
    // Must follow clearing m_updating and both loops, as erasing earlier would shift indices and
    // free entries still in use.
    compact();
}

void Scheduler::compact() {
    // Entries are only ever marked; nothing marked since the last sweep, nothing to do.
    if (!m_marked)
        return;
    m_marked = false;
    // remove_if keeps the survivors in their relative order, so the calling order is unchanged by
    // a sweep.
    m_updates.erase(
        std::remove_if(m_updates.begin(), m_updates.end(), [](const auto& e) { return e->removed; }),
        m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const auto& e) { return e->removed; }),
                   m_timers.end());
}

void Scheduler::scheduleUpdate(Node* node, bool paused) {
    if (!node)
        return;
    const Ref* key = node;
    auto it = m_updateByNode.find(key);
    if (it != m_updateByNode.end())
        return;  // already scheduled: keeps its state
    auto entry = std::make_unique<UpdateEntry>(UpdateEntry{node, paused, false});
    // The map borrows the entry that m_updates owns, so each removal must drop the map item before
    // the sweep frees the entry.
    m_updateByNode[key] = entry.get();
    m_updates.push_back(std::move(entry));
}

void Scheduler::unscheduleUpdate(Node* node) {
    auto it = m_updateByNode.find(static_cast<const Ref*>(node));
    if (it == m_updateByNode.end())
        return;
    // Flagged first, since the vector may keep the entry until the end of update(). With the map
    // item gone, scheduling the node again creates a new entry at the back instead of reviving
    // this one.
    it->second->removed = true;
    m_marked = true;
    m_updateByNode.erase(it);
    if (!m_updating)
        compact();
}

Scheduler::UpdateEntry* Scheduler::findUpdate(const Ref* target) const {
    // Keyed by the node's Ref, so any target can be looked up without a cast.
    auto it = m_updateByNode.find(target);
    return it == m_updateByNode.end() ? nullptr : it->second;
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
    return m_updateByNode.count(static_cast<const Ref*>(node)) != 0;
}

Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const Ref* target) const {
    for (const auto& entry : m_timers)
        if (!entry->removed && entry->target == target && entry->key == key)
            return entry.get();
    return nullptr;
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, const std::string& key,
                         bool paused) {
    if (!callback)
        return;
    if (interval < 0.f)
        interval = 0.f;
    // Replacing leaves the elapsed time and the pause state alone and ignores the paused argument.
    // For example, a timer with 0.8 s elapsed that is changed to an interval of 0.5 fires on the
    // next unpaused update.
    if (TimerEntry* existing = findTimer(key, target)) {
        existing->callback = std::move(callback);
        existing->interval = interval;
        return;
    }
    // A new timer also starts paused when its target already counts as paused, so it waits for
    // resumeTarget() with the others.
    m_timers.push_back(std::make_unique<TimerEntry>(TimerEntry{
        target, key, std::move(callback), interval, 0.0, paused || isTargetPaused(target), false}));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (TimerEntry* entry = findTimer(key, target)) {
        entry->removed = true;
        m_marked = true;
        if (!m_updating)
            compact();
    }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (auto& entry : m_timers) {
        if (entry->target == target) {
            entry->removed = true;
            m_marked = true;
        }
    }
    // The update entry supplies the Node pointer that a plain Ref lacks. unscheduleUpdate() may
    // already sweep the timers flagged above, in which case the compact() below finds nothing
    // marked.
    if (UpdateEntry* entry = findUpdate(target))
        unscheduleUpdate(entry->node);
    if (!m_updating)
        compact();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(key, target) != nullptr;
}

float Scheduler::getInterval(const std::string& key, const Ref* target) const {
    TimerEntry* entry = findTimer(key, target);
    // Stored intervals are clamped to 0 or more in schedule(), so -1 cannot be mistaken for a real
    // one.
    return entry ? entry->interval : -1.f;
}

void Scheduler::pauseTarget(Ref* target) {
    for (auto& entry : m_timers)
        if (entry->target == target && !entry->removed)
            entry->paused = true;
    if (UpdateEntry* entry = findUpdate(target))
        entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    for (auto& entry : m_timers)
        if (entry->target == target && !entry->removed)
            entry->paused = false;
    if (UpdateEntry* entry = findUpdate(target))
        entry->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    // The first live timer answers for the whole target. The update entry is asked only if there
    // is no such timer, and a target with neither counts as not paused.
    for (const auto& entry : m_timers)
        if (entry->target == target && !entry->removed)
            return entry->paused;
    if (UpdateEntry* entry = findUpdate(target))
        return entry->paused;
    return false;
}

std::vector<Scheduler::TimerInfo> Scheduler::getScheduledTimers() const {
    std::vector<TimerInfo> out;
    for (const auto& entry : m_timers)
        if (!entry->removed)
            out.push_back({entry->target, entry->key, entry->interval, entry->paused});
    return out;
}

std::vector<const Ref*> Scheduler::getScheduledTimerTargets() const {
    std::vector<const Ref*> out;
    for (const auto& entry : m_timers)
        if (!entry->removed && std::find(out.begin(), out.end(), entry->target) == out.end())
            out.push_back(entry->target);
    return out;
}

size_t Scheduler::getUpdateCount() const {
    // The map holds live updates only, whereas m_updates may still contain flagged entries during
    // update().
    return m_updateByNode.size();
}

void Scheduler::reset() {
    // Flagging makes a reset from inside a callback work: the running loops skip what is left, and
    // update() sweeps at its end.
    for (auto& entry : m_updates)
        entry->removed = true;
    for (auto& entry : m_timers)
        entry->removed = true;
    m_marked = true;
    m_updateByNode.clear();
    if (!m_updating)
        compact();
    m_timeScale = 1.f;
}

}  // namespace eng
