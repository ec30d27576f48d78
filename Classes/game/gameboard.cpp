#include "game/gameboard.h"
#include "game/gameboardparts.h"

#include <algorithm>
#include <climits>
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

GameBoard::GameBoard() {
    registerUnitClasses();
    mlSinglton<mlCreepFactory>::shared().load(kCreepsCatalogue);
    waves().clear();
}

void GameBoard::registerUnitClasses() {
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
}

// Units are released by clear(), which the battle scene always runs first.
GameBoard::~GameBoard() = default;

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
