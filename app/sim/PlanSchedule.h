#pragma once
// When the plan's lines fall due, found without walking the whole plan every
// frame (a long plan made every frame as slow as the plan was long). Lines due
// by time and by wave are kept sorted by when they fall due; "next" lines in
// file order, behind a cursor. "at hint" lines (a tutorial's few) are handed out
// again each frame, once their hint has shown, until they are done: they may
// have to wait for the money or the tutorial. A leading "start" line is the
// runner's own and never handed out.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "app/sim/Plan.h"

namespace sim {

class PlanSchedule {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit PlanSchedule(const std::vector<PlanAction>& plan);

    // The "at" lines due at this time and announced wave that were not handed
    // out before, and the "at hint" lines whose hint has shown that are not done,
    // in file order. Time and waves only go forwards.
    std::vector<size_t> takeDue(long long ticks, unsigned announcedWave,
                                const std::set<std::string>& hintsShown);
    // An "at hint" line was carried out (or refused for good): not handed out again.
    void done(size_t line);
    // The first "next" line not yet done (npos: none left), and moving past it.
    size_t nextQueued() const;
    void queuedDone();

private:
    const std::vector<PlanAction>& m_plan;
    std::vector<size_t> m_byTime;
    std::vector<size_t> m_byWave;
    std::vector<size_t> m_queued;
    std::vector<size_t> m_byHint;  // not done yet, in file order
    size_t m_timeNext = 0;
    size_t m_waveNext = 0;
    size_t m_queuedNext = 0;
};

}  // namespace sim
