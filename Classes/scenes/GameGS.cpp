#include "scenes/GameGS.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <pugixml.hpp>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/FileService.h"
#include "engine/render/Animation.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "game/Particles.h"
#include "game/mlObject.h"
#include "game/outcry.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "resources.h"
#include "scenes/GamePauseScene.h"
#include "scenes/Icons.h"
#include "scenes/Map2.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/TowerInfo.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/ImageManager.h"
#include "support/Language.h"
#include "support/support.h"

static GameGS* gameGSInstance = nullptr;
// Orders the trees of a level among themselves.
static int s_treeCounter = 0;
static std::function<void(int)> s_restartHandler;

static const int kTagTapToContinue = 514;
static const int kTagWaveIcon = 515;
static const int kTagTreeGroup = 123;

static const int kZOrderFragments = 0;
static const int kZOrderTowerPlace = 1;
static const int kZOrderDecoration = 15;
static const int kZOrderTrees = 40;
static const int kZOrderMoney = 9999;
static const int kZOrderEffects = 99998;
static const int kZOrderMarkers = 99999;
static const int kZOrderCrystal = 100000;

static const int kZOrderInterfacePanel = -999;
static const int kZOrderTapToContinue = 1;
static const int kZOrderTitles = 99;
static const int kZOrderWaveIcons = 999;
static const int kZOrderStatistics = 9999;
static const int kZOrderHud = 99999;
static const int kZOrderMenuCreateTower = 999999;
static const int kZOrderDialog = 999999;

static const float kFastTimeScale = 1.95f;
// Wave icons stand this far around their route's start and pulse to this scale.
static const float kWaveIconRadius = 40.f;
static const float kWaveIconPulse = 1.2f;
static const int kLevelsOnIsland = 9;
static const size_t kFragmentsKept = 20;
// Shorter than this from touch-down to touch-up is a tap, not a drag.
static const float kTapDistance = 10.f;
// Larger than any squared distance on the field.
static const float kFarAway = 4194304.f;

static std::string text(const std::string& key) {
    return mlSinglton<Language>::shared().string(key);
}

// A sprite of a registered frame, of the engine's cache or of an image file;
// null when none has the name, so missing art is not shown rather than fatal.
static eng::Sprite* findSprite(const std::string& name) {
    if (eng::SpriteFrame* frame = ImageManager::findSpriteFrame(name)) {
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    if (name.find("::") == std::string::npos && eng::FileService::shared().isFileExist(name)) {
        return eng::Sprite::create(name);
    }
    return nullptr;
}

// A label in a shipped font; null, without a log line, when the font is absent.
static eng::Label* createLabel(const std::string& font, const std::string& value) {
    if (!eng::FileService::shared().isFileExist(font)) {
        return nullptr;
    }
    return eng::Label::createWithBMFont(font, value);
}

// The endless pulse of labels, slots and icons.
static eng::Action* pulse(float scale) {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5f, scale), eng::ScaleTo::create(0.5f, 1.0f)));
}

static eng::Size viewSize() {
    eng::Size size = eng::Engine::shared().getVisibleSize();
    if (size.width <= 0.f || size.height <= 0.f) {
        size = eng::Size(1366.f, 768.f) * DesignScale;
    }
    return size;
}

// ---------------------------------------------------------------------------
// Life and access

eng::Scene* GameGS::createScene() {
    ML_ASSERT(gameGSInstance == nullptr);
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new GameGS();
    bool result = layer->init();
    ML_ASSERT(result);
    scene->addChild(layer);
    layer->release();
    return scene;
}

GameGS* GameGS::getInstance() {
    return gameGSInstance;
}

bool GameGS::instanceIsCreate() {
    return gameGSInstance != nullptr;
}

void GameGS::setRestartHandler(std::function<void(int)> handler) {
    s_restartHandler = std::move(handler);
}

GameGS::GameGS() {
    ML_ASSERT(!gameGSInstance);
    m_mainNode = eng::Node::create();
    addChild(m_mainNode, 0);
    ML_ASSERT(m_bg == nullptr);
    const eng::Size size = viewSize();
    m_bg = eng::RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (m_bg) {
        m_bg->getSprite()->setAnchorPoint(eng::Point(0, 0));
        m_mainNode->addChild(m_bg, -1);
    }
    gameGSInstance = this;
    BattleView::setCurrent(this);
}

GameGS::~GameGS() {
    m_board.clear();
    gameGSInstance = nullptr;
    BattleView::setCurrent(nullptr);
    if (m_menuCreateTower) {
        m_menuCreateTower->release();
    }
    if (m_menuInfoTower) {
        m_menuInfoTower->release();
    }
    if (m_dialog) {
        if (auto* node = dynamic_cast<eng::Ref*>(m_dialog)) {
            node->release();
        }
    }
}

