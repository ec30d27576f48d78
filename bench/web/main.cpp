// The busy battle of bench/battle (the real scene, 40 towers firing at 200
// creeps) in the browser: one engine frame per animation frame with drawing, for
// frame times beside the desktop's. ?level=N&frames=N (defaults 0 and 300);
// the page's Module.engineState carries the timings (see WebRunner.h) and the
// battle's size (towers, creeps).
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BusyBattle.h"
#include "app/sim/GameSheets.h"
#include "consts.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebRunner.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "game/gameboard.h"

namespace {

constexpr float kDt = 1.f / 45.f;

// clang-format off
EM_JS(int, ig_query_int, (const char* name, int fallback), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    var n = parseInt(value, 10);
    return isNaN(n) ? fallback : n;
});

EM_JS(void, ig_publish_battle, (int towers, int creeps), {
    var s = Module.engineState = Module.engineState || {};
    s.towers = towers;
    s.creeps = creeps;
});
// clang-format on

struct Bench {
    std::unique_ptr<eng::WebBackend> backend;
    std::unique_ptr<bench::BusyBattle> battle;
    std::unique_ptr<eng::WebRunner> runner;
};

Bench* g_bench = nullptr;

}  // namespace

int main() {
    eng::FileService::shared().setResourceRoot("/Resources");
    eng::KeyValueStore::shared().openInMemory();
    g_bench = new Bench();
    g_bench->backend = std::make_unique<eng::WebBackend>("#canvas");
    if (!g_bench->backend->isReady())
        return 1;
    eng::TextureCache::shared().setDecodeOnLoaderThread(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(*g_bench->backend);
    engine.setDesignResolution(1366 * DesignScale, 768 * DesignScale, eng::ResolutionPolicy::ShowAll);
    engine.setAnimationInterval(kDt);
    sim::loadGameSheets();

    bench::BusyBattleSetup setup;
    setup.level = ig_query_int("level", 0);
    g_bench->battle = std::make_unique<bench::BusyBattle>(setup);

    eng::WebRunOptions run;
    run.fixedStep = true;
    run.maxFrames = ig_query_int("frames", 300);
    run.beforeFrame = [](int) {
        g_bench->battle->topUp();
        GameBoard* board = g_bench->battle->board();
        ig_publish_battle(int(board->getTowers().size()), int(board->getCreeps().size()));
    };
    g_bench->runner = std::make_unique<eng::WebRunner>(*g_bench->backend);
    g_bench->runner->start(std::move(run));
    return 0;
}
