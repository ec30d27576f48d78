/*
 * Builds the campaign map and handles its life as a scene: setup, entering and leaving, and the
 * way from a chosen level into battle. MapLayer::init assembles the parts in a fixed order and
 * calls virtual hooks for whatever differs between maps; MapLayerIslands fills those hooks with
 * its pictures, packs and positions. Each entry refreshes the packs from the stored progress and
 * turns to the page of the next level. A start request passes a scene check and a check of the
 * level data before the battle is created, loaded and handed to the garage scene. One static
 * pointer gives other code access to the live map.
 */
#include "scenes/Map2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "game/LevelCheck.h"
#include "game/gameboard.h"
#include "resources.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/Garage.h"
#include "scenes/LevelPack.h"
#include "scenes/LevelPackIslands.h"
#include "scenes/Map2Shared.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/SceneChange.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/ImageManager.h"
#include "support/Language.h"
#include "support/UserData.h"

static MapLayer* mapLayer_instance = nullptr;

using namespace campaignmap;

namespace {

std::string text(const std::string& key) {
    return mlSinglton<Language>::shared().string(key);
}

}  // namespace

// ---------------------------------------------------------------------------
// Life

MapLayer::MapLayer() {
    // Registered in the constructor, so getInstace already works while init builds the packs and
    // menus.
    mapLayer_instance = this;
}

MapLayer::~MapLayer() {
    // A newer map may have taken over the pointer before this one is destroyed; clearing it
    // unconditionally would then lose the live map.
    if (mapLayer_instance == this) {
        mapLayer_instance = nullptr;
    }
}

MapLayer* MapLayer::getInstace() {
    ML_ASSERT(mapLayer_instance);
    return mapLayer_instance;
}

bool MapLayer::instanceExists() {
    return mapLayer_instance != nullptr;
}

// Calls the hooks createBG, createFrame, buildLevelPack and design. The last comes when menus,
// packs and title exist, so an override can move them.
bool MapLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size area = designSize();
    const eng::Point centre(area.width / 2, area.height / 2);

    m_background = createBG();
    if (m_background) {
        m_background->setPosition(centre);
        addChild(m_background, -1);
    }
    if (eng::Sprite* frame = createFrame()) {
        frame->setPosition(centre);
        frame->setOpacity(255);
        addChild(frame, 1);
    }
    buildMenus();

    m_packsNode = eng::Node::create();
    m_packsNode->setAnchorPoint(eng::Point(0.f, 0.5f));
    // The anchor and the shift of 75 are repeated in placeOnPageOfNextLevel; change both places
    // together, or the strip jumps when the map is entered.
    m_packsNode->setPosition(eng::Point(-75 * DesignScale, area.height / 2 - 75 * DesignScale));
    addChild(m_packsNode);

    for (int k = 0; k < kLevelsPackCount; ++k) {
        LevelPack* pack = buildLevelPack(k);
        // The base buildLevelPack returns null, so a concrete map has to override it to get past
        // this check.
        ML_ASSERT(pack);
        // Packs stand half a design width apart, and page k moves the strip left by k half widths.
        // Pack k therefore ends up at W / 2 - 187 * DesignScale on its own page, whatever k is:
        // the 112 here plus the strip's 75.
        pack->setPosition(
            eng::Point(area.width / 2 - 112 * DesignScale + static_cast<float>(k) * area.width / 2, 0.f));
        m_packsNode->addChild(pack);
        pack->updateLocations();
        // Packs start disabled, and enablePack below runs once they are all in m_packs.
        pack->setEnabled(false);
        m_packs.push_back(pack);
    }
    enablePack();

    m_scrollMax = 0.f;
    // With three packs and a width of 1024 this gives (1 - 3) * 512 + 1 = -1023.
    m_scrollMin = (1.f - static_cast<float>(m_packs.size())) * area.width / 2 + 1.f;
    // A nearly invisible sprite that moves with the strip as its child and lies behind the packs
    // at order -1. Its scale grows with the number of packs.
    m_touchArea = eng::Sprite::create(kImageSquare);
    m_touchArea->setAnchorPoint(eng::Point(0.f, 0.5f));
    m_touchArea->setScale(static_cast<float>(m_packs.size()) * area.width, area.height);
    m_touchArea->setOpacity(1);
    m_packsNode->addChild(m_touchArea, -1);

    setTouchMode(eng::TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    m_title = eng::Label::createWithBMFont(kFontButtons, text(kTextLevels));
    if (m_title) {
        addChild(m_title, 2);
    }
    design();
    return true;
}

