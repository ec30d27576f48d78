// The board's registries: building, upgrading and selling towers, creating and
// removing creeps (with the reward and death effects), bullets and extra updaters.
#include "game/gameboard.h"
#include "game/gameboardparts.h"

#include "engine/base/Log.h"
#include "game/BattleView.h"
#include "game/bullet.h"
#include "game/creep.h"
#include "game/factory.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "game/unitconsts.h"
#include "resources.h"
#include "support/AudioEngine.h"
#include "support/support.h"

// Keeps the lists of towers, creeps, bullets and extra updaters in step with the scene, the battle
// money and the target grid. A registered object is retained for its list; towers, creeps and
// bullets that leave are moved to m_removedObjects, while updaters are released at once. Buying
// needs a scene with a selected slot, but the other methods also work without a scene and then
// skip the visual part. removeCreep also drives the battle on: it resumes the waves and tests for
// the end of the game.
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
    // The purchase price is that of level 1.
    unsigned cost = info.getCost(id, 1);

    AudioEngine& audio = mlSinglton<AudioEngine>::shared();
    // Widening keeps the comparison signed: an int balance of -5 compared directly with an
    // unsigned 100 would become 4294967291 and pass.
    if (static_cast<long long>(score().getMoney(kMoneyBattle)) < static_cast<long long>(cost)) {
        audio.playEffect2(kSoundGameTowerBuyCancel);
        return nullptr;
    }
    audio.playEffect2(kSoundGameTowerBuy);
    mlTower* tower = dynamic_cast<mlTower*>(mlSinglton<mlFactory>::shared().buildRaw(id));
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, tower);
    tower->retain();
    // removeTower looks up the sale price by this name, so it must stay the tower's id.
    tower->setName(id);
    tower->setPosition(place->getPosition());
    bool initialized = tower->init(imageDirectory, iniDirectory);
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, initialized);

    // Money is taken only once the tower is built and initialised; a refused purchase has returned
    // before this.
    score().subMoney(kMoneyBattle, static_cast<int>(cost), false);
    scene->createSubMoneyNode(cost, place->getPosition());

    tower->setTag(kTagTower);
    m_towers.push_back(tower);
    scene->addObject(tower, kZOrderTower);
    tower->start();

    addSaturated(m_statistics.moneySpent, cost);
    // The slot is used up here; removeTower adds one back at the tower's position.
    scene->eraseTowerPlace(place);
    tut_onBuildTower(tower);
    return tower;
}

// The tower decides whether the upgrade happens and reports its price through cost. Only a
// successful one reaches the statistics and the tutorial.
void GameBoard::upgradeTower(mlTower* tower) {
    if (!tower) {
        return;
    }
    unsigned cost = 0;
    if (tower->upgrade(cost)) {
        addSaturated(m_statistics.moneySpent, cost);
        tut_onUpgradeTower(tower);
    }
}

// A tower that is not registered is ignored, so a repeated call pays nothing.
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
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, creep);
    creep->setName(id);
    creep->setTag(kTagCreep);
    creep->init(directory);
    // Aircraft get their own z-order, chosen after init.
    int z = creep->getUnitLayer() == UnitLayer::air ? kZOrderCreepAir : kZOrderCreepGround;
    if (BattleView* scene = BattleView::current()) {
        scene->addObject(creep, z);
    }
    creep->start(subtype, routeIndex);
    m_creeps.push_back(creep);
    // The grid is optional; removeCreep makes the same test before taking the creep out.
    if (m_targetGrid.isValid()) {
        m_targetGrid.add(creep);
    }
    creep->retain();
    return creep;
}

// Only a registered creep is removed and booked, but the wave and end-of-game checks at the bottom
// run on every call.
void GameBoard::removeCreep(mlCreep* creep) {
    BattleView* scene = BattleView::current();
    if (contains(m_creeps, creep)) {
        creep->stopAllLoopedSounds();
        erase(m_creeps, creep);
        if (m_targetGrid.isValid()) {
            m_targetGrid.remove(creep);
        }
        m_removedObjects.push_back(creep);

        // Towers and bullets must drop the creep here, or they would keep aiming at a unit that
        // has left the field.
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
        // Iterates over a copy, because a callback that adds or removes an updater would
        // invalidate iterators of the live list.
        std::vector<mlObject*> objects = m_objectsOnUpdate;
        for (mlObject* object : objects) {
            object->onRemoveCreep(creep);
        }

        // Remaining health alone separates an escape from a kill: at 0 or below the creep pays its
        // reward.
        if (creep->getHealthCurrent() > 0) {
            // It walked off the end of its route: the base loses one health.
            score().subMoney(kMoneyHealth, 1, false);
            if (scene) {
                scene->updateScoresCounter();
            }
        } else {
            unsigned reward = creep->getCost();
            // The clamp keeps a huge reward positive: 3000000000 cast straight to int would become
            // -1294967296.
            score().addMoney(kMoneyBattle, static_cast<int>(std::min<unsigned>(reward, INT_MAX)), false);
            if (scene) {
                scene->createAddMoneyNode(reward, creep->getPosition());
            }
            // Each kill takes one draw, and a multiple of 150 gives a crystal: 300 does, 301 does
            // not.
            if (mlRandom() % 150 == 0) {
                score().addMoney(kMoneyCrystals, 1, true);
                if (scene) {
                    scene->createAddCrystalNode(1, creep->getPosition());
                }
                m_statistics.crystals += 1;
            }
            addSaturated(m_statistics.moneyEarned, reward);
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
    // Lifts the hold that onFinishWave sets while creeps are still on the field.
    if (m_creeps.empty()) {
        waves().resume();
    }
    // An empty field alone is no victory, since it also occurs between waves; m_wavesFinished must
    // be set too.
    if (score().getMoney(kMoneyHealth) < 1 || (m_creeps.empty() && m_wavesFinished)) {
        onFinishGame();
    }
}

// A bullet may be registered only once. This does not put it into the scene, although removeBullet
// takes it out.
void GameBoard::addBullet(mlBullet* bullet) {
    ML_ASSERT_MODULE(GAMEBOARD_MODULE,
                     std::find(m_bullets.begin(), m_bullets.end(), bullet) == m_bullets.end());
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

// Duplicates are not checked: an object added twice is retained twice and needs two removals.
void GameBoard::addObjectOnUpdate(mlObject* object) {
    ML_ASSERT_MODULE(GAMEBOARD_MODULE, object);
    m_objectsOnUpdate.push_back(object);
    object->retain();
}

// Drops the first match and its reference at once. The caller must not use the object afterwards
// unless it holds its own reference.
void GameBoard::removeObjectFromUpdate(mlObject* object) {
    auto i = std::find(m_objectsOnUpdate.begin(), m_objectsOnUpdate.end(), object);
    if (i != m_objectsOnUpdate.end()) {
        m_objectsOnUpdate.erase(i);
        object->release();
    }
}

// Relies on the tag set by createTower, not on the class; null gives false.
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
    // An index of -1 means that no slot lies at the point.
    return scene && scene->getTowerPlaceIndex(point) != -1;
}
