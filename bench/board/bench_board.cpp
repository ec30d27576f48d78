// GameBoard::update per frame with 50, 200 and 1,000 creeps walking and burning
// on a level with four routes (three ground, one air), and the same with 40
// towers of the six kinds, taken in turn, firing at them. Creeps get so much health that none
// dies and the routes zig-zag long enough that none arrives during a run, so
// every frame sees the same crowd: a run is a fixed 3,000 frames (67 simulated
// seconds, far less than a creep needs to walk a route). Compare the time per
// iteration with the frame of 1/45 s = 22,222 us; the counter frame_share is
// that fraction.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "game/creep.h"
#include "game/effects.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "scenes/GameGS.h"
#include "support/ImageManager.h"
#include "support/ScoreCounter.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.f / 45.f;
constexpr int kLevel = 1;
constexpr int kTowerSlots = 40;

std::string zigzag(float top) {
    std::string points;
    for (int row = 0; row < 70; ++row) {
        float y = top - static_cast<float>(row) * 5.f;
        points +=
            "<point x=\"" + std::to_string(row % 2 ? 1000 : 20) + "\" y=\"" + std::to_string(y) + "\"/>";
    }
    return points;
}

std::string route(int index, const char* type, float top) {
    std::string lane = zigzag(top);
    return "<route name=\"" + std::to_string(index) + "\" type=\"" + type + "\"><main>" + lane +
           "</main><left>" + lane + "</left><right>" + lane + "</right></route>";
}

// A resource root with the game's catalogues and the benchmark's own level.
const std::string& benchRoot() {
    static std::string root = [] {
        fs::path path = fs::temp_directory_path() / ("bench_board_" + std::to_string(getpid()));
        fs::remove_all(path);
        fs::create_directories(path / "ini" / "maps");
        fs::path game(ISLEGUARD_SOURCE_RESOURCES);
        fs::copy_file(game / "ini" / "creeps.xml", path / "ini" / "creeps.xml");
        fs::copy_file(game / "ini" / "towers.xml", path / "ini" / "towers.xml");
        fs::copy(game / "ini" / "towers", path / "ini" / "towers", fs::copy_options::recursive);
        for (const char* folder : {"plist", "images", "fonts", "lang", "audio"}) {
            if (fs::exists(game / folder)) {
                fs::create_directory_symlink(game / folder, path / folder);
            }
        }
        std::string places;
        for (int i = 0; i < kTowerSlots; ++i) {
            places += "<place x=\"" + std::to_string(60 + (i % 10) * 100) + "\" y=\"" +
                      std::to_string(120 + (i / 10) * 160) + "\"/>";
        }
        std::ofstream(path / "ini" / "maps" / ("map" + std::to_string(kLevel) + ".xml"))
            << "<map startscore=\"100000\" healths=\"1000\"><routes>" << route(0, "normal", 740)
            << route(1, "normal", 500) << route(2, "normal", 260) << route(3, "fly", 720)
            << "</routes><towerplaces>" << places << "</towerplaces><waves/></map>";
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("bench_board_" + std::to_string(getpid()))); });
        return path.string();
    }();
    return root;
}

// A loaded level in a running battle scene on the headless backend.
class Battle {
public:
    Battle() {
        eng::setLogSink([](const std::string&) {});
        eng::FileService::shared().setResourceRoot(benchRoot());
        eng::KeyValueStore::shared().openInMemory();
        m_backend.setWantsScreenDrawn(false);
        eng::Engine& engine = eng::Engine::shared();
        engine.install(m_backend);
        engine.setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
        // Registered once per process, as the game does, so the towers find
        // their frames (the flamethrower cannot do without its fire).
        static bool sheetsRegistered = false;
        if (!sheetsRegistered) {
            sheetsRegistered = true;
            for (const char* sheet : {"plist/creep.plist", "plist/towers.plist", "plist/explosions.plist"}) {
                if (eng::FileService::shared().isFileExist(sheet)) {
                    mlSinglton<ImageManager>::shared().load_plist(sheet);
                }
            }
        }
        engine.runWithScene(GameGS::createScene());
        engine.stepFrame(0);
        board()->loadLevel(kLevel);
    }
    ~Battle() {
        eng::Engine::shared().shutdown();
        eng::resetLogSink();
    }
    GameBoard* board() const { return GameGS::getInstance()->getGameBoard(); }

    // Creeps of four kinds over the four routes, each burning for good.
    void addCreeps(int count) {
        const char* kinds[] = {"car0", "tank0", "car1", "rotorplane0"};
        for (int i = 0; i < count; ++i) {
            mlCreep* creep =
                board()->createCreep(kinds[i % 4], RouteSubType::random, static_cast<unsigned>(i / 4));
            creep->setHealthTotal(1e12f);
            creep->setHealthCurrent(1e12f);
            creep->effects()->extendedDamageRate = 5.f;
            creep->effects()->extendedDamageTimeLeft = 1e9f;
        }
        // Spread the crowd along the routes.
        for (int frame = 0; frame < 200; ++frame) {
            board()->update(kFrame);
        }
    }

    // The six kinds in turn on the 40 slots.
    void addTowers() {
        const char* const kinds[] = {"ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"};
        std::set<std::string> built;
        for (int i = 0; i < kTowerSlots; ++i) {
            eng::Point point(static_cast<float>(60 + (i % 10) * 100),
                             static_cast<float>(120 + (i / 10) * 160));
            GameGS::getInstance()->markTowerPlaceOnLocation(point * DesignScale);
            if (mlTower* tower = board()->createTower(kinds[i % 6])) {
                built.insert(tower->getName());
            }
        }
        m_kinds = built.size();
    }
    size_t getKinds() const { return m_kinds; }

private:
    eng::HeadlessBackend m_backend;
    size_t m_kinds = 0;
};

void runFrames(benchmark::State& state, Battle& battle) {
    GameBoard* board = battle.board();
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        board->update(kFrame);
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
    double perFrame =
        spent.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["frame_share"] = perFrame / static_cast<double>(kFrame);
    state.counters["kinds"] = static_cast<double>(battle.getKinds());
    state.counters["creeps"] = static_cast<double>(board->getCreeps().size());
    state.counters["towers"] = static_cast<double>(board->getTowers().size());
    state.counters["bullets"] = static_cast<double>(board->getBullets().size());
}

void BM_BoardUpdateCreeps(benchmark::State& state) {
    Battle battle;
    battle.addCreeps(static_cast<int>(state.range(0)));
    runFrames(state, battle);
}

void BM_BoardUpdateCreepsAndTowers(benchmark::State& state) {
    Battle battle;
    battle.addTowers();
    battle.addCreeps(static_cast<int>(state.range(0)));
    runFrames(state, battle);
}

}  // namespace

constexpr int kFramesPerRun = 3000;

BENCHMARK(BM_BoardUpdateCreeps)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardUpdateCreepsAndTowers)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
