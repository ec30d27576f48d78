#include "app/sim/SimRunner.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <stdexcept>

#include "app/report/BoardReport.h"
#include "app/report/SimTime.h"
#include "app/sim/BattleControls.h"
#include "app/sim/GameSheets.h"
#include "app/sim/PlanSchedule.h"
#include "app/sim/SimBot.h"
#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "game/LevelCheck.h"
#include "game/WaveGenerator.h"
#include "game/creep.h"
#include "game/factory.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "scenes/GameGS.h"
#include "scenes/Tutorial.h"
#include "support/GameData.h"
#include "support/ProgressLock.h"
#include "support/ScoreCounter.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

// The recording sound backend keeps every call; forgetting them now and then
// keeps a long run's memory flat.
const uint64_t kFramesBetweenSoundResets = 450;

// The tap that starts the battle: the middle of the field.
const unsigned kFirstTapId = 1;
const eng::Point kFirstTapPoint(512.f, 384.f);

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A fresh store in a folder of its own, gone when the run ends, even when an
// assertion stops the program.
class TemporaryStore {
public:
    bool create(std::string& error) {
        std::string pattern = (fs::temp_directory_path() / "isleguard-sim-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a temporary store folder in " + fs::temp_directory_path().string();
            return false;
        }
        folder() = pattern;
        return true;
    }
    std::string path() const { return (fs::path(folder()) / "progress.txt").string(); }
    ~TemporaryStore() { removeNow(); }

    static void removeNow() {
        if (!folder().empty()) {
            // Close first: the store flushes on close and must not write it back afterwards.
            eng::KeyValueStore::shared().close();
            std::error_code ignored;
            fs::remove_all(folder(), ignored);
            folder().clear();
        }
    }

private:
    static std::string& folder() {
        static std::string path;
        return path;
    }
};

// Assertions while the level loads mean bad level data: they end the run with
// "cannot be loaded" instead of a crash. Later ones stop the program as usual,
// without leaving a temporary store behind.
class FatalGuard {
public:
    FatalGuard() {
        eng::setFatalHandler([](const std::string& message) { throw LoadError(message); });
    }
    void release() {
        eng::setFatalHandler([](const std::string& message) {
            std::fprintf(stderr, "%s\n", message.c_str());
            TemporaryStore::removeNow();
            std::abort();
        });
    }
    ~FatalGuard() { eng::setFatalHandler({}); }
};

std::string levelName(int level) {
    return kLevelFilePrefix + std::to_string(level) + ".xml";
}

// Why the plan cannot be used on this level; empty when it can.
std::string checkPlan(const std::vector<PlanAction>& plan, size_t slots, size_t waves) {
    for (const PlanAction& action : plan) {
        std::string where = "line " + std::to_string(action.line) + ": ";
        if (action.atWave && action.wave > waves) {
            return where + "wave " + std::to_string(action.wave) + " does not exist, the level has " +
                   std::to_string(waves) + " waves";
        }
        for (int slot : {action.slot, action.towerSlot}) {
            if (slot >= 0 && static_cast<size_t>(slot) >= slots) {
                return where + "slot " + std::to_string(slot) + " does not exist, the level has " +
                       std::to_string(slots) + " tower slots (0 to " + std::to_string(slots ? slots - 1 : 0) +
                       ")";
            }
        }
        bool namesKind = action.verb == PlanVerb::build || action.verb == PlanVerb::unavailable ||
                         action.verb == PlanVerb::info;
        if (namesKind && !BattleControls::isKnownKind(action.tower)) {
            return where + "unknown tower \"" + action.tower + "\"";
        }
        if (action.verb == PlanVerb::start && &action != &plan.front()) {
            return where + "\"start\" must be the plan's first action";
        }
    }
    return "";
}

class Battle {
public:
    Battle(const SimOptions& options, const std::vector<PlanAction>& plan, SimReport& report)
        : m_options(options), m_plan(plan), m_report(report), m_done(plan.size(), false), m_schedule(plan) {}

    int run(std::string& error);

private:
    int load(std::string& error);
    void play();
    void collect();
    void carryOutDueActions();
    void carryOutQueuedActions();
    void letBotAct();
    std::string carryOut(const PlanAction& action);
    void recordStart(unsigned frames);

