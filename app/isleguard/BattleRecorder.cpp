/*
 * Follows a battle while it is played and turns it into a report of timed actions, each also
 * worded as a line of a plan, with tick and frame totals. Player actions arrive through the
 * listener the constructor registers, and afterFrame() has to be called once after each frame to
 * move the clock that stamps them. Actions count from the first tap until the board is finished;
 * the frames spent waiting for that tap become a start line instead. Points are matched to slot
 * numbers from the level file, and makeReport() joins the recorded data with the board's own
 * results.
 */
#include "app/isleguard/BattleRecorder.h"

#include <pugixml.hpp>

#include "app/report/BoardReport.h"
#include "app/report/SimTime.h"
#include "consts.h"
#include "engine/platform/FileService.h"
#include "engine/scene/Engine.h"
#include "game/WaveGenerator.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "scenes/GameGS.h"

namespace isleguard {

namespace {

// A tower stands on the slot it was built on, to the float.
const float kSameSpot = 1.f;

GameBoard* runningBoard() {
    GameGS* scene = GameGS::getInstance();
    return scene ? scene->getGameBoard() : nullptr;
}

std::string onOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

BattleRecorder::BattleRecorder(int level, bool seeded, long seed)
    : m_level(level), m_seeded(seeded), m_seed(seed) {
    // The slots in the level file's order are the ones plans number.
    std::string path =
        eng::FileService::shared().fullPathForFilename(kLevelFilePrefix + std::to_string(level) + ".xml");
    pugi::xml_document doc;
    // If the file does not load, m_slots stays empty: slotAt() then returns -1 for every point,
    // and actions that need a slot are left out.
    if (doc.load_file(path.c_str()) && doc.document_element()) {
        GameBoard::loadTowerPlaces(m_slots, doc.document_element().child("towerplaces"), false);
    }
    setPlayerActionListener(this);
}

// The listener is a raw pointer to this object, so it must be cleared before the object goes away.
BattleRecorder::~BattleRecorder() {
    setPlayerActionListener(nullptr);
}

void BattleRecorder::afterFrame() {
    GameGS* scene = GameGS::getInstance();
    GameBoard* board = runningBoard();
    if (m_finished || !scene || !board) {
        return;
    }
    // The frame ran at the scale it began with, or the one a tap on the fast
    // button set before it stepped; whatever its step set counts from the next.
    const float scale = m_frameScale;
    // Refreshed ahead of the waiting return below, so the first counted frame has a current scale.
    // When a step changes the scale from 1 to 2, this frame still adds ticksPerFrame(1) and the
    // next one ticksPerFrame(2).
    m_frameScale = eng::Engine::shared().getTimeScale();
    if (!m_started) {
        if (!scene->getEnabled() && !m_startTapped) {
            // The battle screen runs, waiting for the first tap.
            ++m_framesBeforeStart;
            return;
        }
        // The frame of the first tap also stepped the battle by its dt; the
        // simulator takes that tap in a frame of no length and then steps.
        m_started = true;
        // Counted now: the scheduler's list is not kept whole to the end.
        m_wavesTotal = static_cast<unsigned>(mlSinglton<WaveGenerator>::shared().getWaves().size());
        // The line goes to the front, since actions taken between the first tap and this call are
        // already in the list. After 120 waiting frames it reads "start 120"; after none it is
        // left out.
        if (m_framesBeforeStart > 0) {
            std::string start = "start " + std::to_string(m_framesBeforeStart);
            sim::ActionRecord entry;
            entry.action = "start";
            entry.plan = start;
            m_actions.insert(m_actions.begin(), entry);
        }
    }
    // Advanced after the frame, so an action taken before the next step is stamped with the time
    // at which that step begins.
    m_ticks += sim::ticksPerFrame(scale);
    ++m_frames;
    // The finishing frame is still counted; from then on the early return above freezes ticks and
    // frames.
    if (board->getGameFinished()) {
        m_finished = true;
    }
}

// Returns the first slot strictly nearer than kSameSpot: a point 0.4 away matches, one exactly 1
// away does not. No match gives -1.
int BattleRecorder::slotAt(const eng::Point& point) const {
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (point.distance(m_slots[slot]) < kSameSpot) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

// Asks the live board, so the name is empty once the tower has left its list. slot must be -1 or a
// result of slotAt(), as it indexes m_slots directly.
std::string BattleRecorder::towerNameAt(int slot) const {
    GameBoard* board = runningBoard();
    if (!board || slot < 0) {
        return "";
    }
    for (mlTower* tower : board->getTowers()) {
        if (tower->getPosition().distance(m_slots[static_cast<size_t>(slot)]) < kSameSpot) {
            return tower->getName();
        }
    }
    return "";
}

void BattleRecorder::onPlayerAction(const PlayerAction& action) {
    using Kind = PlayerAction::Kind;
    // Only the flag is set here; afterFrame() writes the start line, as it counts the waiting
    // frames.
    if (action.kind == Kind::start) {
        m_startTapped = true;
        return;
    }
    // Only what the player did in the battle, after its first tap and before its end.
    GameBoard* board = runningBoard();
    if (!m_startTapped || m_finished || !board || board->getGameFinished()) {
        return;
    }
    const int slot = action.hasSlot ? slotAt(action.slot) : -1;
    const int towerSlot = action.hasTower ? slotAt(action.tower) : -1;
    // Reads "-1" when no tower matched, so the cases below test towerSlot before they use it.
    const std::string number = std::to_string(towerSlot);
    switch (action.kind) {
        case Kind::start:
            break;
        // A selection can name a slot, a tower or both: slot 2 with tower 5 gives "select slot 2
        // tower 5", filed under slot 2 with the name of the tower on 5. A point that matches no
        // slot is dropped, not taken for a deselect.
        case Kind::select: {
            std::string plan = "select";
            if (slot >= 0) {
                plan += " slot " + std::to_string(slot);
            }
            if (towerSlot >= 0) {
                plan += " tower " + number;
            }
            if (slot >= 0 || towerSlot >= 0) {
                record("select", slot >= 0 ? slot : towerSlot, towerNameAt(towerSlot), plan);
            } else if (!action.hasSlot && !action.hasTower) {
                record("deselect", -1, "", "deselect");
            }
            break;
        }
        case Kind::closeRing:
            record("close ring", -1, "", "close ring");
            break;
        case Kind::buy: {
            // A built tower stands where the slot was; a refused purchase played
            // the greyed button's sound.
            const int built = slotAt(action.slot);
            if (action.done && built >= 0) {
                record("build", built, action.name, "build " + std::to_string(built) + " " + action.name);
            } else if (!action.done && action.hasSlot) {
                record("unavailable", -1, action.name, "unavailable " + action.name);
            }
            break;
        }
        case Kind::buyUnavailable:
            record("unavailable", -1, action.name, "unavailable " + action.name);
            break;
        case Kind::upgrade:
            if (towerSlot >= 0) {
                if (action.done) {
                    record("upgrade", towerSlot, towerNameAt(towerSlot), "upgrade " + number);
                } else {
                    record("upgrade refused", towerSlot, towerNameAt(towerSlot),
                           "upgrade " + number + " refused");
                }
            }
            break;
        case Kind::sellAsk:
            if (towerSlot >= 0) {
                record("ask sell", towerSlot, towerNameAt(towerSlot), "ask sell " + number);
            }
            break;
        case Kind::sell:
            if (towerSlot >= 0) {
                record("sell", towerSlot, towerNameAt(towerSlot), "sell " + number);
            }
            break;
        case Kind::info:
            record("info", -1, action.name, "info " + action.name);
            break;
        case Kind::closeInfo:
            record("close info", -1, "", "close info");
            break;
        case Kind::pause:
            record("pause", -1, "", "pause");
            break;
        case Kind::settings:
            record("settings", -1, "", "settings");
            break;
        case Kind::resume:
            record("resume", -1, "", "resume");
            break;
        case Kind::sound:
            record("sound " + onOff(action.on), -1, "", "sound " + onOff(action.on));
            break;
        case Kind::music:
            record("music " + onOff(action.on), -1, "", "music " + onOff(action.on));
            break;
        case Kind::fast:
            m_frameScale = eng::Engine::shared().getTimeScale();
            record("fast " + onOff(action.on), -1, "", "fast " + onOff(action.on));
            break;
        case Kind::closeHint:
            record("close hint", -1, action.name, "close hint " + action.name);
            break;
    }
}

void BattleRecorder::record(const std::string& action, int slot, const std::string& tower,
                            const std::string& plan) {
    sim::ActionRecord entry;
    entry.ticks = m_ticks;
    entry.action = action;
    entry.slot = slot;
    entry.tower = tower;
    // The plan line puts the time in front of the wording the caller chose: "at", the formatted
    // ticks, then for example "upgrade 3".
    entry.plan = "at " + sim::formatTime(m_ticks) + " " + plan;
    m_actions.push_back(entry);
}

sim::SimReport BattleRecorder::makeReport(long long wallMs) const {
    sim::SimReport report;
    report.level = m_level;
    // The board's data goes in first, so the recorder's own counts set below replace anything
    // written to the same fields. Without a board the result is "timeout", and the recorded
    // actions are still reported.
    if (GameBoard* board = runningBoard()) {
        sim::collectBoardReport(*board, report);
    } else {
        report.result = "timeout";
    }
    report.wavesTotal = m_wavesTotal;
    report.ticks = m_ticks;
    report.frames = m_frames;
    report.wallMs = wallMs;
    report.seeded = m_seeded;
    report.seed = m_seed;
    report.actions = m_actions;
    return report;
}

}  // namespace isleguard
