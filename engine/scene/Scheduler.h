#pragma once
// Per-frame updates of nodes and keyed interval callbacks of any Ref target (nodes
// or not), advanced once a frame by the engine with dt times the global time scale.
//
// Order inside update(): first the node updates in the order they were scheduled,
// then the interval callbacks in the order they were scheduled. Anything scheduled
// during update() starts in the next frame. Unscheduling takes effect at once, also
// for the entry being called. A callback that unschedules itself and schedules the
// same key again gets a fresh timer with the new interval.
//
// Targets are not retained: a node unschedules itself when it is cleaned up or
// destroyed; other targets must unschedule before they die.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;
class Ref;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    struct TimerInfo {
        const Ref* target;
        std::string key;
        float interval;
        bool paused;
    };

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Global time scale for updates, timers and actions (1 = real time).
    void setTimeScale(float scale) { m_timeScale = scale < 0.f ? 0.f : scale; }
    float getTimeScale() const { return m_timeScale; }

    // One frame; dt is unscaled (the time scale is applied here).
    void update(float dt);
    // How many node updates and timer firings the last update() made: 0 means
    // nothing scheduled could have changed the scene.
    size_t getLastCallCount() const { return m_lastCalls; }

    // Per-frame update of a node (calls node->update(dt)).
    void scheduleUpdate(Node* node, bool paused);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;

    // Keyed interval callback. interval 0 calls every frame. Scheduling an existing
    // (target, key) replaces the callback and the interval and keeps the elapsed time.
    void schedule(Callback callback, Ref* target, float interval, const std::string& key,
                  bool paused = false);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);  // timers and update
    bool isScheduled(const std::string& key, const Ref* target) const;
    // The interval of a scheduled callback, or -1 when none.
    float getInterval(const std::string& key, const Ref* target) const;

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Read-back for tests.
    std::vector<TimerInfo> getScheduledTimers() const;
    std::vector<const Ref*> getScheduledTimerTargets() const;
    size_t getUpdateCount() const;

    // Drops everything and resets the time scale (engine shutdown).
    void reset();

private:
    struct UpdateEntry {
        Node* node;
        bool paused;
        bool removed;
    };
    struct TimerEntry {
        Ref* target;
        std::string key;
        Callback callback;
        float interval;
        double elapsed;
        bool paused;
        bool removed;
    };

    UpdateEntry* findUpdate(const Ref* target) const;
    TimerEntry* findTimer(const std::string& key, const Ref* target) const;
    void compact();

    size_t m_lastCalls = 0;
    float m_timeScale = 1.f;
    bool m_updating = false;
    bool m_marked = false;  // an entry was marked removed since the last sweep
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;
    std::unordered_map<const Ref*, UpdateEntry*> m_updateByNode;  // by the node as a Ref
    std::vector<std::unique_ptr<TimerEntry>> m_timers;
};

}  // namespace eng