bool GameGS::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    createInterface();
    m_objects = eng::Node::create();
    m_mainNode->addChild(m_objects, 1);
    setTouchEnabled(true);
    return true;
}

void GameGS::createInterface() {
    const eng::Size size = viewSize();
    const float W = size.width;
    const float H = size.height;
    const float DS = DesignScale;
    m_interfaceNode = eng::Node::create();
    addChild(m_interfaceNode, 9);

    if (eng::Sprite* panel = findSprite(kPathGameInterfacePanel)) {
        panel->setAnchorPoint(eng::Point(1, 0));
        panel->setPosition(eng::Point(W, 0));
        m_interfaceNode->addChild(panel, kZOrderInterfacePanel);
    }

    m_scoresNode = ScoresNode::create();
    if (m_scoresNode) {
        const eng::Size scores = m_scoresNode->getContentSize();
        m_scoresNode->setPosition(eng::Point(36 * DS + (scores.width / 2 - scores.height / 2), H - 36 * DS));
        m_interfaceNode->addChild(m_scoresNode);
    }

    auto button = [this](const std::string& normal, const std::string& selected,
                         std::function<void()> action) {
        return MenuItemImageWithText::create(normal, selected, kFontButtons, "", [action](eng::MenuItem*) {
            action();
            mlSinglton<AudioEngine>::shared().playEffect2(kSoundButtonClick);
        });
    };
    const float centre = W - 171 * DS;
    const float top = H - 65 * DS;
    m_buttonSettings =
        button(kPathButtonSettingsNormal, kPathButtonSettingsSelect, [this] { menuPause(false); });
    m_buttonRateNormal = button(kPathButtonRateNormalNormal, kPathButtonRateNormalSelect,
                                [this] { menuFastModeEnabled(false); });
    m_buttonRateFast =
        button(kPathButtonRateFastNormal, kPathButtonRateFastSelect, [this] { menuFastModeEnabled(true); });
    m_buttonPause = button(kPathButtonPauseNormal, kPathButtonPauseSelect, [this] { menuPause(true); });
    m_hudMenu = eng::Menu::create();
    const std::pair<MenuItemImageWithText*, eng::Point> hud[] = {
        {m_buttonSettings, eng::Point(centre - 90 * DS, top)},
        {m_buttonRateFast, eng::Point(centre + 90 * DS, top)},
        {m_buttonRateNormal, eng::Point(centre + 90 * DS, top)},
        {m_buttonPause, eng::Point(centre, top)},
    };
    for (const auto& [item, position] : hud) {
        if (item) {
            item->setPosition(position);
            m_hudMenu->addChild(item);
        }
    }
    if (m_buttonRateNormal) {
        m_buttonRateNormal->setVisible(false);
    }
    if (m_buttonRateFast) {
        m_buttonRateFast->setVisible(true);
    }
    m_hudMenu->setPosition(eng::Point(0, 0));
    m_interfaceNode->addChild(m_hudMenu, kZOrderHud);

    m_menuCreateTower = MenuCreateTower::create();
    m_menuCreateTower->retain();
    m_menuCreateTower->setPosition(eng::Point(0, 0));
    m_interfaceNode->addChild(m_menuCreateTower, kZOrderMenuCreateTower);
    m_menuInfoTower = MenuInfoTower::create();
    m_menuInfoTower->retain();
}

void GameGS::onEnter() {
    eng::Layer::onEnter();
    mlSinglton<AudioEngine>::shared().playMusic(kMusicGame);
    if (m_interfaceNode) {
        if (eng::Node* label = m_interfaceNode->getChildByTag(kTagTapToContinue)) {
            label->setVisible(true);
        }
    }
    mlSinglton<OutcryTimer>::shared().start();
    setKeyboardEnabled(true);
}

void GameGS::onExit() {
    eng::Layer::onExit();
    mlSinglton<OutcryTimer>::shared().stop();
    setKeyboardEnabled(false);
}

void GameGS::update(float dt) {
    m_board.update(dt);
}

// ---------------------------------------------------------------------------
// Level

