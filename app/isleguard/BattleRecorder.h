#pragma once
// Watches the battle of a level started from the command line and writes the
// simulator's report of it: the same fields, with time counted in the
// simulator's ticks from the frame the battle started, and every tap that did
// something (a slot or tower selected, a build, an upgrade, a sale, the ring,
// the card, a hint closed, pause, the switches, fast mode) as a plan line at the
// frame it came in, so the game's actions replay in the simulator.
#include <string>
#include <vector>

#include "app/report/SimReport.h"
#include "engine/base/Types.h"
#include "scenes/PlayerActions.h"

namespace isleguard {

class BattleRecorder : public PlayerActionListener {
public:
    BattleRecorder(int level, bool seeded, long seed);
    ~BattleRecorder() override;

    // Called between frames: looks at what the frame just stepped did.
    void afterFrame();
    bool isBattleFinished() const { return m_finished; }
    // The report as it stands (a battle not yet over reads as a timeout).
    sim::SimReport makeReport(long long wallMs) const;

    void onPlayerAction(const PlayerAction& action) override;

private:
    // The slot standing at the point, -1 for none.
    int slotAt(const eng::Point& point) const;
    std::string towerNameAt(int slot) const;
    void record(const std::string& action, int slot, const std::string& tower, const std::string& plan);

    int m_level;
    bool m_seeded;
    long m_seed;
    std::vector<eng::Point> m_slots;
    bool m_startTapped = false;
    bool m_started = false;
    bool m_finished = false;
    unsigned m_framesBeforeStart = 0;
    unsigned m_wavesTotal = 0;
    float m_frameScale = 1.f;  // the time scale the coming frame steps at
    long long m_ticks = 0;
    unsigned long long m_frames = 0;
    std::vector<sim::ActionRecord> m_actions;
};

}  // namespace isleguard