// Builds the text menu and the two scroll arrows. Positions are left to design, which runs at the
// end of init.
void MapLayer::buildMenus() {
    m_hudMenu = GameMenu::create(GameMenu::right);
    m_hudMenu->setBorderBottom(5 * DesignScale);
    m_hudMenu->setSpaceY(25 * DesignScale);
    m_hudMenu->push(text(kTextBack), false, [this](eng::Node*) {
        if (canChangeScene(this)) {
            eng::Engine::shared().popScene();
        }
    });
    m_hudMenu->push(text(kTextGarage), false, [this](eng::Node*) { pushShop(); });
    m_gameButton = m_hudMenu->push(text(kTextGame), false, [this](eng::Node*) { startCurrentLevel(); });
    // The look of the disabled state is set once here: grey, with the picture at half opacity and
    // the text at a quarter.
    if (m_gameButton) {
        const eng::Color3B grey{128, 128, 128};
        if (eng::Node* image = m_gameButton->getDisabledImage()) {
            image->setOpacity(128);
            image->setColor(grey);
        }
        if (eng::Label* label = m_gameButton->getLabelDisabled()) {
            label->setOpacity(64);
            label->setColor(grey);
        }
    }
    addChild(m_hudMenu, 2);

    m_scrollMenu = eng::Menu::create();
    m_scrollMenu->setPosition(eng::Point(0, 0));
    // Makes an arrow only when its three pictures exist, otherwise returns null. The arrow is then
    // left out of the menu, which is why design looks the arrows up by tag and tests the result.
    auto arrow = [](const std::string& normal, const std::string& selected, const std::string& disabled,
                    eng::MenuItem::Callback action) -> eng::MenuItemSprite* {
        eng::Sprite* n = createSpriteIfExists(normal);
        eng::Sprite* s = createSpriteIfExists(selected);
        eng::Sprite* d = createSpriteIfExists(disabled);
        if (!n || !s || !d) {
            return nullptr;
        }
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(n, s, d, std::move(action));
        item->setAnchorPoint(eng::Point(0.5f, 0.5f));
        return item;
    };
    eng::MenuItemSprite* left = arrow(kPathButtonScrollLeftNormal, kPathButtonScrollLeftSelected,
                                      kPathButtonScrollLeftDisabled, [this](eng::MenuItem*) { scroll(-1); });
    eng::MenuItemSprite* right = arrow(kPathButtonScrollRightNormal, kPathButtonScrollRightSelected,
                                       kPathButtonScrollRightDisabled, [this](eng::MenuItem*) { scroll(1); });
    if (left) {
        m_scrollMenu->addChild(left, 0, kTagScrollLeft);
    }
    if (right) {
        m_scrollMenu->addChild(right, 0, kTagScrollRight);
    }
    addChild(m_scrollMenu, 2);
}

// The default hooks below leave a plain map with an empty background sprite, no frame and no pack;
// init skips a null frame.
void MapLayer::design() {}

eng::Sprite* MapLayer::createBG() {
    return eng::Sprite::create();
}

eng::Sprite* MapLayer::createFrame() {
    return nullptr;
}

LevelPack* MapLayer::buildLevelPack(int) {
    return nullptr;
}

void MapLayer::event_packDidEnabled(int) {}

// ---------------------------------------------------------------------------
// Shown and left