void GameGS::loadLevel(int index, const pugi::xml_node& root) {
    if (m_bg) {
        if (eng::Sprite* ground = findSprite("images/maps/map" + intToStr(index + 1) + ".jpg")) {
            ground->setAnchorPoint(eng::Point(0, 0));
            m_bg->beginWithClear(1, 1, 1, 1);
            m_bg->drawNode(ground);
            m_bg->end();
        }
    }
    for (pugi::xml_node element = root.child("decorations").first_child(); element;
         element = element.next_sibling()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        eng::Node* node = nullptr;
        std::string name;
        int z = 0;
        createDecorFromXmlNode(element, &node, &name, &z);
        if (node) {
            if (z == kZOrderTrees) {
                z = kZOrderTrees + s_treeCounter++;
            }
            addObject(node, z);
        }
    }

    updateScoresCounter();
    updateWaveCounter();
    setTouchEnabled(true);
    setEnabled(false);
    if (m_interfaceNode && !m_interfaceNode->getChildByTag(kTagTapToContinue)) {
        if (eng::Label* label = createLabel(kFontArialBig, text(kTextTapToContinue))) {
            label->setPosition(eng::Point(512, 384) * DesignScale);
            label->runAction(pulse(1.2f));
            m_interfaceNode->addChild(label, kZOrderTapToContinue, kTagTapToContinue);
        }
    }

    split(m_excludedTowers, root.attribute("exclude").as_string(""));
    if (m_menuCreateTower) {
        m_menuCreateTower->setExcludedTowers(m_excludedTowers);
    }

    if (m_interfaceNode) {
        if (eng::Label* island =
                createLabel(kFontButtons, text(kTextIsland + intToStr(index / kLevelsOnIsland)))) {
            island->setPosition(eng::Point(1195, 100) * DesignScale);
            m_interfaceNode->addChild(island, kZOrderTitles);
        }
        if (eng::Label* location =
                createLabel(kFontArial, text(kTextLocation) + ": " + intToStr(index % kLevelsOnIsland + 1))) {
            location->setPosition(eng::Point(1195, 65) * DesignScale);
            m_interfaceNode->addChild(location, kZOrderTitles);
        }
    }
    if (index == 0 && m_menuInfoTower) {
        m_menuInfoTower->disabelSellButton(true);
    }
}

void GameGS::createDecorFromXmlNode(const pugi::xml_node& element, eng::Node** outNode, std::string* outName,
                                    int* outZ) {
    ML_ASSERT(outNode && !*outNode);
    const std::string element_name = element.name();
    size_t digits = 0;
    while (digits < element_name.size() && !std::isdigit(static_cast<unsigned char>(element_name[digits]))) {
        ++digits;
    }
    std::string name = element_name.substr(0, digits);
    int number = digits < element_name.size() ? strToInt(element_name.substr(digits)) : 0;

    eng::Point position(element.attribute("x").as_float(0.f) * DesignScale,
                        element.attribute("y").as_float(0.f) * DesignScale);
    int z = element.attribute("z").as_int(0);
    eng::Node* node = nullptr;
    if (name == "tree") {
        node = createTree(number);
        z = kZOrderTrees;
    } else {
        node = findSprite(kPlistCreep + name + ".png");
        z = kZOrderDecoration;
    }
    if (node) {
        node->setPosition(position);
        name += intToStr(number);
    }
    *outNode = node;
    if (outName) {
        *outName = name;
    }
    if (outZ) {
        *outZ = z;
    }
}

eng::Node* GameGS::createTree(int index) {
    eng::Node* group = eng::Node::create();
    group->setPosition(eng::Point(200, 200));
    const std::string frame = kPlistCreep + "tree" + intToStr(index) + ".png";
    const int count = 3 + static_cast<int>(mlRandom() % 2);
    for (int i = 0; i < count; ++i) {
        eng::Sprite* sprite = findSprite(frame);
        if (!sprite) {
            continue;
        }
        const float x = static_cast<float>(mlRandom() % 41 - 20) * DesignScale;
        const float y = static_cast<float>(mlRandom() % 41 - 20) * DesignScale;
        sprite->setPosition(eng::Point(x, y));
        const float d = 7.f + (2.f * mlRandomFloat() - 1.f) * 3.5f;
        const float dx = static_cast<float>(mlRandom() % 7) - 3.5f;
        const float dy = static_cast<float>(mlRandom() % 7) - 3.5f;
        sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveBy::create(d, eng::Point(dx, dy)), eng::MoveBy::create(d, eng::Point(-dx, -dy)))));
        group->addChild(sprite);
    }
    return group;
}

void GameGS::startGame() {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameStart);
    setEnabled(true);
    scheduleUpdate();
}

void GameGS::removeTapToContinue() {
    if (m_interfaceNode) {
        if (eng::Node* label = m_interfaceNode->getChildByTag(kTagTapToContinue)) {
            label->removeFromParent();
        }
    }
}

