#include "game/gameboard.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/scene/Engine.h"
#include "game/BattleView.h"
#include "game/WaveGenerator.h"
#include "game/bullet.h"
#include "game/creep.h"
#include "game/creeptypes.h"
#include "game/factory.h"
#include "game/outcry.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "game/towers/ackack.h"
#include "game/towers/firegun.h"
#include "game/towers/flaregun.h"
#include "game/towers/laser.h"
#include "game/towers/nitrogen.h"
#include "game/towers/tesla.h"
#include "game/unitconsts.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"
#include "support/logfile.h"
#include "support/support.h"

static const std::string kCreepsCatalogue = "ini/creeps.xml";

static ScoreCounter& score() {
    return mlSinglton<ScoreCounter>::shared();
}

static WaveGenerator& waves() {
    return mlSinglton<WaveGenerator>::shared();
}

template <class T>
static bool contains(const std::vector<T*>& list, const void* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

template <class T>
static void erase(std::vector<T*>& list, const void* object) {
    auto i = std::find(list.begin(), list.end(), object);
    if (i != list.end()) {
        list.erase(i);
    }
}

GameBoard::GameBoard() {
    mlFactory& factory = mlSinglton<mlFactory>::shared();
    factory.registerClass<Rotorplan>(kIdRotorplane0);
    factory.registerClass<Rotorplan>(kIdRotorplane1);
    factory.registerClass<Rotorplan>(kIdRotorplane2);
    factory.registerClass<Infantry>(kIdInfantry);
    factory.registerClass<InfantrySecond>(kIdInfantrySecond);
    factory.registerClass<InfantrySecond>(kIdMarine);
    factory.registerClass<InfantrySecond>(kIdBeret);
    factory.registerClass<Car>(kIdCar0);
    factory.registerClass<Car>(kIdCar1);
    factory.registerClass<Car>(kIdCar2);
    factory.registerClass<Tank>(kIdTank);
    factory.registerClass<Tank>(kIdTank0);
    factory.registerClass<Tank>(kIdTank1);
    factory.registerClass<Tank>(kIdTank2);
    factory.registerClass<PlaneCreep>(kIdPlane);
    factory.registerClass<mlAckAck>(kIdAckAck);
    factory.registerClass<mlFlareGun>(kIdFlareGun);
    factory.registerClass<FireGun>(kIdFireGun);
    factory.registerClass<Tesla>(kIdTesla);
    factory.registerClass<Laser>(kIdLaser);
    factory.registerClass<Nitrogen>(kIdNitrogen);
    mlSinglton<mlCreepFactory>::shared().load(kCreepsCatalogue);
    waves().clear();
}

// Units are released by clear(), which the battle scene always runs first.
GameBoard::~GameBoard() = default;

// ---------------------------------------------------------------------------
// Level file

void GameBoard::loadLevel(int index) {
    m_currentLevelIndex = index;
    std::string path =
        eng::FileService::shared().fullPathForFilename(kLevelFilePrefix + intToStr(index) + ".xml");
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) {
        // A file that does not parse counts as missing, not as the part read before the error.
        doc.reset();
    }
    pugi::xml_node root = doc.first_child();
    if (!root) {
        logfile::info("cannot parce file");
    }
    int startscore = root.attribute("startscore").as_int(0);
    int healths = root.attribute("healths").as_int(0);
    m_star1 = root.attribute("star1").as_int(0);
    m_star2 = root.attribute("star2").as_int(0);
    m_star3 = root.attribute("star3").as_int(0);

    pugi::xml_node routesXml = root.child("routes");
    pugi::xml_node placesXml = root.child("towerplaces");
    pugi::xml_node wavesXml = root.child("waves");
    pugi::xml_node tutorialXml = root.child("tutorial");
    if (!routesXml) {
        eng::log("routesXml Node not found");
    }
    if (!placesXml) {
        eng::log("placesXml Node not found");
    }
    if (!wavesXml) {
        eng::log("wavesXml Node not found");
    }

    std::map<int, TripleRoute> routes;
    std::vector<eng::Point> places;
    loadRoutes(routes, routesXml);
    loadTowerPlaces(places, placesXml);
    waves().load(wavesXml);

    score().setMoney(kMoneyBattle, startscore, false);
    score().setMoney(kMoneyHealth, healths, false);

    BattleView* scene = BattleView::current();
    if (scene) {
        scene->loadLevel(index, root);
    }
    m_creepsRoutes.clear();
    for (auto& entry : routes) {
        m_creepsRoutes.push_back(entry.second);
    }
    if (scene) {
        for (const eng::Point& point : places) {
            scene->addTowerPlace(point);
        }
    }
    m_statistics.healthTotal = healths;
    m_tutorial.load(tutorialXml);
}

