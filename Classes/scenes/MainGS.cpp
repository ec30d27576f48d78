/*
 * Shows the main menu, with its background, title, play button and audio controls, and leads on to
 * the campaign map. The first press of play puts a loading overlay over the menu and pushes the
 * map when that calls back; later presses push it directly. m_starting locks the menu from the
 * press until onEnter runs again, which also happens when the map is popped.
 */
#include "scenes/MainGS.h"

#include <string>
#include <vector>

#include "consts.h"
#include "engine/input/KeyCodes.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "resources.h"
#include "scenes/AudioMenu.h"
#include "scenes/GameMenu.h"
#include "scenes/LayerLoader.h"
#include "scenes/LevelPackIslands.h"
#include "scenes/Map2.h"
#include "scenes/SceneChange.h"
#include "scenes/SpriteSheets.h"
#include "support/AudioEngine.h"
#include "support/ImageManager.h"
#include "support/Language.h"

// Global rather than a member, so a main menu built anew does not load the resources again.
bool resourcesPending = true;

eng::Scene* MainGS::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (MainGS* layer = MainGS::create()) {
        scene->addChild(layer);
    }
    return scene;
}

MainGS* MainGS::create() {
    auto* layer = new MainGS();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MainGS::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    ImageManager& images = mlSinglton<ImageManager>::shared();
    // The loading overlay appears only after play is pressed, so the sheet for this menu is
    // registered here.
    if (!images.isPlistLoaded(kSheetInterface)) {
        images.load_plist(kSheetInterface);
    }

    eng::Engine& engine = eng::Engine::shared();
    const eng::Size visible = engine.getVisibleSize();
    const eng::Point origin = engine.getVisibleOrigin();

    // A picture that cannot be made is left out, and the menu still works without it.
    if (eng::Sprite* background = ImageManager::sprite(kPathMainBG)) {
        background->setPosition(origin + eng::Point(visible.width / 2, visible.height / 2));
        addChild(background, -1);
    }
    if (eng::Sprite* title = ImageManager::sprite(kPathMainName)) {
        // The top edge sits a fixed 50 pixels of design below the top, whatever the scale.
        title->setAnchorPoint(eng::Point(0.5f, 1.f));
        title->setPosition(origin + eng::Point(visible.width / 2, visible.height - 50));
        addChild(title, -1);
    }

    // Each language may bring its own artwork for the button.
    const Language& language = mlSinglton<Language>::shared();
    const std::string normal = kPlistInterface + language.string(kButtonIdButtonMainPlayNormal);
    const std::string selected = kPlistInterface + language.string(kButtonIdButtonMainPlaySelect);
    m_playMenu = GameMenu::create(GameMenu::center);
    m_playMenu->setBorderBottom(35 * DesignScale);
    m_playMenu->push("", normal, selected, false, [this](eng::Node*) { pushGame(); });
    addChild(m_playMenu);

    m_audioMenu = AudioMenu::create();
    if (m_audioMenu) {
        addChild(m_audioMenu);
    }
    return true;
}

// Also runs on the return from the map, so it undoes the lock set by pushGame; otherwise the play
// button would stay disabled.
void MainGS::onEnter() {
    eng::Layer::onEnter();
    mlSinglton<AudioEngine>::shared().playMusic(kMusicMenu);
    m_starting = false;
    m_playMenu->setEnabled(true);
    if (m_audioMenu) {
        m_audioMenu->setEnabled(true);
    }
    setKeyboardEnabled(true);
}

void MainGS::onKeyReleased(int keyCode) {
    // Ignored while starting, so that the back key cannot pop this scene during the loading and
    // leave the map to be pushed afterwards.
    if (keyCode == eng::kKeyBack && !m_starting && canChangeScene(this)) {
        eng::Engine::shared().popScene();
    }
}

void MainGS::pushGame() {
    // Once: the map comes after the loading, and a second finger must not bring it twice.
    if (m_starting || !canChangeScene(this)) {
        return;
    }
    m_starting = true;
    m_playMenu->setEnabled(false);
    if (m_audioMenu) {
        m_audioMenu->setEnabled(false);
    }
    if (resourcesPending) {
        resourcesPending = false;
        loadResources([this] { pushGameAfterLoading(); });
    } else {
        pushGameAfterLoading();
    }
}

void MainGS::loadResources(std::function<void()> onFinished) {
    const std::vector<std::string> images = {kPathMap2_frame, kPathMap2_bg, kPathMap2_grid};
    LayerLoader* loader = LayerLoader::create(images, std::move(onFinished));
    // Added straight after creation, so the textures of the sheets are awaited together with the
    // three images.
    loader->addPlists(preloadedSheets());
    // The same constant serves as draw order and tag; getLoader and pushGameAfterLoading find the
    // overlay by that tag.
    addChild(loader, kTagLoader, kTagLoader);
}

LayerLoader* MainGS::getLoader() const {
    return dynamic_cast<LayerLoader*>(getChildByTag(kTagLoader));
}

void MainGS::pushGameAfterLoading() {
    m_playMenu->setEnabled(false);
    if (m_audioMenu) {
        m_audioMenu->setEnabled(false);
    }
    // Does nothing on later presses, when no overlay was added.
    removeChildByTag(kTagLoader);
    // Pushed, not replaced, so this menu stays below the map and is entered again when the map is
    // popped.
    eng::Engine::shared().pushScene(MapLayerIslands::scene());
}