void GameGS::clear() {
    m_statisticWindow = nullptr;
    if (m_bg) {
        m_bg->removeFromParent();
        m_bg = nullptr;
    }
    if (m_objects) {
        m_objects->removeAllChildren();
        m_objects = nullptr;
    }
    m_towerPlaces.clear();
    m_selectedTowerPlace = nullptr;
    m_fragments.clear();
    if (m_menuInfoTower) {
        m_menuInfoTower->setObject(nullptr);
        m_menuInfoTower->disappearance();
    }
    // The engine's time scale must be back to normal before the player leaves.
    menuFastModeEnabled(false);
    updateScoresCounter();
    unscheduleUpdate();
    s_treeCounter = 0;
    removeTapToContinue();
    removeAllChildren();
    m_mainNode = nullptr;
    m_interfaceNode = nullptr;
    m_scoresNode = nullptr;
    m_hudMenu = nullptr;
    m_buttonRateNormal = m_buttonRateFast = m_buttonPause = m_buttonSettings = nullptr;
}

// ---------------------------------------------------------------------------
// Unit layer and slots

void GameGS::addObject(eng::Node* node, int z) {
    if (!m_objects || !node) {
        return;
    }
    if (z == kZOrderTrees) {
        eng::Node* trees = m_objects->getChildByTag(kTagTreeGroup);
        if (!trees) {
            trees = eng::Node::create();
            m_objects->addChild(trees, kZOrderTrees, kTagTreeGroup);
        }
        trees->addChild(node, kZOrderTrees + s_treeCounter++);
        return;
    }
    m_objects->addChild(node, z);
}

void GameGS::removeObject(eng::Node* node) {
    if (!node) {
        return;
    }
    node->stopAllActions();
    if (node->getParent()) {
        node->removeFromParent();
    }
}

Towerplace* GameGS::addTowerPlace(const eng::Point& point) {
    if (getTowerPlaceInLocation(point) || !m_objects) {
        return nullptr;
    }
    Towerplace* place = Towerplace::create(point);
    m_towerPlaces.push_back(place);
    m_objects->addChild(place, kZOrderTowerPlace);
    return place;
}

Towerplace* GameGS::getTowerPlaceInLocation(const eng::Point& point) const {
    int index = getTowerPlaceIndex(point);
    return index == -1 ? nullptr : m_towerPlaces[static_cast<size_t>(index)];
}

int GameGS::getTowerPlaceIndex(const eng::Point& point) const {
    int best = -1;
    float bestDistance = 999999.f;
    for (size_t i = 0; i < m_towerPlaces.size(); ++i) {
        float distance = 0.f;
        // Strictly nearer: on equal distances the earlier slot wins.
        if (m_towerPlaces[i]->checkClick(point, distance) && distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void GameGS::eraseTowerPlace(Towerplace* place) {
    eng::Point position = place->getPosition();
    auto i = std::find(m_towerPlaces.begin(), m_towerPlaces.end(), place);
    if (i != m_towerPlaces.end()) {
        m_towerPlaces.erase(i);
        if (m_selectedTowerPlace == place) {
            m_selectedTowerPlace = nullptr;
        }
        place->removeFromParent();
    }
    markTowerPlaceOnLocation(position);
}

void GameGS::markTowerPlaceOnLocation(const eng::Point& point) {
    if (m_selectedTowerPlace) {
        m_selectedTowerPlace->unselected();
    }
    m_selectedTowerPlace = getTowerPlaceInLocation(point);
    if (m_selectedTowerPlace) {
        m_selectedTowerPlace->selected();
    }
    if (m_menuCreateTower) {
        m_menuCreateTower->setActived(m_selectedTowerPlace != nullptr);
    }
}

// ---------------------------------------------------------------------------
// Touches

mlObject* GameGS::getObjectInLocation(const eng::Point& point) const {
    if (!m_objects) {
        return nullptr;
    }
    mlObject* best = nullptr;
    float bestDistance = kFarAway;
    for (eng::Node* child : m_objects->getChildren()) {
        auto* object = dynamic_cast<mlObject*>(child);
        if (!object || !checkPointInNode(child, point)) {
            continue;
        }
        float distance = (child->getPosition() - point).lengthSquared();
        if (distance < bestDistance) {
            best = object;
            bestDistance = distance;
        }
    }
    return best;
}

void GameGS::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    // Any new touch closes the tower ring.
    if (m_menuInfoTower) {
        m_menuInfoTower->disappearance();
    }
    if (!m_enabled) {
        return;
    }
    for (eng::Touch* touch : touches) {
        touchInfo info;
        info.object = getObjectInLocation(touch->getLocation());
        info.touch = *touch;
        m_touches[touch->getId()] = info;
    }
}

void GameGS::onTouchesMoved(const std::vector<eng::Touch*>&) {}

void GameGS::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    if (m_dialog) {
        // The card takes every tap until its own close button has closed it.
        if (m_dialog->isRunning()) {
            return;
        }
        showDialog(nullptr);
    }
    if (!m_enabled && m_interfaceNode && m_interfaceNode->getChildByTag(kTagTapToContinue)) {
        removeTapToContinue();
        m_board.startGame();
        return;
    }
    if (m_dialog || !m_enabled || !m_mainNode) {
        return;
    }
    for (eng::Touch* touch : touches) {
        const eng::Point end = m_mainNode->convertToNodeSpace(touch->getLocation());
        const eng::Point start = m_mainNode->convertToNodeSpace(touch->getStartLocation());
        mlObject* object = getObjectInLocation(touch->getLocation());
        auto record = m_touches.find(touch->getId());
        if (start.distance(end) < kTapDistance) {
            int index = getTowerPlaceIndex(end);
            if (index != -1) {
                onClickByTowerPlace(m_towerPlaces[static_cast<size_t>(index)]);
            }
            if (object && record != m_touches.end() && record->second.object == object) {
                onClickByObject(object);
            }
            // A tap anywhere else deselects the slot; a drag selects nothing.
            markTowerPlaceOnLocation(end);
        }
        if (record != m_touches.end()) {
            m_touches.erase(record);
        }
    }
}

void GameGS::onTouchesCancelled(const std::vector<eng::Touch*>& touches) {
    onTouchesEnded(touches);
}

void GameGS::onKeyReleased(int keyCode) {
    if (keyCode == eng::kKeyBack) {
        menuPause(false);
    }
}

void GameGS::onClickByTowerPlace(Towerplace* place) {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameTowerPlaceSelect);
    if (m_menuCreateTower) {
        m_menuCreateTower->setClickPoint(place->getPosition());
    }
    m_board.tut_onSelectTowerPlace(place);
}