void GameBoard::loadRoutes(std::map<int, TripleRoute>& routes, const pugi::xml_node& routesElement) {
    routes.clear();
    for (pugi::xml_node element = routesElement.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        int index = element.attribute("name").as_int(0);
        std::string type = element.attribute("type").as_string();
        auto inserted = routes.emplace(index, TripleRoute());
        if (!inserted.second) {
            // The first route with an index wins.
            eng::log("duplicate routes by index. index[%d]", index);
            continue;
        }
        TripleRoute& route = inserted.first->second;
        loadRoute(route.main, element.child("main"));
        loadRoute(route.left, element.child("left"));
        loadRoute(route.right, element.child("right"));
        route.type = type == "fly" ? RouteType::fly : RouteType::normal;
    }
}

void GameBoard::loadRoute(Route& lane, const pugi::xml_node& laneElement) {
    lane.clear();
    for (pugi::xml_node point = laneElement.first_child(); point; point = point.next_sibling()) {
        if (point.type() != pugi::node_element) {
            continue;
        }
        lane.emplace_back(point.attribute("x").as_float(0.f) * DesignScale,
                          point.attribute("y").as_float(0.f) * DesignScale);
    }
}

void GameBoard::loadTowerPlaces(std::vector<eng::Point>& points, const pugi::xml_node& element) {
    loadRoute(points, element);
}

unsigned GameBoard::getRoutesCount() const {
    return static_cast<unsigned>(m_creepsRoutes.size());
}

Route GameBoard::getRandomRoute(UnitLayer layer, int index, RouteSubType lane) const {
    std::vector<const TripleRoute*> routes;
    for (const TripleRoute& route : m_creepsRoutes) {
        if ((layer == UnitLayer::air && route.type == RouteType::fly) ||
            (layer == UnitLayer::ground && route.type == RouteType::normal)) {
            routes.push_back(&route);
        }
    }
    int r = static_cast<int>(mlRandom() % 3);
    // Without a route of the layer the precondition fails instead of dividing by zero.
    index = routes.empty() ? 0 : static_cast<int>(static_cast<unsigned>(index) % routes.size());
    ML_ASSERT(index < (int)routes.size());
    switch (lane) {
        case RouteSubType::random:
            return getRandomRoute(layer, index, static_cast<RouteSubType>(r));
        case RouteSubType::main:
            return routes[index]->main;
        case RouteSubType::left:
            return routes[index]->left;
        case RouteSubType::right:
            return routes[index]->right;
    }
    ML_ASSERT(0);
    return {};  // not reached: the assertion stops
}

// ---------------------------------------------------------------------------
// Life cycle

void GameBoard::startGame() {
    if (!dispatchEvent("startgame")) {
        startBattle();
        return;
    }
    // The tutorial script starts the waves later.
    if (BattleView* scene = BattleView::current()) {
        scene->startGame();
    }
    waves().pause();
}

void GameBoard::startBattle() {
    waves().start();
    if (BattleView* scene = BattleView::current()) {
        scene->startGame();
    }
    OutcryTimer& outcry = mlSinglton<OutcryTimer>::shared();
    outcry.set(15, 20);
    outcry.start();
}

