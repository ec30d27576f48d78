// Isle Guard on the desktop: parse the command line, open the window, run.
#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/isleguard/AppDelegate.h"
#include "app/isleguard/AppOptions.h"
#include "app/isleguard/AppPaths.h"
#include "app/isleguard/AppStartup.h"
#include "app/isleguard/BattleRecorder.h"
#include "app/isleguard/InputScript.h"
#include "app/isleguard/InstallCheck.h"
#include "consts.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlRunner.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "game/LevelCheck.h"
#include "support/ProgressLock.h"

namespace {

// The per-user data folder (XDG data home on Linux), or the current folder.
std::string defaultStorePath() {
    std::string dir;
    if (char* pref = SDL_GetPrefPath("", "isleguard")) {
        dir = pref;
        SDL_free(pref);
    }
    return isleguard::defaultProgressPath(dir);
}

// Decoded pictures are big and short-lived (uploaded, then freed). By default the
// C library starts keeping such blocks after the first one is freed, so every
// picture loaded adds to the process's memory for good; a fixed threshold hands
// them back to the system.
void returnBigBlocksToTheSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    returnBigBlocksToTheSystem();
    const std::string program = argc > 0 ? argv[0] : "isleguard";
    isleguard::AppOptions options;
    std::string error;
    if (!isleguard::parseAppOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options,
                                    error)) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(),
                     isleguard::appUsage(program).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(isleguard::appUsage(program).c_str(), stdout);
        return 0;
    }

    eng::setLogThreshold(eng::chooseLogThreshold(options.verbose, std::getenv("ISLEGUARD_LOG")));
    if (std::string problem = isleguard::pathOptionsProblem(options); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
        return 2;
    }

    std::vector<isleguard::InputAction> script;
    if (!isleguard::loadOptionsScript(options, script, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 2;
    }

    if (options.seeded) {
        srand48(options.seed);
    }
    const std::string resources =
        options.resources.empty()
            ? eng::findDefaultResourceRoot(program, isleguard::buildTreeResources(program),
                                           isleguard::kInstalledDataFromBin)
            : options.resources;
    if (std::string problem = isleguard::resourcesProblem(options, resources); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
        return 2;
    }
    eng::FileService::shared().setResourceRoot(resources);
    eng::logInfo("resources: %s", eng::FileService::shared().getResourceRoot().c_str());
    if (std::string problem = isleguard::installProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
        return 2;
    }
    if (std::string problem = isleguard::levelProblem(options.level); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
        return 2;
    }
    if (options.level >= 0) {
        // A level the battle cannot run on is refused before a window opens.
        LevelVerdict verdict = checkLevel(options.level);
        if (!verdict.playable) {
            std::fprintf(stderr, "%s: level %d cannot be played: %s\n", program.c_str(), options.level,
                         verdict.reason.c_str());
            eng::AutoreleasePool::shared().drain();  // the kinds the check looked at
            return 2;
        }
    }

    const char* envStore = std::getenv("ISLEGUARD_STORE");
    const bool needDefault = options.store.empty() && (!envStore || !*envStore);
    eng::KeyValueStore::setFormatTag(kStoreFormatTag);
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    const std::string storePath =
        eng::chooseStorePath(options.store, envStore, needDefault ? defaultStorePath() : "");
    // Held until the program ends: a second copy on the same progress would
    // write its own state over this one's.
    eng::StoreLock storeLock;
    if (std::string problem = lockProgressFile(storeLock, storePath); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
        return 1;
    }
    store.open(storePath);

    eng::SdlBackendOptions backendOptions;
    backendOptions.title = kGameTitle;
    backendOptions.designWidth = static_cast<int>(kDesignWidth);
    backendOptions.designHeight = static_cast<int>(kDesignHeight);
    backendOptions.windowWidth = options.windowWidth;
    backendOptions.windowHeight = options.windowHeight;
    backendOptions.fullscreen = options.fullscreen;
    backendOptions.headless = options.headless;
    // Without a display the game runs only when told to run unseen: else it would
    // play forever where nobody can see it.
    backendOptions.requireDisplay = !options.headless && options.frames == 0;
    backendOptions.iconPath = eng::FileService::shared().fullPathForFilename(isleguard::kWindowIcon);
    backendOptions.windowClass = isleguard::kDesktopId;
    int status = 0;
    try {
        eng::SdlBackend backend(backendOptions);
        // SDL's software triangles go wrong on quads as large as the battle's ground
        // (the far half samples outside the picture); upright quads drawn as copies do not.
        backend.sdlRenderer().setCopyPathEnabled(true);
        eng::Engine& engine = eng::Engine::shared();
        engine.install(backend);
        isleguard::AppDelegate delegate;
        delegate.setStartLevel(options.level);
        engine.setApplicationDelegate(&delegate);
        if (delegate.applicationDidFinishLaunching()) {
            eng::SdlRunOptions run;
            // Scripted runs must play the same way every time.
            run.fixedStep = isleguard::isScriptedRun(options, script);
            if (run.fixedStep) {
                isleguard::makeTextureLoadsReproducible();
            }
            run.maxFrames = options.frames;
            run.screenshotPath = options.screenshot;
            run.screenshotEvery = options.screenshotEvery;
            run.screenshotDir = options.screenshotDir;
            std::unique_ptr<isleguard::BattleRecorder> recorder;
            if (!options.report.empty()) {
                recorder =
                    std::make_unique<isleguard::BattleRecorder>(options.level, options.seeded, options.seed);
            }
            std::string report;
            auto writeReport = [&]() {
                long long wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - started)
                                       .count();
                sim::SimReport made = recorder->makeReport(wallMs);
                report = options.report == "json" ? sim::writeJsonReport(made) : sim::writeTextReport(made);
            };
            // The script's lines (sorted by frame) are carried out before their frame.
            auto playScript = isleguard::scriptPlayer(std::move(script));
            run.beforeFrame = [&](int frame) {
                if (recorder && frame > 1 && report.empty()) {
                    recorder->afterFrame();
                    if (recorder->isBattleFinished()) {
                        // Reported while the board still stands; then the run ends.
                        writeReport();
                        eng::Engine::shared().popToSceneStackLevel(0);
                        return;
                    }
                }
                playScript(frame);
            };
            eng::SdlRunResult result = eng::SdlRunner(backend).run(run);
            if (recorder && report.empty()) {
                // The run stopped first (frames used up, window closed): the battle so far.
                recorder->afterFrame();
                writeReport();
            }
            std::fputs(report.c_str(), stdout);
            if (result.screenshotFailed) {
                status = 1;
            }
            if (!options.screenshot.empty() && !result.screenshotWritten) {
                if (result.frames < options.frames) {
                    std::fprintf(stderr, "%s: the game ended after %d frames; no screenshot\n",
                                 program.c_str(), result.frames);
                }
                status = 1;
            }
        } else {
            std::fprintf(stderr, "%s: the game did not start\n", program.c_str());
            status = 1;
        }
        engine.shutdown();
        engine.setApplicationDelegate(nullptr);
    } catch (const eng::NoDisplayError& e) {
        std::fprintf(stderr, "%s: %s;\n  --headless or --frames N run the game without one\n",
                     program.c_str(), e.what());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
        status = 1;
    }
    // Nothing written in this run may be lost on a clean exit.
    store.flush();
    SDL_Quit();
    return status;
}