void GameGS::onClickByObject(mlObject* object) {
    if (!m_board.isTower(object)) {
        return;
    }
    auto* tower = static_cast<mlTower*>(object);
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameTowerSelect);
    if (m_menuInfoTower && m_interfaceNode) {
        m_menuInfoTower->setObject(tower);
        if (!m_menuInfoTower->getParent()) {
            m_interfaceNode->addChild(m_menuInfoTower);
        }
        eng::Point position = tower->getPosition();
        position.x = std::max(std::min(position.x, 875 * DesignScale), 150 * DesignScale);
        position.y = std::max(std::min(position.y, 550 * DesignScale), 200 * DesignScale);
        m_menuInfoTower->setPosition(position);
        m_menuInfoTower->appearance();
    }
    m_board.tut_onSelectTower(tower);
}

// ---------------------------------------------------------------------------
// Interface commands

void GameGS::menuPause(bool flag) {
    if (m_interfaceNode) {
        if (eng::Node* label = m_interfaceNode->getChildByTag(kTagTapToContinue)) {
            label->setVisible(false);
        }
    }
    eng::Sprite* snapshot = nullptr;
    const eng::Size size = viewSize();
    if (eng::RenderTarget* target =
            eng::RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height))) {
        // Cleared opaque: the battle covers it anyway, and an opaque picture is
        // copied rather than blended every frame the pause screen shows it.
        target->beginWithClear(0, 0, 0, 1);
        target->drawNode(this);
        target->end();
        snapshot = target->getSprite();
        // The sprite keeps its texture; the target may go.
        snapshot->removeFromParent();
        snapshot->getTexture()->setSmooth(true);
    }
    eng::Engine::shared().pushScene(GamePauseGS::createScene(flag, snapshot));
}

void GameGS::menuFastModeEnabled(bool enabled) {
    m_timeScale = enabled ? kFastTimeScale : 1.0f;
    mlSinglton<AudioEngine>::shared().playEffect2(enabled ? kSoundGameFastModeOn : kSoundGameFastModeOff);
    eng::Engine::shared().setTimeScale(m_timeScale);
    if (m_buttonRateFast) {
        m_buttonRateFast->setVisible(!enabled);
    }
    if (m_buttonRateNormal) {
        m_buttonRateNormal->setVisible(enabled);
    }
}

void GameGS::menuRestart() {
    closeStatisticWindow(false);
    requestFastStart();
    eng::Engine::shared().popScene();
}

void GameGS::requestFastStart() {
    if (MapLayer::instanceExists()) {
        MapLayer* map = MapLayer::getInstace();
        map->fastStartGame(map->getCurrentLevel());
        return;
    }
    if (s_restartHandler) {
        s_restartHandler(m_board.getCurrentLevelIndex());
    }
}