void GameBoard::update(float dt) {
    waves().update(dt);

    // Creeps stand still while bullets and towers look for them, so one grid of
    // their positions serves every query of those two phases.
    m_targetGrid.invalidate();
    m_targetGridAllowed = true;
    // Copies: any unit may be added or removed during the step; a removed one
    // stays alive on the removed list and is still updated from the copy. The
    // copies keep their room from frame to frame.
    std::vector<mlBullet*>& bullets = m_stepBullets;
    bullets.assign(m_bullets.begin(), m_bullets.end());
    for (mlBullet* bullet : bullets) {
        bullet->retain();
        bullet->update(dt);
        bullet->release();
    }
    std::vector<mlTower*>& towers = m_stepTowers;
    towers.assign(m_towers.begin(), m_towers.end());
    for (mlTower* tower : towers) {
        tower->update(dt);
    }
    m_targetGridAllowed = false;
    m_targetGrid.invalidate();
    std::vector<mlCreep*>& creeps = m_stepCreeps;
    creeps.assign(m_creeps.begin(), m_creeps.end());
    for (mlCreep* creep : creeps) {
        creep->update(dt);
    }
    // Leaving the update list drops the board's reference at once, so the copy
    // holds its own while it runs.
    m_targetGridAllowed = true;
    std::vector<mlObject*>& objects = m_stepObjects;
    objects.assign(m_objectsOnUpdate.begin(), m_objectsOnUpdate.end());
    for (mlObject* object : objects) {
        object->retain();
    }
    for (mlObject* object : objects) {
        object->update(dt);
    }
    for (mlObject* object : objects) {
        object->release();
    }
    m_targetGridAllowed = false;
    m_targetGrid.invalidate();
}

void GameBoard::clear() {
    mlSinglton<OutcryTimer>::shared().stop();
    BattleView* scene = BattleView::current();
    // Each unit leaves the scene before the board lets go of it, so no release
    // here can free a node the scene still refers to.
    auto removeAndRelease = [scene](mlObject* object) {
        if (scene) {
            scene->removeObject(object);
        }
        object->release();
    };
    for (mlTower* tower : m_towers) {
        removeAndRelease(tower);
    }
    for (mlCreep* creep : m_creeps) {
        removeAndRelease(creep);
    }
    for (mlBullet* bullet : m_bullets) {
        removeAndRelease(bullet);
    }
    for (mlObject* object : m_objectsOnUpdate) {
        removeAndRelease(object);
    }
    for (mlObject* object : m_removedObjects) {
        object->release();
    }
    m_towers.clear();
    m_creeps.clear();
    m_targetGrid.invalidate();
    m_bullets.clear();
    m_objectsOnUpdate.clear();
    m_removedObjects.clear();
    m_creepsRoutes.clear();
    waves().clear();

    int stars = m_statistics.stars;
    m_statistics = BattleResults();
    m_statistics.stars = stars;
    m_statistics.frame = eng::Rect(eng::Point(), eng::Engine::shared().getVisibleSize());

    m_currentLevelIndex = -1;
    m_wavesFinished = false;
    m_gameFinished = false;
    m_wavesStarted = 0;
    m_star1 = m_star2 = m_star3 = 1;

    m_damageByName.clear();
    m_extendedDamageByName.clear();
    // The dialogs go with the scene; the manager must not keep pointing at them.
    m_tutorial.clear();
    if (scene) {
        scene->clear();
    }
}

// ---------------------------------------------------------------------------
// Units

mlTower* GameBoard::createTower(const std::string& id) {
    BattleView* scene = BattleView::current();
    Towerplace* place = scene ? scene->getSelectedTowerPlaces() : nullptr;
    if (!place) {
        // Only the build panel buys, and only while a slot is selected.
        eng::log("------------------------------------------");
        eng::log("createTower2: location for tower not found");
        eng::log("------------------------------------------");
        return nullptr;
    }
    mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
    std::string imageDirectory = info.getDirectoryImage(id);
    std::string iniDirectory = info.getDirectoryIni(id);
    unsigned cost = info.getCost(id, 1);

    AudioEngine& audio = mlSinglton<AudioEngine>::shared();
    if (static_cast<long long>(score().getMoney(kMoneyBattle)) < static_cast<long long>(cost)) {
        audio.playEffect2(kSoundGameTowerBuyCancel);
        return nullptr;
    }
    audio.playEffect2(kSoundGameTowerBuy);
    mlTower* tower = dynamic_cast<mlTower*>(mlSinglton<mlFactory>::shared().buildRaw(id));
    ML_ASSERT(tower);
    tower->retain();
    tower->setName(id);
    tower->setPosition(place->getPosition());
    bool initialized = tower->init(imageDirectory, iniDirectory);
    ML_ASSERT(initialized);

    score().subMoney(kMoneyBattle, static_cast<int>(cost), false);
    scene->createSubMoneyNode(cost, place->getPosition());

    tower->setTag(kTagTower);
    m_towers.push_back(tower);
    scene->addObject(tower, kZOrderTower);
    tower->start();

    m_statistics.moneySpent += static_cast<int>(cost);
    scene->eraseTowerPlace(place);
    tut_onBuildTower(tower);
    return tower;
}

