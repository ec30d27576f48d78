/*
 * Loads the input script, decides whether a run has to be reproducible, and feeds the script's
 * actions to the input queue frame by frame.
 */
#include "app/isleguard/AppStartup.h"

#include <memory>

#include "app/isleguard/AppPaths.h"
#include "engine/platform/FileService.h"
#include "engine/render/TextureCache.h"

namespace isleguard {

bool loadOptionsScript(const AppOptions& options, std::vector<InputAction>& script, std::string& error) {
    script.clear();
    return options.input.empty() || loadInputScript(options.input, script, error);
}

bool isScriptedRun(const AppOptions& options, const std::vector<InputAction>& script) {
    return options.frames > 0 || !script.empty();
}

void makeTextureLoadsReproducible() {
    eng::TextureCache::shared().setWaitForLoadsEachFrame(true);
    eng::TextureCache::shared().setCompletionsPerFrame(1);
}

std::function<void(int frame)> scriptPlayer(std::vector<InputAction> script) {
    // Shared because a std::function can be copied: the copies advance one position, so no action
    // is queued twice.
    auto state = std::make_shared<std::pair<std::vector<InputAction>, size_t>>(std::move(script), 0);
    return [state](int frame) {
        auto& [actions, next] = *state;
        // Relies on the sorted order, as a later frame ends the loop. With frames 3, 3 and 7, the
        // call for frame 3 queues two actions.
        while (next < actions.size() && actions[next].frame <= frame) {
            queueInputAction(actions[next++]);
        }
    };
}

}  // namespace isleguard
