// Isle Guard in the browser: the page's address carries the same automation as
// the desktop program's command line (?level=N&frames=N&input=LINES), the game
// data comes packed with the page, and progress lives in IndexedDB.
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/isleguard/AppDelegate.h"
#include "app/isleguard/AppOptions.h"
#include "app/isleguard/AppPaths.h"
#include "app/isleguard/AppStartup.h"
#include "app/web/PageQueries.h"
#include "app/web/UrlOptions.h"
#include "consts.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebRunner.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"

namespace {

// Where the page's loader put the packed game data, and the folder that the
// page mounted on IndexedDB before the program started.
const char* const kResourceRoot = "/Resources";
const char* const kPersistentFolder = "/persist";
const char* const kInputScriptPath = "/tmp/isleguard-input.txt";

// clang-format off
EM_JS(char*, ig_page_query, (), {
    var text = window.location.search || "";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// When the program took over from the page's loader (files fetched, pictures decoded).
EM_JS(void, ig_mark_main, (), {
    (Module.engineState = Module.engineState || {}).mainMs = performance.now();
});

EM_JS(void, ig_page_status, (const char* text, int error), {
    var message = UTF8ToString(text);
    if (Module.setStatus) Module.setStatus(message, !!error);
    // The runtime clears the status just after main returns; a failure must stay shown.
    if (error) setTimeout(function() { if (Module.setStatus) Module.setStatus(message, true); }, 20);
});
// clang-format on

struct App {
    std::unique_ptr<eng::WebBackend> backend;
    std::unique_ptr<eng::WebRunner> runner;
    isleguard::AppDelegate delegate;
};

App* g_app = nullptr;  // lives as long as the page

void fail(const std::string& message) {
    std::fprintf(stderr, "isleguard: %s\n", message.c_str());
    ig_page_status(message.c_str(), 1);
}

}  // namespace

int main() {
    ig_mark_main();
    std::string error;
    isleguard::AppOptions options;
    std::string inlineScript;
    std::string query;
    if (char* text = ig_page_query()) {
        query = text;
        free(text);
    }
    if (!isleguard::parseUrlOptions(query, options, inlineScript, error)) {
        fail(error);
        return 1;
    }
    if (!inlineScript.empty()) {
        // The shared script reader takes a file, as on the desktop.
        std::ofstream(kInputScriptPath) << inlineScript;
        options.input = kInputScriptPath;
    }
    std::vector<isleguard::InputAction> script;
    if (!isleguard::loadOptionsScript(options, script, error) ||
        !isleguard::prepareGameData(options, kResourceRoot, error)) {
        fail(error);
        return 1;
    }
    eng::KeyValueStore::setFormatTag(kStoreFormatTag);
    eng::KeyValueStore::shared().open(std::string(kPersistentFolder) + "/" + isleguard::kProgressFileName);

    g_app = new App();
    g_app->backend = std::make_unique<eng::WebBackend>("#canvas");
    if (!g_app->backend->isReady()) {
        fail("this browser gives the page no WebGL");
        return 1;
    }
    // There is no loader thread in the page; pictures were decoded as the page loaded.
    eng::TextureCache::shared().setDecodeOnLoaderThread(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(*g_app->backend);
    g_app->delegate.setStartLevel(options.level);
    engine.setApplicationDelegate(&g_app->delegate);
    if (!g_app->delegate.applicationDidFinishLaunching()) {
        fail("the game did not start");
        return 1;
    }
    eng::WebRunOptions run;
    run.fixedStep = isleguard::isScriptedRun(options, script);
    if (run.fixedStep)
        isleguard::makeTextureLoadsReproducible();
    run.maxFrames = options.frames;
    run.beforeFrame = isleguard::scriptPlayer(std::move(script));
    run.persistentFolder = kPersistentFolder;
    run.onStopped = [] {
        if (eng::Engine::shared().isEnded())
            ig_page_status("The game has ended. Reload the page to play again.", 0);
    };
    g_app->runner = std::make_unique<eng::WebRunner>(*g_app->backend);
    ig_page_status("", 0);
    g_app->runner->start(std::move(run));
    return 0;
}
