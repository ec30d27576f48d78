#include "scenes/GameGS.h"

#include <algorithm>
#include <pugixml.hpp>

#include "consts.h"
#include "engine/scene/Engine.h"
#include "game/Particles.h"
#include "game/outcry.h"
#include "game/towerplace.h"
#include "resources.h"
#include "scenes/MenuCreateTower.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/support.h"

static GameGS* gameGSInstance = nullptr;
// Orders the trees of a level among themselves.
static int s_treeCounter = 0;

static const int kTagTreeGroup = 123;
static const int kTagWaveIcon = 515;
static const int kZOrderTrees = 40;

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

GameGS::GameGS() {
    ML_ASSERT(!gameGSInstance);
    m_mainNode = eng::Node::create();
    addChild(m_mainNode);
    gameGSInstance = this;
}

GameGS::~GameGS() {
    m_board.clear();
    gameGSInstance = nullptr;
    if (m_menuCreateTower) {
        m_menuCreateTower->release();
    }
}

bool GameGS::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    m_interfaceNode = eng::Node::create();
    addChild(m_interfaceNode, 9);
    m_menuCreateTower = MenuCreateTower::create();
    m_menuCreateTower->retain();
    m_menuCreateTower->setPosition(eng::Point());
    m_interfaceNode->addChild(m_menuCreateTower, 999999);
    m_objects = eng::Node::create();
    m_mainNode->addChild(m_objects, 1);
    return true;
}

void GameGS::onEnter() {
    eng::Layer::onEnter();
    mlSinglton<AudioEngine>::shared().playMusic(kMusicGame);
    mlSinglton<OutcryTimer>::shared().start();
}

void GameGS::onExit() {
    eng::Layer::onExit();
    mlSinglton<OutcryTimer>::shared().stop();
}

void GameGS::update(float dt) {
    m_board.update(dt);
}

void GameGS::loadLevel(int, const pugi::xml_node& root) {
    // Background, decorations, level titles and the tap-to-continue label join
    // here with the battle-screen drawing.
    updateScoresCounter();
    updateWaveCounter();
    setEnabled(false);
    split(m_excludedTowers, root.attribute("exclude").as_string(""));
    if (m_menuCreateTower) {
        m_menuCreateTower->setExcludedTowers(m_excludedTowers);
    }
}

void GameGS::startGame() {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameStart);
    setEnabled(true);
    scheduleUpdate();
}

void GameGS::clear() {
    m_statisticWindow = nullptr;
    if (m_objects) {
        m_objects->removeAllChildren();
        m_objects = nullptr;
    }
    m_towerPlaces.clear();
    m_selectedTowerPlace = nullptr;
    // The engine's time scale must be back to normal before the player leaves.
    menuFastModeEnabled(false);
    updateScoresCounter();
    unscheduleUpdate();
    s_treeCounter = 0;
    removeAllChildren();
    m_mainNode = nullptr;
    m_interfaceNode = nullptr;
}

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
    m_objects->addChild(place, 1);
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
        m_selectedTowerPlace = nullptr;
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

// The pop-ups and effects below are drawn by the battle-screen effects; until
// then they only play their sounds and refresh the counters.

void GameGS::createAddMoneyNode(unsigned, const eng::Point&) {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameMoneyAdd);
    updateScoresCounter();
}

void GameGS::createSubMoneyNode(unsigned, const eng::Point&) {
    updateScoresCounter();
}

void GameGS::createAddCrystalNode(unsigned, const eng::Point&) {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameCrystalAdd);
    updateScoresCounter();
}

void GameGS::createExplosion(const eng::Point&) {}

// Debris of a destroyed vehicle. Only the latest pieces are kept on the field,
// so a long battle does not pile them up.
static const int kTagFragment = 516;
static const size_t kFragmentsKept = 20;

void GameGS::createFragments(const eng::Point& point) {
    if (!m_objects) {
        return;
    }
    m_objects->addChild(Fragment::create(point, 10, 0.9f, 50, 200, 5), 0, kTagFragment);
    size_t count = 0;
    for (eng::Node* child : m_objects->getChildren()) {
        count += child->getTag() == kTagFragment ? 1 : 0;
    }
    if (count > kFragmentsKept) {
        m_objects->removeChildByTag(kTagFragment);  // the oldest
    }
}

void GameGS::createExplosionSpot(const eng::Point&) {}

void GameGS::createCloud(const eng::Point&) {}

void GameGS::createRoutesMarkers(const Route&, RouteType) {}

void GameGS::createIconForWave(const Route&, RouteType, const std::vector<std::string>&) {}

void GameGS::removeIconsForWave() {
    if (!m_interfaceNode) {
        return;
    }
    while (eng::Node* icon = m_interfaceNode->getChildByTag(kTagWaveIcon)) {
        icon->removeFromParent();
    }
}

void GameGS::updateScoresCounter() {}

void GameGS::updateWaveCounter() {}

void GameGS::openStatisticWindow(StatisticsWindow::InitParams* params) {
    // Once per battle; after clear() there is no interface to open it in.
    if (m_statisticWindow || !m_interfaceNode) {
        return;
    }
    unscheduleUpdate();
    menuFastModeEnabled(false);
    ML_ASSERT(m_statisticWindow == nullptr);
    ML_ASSERT(params != nullptr);
    params->frame.size = eng::Size(1366.f * DesignScale, 768.f * DesignScale);
    m_statisticWindow = StatisticsWindow::create(params, this, 2.0f);
    m_statisticWindow->setPosition(eng::Point(512.f, 384.f) * DesignScale);
    m_interfaceNode->addChild(m_statisticWindow, 9999);
    mlSinglton<AudioEngine>::shared().playEffect2(params->healthLeft > 0 ? kSoundGameFinishSuccess
                                                                         : kSoundGameFinishFailed);
}

void GameGS::menuFastModeEnabled(bool enabled) {
    m_timeScale = enabled ? 1.95f : 1.0f;
    mlSinglton<AudioEngine>::shared().playEffect2(enabled ? kSoundGameFastModeOn : kSoundGameFastModeOff);
    eng::Engine::shared().setTimeScale(m_timeScale);
}