void GameBoard::upgradeTower(mlTower* tower) {
    if (!tower) {
        return;
    }
    unsigned cost = 0;
    if (tower->upgrade(cost)) {
        m_statistics.moneySpent += static_cast<int>(cost);
        tut_onUpgradeTower(tower);
    }
}

void GameBoard::removeTower(mlTower* tower) {
    if (!contains(m_towers, tower)) {
        return;
    }
    unsigned price = mlSinglton<mlTowersInfo>::shared().getSellCost(tower->getName(),
                                                                    static_cast<unsigned>(tower->getLevel()));
    erase(m_towers, tower);
    m_removedObjects.push_back(tower);
    tower->stopAllLoopedSounds();
    tower->onRemoveFromParent();

    score().addMoney(kMoneyBattle, static_cast<int>(price), false);
    BattleView* scene = BattleView::current();
    if (scene) {
        scene->updateScoresCounter();
        scene->createAddMoneyNode(price, tower->getPosition());
        scene->addTowerPlace(tower->getPosition());
        scene->removeObject(tower);
    }
}

mlCreep* GameBoard::createCreep(const std::string& id, RouteSubType subtype, unsigned routeIndex) {
    std::string directory = mlSinglton<mlCreepFactory>::shared().getParam(id, kCreepParamDirectory);
    mlCreep* creep = dynamic_cast<mlCreep*>(mlSinglton<mlFactory>::shared().buildRaw(id));
    ML_ASSERT(creep);
    creep->setName(id);
    creep->setTag(kTagCreep);
    creep->init(directory);
    int z = creep->getUnitLayer() == UnitLayer::air ? kZOrderCreepAir : kZOrderCreepGround;
    if (BattleView* scene = BattleView::current()) {
        scene->addObject(creep, z);
    }
    creep->start(subtype, routeIndex);
    m_creeps.push_back(creep);
    if (m_targetGrid.isValid()) {
        m_targetGrid.add(creep);
    }
    creep->retain();
    return creep;
}

void GameBoard::removeCreep(mlCreep* creep) {
    BattleView* scene = BattleView::current();
    if (contains(m_creeps, creep)) {
        creep->stopAllLoopedSounds();
        erase(m_creeps, creep);
        if (m_targetGrid.isValid()) {
            m_targetGrid.remove(creep);
        }
        m_removedObjects.push_back(creep);

        for (mlTower* tower : m_towers) {
            if (tower->getTarget() == creep) {
                tower->setTarget(nullptr);
            }
        }
        for (mlBullet* bullet : m_bullets) {
            if (bullet->getTarget() == creep) {
                bullet->setTarget(nullptr);
            }
        }
        std::vector<mlObject*> objects = m_objectsOnUpdate;
        for (mlObject* object : objects) {
            object->onRemoveCreep(creep);
        }

        if (creep->getHealthCurrent() > 0) {
            // It walked off the end of its route: the base loses one health.
            score().subMoney(kMoneyHealth, 1, false);
            if (scene) {
                scene->updateScoresCounter();
            }
        } else {
            unsigned reward = creep->getCost();
            score().addMoney(kMoneyBattle, static_cast<int>(reward), false);
            if (scene) {
                scene->createAddMoneyNode(reward, creep->getPosition());
            }
            if (mlRandom() % 150 == 0) {
                score().addMoney(kMoneyCrystals, 1, true);
                if (scene) {
                    scene->createAddCrystalNode(1, creep->getPosition());
                }
                m_statistics.crystals += 1;
            }
            m_statistics.moneyEarned += static_cast<int>(reward);
            if (scene) {
                if (creep->getBodyType() == BodyType::equipment) {
                    scene->createExplosion(creep->getPosition());
                    scene->createFragments(creep->getPosition());
                    scene->createExplosionSpot(creep->getPosition());
                } else if (creep->getBodyType() == BodyType::meat) {
                    scene->createCloud(creep->getPosition());
                }
            }
            tut_onColectMoney(score().getMoney(kMoneyBattle));
        }
        creep->onRemoveFromParent();
        if (scene) {
            scene->removeObject(creep);
        }
    }
    if (m_creeps.empty()) {
        waves().resume();
    }
    if (score().getMoney(kMoneyHealth) < 1 || (m_creeps.empty() && m_wavesFinished)) {
        onFinishGame();
    }
}