void GameGS::closeStatisticWindow(bool exitToMap) {
    if (!m_statisticWindow) {
        return;
    }
    StatisticsWindow* window = m_statisticWindow;
    window->disappearance(eng::CallFunc::create([this, window, exitToMap] {
        lockInterface(false);
        if (m_statisticWindow == window) {
            m_statisticWindow = nullptr;
        }
        if (exitToMap) {
            eng::Engine::shared().popScene();
        }
        // Last: the window goes with its own action.
        window->removeFromParent();
    }));
}

void GameGS::lockInterface(bool locked) {
    if (m_hudMenu) {
        m_hudMenu->setEnabled(!locked);
    }
    if (m_menuCreateTower) {
        m_menuCreateTower->setEnabled(!locked);
    }
}

void GameGS::showDialog(IDialog* dialog) {
    if (dialog == m_dialog) {
        return;
    }
    unshowDialog(m_dialog);
    if (auto* ref = dynamic_cast<eng::Ref*>(dialog)) {
        ref->retain();
    }
    if (auto* ref = dynamic_cast<eng::Ref*>(m_dialog)) {
        ref->release();
    }
    m_dialog = dialog;
    if (m_dialog) {
        m_dialog->appearance();
    }
}

void GameGS::unshowDialog(IDialog* dialog) {
    if (dialog) {
        dialog->disappearance();
    }
}

// ---------------------------------------------------------------------------
// Pop-ups

void GameGS::createAddMoneyNode(unsigned amount, const eng::Point& point) {
    if (Icon* icon = Icon::create(kPlistInterface + "money.png", "")) {
        icon->setIntegerValue(amount);
        icon->setPosition(point);
        addObject(icon, kZOrderMoney);
        icon->createAndRunDisappearanceEffect(0.5f,
                                              eng::CallFunc::create([this, icon] { removeObject(icon); }));
    }
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameMoneyAdd);
    updateScoresCounter();
}

void GameGS::createSubMoneyNode(unsigned, const eng::Point&) {
    updateScoresCounter();
}

void GameGS::createAddCrystalNode(unsigned, const eng::Point& point) {
    if (CartridgeIcon* icon = CartridgeIcon::create(3)) {
        icon->runOnce();
        icon->setPosition(point);
        addObject(icon, kZOrderCrystal);
        icon->runAction(
            eng::Sequence::create(eng::MoveBy::create(0.15f, eng::Point(0, 30)),
                                  eng::EaseBounceOut::create(eng::MoveBy::create(0.6f, eng::Point(0, -40)))));
        icon->runAction(eng::MoveBy::create(0.75f, eng::Point(60, 0)));
        icon->runAction(eng::Sequence::create(eng::DelayTime::create(3.f), eng::FadeOut::create(1.f),
                                              eng::RemoveSelf::create()));
    }
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameCrystalAdd);
    updateScoresCounter();
}

// ---------------------------------------------------------------------------
// Death effects

void GameGS::createExplosion(const eng::Point& point) {
    const int kind = static_cast<int>(mlRandom() % 3);
    const int last = kind == 2 ? 9 : 19;
    eng::Animation* animation =
        createAnimation(kPlistExplosions + intToStr(kind + 1) + "_", 0, last, ".png", 0.5f);
    if (!animation || animation->getFrames().empty()) {
        return;
    }
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(animation->getFrames().front().get());
    sprite->setPosition(point);
    sprite->setOpacity(128);
    addObject(sprite, kZOrderEffects);
    sprite->runAction(eng::Sequence::create(eng::Animate::create(animation), eng::RemoveSelf::create()));
}

void GameGS::createFragments(const eng::Point& point) {
    Fragment* fragment = Fragment::create(point, 10, 0.9f, 50, 200, 5);
    m_fragments.push_back(fragment);
    if (m_fragments.size() > kFragmentsKept) {
        // The oldest debris is painted onto the ground and forgotten.
        auto* oldest = static_cast<Fragment*>(m_fragments.front());
        m_fragments.pop_front();
        if (m_bg) {
            m_bg->begin();
            m_bg->drawNode(oldest);
            for (eng::Sprite* piece : oldest->getPieces()) {
                m_bg->drawNode(piece);
            }
            m_bg->end();
        }
        // The pieces live in the unit layer; painted, they are not needed there.
        for (eng::Sprite* piece : oldest->getPieces()) {
            removeObject(piece);
        }
        for (eng::Sprite* shadow : oldest->getShadows()) {
            removeObject(shadow);
        }
        removeObject(oldest);
    }
    addObject(fragment, kZOrderFragments);
}

