#include "app/isleguard/LevelLauncher.h"

#include <string>
#include <vector>

#include "engine/platform/FileService.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "game/gameboard.h"
#include "resources.h"
#include "scenes/GameGS.h"
#include "support/ImageManager.h"

namespace isleguard {

namespace {

// What the loading screen brings in for a battle.
const char* const kBattleSheets[] = {"plist/interface.plist", "plist/creep.plist", "plist/towers.plist",
                                     "plist/gamescene.plist", "plist/explosions.plist"};

}  // namespace

void loadBattleResources() {
    static bool loaded = false;
    if (loaded) {
        return;
    }
    loaded = true;
    // The sheets' pictures and the battle's font pages decode side by side first;
    // registering the sheets then finds them in the texture cache.
    std::vector<std::string> pictures;
    for (const char* sheet : kBattleSheets) {
        std::string name = sheet;
        pictures.push_back(name.substr(0, name.size() - 6) + ".png");
    }
    for (const std::string* font : {&kFontButtons, &kFontArial, &kFontArialBig, &kFontNumbers}) {
        pictures.push_back(font->substr(0, font->size() - 4) + ".png");
    }
    eng::TextureCache::shared().addImages(pictures);
    for (const char* sheet : kBattleSheets) {
        ImageManager& images = mlSinglton<ImageManager>::shared();
        // The main menu or its preload may have registered some already.
        if (!eng::FileService::shared().isFileExist(sheet) || images.isPlistLoaded(sheet)) {
            continue;
        }
        images.load_plist(sheet);
    }
}

eng::Scene* LevelLauncher::createScene(int level) {
    eng::Scene* scene = eng::Scene::create();
    auto* launcher = new LevelLauncher();
    launcher->init();
    launcher->m_level = level;
    scene->addChild(launcher);
    launcher->release();
    return scene;
}

LevelLauncher::~LevelLauncher() {
    GameGS::setRestartHandler(nullptr);
}

void LevelLauncher::onEnter() {
    eng::Layer::onEnter();
    if (m_battlesStarted == 0 || m_restartRequested) {
        m_restartRequested = false;
        pushBattle();
        return;
    }
    // The battle was left and there is no map to return to.
    eng::Engine::shared().popScene();
}

void LevelLauncher::pushBattle() {
    loadBattleResources();
    GameGS::setRestartHandler([this](int level) {
        m_level = level;
        m_restartRequested = true;
    });
    eng::Scene* scene = GameGS::createScene();
    GameGS::getInstance()->getGameBoard()->loadLevel(m_level);
    ++m_battlesStarted;
    eng::Engine::shared().pushScene(scene);
}

}  // namespace isleguard