void MapLayer::onEnter() {
    // Also runs when the player comes back from a battle or the garage, so the markers are read
    // again from the progress made meanwhile.
    eng::Layer::onEnter();
    m_hudMenu->setEnabled(true);
    setKeyboardEnabled(true);
    for (LevelPack* pack : m_packs) {
        pack->updateLocations();
    }
    mlSinglton<AudioEngine>::shared().playMusic(kMusicMenu);
    // The strip is placed first because placing switches the current pack off; in the reverse
    // order the pack just enabled would be disabled again.
    placeOnPageOfNextLevel();
    enablePack();
    scheduleUpdate();
}

void MapLayer::onExit() {
    // Undoes the update and keyboard setup of onEnter before the base class leaves, so a covered
    // map neither updates nor reacts to the Back key.
    unscheduleUpdate();
    setKeyboardEnabled(false);
    eng::Layer::onExit();
}

void MapLayer::onKeyReleased(int keyCode) {
    // Same guard and same effect as the Back entry of the menu.
    if (keyCode == eng::kKeyBack && canChangeScene(this)) {
        eng::Engine::shared().popScene();
    }
}

// Picks the page by dividing the passed levels by the pack size. Once every level is passed the
// quotient can equal the number of packs, so it is capped: with three packs, 3 becomes page 2 and
// x becomes -75 * DesignScale - W.
void MapLayer::placeOnPageOfNextLevel() {
    const int page =
        std::min(UserData::level_getCountPassed() / kLevelsInPack, static_cast<int>(m_packs.size()) - 1);
    // A page move still running would go on changing the position set below.
    m_packsNode->stopAllActions();
    // Only one pack is enabled at a time; the page may change here.
    if (m_currentPack) {
        m_currentPack->setEnabled(false);
    }
    m_packsNode->setPosition(eng::Point(-75 * DesignScale - static_cast<float>(page) * designSize().width / 2,
                                        designSize().height / 2 - 75 * DesignScale));
}

// ---------------------------------------------------------------------------
// Levels

void MapLayer::startLevel(int level) {
    // Refuses while a battle already exists or the scene may not change, so a second tap cannot
    // create another battle.
    if (GameGS::instanceIsCreate() || !canChangeScene(this)) {
        return;
    }
    // Broken level data must not stop the game: the player stays on the map and is told.
    LevelVerdict verdict = checkLevel(level);
    if (!verdict.playable) {
        eng::log("level %d cannot be played: %s", level, verdict.reason.c_str());
        showRefusal();
        return;
    }
    // Set only after the checks, so a refused level leaves the previous current level in place.
    m_currentLevel = level;
    // The order matters: createScene brings the battle into being, getInstance then reaches it to
    // load the level, and the garage receives the loaded battle scene.
    eng::Scene* battle = GameGS::createScene();
    GameGS::getInstance()->getGameBoard()->loadLevel(level);
    eng::Engine::shared().pushScene(Garage2::createScene(battle, text(kTextGame)));
}

void MapLayer::showRefusal() {
    // Removes a message still on screen, so repeated taps show one label instead of a stack.
    if (eng::Node* previous = getChildByTag(kTagRefusal)) {
        previous->removeFromParent();
    }
    eng::Label* label = eng::Label::createWithBMFont(kFontArial, text(kTextLevelNotPlayable),
                                                     eng::TextAlignment::Center, 600 * DesignScale);
    if (!label) {
        return;
    }
    label->setPosition(eng::Point(designSize().width / 2, designSize().height / 2));
    // The label removes itself after 3 seconds of waiting and half a second of fading.
    label->runAction(eng::Sequence::create(eng::DelayTime::create(3.f), eng::FadeOut::create(0.5f),
                                           eng::RemoveSelf::create()));
    addChild(label, 99999, kTagRefusal);
}

// Needs a current pack. An index of -1 means it has no level chosen, and the tap does nothing.
void MapLayer::startCurrentLevel() {
    const int level = m_currentPack->getCurrentLevelIndex();
    if (level != -1) {
        startLevel(level);
    }
}

void MapLayer::fastStartGame(int level) {
    m_currentLevel = level;
    m_fastStart = true;
}