void GameGS::createExplosionSpot(const eng::Point& point) {
    eng::Sprite* spot =
        findSprite(kPlistExplosions + "spot" + intToStr(static_cast<int>(mlRandom() % 3)) + ".png");
    if (!spot || !m_bg) {
        return;
    }
    const float dx = (2.f * mlRandomFloat() - 1.f) * 10.f;
    const float dy = (2.f * mlRandomFloat() - 1.f) * 10.f;
    spot->setOpacity(64);
    spot->setPosition(point + eng::Point(dx, dy));
    m_bg->begin();
    m_bg->drawNode(spot);
    m_bg->end();
}

void GameGS::createCloud(const eng::Point& point) {
    if (mlRandom() % 2 != 0) {
        return;
    }
    eng::Sprite* cloud =
        findSprite(kPlistExplosions + "cloud_" + intToStr(static_cast<int>(mlRandom() % 2)) + ".png");
    if (!cloud) {
        return;
    }
    cloud->setPosition(point);
    cloud->setScale(0.f);
    cloud->setOpacity(128);
    addObject(cloud, kZOrderEffects);
    cloud->runAction(eng::Sequence::create(eng::EaseBackOut::create(eng::ScaleTo::create(0.2f, 1.f)),
                                           eng::DelayTime::create(0.3f), eng::ScaleTo::create(0.2f, 5.f),
                                           eng::RemoveSelf::create()));
    cloud->runAction(eng::Sequence::create(eng::FadeTo::create(0.2f, 64), eng::DelayTime::create(0.3f),
                                           eng::FadeTo::create(0.2f, 0)));
}

// ---------------------------------------------------------------------------
// Wave announcements

void GameGS::createRoutesMarkers(const Route& route, RouteType type) {
    if (route.empty()) {
        return;
    }
    const std::string frame =
        type == RouteType::normal ? kPathIconRouteMarkerYellow : kPathIconRouteMarkerBlue;
    const float step = 50.f * DesignScale;
    // Every step along the polyline from its first point, whatever the segment
    // lengths; a segment ending exactly on a step keeps the marker there.
    std::vector<eng::Point> points;
    float carried = 0.f;  // walked since the last marker
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const eng::Point e = (route[i + 1] - route[i]).getNormalized();
        float length = route[i].distance(route[i + 1]);
        eng::Point cursor = route[i];
        while (carried + length >= step) {
            const float advance = step - carried;
            cursor += e * advance;
            points.push_back(cursor);
            length -= advance;
            carried = 0.f;
        }
        carried += length;
    }
    const float n = static_cast<float>(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        eng::Sprite* marker = findSprite(frame);
        if (!marker) {
            return;
        }
        marker->setPosition(points[k]);
        marker->setScale(0.f);
        addObject(marker, kZOrderMarkers);
        const float delay = static_cast<float>(k + 1) * (4.f * DesignScale / n);
        marker->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay), eng::EaseBackOut::create(eng::ScaleTo::create(0.4f, 1.f)),
            eng::DelayTime::create(0.2f), eng::EaseBackIn::create(eng::ScaleTo::create(0.4f, 0.f)),
            eng::RemoveSelf::create()));
    }
}

void GameGS::createIconForWave(const Route& route, RouteType type, const std::vector<std::string>& creeps) {
    const std::string infantry = kPlistCreep + "v infantry.png";
    const std::string tech = kPlistCreep + "v tank.png";
    const std::string sky = kPlistCreep + "v rotorplane.png";
    const std::string car = kPlistCreep + "v car.png";
    const std::map<std::string, std::string> icons = {
        {"infantry", infantry},
        {"tech", tech},
        {"sky", sky},
        {"car", car},
        {kIdInfantrySecond, infantry},
        {kIdMarine, infantry},
        {kIdBeret, infantry},
        {kIdCar0, car},
        {kIdCar1, car},
        {kIdCar2, car},
        {kIdTank, tech},
        {kIdTank0, tech},
        {kIdTank1, tech},
        {kIdTank2, tech},
        {kIdRotorplane0, sky},
        {kIdRotorplane1, sky},
        {kIdRotorplane2, sky},
        {kIdPlane, sky},
    };
    const char* typeName = type == RouteType::normal ? "normal" : type == RouteType::fly ? "fly" : "mix";
    std::vector<std::string> shown;
    for (const std::string& id : creeps) {
        auto i = icons.find(id);
        if (i == icons.end()) {
            continue;
        }
        const std::string& icon = i->second;
        eng::logDebug("%s %s", icon.c_str(), typeName);
        if (type == RouteType::normal && icon == sky) {
            continue;
        }
        if (type == RouteType::fly && icon != sky) {
            continue;
        }
        if (std::find(shown.begin(), shown.end(), icon) == shown.end()) {
            shown.push_back(icon);
        }
    }
    ML_ASSERT(route.empty() == false);
    eng::Point centre = route.front();
    centre.x = std::min(std::max(centre.x, 75.f), 1024.f * DesignScale - 75.f);
    centre.y = std::min(std::max(centre.y, 75.f), 768.f * DesignScale - 75.f);
    std::vector<eng::Point> around;
    computePointsByRadius(around, kWaveIconRadius, static_cast<unsigned>(shown.size()), 0.f);
    centre = keepIconsOffCounters(centre, shown);
    for (size_t i = 0; i < shown.size(); ++i) {
        eng::Sprite* sprite = findSprite(shown[i]);
        // Battles run without the creep sheet in tools; there the icons are left out.
        if (!sprite) {
            continue;
        }
        sprite->setPosition(centre + around[i]);
        sprite->runAction(pulse(kWaveIconPulse));
        if (m_interfaceNode) {
            m_interfaceNode->addChild(sprite, kZOrderWaveIcons, kTagWaveIcon);
        }
    }
}