    const SimOptions& m_options;
    const std::vector<PlanAction>& m_plan;
    SimReport& m_report;
    std::vector<bool> m_done;
    PlanSchedule m_schedule;
    eng::HeadlessBackend m_backend{eng::Size(kDesignWidth, kDesignHeight)};
    GameGS* m_scene = nullptr;
    GameBoard* m_board = nullptr;
    std::unique_ptr<BattleControls> m_controls;
    std::unique_ptr<SimBot> m_bot;
    std::set<std::string> m_hintsShown;  // the tutorial hints that have shown so far
    long long m_ticks = 0;
    uint64_t m_frames = 0;
    uint64_t m_queuedDoneFrame = 0;  // the frame the queue's last line was done before
};

int Battle::run(std::string& error) {
    auto started = std::chrono::steady_clock::now();
    m_backend.setWantsScreenDrawn(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(m_backend);
    // Nobody sees these frames; emitters draw from their own generator, never the game's.
    engine.setFramesUnseen(true);
    FatalGuard guard;
    int status = kExitFinished;
    try {
        status = load(error);
    } catch (const LoadError& e) {
        error = "level " + std::to_string(m_options.level) + " cannot be loaded: " + e.what();
        status = kExitLevelNotLoaded;
    }
    guard.release();
    if (status == kExitFinished) {
        play();
        collect();
    }
    m_report.wallMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    m_controls.reset();
    engine.shutdown();
    return status;
}

int Battle::load(std::string& error) {
    eng::Engine& engine = eng::Engine::shared();
    engine.setDesignResolution(kDesignWidth * DesignScale, kDesignHeight * DesignScale,
                               eng::ResolutionPolicy::ShowAll);
    engine.setAnimationInterval(kFrameStep);

    // Data the battle cannot run on is refused here, with the file, element and value.
    LevelVerdict verdict = checkLevel(m_options.level);
    if (!verdict.playable) {
        error = "level " + std::to_string(m_options.level) + " cannot be loaded: " + verdict.reason;
        return kExitLevelNotLoaded;
    }
    std::string levelPath = eng::FileService::shared().fullPathForFilename(levelName(m_options.level));
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(levelPath.c_str());
    if (!parsed || !doc.document_element()) {
        error = "level " + std::to_string(m_options.level) + " cannot be loaded: " + levelPath + ": " +
                (parsed ? "no root element" : parsed.description());
        if (const int levels = countGameLevels(); m_options.level >= levels && levels > 0) {
            error += " (the levels are 0 to " + std::to_string(levels - 1) + ")";
        }
        return kExitLevelNotLoaded;
    }
    std::vector<eng::Point> slots;
    // The board logs the slots it drops when it loads the level below.
    GameBoard::loadTowerPlaces(slots, doc.document_element().child("towerplaces"), false);

    loadGameSheets();

    // As in the game: the battle scene is built and its level loaded before the
    // scene first runs, so draws of the level's decorations come before those of
    // the scene's entry.
    engine.runWithScene(GameGS::createScene());
    m_scene = GameGS::getInstance();
    m_board = m_scene->getGameBoard();
    m_board->loadLevel(m_options.level);
    engine.stepFrame(0.f);

    m_report.wavesTotal = static_cast<unsigned>(mlSinglton<WaveGenerator>::shared().getWaves().size());
    error = checkPlan(m_plan, slots.size(), m_report.wavesTotal);
    if (!error.empty()) {
        error = m_options.planFile + ": " + error;
        return kExitBadInput;
    }
    m_controls = std::make_unique<BattleControls>(m_scene, std::move(slots));
    if (!m_options.bot.empty()) {
        m_bot = makeBot(m_options.bot);
    }
    return kExitFinished;
}

void Battle::play() {
    eng::Engine& engine = eng::Engine::shared();
    // Frames of the battle screen before the player's first tap; they count for no time.
    if (!m_plan.empty() && m_plan.front().verb == PlanVerb::start) {
        for (unsigned frame = 0; frame < m_plan.front().frames; ++frame) {
            engine.stepFrame(kFrameStep);
        }
        m_done[0] = true;
        recordStart(m_plan.front().frames);
    }
    if (m_options.fast) {
        m_controls->setFast(true);
    }
    // The first tap on the field, delivered in a frame of no length.
    engine.queueTouch(eng::TouchPhase::Began, kFirstTapId, kFirstTapPoint);
    engine.queueTouch(eng::TouchPhase::Ended, kFirstTapId, kFirstTapPoint);
    engine.stepFrame(0.f);
    if (!m_scene->getEnabled()) {
        // The scene did not take the tap (it always should): start the battle as the tap would.
        eng::log("the first tap did not start the battle; starting it directly");
        m_board->startGame();
    }
    const double limit = m_options.maxSeconds * kTicksPerSecond;
    while (!m_board->getGameFinished() && static_cast<double>(m_ticks) < limit &&
           (m_options.maxFrames == 0 || m_frames < m_options.maxFrames)) {
        if (engine.getRunningScene() != engine.getSceneStack().back()) {
            // The pause screen comes or goes at the start of the next frame, before
            // its taps: what a player does in that frame goes in after the switch.
            engine.queueCall([this] {
                m_controls->setInInputStep(true);
                carryOutDueActions();
                letBotAct();
                m_controls->setInInputStep(false);
            });
        } else {
            carryOutDueActions();
            letBotAct();
        }
        float scale = engine.getTimeScale();
        engine.stepFrame(kFrameStep);
        m_controls->noteFrame();
        m_ticks += ticksPerFrame(scale);
        ++m_frames;
        if (m_frames % kFramesBetweenSoundResets == 0) {
            m_backend.recordingSound().clear();
        }
    }
}

void Battle::carryOutDueActions() {
    unsigned announced = mlSinglton<WaveGenerator>::shared().getWaveIndex();
    if (const Tutorial* hint = m_board->getTutorialManager().getCurrentEvent()) {
        m_hintsShown.insert(hint->getEventName());
    }
    for (size_t i : m_schedule.takeDue(m_ticks, announced, m_hintsShown)) {
        const PlanAction& action = m_plan[i];
        std::string reason = carryOut(action);
        // A hint's line waits, as a queued one does, while the money or the
        // tutorial holds it back: the hint may show a frame before the panel offers.
        if (!action.atHint.empty() && BattleControls::isPassingRefusal(reason)) {
            continue;
        }
        m_schedule.done(i);
        m_done[i] = true;
        if (!reason.empty()) {
            m_report.rejected.push_back({action.line, m_ticks, describeAction(action), reason});
        }
    }
    carryOutQueuedActions();
}

// "next" lines run in file order, each as soon as the money covers it and the
// tutorial admits it; one the battle refuses for another reason is rejected and
// the queue moves on.
void Battle::carryOutQueuedActions() {
    for (size_t i = m_schedule.nextQueued(); i != PlanSchedule::npos && !m_board->getGameFinished();
         i = m_schedule.nextQueued()) {
        const PlanAction& action = m_plan[i];
        if (m_frames < m_queuedDoneFrame + action.afterFrames) {
            return;
        }
        std::string reason = carryOut(action);
        if (BattleControls::isPassingRefusal(reason)) {
            return;
        }
        m_done[i] = true;
        m_schedule.queuedDone();
        m_queuedDoneFrame = m_frames;
        if (!reason.empty()) {
            m_report.rejected.push_back({action.line, m_ticks, describeAction(action), reason});
        }
    }
}

void Battle::letBotAct() {
    if (!m_bot) {
        return;
    }
    PlanAction action;
    while (!m_board->getGameFinished() && m_bot->next(*m_controls, action)) {
        std::string reason = carryOut(action);
        if (!reason.empty()) {
            // The bot only proposes what the controls allow; a refusal is its own fault.
            eng::log("bot %s: %s refused: %s", m_options.bot.c_str(), describeAction(action).c_str(),
                     reason.c_str());
            break;
        }
    }
}

std::string Battle::carryOut(const PlanAction& action) {
    ActionRecord record;
    record.ticks = m_ticks;
    record.action = verbName(action.verb);
    std::string reason;
    BattleControls& controls = *m_controls;
    size_t slot = static_cast<size_t>(action.slot);
    // The kind standing on the slot the action is about, before it acts.
    const int about = action.towerSlot >= 0 && action.slot < 0 ? action.towerSlot : action.slot;
    if (about >= 0 && static_cast<size_t>(about) < controls.getSlotCount()) {
        if (mlTower* tower = controls.getTowerOnSlot(static_cast<size_t>(about))) {
            record.tower = tower->getName();
        }
    }
    switch (action.verb) {
        case PlanVerb::build:
            reason = controls.build(slot, action.tower);
            record.tower = action.tower;
            break;
        case PlanVerb::upgrade:
            reason = controls.upgrade(slot);
            break;
        case PlanVerb::sell:
            reason = controls.sell(slot);
            break;
        case PlanVerb::fastOn:
        case PlanVerb::fastOff:
            reason = controls.setFast(action.verb == PlanVerb::fastOn);
            break;
        case PlanVerb::start:
            reason = "\"start\" must be the plan's first action";
            break;
        case PlanVerb::select:
            reason = controls.select(action.slot, action.towerSlot);
            if (action.towerSlot >= 0) {
                if (mlTower* tower = controls.getTowerOnSlot(static_cast<size_t>(action.towerSlot))) {
                    record.tower = tower->getName();
                }
            }
            break;
        case PlanVerb::deselect:
            reason = controls.select(-1, -1);
            break;
        case PlanVerb::closeRing:
            reason = controls.closeRing();
            break;
        case PlanVerb::unavailable:
            reason = controls.tapUnavailable(action.tower);
            record.tower = action.tower;
            break;
        case PlanVerb::upgradeRefused:
            reason = controls.upgradeRefused(slot);
            break;
        case PlanVerb::askSell:
            reason = controls.askSell(slot);
            break;
        case PlanVerb::info:
            reason = controls.showInfo(action.tower);
            record.tower = action.tower;
            break;
        case PlanVerb::closeInfo:
            reason = controls.closeInfo();
            break;
        case PlanVerb::pause:
        case PlanVerb::settings:
            reason = controls.pause(action.verb == PlanVerb::settings);
            break;
        case PlanVerb::resume:
            reason = controls.resume();
            break;
        case PlanVerb::soundOn:
        case PlanVerb::soundOff:
            reason = controls.setSound(action.verb == PlanVerb::soundOn);
            break;
        case PlanVerb::musicOn:
        case PlanVerb::musicOff:
            reason = controls.setMusic(action.verb == PlanVerb::musicOn);
            break;
        case PlanVerb::closeHint:
            reason = controls.closeHint(action.tower);
            record.tower = action.tower;
            break;
    }
    if (!reason.empty()) {
        return reason;
    }
    record.slot = about;
    record.plan = "at " + formatTime(m_ticks) + " " + describeAction(action);
    m_report.actions.push_back(record);
    return "";
}

void Battle::recordStart(unsigned frames) {
    if (frames == 0) {
        return;
    }
    ActionRecord record;
    record.action = "start";
    PlanAction start;
    start.verb = PlanVerb::start;
    start.frames = frames;
    record.plan = describeAction(start);
    m_report.actions.push_back(record);
}

void Battle::collect() {
    SimReport& r = m_report;
    r.level = m_options.level;
    collectBoardReport(*m_board, r);
    r.ticks = m_ticks;
    r.frames = m_frames;
    r.seeded = m_options.seeded;
    r.seed = m_options.seed;
    // Plan lines never reached.
    for (size_t i = 0; i < m_plan.size(); ++i) {
        if (!m_done[i]) {
            m_report.rejected.push_back({m_plan[i].line, m_ticks, describeAction(m_plan[i]),
                                         "not carried out: the battle ended before it was due"});
        }
    }
}

}  // namespace

int runSimulation(const SimOptions& options, const std::vector<PlanAction>& plan, SimReport& report,
                  std::string& error) {
    report = SimReport();
    report.level = options.level;
    if (options.seeded) {
        srand48(options.seed);
    }
    std::error_code code;
    if (options.resources.empty() || !fs::is_directory(options.resources, code)) {
        error = "resource folder not found: \"" + options.resources + "\"";
        return kExitBadInput;
    }
    eng::FileService::shared().setResourceRoot(options.resources);

    TemporaryStore temporary;
    eng::KeyValueStore::setFormatTag(kStoreFormatTag);
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    // A store named by the caller may be the one a running game plays on.
    eng::StoreLock storeLock;
    if (options.store.empty()) {
        if (!temporary.create(error)) {
            return kExitBadInput;
        }
        store.open(temporary.path());
    } else if (error = lockProgressFile(storeLock, options.store); !error.empty()) {
        return kExitBadInput;
    } else if (!store.open(options.store)) {
        error = "the store " + options.store + " cannot be read";
        store.openInMemory();
        return kExitBadInput;
    }

    Battle battle(options, plan, report);
    int status = battle.run(error);
    store.flush();
    if (!options.store.empty()) {
        store.close();
    }
    return status;
}

}  // namespace sim
