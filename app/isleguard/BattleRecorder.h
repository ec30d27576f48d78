#pragma once
// Watches the battle of a level started from the command line and writes the
// simulator's report of it: the same fields, with time counted in the
// simulator's ticks from the frame the battle started, and every build,
// upgrade, sale and fast-mode switch the player made as a plan line, so the
// game's actions replay in the simulator.
#include <string>
#include <vector>

#include "app/report/SimReport.h"
#include "engine/base/Types.h"

namespace isleguard {

class BattleRecorder {
public:
    BattleRecorder(int level, bool seeded, long seed);

    // Called between frames: looks at what the frame just stepped did.
    void afterFrame();
    bool isBattleFinished() const { return m_finished; }
    // The report as it stands (a battle not yet over reads as a timeout).
    sim::SimReport makeReport(long long wallMs) const;

private:
    struct SlotState {
        std::string tower;  // empty: no tower
        int level = 0;
    };
    void lookAtSlots();
    void record(const char* action, int slot, const std::string& tower, const std::string& plan);

    int m_level;
    bool m_seeded;
    long m_seed;
    std::vector<eng::Point> m_slots;
    std::vector<SlotState> m_slotStates;
    bool m_started = false;
    bool m_finished = false;
    bool m_fast = false;
    unsigned m_wavesTotal = 0;
    long long m_ticks = 0;
    unsigned long long m_frames = 0;
    std::vector<sim::ActionRecord> m_actions;
};

}  // namespace isleguard
