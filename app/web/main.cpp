// Isle Guard in the browser: the page's address carries the same automation as
// the desktop program's command line (?level=N&frames=N&input=LINES), the game
// data comes packed with the page, and progress lives in IndexedDB.
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/isleguard/AppDelegate.h"
#include "app/isleguard/AppOptions.h"
#include "app/isleguard/AppPaths.h"
#include "app/isleguard/AppStartup.h"
#include "app/isleguard/InstallCheck.h"
#include "app/web/PageQueries.h"
#include "app/web/UrlOptions.h"
#include "consts.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebRunner.h"
#include "engine/backend/web/WebStoreLock.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"

namespace {

// Where the page's loader put the packed game data, and the folder that the
// page mounted on IndexedDB before the program started.
const char* const kResourceRoot = "/Resources";
const char* const kPersistentFolder = "/persist";
const char* const kInputScriptPath = "/tmp/isleguard-input.txt";
// The browser's lock on the saved progress, one holder among this site's tabs.
const char* const kStoreLockName = "isleguard-progress";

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

// A failure the page puts into a sentence of the player's language (page.js).
EM_JS(void, ig_page_failure, (const char* kind, const char* detail), {
    if (window.igFailure) window.igFailure(UTF8ToString(kind), UTF8ToString(detail));
});
// False while the rest of the game data is still downloading (page.js).
EM_JS(int, ig_page_all_files_arrived, (), {
    return Module.igAllFilesArrived === false ? 0 : 1;
});
// clang-format on

struct App {
    std::unique_ptr<eng::WebBackend> backend;
    std::unique_ptr<eng::WebRunner> runner;
    isleguard::AppDelegate delegate;
};

App* g_app = nullptr;  // lives as long as the page

void fail(const char* kind, const std::string& message) {
    std::fprintf(stderr, "isleguard: %s\n", message.c_str());
    ig_page_failure(kind, message.c_str());
}

// The files the game cannot run without are looked at once they are all in: at
// start when the whole data came first (an address with a level), otherwise in
// the first frame after the rest of the data arrived behind the menu. A damaged
// one stops the game with the page's sentence naming it.
std::function<void(int frame)> checkFilesOnceArrived(std::function<void(int frame)> next) {
    auto checked = std::make_shared<bool>(false);
    return [checked, next = std::move(next)](int frame) {
        if (!*checked && ig_page_all_files_arrived()) {
            *checked = true;
            const std::string problem = isleguard::installFileProblem();
            if (!problem.empty()) {
                fail("install", problem);
                eng::Engine::shared().popToSceneStackLevel(0);  // ends the run
                return;
            }
        }
        next(frame);
    };
}

// The rest of the start, once this tab holds the saved progress.
void startGame(const isleguard::AppOptions& options, std::vector<isleguard::InputAction> script) {
    eng::KeyValueStore::setFormatTag(kStoreFormatTag);
    eng::KeyValueStore::shared().open(std::string(kPersistentFolder) + "/" + isleguard::kProgressFileName);

    g_app = new App();
    g_app->backend = std::make_unique<eng::WebBackend>("#canvas");
    if (!g_app->backend->isReady()) {
        fail("webgl", "this browser gives the page no WebGL");
        return;
    }
    // There is no loader thread in the page; pictures were decoded as the page loaded.
    eng::TextureCache::shared().setDecodeOnLoaderThread(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(*g_app->backend);
    g_app->delegate.setStartLevel(options.level);
    engine.setApplicationDelegate(&g_app->delegate);
    if (!g_app->delegate.applicationDidFinishLaunching()) {
        fail("start", "the game did not start");
        return;
    }
    eng::WebRunOptions run;
    run.fixedStep = isleguard::isScriptedRun(options, script);
    if (run.fixedStep)
        isleguard::makeTextureLoadsReproducible();
    run.maxFrames = options.frames;
    run.beforeFrame = checkFilesOnceArrived(isleguard::scriptPlayer(std::move(script)));
    run.persistentFolder = kPersistentFolder;
    run.onStopped = [] {
        if (eng::Engine::shared().isEnded())
            ig_page_failure("ended", "");
    };
    g_app->runner = std::make_unique<eng::WebRunner>(*g_app->backend);
    g_app->runner->start(std::move(run));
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
        fail("options", error);
        return 1;
    }
    if (!inlineScript.empty()) {
        // The shared script reader takes a file, as on the desktop.
        std::ofstream(kInputScriptPath) << inlineScript;
        options.input = kInputScriptPath;
    }
    std::vector<isleguard::InputAction> script;
    if (!isleguard::loadOptionsScript(options, script, error)) {
        fail("options", error);
        return 1;
    }
    eng::FileService::shared().setResourceRoot(kResourceRoot);
    if (std::string problem = isleguard::levelProblem(options.level); !problem.empty()) {
        fail("options", problem);
        return 1;
    }
    // The game starts once this tab holds the saved progress (at once, unless
    // another tab of the game is open).
    eng::requestStoreLock(kStoreLockName, kPersistentFolder,
                          [options, script = std::move(script)](bool held) mutable {
                              if (!held) {
                                  // The page words it in the player's language.
                                  fail("secondtab", "another tab holds the saved progress");
                                  return;
                              }
                              startGame(options, std::move(script));
                          });
    return 0;
}
