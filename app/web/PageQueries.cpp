/*
 * Answers the page's questions about the running game as C strings, reading the store, the running
 * scene or the battle afresh on each call. Text built at run time sits in a static string inside
 * its function. The returned pointer therefore holds only until that function is called again, and
 * the caller must copy the text before then.
 */
#include "app/web/PageQueries.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "game/tutorial.h"
#include "scenes/GameGS.h"
#include "scenes/GamePauseScene.h"
#include "scenes/Garage.h"
#include "scenes/MainGS.h"
#include "scenes/Map2.h"
#include "scenes/Tutorial.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* isleguard_store_value(const char* key) {
    static std::string value;
    const eng::KeyValueStore& store = eng::KeyValueStore::shared();
    // The null test comes first, so a null key never reaches the store.
    value = key && store.hasKey(key) ? store.getStringForKey(key) : "";
    return value.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* isleguard_towers() {
    static std::string json;
    json = "[";
    // With no battle instance the loop is skipped and the answer is [].
    if (GameGS::instanceIsCreate()) {
        for (const mlTower* tower : GameGS::getInstance()->getGameBoard()->getTowers()) {
            char entry[160];
            const eng::Point at = tower->getPosition();
            // The size is 1 while only the bracket is there, so the first entry gets no comma and
            // later ones do.
            std::snprintf(entry, sizeof entry, "%s{\"name\":\"%s\",\"x\":%.1f,\"y\":%.1f}",
                          json.size() > 1 ? "," : "", tower->getName().c_str(), at.x, at.y);
            json += entry;
        }
    }
    json += "]";
    return json.c_str();
}

// Which screen runs: "main", "map", "garage", "battle", "pause" or "".
EMSCRIPTEN_KEEPALIVE const char* isleguard_screen() {
    eng::Scene* scene = eng::Engine::shared().getRunningScene();
    if (!scene)
        return "";
    // Only direct children are tested, and the first match in their order decides.
    for (eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<MainGS*>(child))
            return "main";
        if (dynamic_cast<MapLayer*>(child))
            return "map";
        if (dynamic_cast<GarageDelegate*>(child))
            return "garage";
        if (dynamic_cast<GameGS*>(child))
            return "battle";
        if (dynamic_cast<GamePauseGS*>(child))
            return "pause";
    }
    return "";
}

// The text key of the tutorial hint on the screen ("" when none).
EMSCRIPTEN_KEEPALIVE const char* isleguard_tutorial_hint() {
    static std::string key;
    // The string outlives the call, so without this an old hint would still be reported after it
    // had gone.
    key.clear();
    if (GameGS::instanceIsCreate()) {
        if (const Tutorial* hint =
                GameGS::getInstance()->getGameBoard()->getTutorialManager().getCurrentEvent())
            key = hint->getText();
    }
    return key.c_str();
}

}  // extern "C"