void GameBoard::addBullet(mlBullet* bullet) {
    ML_ASSERT(std::find(m_bullets.begin(), m_bullets.end(), bullet) == m_bullets.end());
    bullet->setTag(kTagBullet);
    m_bullets.push_back(bullet);
    bullet->retain();
}

void GameBoard::removeBullet(mlBullet* bullet) {
    if (!contains(m_bullets, bullet)) {
        return;
    }
    bullet->stopAllLoopedSounds();
    erase(m_bullets, bullet);
    m_removedObjects.push_back(bullet);
    bullet->onRemoveFromParent();
    if (BattleView* scene = BattleView::current()) {
        scene->removeObject(bullet);
    }
}

void GameBoard::addObjectOnUpdate(mlObject* object) {
    ML_ASSERT(object);
    m_objectsOnUpdate.push_back(object);
    object->retain();
}

void GameBoard::removeObjectFromUpdate(mlObject* object) {
    auto i = std::find(m_objectsOnUpdate.begin(), m_objectsOnUpdate.end(), object);
    if (i != m_objectsOnUpdate.end()) {
        m_objectsOnUpdate.erase(i);
        object->release();
    }
}

bool GameBoard::isTower(const mlObject* object) const {
    return object && object->getTag() == kTagTower;
}

bool GameBoard::isCreep(const mlObject* object) const {
    return object && object->getTag() == kTagCreep;
}

bool GameBoard::isBullet(const mlObject* object) const {
    return object && object->getTag() == kTagBullet;
}

bool GameBoard::isTowerPlace(const eng::Point& point) const {
    BattleView* scene = BattleView::current();
    return scene && scene->getTowerPlaceIndex(point) != -1;
}

// ---------------------------------------------------------------------------
// Targeting

bool GameBoard::checkAvailableTarget(const mlObject* target, const mlObject* base) const {
    if (!target) {
        return false;
    }
    ML_ASSERT(base);
    if (target->getUnitLayer() == UnitLayer::ground && !base->getIsCanShootByNormalTarget()) {
        return false;
    }
    if (target->getUnitLayer() == UnitLayer::air && !base->getIsCanShootByFlyTarget()) {
        return false;
    }
    float distance = base->getPosition().distance(target->getPosition());
    return distance - (base->getRadiusDamage() + target->getRadiusBody()) <= 0.f;
}

void GameBoard::scanAvailableTargets(std::vector<mlObject*>& targets, const mlObject* base) const {
    targets.clear();
    for (mlCreep* creep : m_creeps) {
        if (checkAvailableTarget(creep, base)) {
            targets.push_back(creep);
        }
    }
}

void GameBoard::scanCreepsInArea(std::vector<mlObject*>& creeps, const eng::Point& center,
                                 float radius) const {
    creeps.clear();
    for (mlCreep* creep : m_creeps) {
        if (creep->getPosition().distance(center) <= radius) {
            creeps.push_back(creep);
        }
    }
}

// Below this many creeps a plain walk over the list is cheaper than the grid.
static constexpr size_t kCreepsForGrid = 48;

const TargetGrid* GameBoard::targetGrid() const {
    if (!m_targetGridAllowed) {
        return nullptr;
    }
    if (!m_targetGrid.isValid() && m_creeps.size() < kCreepsForGrid) {
        return nullptr;
    }
    if (!m_targetGrid.isValid()) {
        m_targetGrid.rebuild(m_creeps);
    }
    return &m_targetGrid;
}

