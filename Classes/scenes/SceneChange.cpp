#include "scenes/SceneChange.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

bool canChangeScene(const eng::Node* node) {
    eng::Engine& engine = eng::Engine::shared();
    const auto& stack = engine.getSceneStack();
    // A push or pop asked for shows in the next frame: until then the top of the
    // stack is not the scene on screen.
    if (!stack.empty() && stack.back() != engine.getRunningScene()) {
        return false;
    }
    const eng::Node* root = node;
    while (root && root->getParent()) {
        root = root->getParent();
    }
    const bool onScene = dynamic_cast<const eng::Scene*>(root) != nullptr;
    return !onScene || root == engine.getRunningScene();
}
