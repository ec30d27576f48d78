// The engine's own cost per frame, with nothing drawn for real: traversal,
// transforms, batching and vertex building for 2,000 rotated, scaled, tinted
// sprites from one sheet, on the headless backend.
#include <benchmark/benchmark.h>

#include "BenchScene.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace {

constexpr float kDt = 1.f / 45.f;

void runFrames(benchmark::State& state, bool moving) {
    bench::SheetFolder sheet;
    eng::HeadlessBackend backend{eng::Size(1366, 768)};
    backend.setFrameSize(bench::kDesignWidth, bench::kDesignHeight);
    backend.headlessRenderer().setRecording(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(backend);
    engine.setDesignResolution(bench::kDesignWidth, bench::kDesignHeight, eng::ResolutionPolicy::ShowAll);
    bench::BenchScene scene = bench::buildScene(int(state.range(0)));
    engine.runWithScene(scene.scene);
    engine.stepFrame(kDt);

    eng::Renderer::shared().resetStats();
    for (auto _ : state) {
        if (moving)
            bench::animate(scene, 1.f);
        engine.stepFrame(kDt);
    }
    const auto& stats = eng::Renderer::shared().getStats();
    const double frames = double(state.iterations());
    state.counters["sprites"] = double(scene.sprites.size());
    state.counters["batches/frame"] = double(stats.batches) / frames;
    state.counters["quads/frame"] = double(stats.quads) / frames;
    // Time per sprite: the frame's time spread over its sprites.
    state.counters["per_sprite"] = benchmark::Counter(
        double(scene.sprites.size()) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine.shutdown();
}

void BM_EngineFrameStill(benchmark::State& state) {
    runFrames(state, false);
}
void BM_EngineFrameMoving(benchmark::State& state) {
    runFrames(state, true);
}

}  // namespace

BENCHMARK(BM_EngineFrameStill)->Arg(bench::kSpriteCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrameMoving)->Arg(bench::kSpriteCount)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