// Besides the exact test, a creep within reach is at most this far from the
// shooter along each axis; the slack covers rounding of the distance.
static constexpr float kReachSlack = 1.f;

static bool finiteQuery(const eng::Point& center, float reach) {
    return std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(reach);
}

void GameBoard::getAvailableTargets(std::vector<mlObject*>& targets, const mlObject* base) const {
    // A null shooter fails in the exact test, as it always did.
    const TargetGrid* grid = base ? targetGrid() : nullptr;
    float reach = grid ? base->getRadiusDamage() + grid->getMaxBodyRadius() + kReachSlack : 0.f;
    if (!grid || !finiteQuery(base->getPosition(), reach)) {
        scanAvailableTargets(targets, base);
        return;
    }
    targets.clear();
    m_targetCandidates.clear();
    grid->collect(base->getPosition(), reach, m_targetCandidates);
    auto missed = [&](const auto& candidate) { return !checkAvailableTarget(candidate.second, base); };
    m_targetCandidates.erase(std::remove_if(m_targetCandidates.begin(), m_targetCandidates.end(), missed),
                             m_targetCandidates.end());
    grid->appendInOrder(m_targetCandidates, targets);
#ifndef NDEBUG
    std::vector<mlObject*> scanned;
    scanAvailableTargets(scanned, base);
    ML_ASSERT(scanned == targets);
#endif
}

mlCreep* GameBoard::getFirstAvailableTarget(const mlObject* base) const {
    // A null shooter fails in the exact test, as it always did.
    const TargetGrid* grid = base ? targetGrid() : nullptr;
    float reach = grid ? base->getRadiusDamage() + grid->getMaxBodyRadius() + kReachSlack : 0.f;
    mlCreep* first = nullptr;
    if (!grid || !finiteQuery(base->getPosition(), reach)) {
        for (mlCreep* creep : m_creeps) {
            if (checkAvailableTarget(creep, base)) {
                return creep;
            }
        }
        return nullptr;
    }
    m_targetCandidates.clear();
    grid->collect(base->getPosition(), reach, m_targetCandidates);
    uint32_t firstOrdinal = 0;
    for (const auto& candidate : m_targetCandidates) {
        if ((!first || candidate.first < firstOrdinal) && checkAvailableTarget(candidate.second, base)) {
            first = candidate.second;
            firstOrdinal = candidate.first;
        }
    }
#ifndef NDEBUG
    std::vector<mlObject*> scanned;
    scanAvailableTargets(scanned, base);
    ML_ASSERT((scanned.empty() ? nullptr : scanned.front()) == first);
#endif
    return first;
}

void GameBoard::getCreepsInArea(std::vector<mlObject*>& creeps, const eng::Point& center,
                                float radius) const {
    const TargetGrid* grid = targetGrid();
    float reach = radius + kReachSlack;
    if (!grid || !finiteQuery(center, reach)) {
        scanCreepsInArea(creeps, center, radius);
        return;
    }
    creeps.clear();
    m_targetCandidates.clear();
    grid->collect(center, reach, m_targetCandidates);
    auto outside = [&](const auto& candidate) {
        return !(candidate.second->getPosition().distance(center) <= radius);
    };
    m_targetCandidates.erase(std::remove_if(m_targetCandidates.begin(), m_targetCandidates.end(), outside),
                             m_targetCandidates.end());
    grid->appendInOrder(m_targetCandidates, creeps);
#ifndef NDEBUG
    std::vector<mlObject*> scanned;
    scanCreepsInArea(scanned, center, radius);
    ML_ASSERT(scanned == creeps);
#endif
}

// ---------------------------------------------------------------------------
// Waves

static bool routeShownForWave(const TripleRoute& route, const WaveInfo& wave) {
    return wave.type == RouteType::mix || route.type == wave.type;
}

