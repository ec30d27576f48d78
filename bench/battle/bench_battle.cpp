// One rendered battle frame -- the real scene on a shipped level, 40 towers
// firing at 200 creeps -- through the SDL backend on the offscreen driver and the
// software renderer at 1366 x 768, against the quads of that very frame drawn
// straight with SDL_RenderGeometry, frame by frame in the same run.
//
// BENCH_LEVEL=N picks the level (default 0), BENCH_ROUNDS=N the rounds (default 80),
// BENCH_SCREENSHOT=FILE.png keeps a picture of the first measured frame.
// BENCH_WINDOW=1 draws in a real window with SDL's default renderer (GL under an
// X server) instead of the offscreen driver and the software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BusyBattle.h"
#include "FrameCapture.h"
#include "app/sim/GameSheets.h"
#include "consts.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlScreenshot.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "game/gameboard.h"

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr float kDt = 1.f / 45.f;

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

struct World {
    std::unique_ptr<eng::SdlBackend> sdl;
    std::unique_ptr<bench::CapturingBackend> backend;
    std::unique_ptr<bench::BusyBattle> battle;
    bench::RawFrame raw;
    SDL_Renderer* renderer = nullptr;
};

World* g_world = nullptr;
std::string g_summary;

// Waits until the renderer has really drawn, the same way for every contender.
void finishFrame(SDL_Renderer* r) {
    uint8_t pixel[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
}

// One frame of the game: the board's update and the drawing, as the game runs it.
struct FrameCounts {
    size_t quads = 0;
    double screens = 0;  // pixels drawn, in screens of kWidth x kHeight
};

FrameCounts frameEngine(World& w, bool copyPath, bool drawScreen, bool capture) {
    // Only this frame: the geometry path draws the ground wrongly.
    struct Restore {
        eng::SdlRenderBackend& sdl;
        ~Restore() { sdl.setCopyPathEnabled(true); }
    } restore{w.sdl->sdlRenderer()};
    w.sdl->sdlRenderer().setCopyPathEnabled(copyPath);
    w.backend->setWantsScreenDrawn(drawScreen);
    if (capture) {
        w.backend->capturing().startCapture();
    }
    eng::Renderer::shared().resetStats();
    eng::Engine::shared().stepFrame(kDt);
    finishFrame(w.renderer);
    w.backend->capturing().stopCapture();
    const eng::RenderStats& stats = eng::Renderer::shared().getStats();
    return {stats.quads, stats.pixels / (double(kWidth) * kHeight)};
}

void frameRaw(World& w) {
    w.raw.draw(w.renderer);
    finishFrame(w.renderer);
}

void frameRawCopies(World& w) {
    w.raw.drawWithCopies(w.renderer);
    finishFrame(w.renderer);
}

// Where the first frame's pixels went, biggest first, in screens.
void printBreakdown(const std::map<std::string, double>& breakdown) {
    std::vector<std::pair<double, std::string>> rows;
    double total = 0;
    for (const auto& [name, pixels] : breakdown) {
        rows.emplace_back(pixels, name);
        total += pixels;
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const double screen = double(kWidth) * kHeight;
    std::printf("pixels of the first frame by picture (screens; %.2f in all):\n", total / screen);
    double rest = 0;
    size_t shown = 0;
    for (const auto& [pixels, name] : rows) {
        if (shown < 24 && pixels / screen >= 0.005) {
            std::printf("  %6.3f  %s\n", pixels / screen, name.c_str());
            ++shown;
        } else {
            rest += pixels;
        }
    }
    std::printf("  %6.3f  (%zu others)\n", rest / screen, rows.size() - shown);
}

void setUpWorld() {
    auto* w = new World;
    eng::FileService::shared().setResourceRoot(ISLEGUARD_SOURCE_RESOURCES);
    eng::KeyValueStore::shared().openInMemory();
    eng::SdlBackendOptions options;
    options.windowWidth = kWidth;
    options.windowHeight = kHeight;
    options.headless = envInt("BENCH_WINDOW", 0) == 0;  // offscreen driver, software renderer
    options.silent = true;
    w->sdl = std::make_unique<eng::SdlBackend>(options);
    // As the game: SDL's software triangles sample outside big pictures (the
    // ground drawn into the background target while the level loads).
    w->sdl->sdlRenderer().setCopyPathEnabled(true);
    w->backend = std::make_unique<bench::CapturingBackend>(*w->sdl);
    w->renderer = w->sdl->getSdlRenderer();
    eng::Engine& engine = eng::Engine::shared();
    engine.install(*w->backend);
    engine.setDesignResolution(kWidth * DesignScale, kHeight * DesignScale, eng::ResolutionPolicy::ShowAll);
    engine.setAnimationInterval(kDt);
    sim::loadGameSheets();

    bench::BusyBattleSetup setup;
    setup.level = envInt("BENCH_LEVEL", 0);
    w->backend->setWantsScreenDrawn(false);
    w->battle = std::make_unique<bench::BusyBattle>(setup);
    GameBoard* board = w->battle->board();
    const char* screenshot = std::getenv("BENCH_SCREENSHOT");
    if (screenshot && *screenshot) {
        w->sdl->sdlRenderer().requestCapture();
    }
    std::map<std::string, double> breakdown;
    eng::Renderer::shared().setPixelBreakdown(&breakdown);
    FrameCounts first = frameEngine(*w, true, true, true);
    eng::Renderer::shared().setPixelBreakdown(nullptr);
    int shotWidth = 0;
    int shotHeight = 0;
    std::vector<uint8_t> pixels;
    if (screenshot && *screenshot && w->sdl->sdlRenderer().takeCapture(shotWidth, shotHeight, pixels)) {
        eng::savePng(screenshot, shotWidth, shotHeight, pixels, true);
    }
    w->raw.build(w->backend->capturing(), w->sdl->sdlRenderer());

    std::printf("renderer: %s%s, %d x %d\n", w->sdl->getRendererName().c_str(),
                w->sdl->isHeadless() ? " (offscreen)" : " (window)", kWidth, kHeight);
    std::printf(
        "level %d: %zu towers (%zu on the level's slots, %zu on extra places next to the roads), "
        "%zu creeps of %zu kinds\n",
        setup.level, board->getTowers().size(), w->battle->slotTowers(), w->battle->extraPlaces().size(),
        board->getCreeps().size(), w->battle->creepKinds().size());
    std::printf("creep kinds (the level's waves):");
    for (const std::string& kind : w->battle->creepKinds()) {
        std::printf(" %s", kind.c_str());
    }
    std::printf("\nextra places:");
    for (const eng::Point& p : w->battle->extraPlaces()) {
        std::printf(" (%.0f,%.0f)", p.x, p.y);
    }
    std::printf(
        "\nfirst frame: %zu quads drawn by the engine, %zu captured in %zu draw calls (%zu of the "
        "quads can be copies), %zu target switches, covering %.2f screens of %d x %d (engine's count %.2f)\n",
        first.quads, w->raw.quadCount(), w->raw.callCount(), w->raw.copyCount(),
        w->backend->capturing().targetSwitches(), w->raw.coveredPixels() / (kWidth * kHeight), kWidth,
        kHeight, first.screens);
    printBreakdown(breakdown);
    g_world = w;
}

void tearDownWorld() {
    g_world->battle.reset();
    eng::Engine::shared().shutdown();
    delete g_world;
    g_world = nullptr;
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Every round draws one frame of each contender in turn, so a busy machine slows
// them alike; the raw frame is the engine frame just captured. Medians.
void BM_BattleFrameOverRaw(benchmark::State& state) {
    World& w = *g_world;
    using Clock = std::chrono::steady_clock;
    enum { kEngine, kRaw, kEngineGeometry, kRawCopies, kEngineNoScreen, kCount };
    std::vector<double> ms[kCount];
    std::vector<double> quads;
    std::vector<double> screens;
    std::vector<double> rawQuads;
    std::vector<double> creeps;
    std::vector<double> bullets;
    auto timed = [&](int which, auto&& draw) {
        auto t0 = Clock::now();
        draw();
        ms[which].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    };
    for (auto _ : state) {
        state.PauseTiming();
        w.battle->topUp();
        creeps.push_back(double(w.battle->board()->getCreeps().size()));
        bullets.push_back(double(w.battle->board()->getBullets().size()));
        state.ResumeTiming();
        FrameCounts drawn;
        timed(kEngine, [&] { drawn = frameEngine(w, true, true, true); });
        quads.push_back(double(drawn.quads));
        screens.push_back(drawn.screens);
        state.PauseTiming();
        w.raw.build(w.backend->capturing(), w.sdl->sdlRenderer());
        rawQuads.push_back(double(w.raw.quadCount()));
        state.ResumeTiming();
        timed(kRaw, [&] { frameRaw(w); });
        timed(kEngineGeometry, [&] { frameEngine(w, false, true, false); });
        timed(kRawCopies, [&] { frameRawCopies(w); });
        timed(kEngineNoScreen, [&] { frameEngine(w, true, false, false); });
    }
    // Proof that the towers fight: damage dealt so far, by kind.
    std::string damage;
    for (const auto& [kind, total] : w.battle->board()->getDamageByName()) {
        damage += " " + kind + " " + std::to_string(static_cast<long long>(total));
    }
    double m[kCount];
    for (int i = 0; i < kCount; ++i) {
        m[i] = median(ms[i]);
    }
    const double ratio = m[kEngine] / m[kRaw];
    state.counters["engine_ms"] = m[kEngine];
    state.counters["raw_geometry_ms"] = m[kRaw];
    state.counters["engine_geometry_path_ms"] = m[kEngineGeometry];
    state.counters["raw_copies_ms"] = m[kRawCopies];
    state.counters["engine_no_screen_ms"] = m[kEngineNoScreen];
    state.counters["ratio"] = ratio;
    state.counters["ratio_copy_paths"] = m[kEngine] / m[kRawCopies];
    state.counters["quads"] = median(quads);
    state.counters["creeps"] = median(creeps);
    state.counters["screens_of_pixels"] = median(screens);
    char line[1024];
    std::snprintf(
        line, sizeof line,
        "medians over %zu rounds: %.0f quads a frame (raw %.0f), %.0f creeps, %.0f bullets\n"
        "  pixels drawn a frame (engine's count): %.2f screens of %d x %d\n"
        "  engine frame (update + draw, copy path as the game): %.2f ms\n"
        "  raw SDL_RenderGeometry of the same quads:           %.2f ms\n"
        "  engine frame, geometry path:                        %.2f ms\n"
        "  raw, copies where a copy can draw the quad:         %.2f ms\n"
        "  engine frame, screen not drawn (update, targets):   %.2f ms\n"
        "ratio engine / raw geometry: %.3f\n"
        "  like for like: engine geometry path / raw geometry %.3f, engine copy path / raw copies %.3f\n"
        "  frame budget 1/45 s = 22.2 ms\n"
        "damage dealt:%s\n",
        ms[kEngine].size(), median(quads), median(rawQuads), median(creeps), median(bullets), median(screens),
        kWidth, kHeight, m[kEngine], m[kRaw], m[kEngineGeometry], m[kRawCopies], m[kEngineNoScreen], ratio,
        m[kEngineGeometry] / m[kRaw], m[kEngine] / m[kRawCopies], damage.c_str());
    g_summary = line;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // SDL's software triangles (the geometry contenders) read a little past some
    // pictures they draw. Big blocks from the heap instead of their own mappings
    // keep such a read inside the process's memory, so the run does not depend
    // on where the pictures happen to be mapped.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
#endif
    benchmark::Initialize(&argc, argv);
    setUpWorld();
    benchmark::RegisterBenchmark("BM_BattleFrameOverRaw", BM_BattleFrameOverRaw)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(envInt("BENCH_ROUNDS", 80));
    benchmark::RunSpecifiedBenchmarks();
    if (!g_summary.empty()) {
        std::printf("\n%s", g_summary.c_str());
    }
    tearDownWorld();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
