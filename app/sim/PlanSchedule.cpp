/*
 * Sorts the plan's indices once into separate lists, so a frame need only look at the heads of the
 * time and wave lists. The lists index the caller's vector, which is held by reference and must
 * outlive the schedule unchanged. takeDue moves the time and wave cursors itself, while hint and
 * queued lines stay until done or queuedDone is called.
 */
#include "app/sim/PlanSchedule.h"

#include <algorithm>

#include "app/report/SimTime.h"

namespace sim {

PlanSchedule::PlanSchedule(const std::vector<PlanAction>& plan) : m_plan(plan) {
    for (size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].verb == PlanVerb::start) {
            continue;
        } else if (!plan[i].atHint.empty()) {
            m_byHint.push_back(i);
        } else if (plan[i].queued) {
            m_queued.push_back(i);
        } else if (plan[i].atWave) {
            m_byWave.push_back(i);
        } else {
            m_byTime.push_back(i);
        }
    }
    std::stable_sort(m_byTime.begin(), m_byTime.end(),
                     [&](size_t a, size_t b) { return plan[a].seconds < plan[b].seconds; });
    std::stable_sort(m_byWave.begin(), m_byWave.end(),
                     [&](size_t a, size_t b) { return plan[a].wave < plan[b].wave; });
}

std::vector<size_t> PlanSchedule::takeDue(long long ticks, unsigned announcedWave,
                                          const std::set<std::string>& hintsShown) {
    std::vector<size_t> due;
    while (m_timeNext < m_byTime.size() && isDue(m_plan[m_byTime[m_timeNext]].seconds, ticks)) {
        due.push_back(m_byTime[m_timeNext++]);
    }
    while (m_waveNext < m_byWave.size() && announcedWave >= m_plan[m_byWave[m_waveNext]].wave) {
        due.push_back(m_byWave[m_waveNext++]);
    }
    for (size_t i : m_byHint) {
        if (hintsShown.count(m_plan[i].atHint) > 0) {
            due.push_back(i);
        }
    }
    std::sort(due.begin(), due.end());
    return due;
}

void PlanSchedule::done(size_t line) {
    // Time and wave lines may be passed too; they are not in this list, so nothing is erased.
    m_byHint.erase(std::remove(m_byHint.begin(), m_byHint.end(), line), m_byHint.end());
}

size_t PlanSchedule::nextQueued() const {
    return m_queuedNext < m_queued.size() ? m_queued[m_queuedNext] : npos;
}

void PlanSchedule::queuedDone() {
    if (m_queuedNext < m_queued.size()) {
        ++m_queuedNext;
    }
}

}  // namespace sim