void GameBoard::onPredelayWave(const WaveInfo& wave) {
    BattleView* scene = BattleView::current();
    if (!scene) {
        return;
    }
    for (const TripleRoute& route : m_creepsRoutes) {
        if (routeShownForWave(route, wave)) {
            scene->createRoutesMarkers(route.main, route.type);
        }
    }
    for (const TripleRoute& route : m_creepsRoutes) {
        if (!routeShownForWave(route, wave)) {
            continue;
        }
        std::vector<std::string> ids;
        for (size_t i = 0; i < wave.creeps.size(); ++i) {
            unsigned index = wave.routeIndices[i];
            if (index != static_cast<unsigned>(-1) && index != 0) {
                continue;
            }
            if (std::find(ids.begin(), ids.end(), wave.creeps[i]) == ids.end()) {
                ids.push_back(wave.creeps[i]);
            }
        }
        if (!ids.empty()) {
            scene->createIconForWave(route.main, route.type, ids);
        }
    }
}

void GameBoard::onStartWave(const WaveInfo& wave) {
    ++m_wavesStarted;
    if (!wave.creeps.empty() && wave.creeps.front() == kIdRotorplane1) {
        dispatchEvent("waverotorplanes");
    }
    if (BattleView* scene = BattleView::current()) {
        scene->removeIconsForWave();
    }
}

void GameBoard::onFinishWave() {
    // The next wave waits until the field is clear; removeCreep resumes it.
    if (!m_creeps.empty()) {
        waves().pause();
    }
}

void GameBoard::onFinishWaves() {
    m_wavesFinished = true;
    if (m_creeps.empty()) {
        onFinishGame();
    }
}

// ---------------------------------------------------------------------------
// Results

void GameBoard::onDamage(mlObject*, mlObject* source, float damage) {
    if (source && !source->getName().empty()) {
        m_damageByName[source->getName()] += damage;
    }
}

void GameBoard::onExtendedDamage(mlObject*, const std::string& source, float damage) {
    if (!source.empty()) {
        m_extendedDamageByName[source] += damage;
    }
}

