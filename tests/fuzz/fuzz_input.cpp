// Input scripts through the front end: the script's lines are played on the real
// screens, from the main menu on, with the shipped data on the headless backend.
// Lines of one frame come with fingers of their own, so a frame may hold many
// touches at once; no screen may stop, hang or push a scene twice.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/isleguard/InputScript.h"
#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "scenes/MainGS.h"

namespace {

// Enough frames to reach a battle and its results; bounded so each input is quick.
const int kMaxFrames = 900;
const int kFramesAfterLast = 60;

void queueWithFinger(const isleguard::InputAction& action, int finger) {
    eng::Engine& engine = eng::Engine::shared();
    switch (action.kind) {
        case isleguard::InputAction::Kind::tap:
            engine.queueTouch(eng::TouchPhase::Began, finger, action.from);
            engine.queueTouch(eng::TouchPhase::Ended, finger, action.to);
            break;
        case isleguard::InputAction::Kind::drag:
            engine.queueTouch(eng::TouchPhase::Began, finger, action.from);
            engine.queueTouch(eng::TouchPhase::Moved, finger, action.to);
            engine.queueTouch(eng::TouchPhase::Ended, finger, action.to);
            break;
        case isleguard::InputAction::Kind::keyBack:
            engine.queueKeyReleased(eng::kKeyBack);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    eng::FileService::shared().setResourceRoot(ISLEGUARD_SOURCE_RESOURCES);
    eng::setFatalHandler([](const std::string& message) {
        std::fprintf(stderr, "fatal: %s\n", message.c_str());
        std::abort();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<isleguard::InputAction> actions;
    std::string error;
    if (!isleguard::parseInputScript(in, actions, error)) {
        return 0;
    }
    actions.erase(
        std::remove_if(actions.begin(), actions.end(),
                       [](const isleguard::InputAction& a) { return a.frame < 1 || a.frame > kMaxFrames; }),
        actions.end());
    const int frames = actions.empty() ? 2 : std::min(kMaxFrames, actions.back().frame + kFramesAfterLast);

    eng::KeyValueStore::shared().openInMemory();
    eng::HeadlessBackend backend{eng::Size(kDesignWidth, kDesignHeight)};
    backend.setWantsScreenDrawn(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(backend);
    engine.setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
    eng::TextureCache::shared().setWaitForLoadsEachFrame(true);
    eng::TextureCache::shared().setCompletionsPerFrame(1);
    engine.runWithScene(MainGS::scene());
    size_t next = 0;
    for (int frame = 1; frame <= frames && !engine.isEnded(); ++frame) {
        int finger = 0;
        for (; next < actions.size() && actions[next].frame <= frame; ++next) {
            // The first line of a frame is the script's own finger; the others are more fingers.
            if (finger == 0) {
                isleguard::queueInputAction(actions[next]);
            } else {
                queueWithFinger(actions[next], finger + 10);
            }
            ++finger;
        }
        engine.stepFrame(1.f / 45);
        const auto& stack = engine.getSceneStack();
        for (size_t i = 0; i + 1 < stack.size(); ++i) {
            if (stack[i] == stack[i + 1] || stack.size() > 6) {
                std::abort();  // a scene pushed twice
            }
        }
    }
    engine.shutdown();
    eng::TextureCache::shared().setCompletionsPerFrame(0);
    eng::TextureCache::shared().setWaitForLoadsEachFrame(false);
    eng::AutoreleasePool::shared().drain();
    return 0;
}