eng::Point GameGS::keepIconsOffCounters(eng::Point centre, const std::vector<std::string>& icons) const {
    // A route that enters at the top left would put its icons on the counter
    // bar, whatever the bar's art. Such a ring moves straight down until it
    // clears the bar and the crystal counter under it, pulse included.
    if (!m_scoresNode || icons.empty()) {
        return centre;
    }
    float half = 0.f;
    for (const std::string& icon : icons) {
        if (eng::SpriteFrame* frame = ImageManager::findSpriteFrame(icon)) {
            const eng::Size size = frame->getOriginalSize();
            half = std::max(half, std::max(size.width, size.height) / 2);
        }
    }
    const float reach = kWaveIconRadius + half * kWaveIconPulse;
    // The bar and the crystal counter that pops up under it.
    eng::Rect bar = m_scoresNode->getBoundingBox();
    if (eng::Sprite* shadow = m_scoresNode->getCrystalShadow()) {
        const eng::Rect below = shadow->getBoundingBox();
        const eng::Point low = m_scoresNode->convertToWorldSpace(below.origin);
        bar.size.height += std::max(0.f, bar.getMinY() - low.y);
        bar.origin.y = std::min(bar.origin.y, low.y);
    }
    const bool across = centre.x + reach > bar.getMinX() && centre.x - reach < bar.getMaxX();
    if (across && centre.y + reach > bar.getMinY()) {
        centre.y = std::min(centre.y, bar.getMinY() - reach);
    }
    return centre;
}

void GameGS::removeIconsForWave() {
    if (!m_interfaceNode) {
        return;
    }
    while (eng::Node* icon = m_interfaceNode->getChildByTag(kTagWaveIcon)) {
        icon->removeFromParent();
    }
}

void GameGS::updateScoresCounter() {
    if (m_scoresNode) {
        m_scoresNode->updateScores();
    }
}

void GameGS::updateWaveCounter() {
    if (m_scoresNode) {
        m_scoresNode->updateWaves();
    }
}

// ---------------------------------------------------------------------------
// End of the level

void GameGS::openStatisticWindow(StatisticsWindow::InitParams* params) {
    // Once per battle; after clear() there is no interface to open it in.
    if (m_statisticWindow || !m_interfaceNode) {
        return;
    }
    unscheduleUpdate();
    setTouchEnabled(false);
    menuFastModeEnabled(false);
    // The card locks the battle: only its own buttons act. The build panel and
    // the tower ring are menus of their own and would still take taps.
    lockInterface(true);
    if (m_menuInfoTower) {
        m_menuInfoTower->disappearance();
    }
    ML_ASSERT(m_statisticWindow == nullptr);
    ML_ASSERT(params != nullptr);
    params->frame.size = eng::Size(1366.f * DesignScale, 768.f * DesignScale);
    m_statisticWindow = StatisticsWindow::create(params, this, 2.0f);
    if (!m_statisticWindow) {
        return;
    }
    m_statisticWindow->setPosition(eng::Point(512.f, 384.f) * DesignScale);
    m_interfaceNode->addChild(m_statisticWindow, kZOrderStatistics);
    m_statisticWindow->setCallBackOnClose([this](eng::MenuItem*) { closeStatisticWindow(true); });
    m_statisticWindow->setCallBackOnRestart([this](eng::MenuItem*) { menuRestart(); });
    m_statisticWindow->appearance(nullptr);
    mlSinglton<AudioEngine>::shared().playEffect2(params->healthLeft > 0 ? kSoundGameFinishSuccess
                                                                         : kSoundGameFinishFailed);
}
