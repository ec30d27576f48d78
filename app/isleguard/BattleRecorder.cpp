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

}  // namespace

BattleRecorder::BattleRecorder(int level, bool seeded, long seed)
    : m_level(level), m_seeded(seeded), m_seed(seed) {
    // The slots in the level file's order are the ones plans number.
    std::string path =
        eng::FileService::shared().fullPathForFilename(kLevelFilePrefix + std::to_string(level) + ".xml");
    pugi::xml_document doc;
    if (doc.load_file(path.c_str()) && doc.document_element()) {
        GameBoard::loadTowerPlaces(m_slots, doc.document_element().child("towerplaces"), false);
    }
    m_slotStates.resize(m_slots.size());
}

void BattleRecorder::afterFrame() {
    GameGS* scene = GameGS::getInstance();
    GameBoard* board = runningBoard();
    if (m_finished || !scene || !board) {
        return;
    }
    float scale = eng::Engine::shared().getTimeScale();
    if (!m_started) {
        if (!scene->getEnabled()) {
            return;
        }
        // The frame of the first tap also stepped the battle by its dt; the
        // simulator takes that tap in a frame of no length and then steps.
        m_started = true;
        // Counted now: the scheduler's list is not kept whole to the end.
        m_wavesTotal = static_cast<unsigned>(mlSinglton<WaveGenerator>::shared().getWaves().size());
    } else {
        // What the player did in this frame's input came before its step, at the
        // time reached by the frames before.
        lookAtSlots();
    }
    bool fast = scale > 1.f;
    if (fast != m_fast) {
        m_fast = fast;
        record(fast ? "fast on" : "fast off", -1, "", fast ? "fast on" : "fast off");
    }
    m_ticks += sim::ticksPerFrame(scale);
    ++m_frames;
    if (board->getGameFinished()) {
        m_finished = true;
    }
}

void BattleRecorder::lookAtSlots() {
    GameBoard* board = runningBoard();
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        SlotState now;
        for (mlTower* tower : board->getTowers()) {
            if (tower->getPosition().distance(m_slots[slot]) < kSameSpot) {
                now.tower = tower->getName();
                now.level = tower->getLevel();
                break;
            }
        }
        SlotState& was = m_slotStates[slot];
        int index = static_cast<int>(slot);
        std::string number = std::to_string(slot);
        if (was.tower.empty() && !now.tower.empty()) {
            record("build", index, now.tower, "build " + number + " " + now.tower);
        } else if (!was.tower.empty() && now.tower.empty()) {
            record("sell", index, was.tower, "sell " + number);
        } else if (!now.tower.empty()) {
            for (int level = was.level; level < now.level; ++level) {
                record("upgrade", index, now.tower, "upgrade " + number);
            }
        }
        was = now;
    }
}

void BattleRecorder::record(const char* action, int slot, const std::string& tower, const std::string& plan) {
    sim::ActionRecord entry;
    entry.ticks = m_ticks;
    entry.action = action;
    entry.slot = slot;
    entry.tower = tower;
    entry.plan = "at " + sim::formatTime(m_ticks) + " " + plan;
    m_actions.push_back(entry);
}

sim::SimReport BattleRecorder::makeReport(long long wallMs) const {
    sim::SimReport report;
    report.level = m_level;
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
