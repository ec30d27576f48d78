/*
 * Builds a scene sized once, in init(), from the engine's design resolution.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Engine.h"

namespace eng {

Scene* Scene::create() {
    return createInitialized(new Scene());
}

bool Scene::init() {
    setContentSize(Engine::shared().getDesignResolution());
    return true;
}

}  // namespace eng