void MapLayer::pushShop() {
    if (!canChangeScene(this)) {
        return;
    }
    // A null battle opens the garage on its own, with "Back" as the button text where startLevel
    // passes a battle and "Game".
    eng::Engine::shared().pushScene(Garage2::createScene(nullptr, text(kTextBack)));
}

// ---------------------------------------------------------------------------
// The islands

eng::Scene* MapLayerIslands::scene() {
    eng::Scene* scene = eng::Scene::create();
    MapLayerIslands* layer = MapLayerIslands::create();
    ML_ASSERT(layer);
    scene->addChild(layer);
    return scene;
}

MapLayerIslands* MapLayerIslands::create() {
    auto* layer = new MapLayerIslands();
    // A failed init drops the only reference, and the destructor then clears the static pointer
    // set by the constructor.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Adds the island pictures first and runs MapLayer::init last. That call reaches the overrides
// below, which can already use the country picture and its name if they were created.
bool MapLayerIslands::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size design = designSize();
    if (eng::Sprite* grid = ImageManager::sprite(kPathMap2_grid)) {
        grid->setPosition(eng::Point(512 * DesignScale, design.height / 2 * DesignScale));
        grid->setOpacity(192);
        addChild(grid, 1);
    }
    m_country =
        ImageManager::sprite(kPlistMapscene + kPathMap2_country_prefix + "1" + kPathMap2_country_postfix);
    if (m_country) {
        m_country->setAnchorPoint(eng::Point(1.f, 1.f));
        m_country->setPosition(eng::Point(1000, 650) * DesignScale);
        addChild(m_country, 2);
        m_countryName = eng::Label::createWithBMFont(kFontInfoTable, "county");
        if (m_countryName) {
            m_countryName->setPosition(eng::Point(76, 32) * DesignScale);
            // A child of the picture, so its position is relative to it, and without the picture
            // there is no name either.
            m_country->addChild(m_countryName, 1);
        }
    }
    if (eng::Label* description = eng::Label::createWithBMFont(
            kFontArial, text(kTextMapDesc), eng::TextAlignment::Center, 305 * DesignScale)) {
        description->setAnchorPoint(eng::Point(0.5f, 1.f));
        description->setPosition(eng::Point(1200, 690) * DesignScale);
        description->setScaleY(0.95f);
        addChild(description, 999);
    }
    return MapLayer::init();
}

void MapLayerIslands::design() {
    GameMenu* hud = getHudMenu();
    // Shifts the menu relative to where it stands, so a second call would move it again; the title
    // and arrows get fixed positions.
    hud->setPosition(hud->getPosition() + eng::Point(-40, 30) * DesignScale);
    if (eng::Label* title = getTitle()) {
        title->setPosition(eng::Point(150, 720.5f) * DesignScale);
    }
    if (eng::Node* left = getScrollMenu()->getChildByTag(kTagScrollLeft)) {
        left->setPosition(eng::Point(340.5f, 720.5f) * DesignScale);
    }
    if (eng::Node* right = getScrollMenu()->getChildByTag(kTagScrollRight)) {
        right->setPosition(eng::Point(440.5f, 720.5f) * DesignScale);
    }
}

// The text key uses the index as it is, the picture file counts from one: index 0 takes island
// text 0 and country picture 1. If the frame is not found, the former picture stays.
void MapLayerIslands::event_packDidEnabled(int index) {
    if (m_countryName) {
        m_countryName->setString(text(kTextIsland + std::to_string(index)));
    }
    if (m_country) {
        if (eng::SpriteFrame* frame =
                ImageManager::findSpriteFrame(kPlistMapscene + kPathMap2_country_prefix +
                                              std::to_string(index + 1) + kPathMap2_country_postfix)) {
            m_country->setSpriteFrame(frame);
        }
    }
}

eng::Sprite* MapLayerIslands::createBG() {
    return ImageManager::sprite(kPathMap2_bg);
}

eng::Sprite* MapLayerIslands::createFrame() {
    return ImageManager::sprite(kPathMap2_frame);
}

LevelPack* MapLayerIslands::buildLevelPack(int index) {
    return LevelPackIsland::create(this, index);
}
