#include "app/isleguard/AppStartup.h"

#include <memory>

#include "engine/platform/FileService.h"
#include "engine/render/TextureCache.h"

namespace isleguard {

bool prepareGameData(const AppOptions& options, const std::string& resourceRoot, std::string& error) {
    eng::FileService::shared().setResourceRoot(resourceRoot);
    if (options.level >= 0) {
        const std::string levelFile = "ini/maps/map" + std::to_string(options.level) + ".xml";
        if (!eng::FileService::shared().isFileExist(levelFile)) {
            error = "there is no level " + std::to_string(options.level) + " (" + levelFile + " not found)";
            return false;
        }
    }
    return true;
}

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
    auto state = std::make_shared<std::pair<std::vector<InputAction>, size_t>>(std::move(script), 0);
    return [state](int frame) {
        auto& [actions, next] = *state;
        while (next < actions.size() && actions[next].frame <= frame) {
            queueInputAction(actions[next++]);
        }
    };
}

}  // namespace isleguard