void GameBoard::onFinishGame() {
    std::vector<std::pair<std::string, float>> damage(m_damageByName.begin(), m_damageByName.end());
    std::stable_sort(damage.begin(), damage.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    if (m_gameFinished) {
        return;
    }
    m_gameFinished = true;

    int healthLeft = score().getMoney(kMoneyHealth);
    m_statistics.healthLeft = healthLeft;
    if (!damage.empty()) {
        m_statistics.bestTower = damage.back().first;
    }
    int stars = 0;
    if (m_star1 <= healthLeft) {
        stars = 1;
    }
    if (m_star2 <= healthLeft) {
        stars = 2;
    }
    if (m_star3 <= healthLeft) {
        stars = 3;
    }
    m_statistics.stars = stars;

    // The battle is over: no more shouts, and a hint the player never answered
    // goes without moving the script on, so nothing new opens over the card.
    mlSinglton<OutcryTimer>::shared().stop();
    dropCurrentEvent();
    if (healthLeft < 1) {
        dispatchEvent("failedgame");
    } else {
        UserData::level_complite(static_cast<unsigned>(m_currentLevelIndex));
        UserData::level_setScoresByIndex(m_currentLevelIndex, stars);
        dispatchEvent("finishgame");
    }
    if (BattleView* scene = BattleView::current()) {
        scene->openStatisticWindow(&m_statistics);
    }
}

// ---------------------------------------------------------------------------
// Tutorial script

// On the first level the script withdraws these kinds and re-admits them one by one.
static const char* const kTutorialTowers[] = {"ackack", "flaregun", "laser"};

void GameBoard::excludeTutorialTowers() {
    BattleView* scene = BattleView::current();
    if (m_currentLevelIndex != 0 || !scene || !scene->hasBuildMenu()) {
        return;
    }
    for (const char* id : kTutorialTowers) {
        scene->excludeTowerFromBuild(id);
    }
}

void GameBoard::admitTutorialTower(const std::string& id) {
    BattleView* scene = BattleView::current();
    if (m_currentLevelIndex != 0 || !scene || !scene->hasBuildMenu()) {
        return;
    }
    scene->admitTowerToBuild(id);
}

bool GameBoard::dispatchEvent(const std::string& name) {
    if (!m_tutorial.getEvents().count(name)) {
        return false;
    }
    Tutorial* dialog = m_tutorial.create(name, nullptr);
    BattleView* scene = BattleView::current();
    if (!dialog || !scene || !scene->showTutorialHint(dialog)) {
        // Nothing holds the dialog, so it must not stay the current event.
        m_tutorial.setCurrentEvent(nullptr);
        return true;
    }
    if (name == "startgame") {
        excludeTutorialTowers();
    } else if (name == "selectplace") {
        admitTutorialTower(kIdAckAck);
    } else if (name == "startwave") {
        waves().start();
        OutcryTimer& outcry = mlSinglton<OutcryTimer>::shared();
        outcry.set(15, 20);
        outcry.start();
    } else if (name == "collectgold150") {
        admitTutorialTower(kIdLaser);
        waves().pause();
    } else if (name == "waverotorplanes") {
        waves().pause();
    } else if (name == "buyflaregun") {
        admitTutorialTower(kIdFlareGun);
    }
    return true;
}

void GameBoard::tutorialDidClosed(Tutorial* dialog) {
    excludeTutorialTowers();
    BattleView* scene = BattleView::current();
    std::string name = dialog && scene ? scene->getTutorialHintEvent(dialog) : std::string();
    if (name == "startgame") {
        if (m_currentLevelIndex == 0) {
            dispatchEvent("selectplace");
        } else {
            startBattle();
            waves().resume();
        }
    } else if (name == "selectplace") {
        dispatchEvent("selectackack");
    } else if (name == "selectackack") {
        dispatchEvent("startwave");
    } else if (name == "collectgold150") {
        waves().resume();
        dispatchEvent("buylaser");
    } else if (name == "buylaser") {
        dispatchEvent("upglaser");
    } else if (name == "waverotorplanes") {
        dispatchEvent("buyflaregun");
    } else if (name == "buyflaregun") {
        dispatchEvent("upgflaregun");
    } else if (name == "upgflaregun") {
        waves().resume();
    }
}

bool GameBoard::currentEventIs(const std::string& name) const {
    Tutorial* current = m_tutorial.getCurrentEvent();
    BattleView* scene = BattleView::current();
    return current && scene && scene->getTutorialHintEvent(current) == name;
}

void GameBoard::closeCurrentEvent() {
    Tutorial* current = m_tutorial.getCurrentEvent();
    BattleView* scene = BattleView::current();
    if (current && scene) {
        scene->closeTutorialHint(current);
    }
}

void GameBoard::dropCurrentEvent() {
    Tutorial* current = m_tutorial.getCurrentEvent();
    if (!current) {
        return;
    }
    m_tutorial.setCurrentEvent(nullptr);
    // Leaving the scene stops its actions, a pending closing report among them.
    if (BattleView* scene = BattleView::current()) {
        scene->dropTutorialHint(current);
    }
}

void GameBoard::tut_onSelectTowerPlace(Towerplace*) {
    if (currentEventIs("startgame")) {
        closeCurrentEvent();
    }
}

void GameBoard::tut_onBuildTower(mlTower*) {
    if (currentEventIs("selectplace") || currentEventIs("collectgold150") || currentEventIs("buyflaregun")) {
        closeCurrentEvent();
    }
}

void GameBoard::tut_onSelectTower(mlTower* tower) {
    if (tower && currentEventIs("buyflaregun") && tower->getName() == kIdFlareGun) {
        closeCurrentEvent();
    }
}

void GameBoard::tut_onUpgradeTower(mlTower* tower) {
    if (!tower) {
        return;
    }
    if (currentEventIs("selectackack") && tower->getName() == kIdAckAck && tower->getLevel() == 3) {
        closeCurrentEvent();
        tower->setMaxLevel(3);
    }
    if (m_tutorial.getCurrentEvent() && tower->getName() == kIdLaser && tower->getLevel() == 3) {
        closeCurrentEvent();
        tower->setMaxLevel(4);
        return;
    }
    if (currentEventIs("upgflaregun") && tower->getLevel() == tower->getMaxLevel()) {
        closeCurrentEvent();
    }
}

void GameBoard::tut_onColectMoney(int money) {
    if (money > 149) {
        dispatchEvent("collectgold150");
    }
}
