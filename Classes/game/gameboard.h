#pragma once
// The battle simulation of one level: the registries of living units, the routes,
// the statistics and the end-of-level rules. It never draws; every visible
// consequence is a call on the battle's view (game/BattleView.h).
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "game/BattleResults.h"
#include "game/TargetGrid.h"
#include "game/routes.h"
#include "game/tutorial.h"

namespace pugi {
class xml_node;
}

class mlObject;
class mlCreep;
class mlTower;
class mlBullet;
class Towerplace;
class Tutorial;
struct WaveInfo;

// Scene-graph tags telling the kind of a registered unit.
enum BoardTag {
    kTagTower = 257,
    kTagBullet = 258,
    kTagCreep = 259,
};

// Z-orders of units in the battle scene's unit layer.
enum BoardZOrder {
    kZOrderTower = 20,
    kZOrderCreepGround = 10,
    kZOrderCreepAir = 99998,
};

class GameBoard {
public:
    GameBoard();
    virtual ~GameBoard();
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // The unit kinds of the class registry; the board's constructor calls it.
    static void registerUnitClasses();
    // Reads the level as it stands; checkLevel (game/LevelCheck.h) tells first
    // whether it can be played.
    void loadLevel(int index);
    void startGame();
    void clear();
    void update(float dt);

    mlTower* createTower(const std::string& id);
    void upgradeTower(mlTower* tower);
    void removeTower(mlTower* tower);
    mlCreep* createCreep(const std::string& id, RouteSubType subtype, unsigned routeIndex);
    void removeCreep(mlCreep* creep);
    void addBullet(mlBullet* bullet);
    void removeBullet(mlBullet* bullet);
    void addObjectOnUpdate(mlObject* object);
    void removeObjectFromUpdate(mlObject* object);

    const std::vector<mlCreep*>& getCreeps() const { return m_creeps; }
    const std::vector<mlTower*>& getTowers() const { return m_towers; }
    const std::vector<mlBullet*>& getBullets() const { return m_bullets; }
    const std::vector<mlObject*>& getObjectsOnUpdate() const { return m_objectsOnUpdate; }
    const std::vector<mlObject*>& getRemovedObjects() const { return m_removedObjects; }
    const std::map<std::string, float>& getDamageByName() const { return m_damageByName; }
    // Damage over time taken by units, by the name of the unit whose hit set the
    // over-time rate in force; a rate that came from data is not booked. Kept apart from
    // the direct damage above, which alone picks the best tower.
    const std::map<std::string, float>& getExtendedDamageByName() const { return m_extendedDamageByName; }

    bool isTower(const mlObject* object) const;
    bool isCreep(const mlObject* object) const;
    bool isBullet(const mlObject* object) const;
    bool isTowerPlace(const eng::Point& point) const;

    // Routes of the level, both types, in ascending index order.
    unsigned getRoutesCount() const;
    Route getRandomRoute(UnitLayer layer, int index, RouteSubType lane) const;
    const std::vector<TripleRoute>& getCreepsRoutes() const { return m_creepsRoutes; }
    void setCreepsRoutes(const std::vector<TripleRoute>& routes) { m_creepsRoutes = routes; }

    static void loadRoutes(std::map<int, TripleRoute>& routes, const pugi::xml_node& routesElement);
    static void loadRoute(Route& lane, const pugi::xml_node& laneElement);
    // The slots the battle keeps, in file order: a slot within a tap's reach (50
    // units) of an earlier one is dropped, as the screen would never offer it.
    // Each dropped slot is logged when `logDropped` (the board's own load does;
    // a tool that reads the same file beside it need not say it twice).
    static void loadTowerPlaces(std::vector<eng::Point>& points, const pugi::xml_node& element,
                                bool logDropped = true);

    // Targeting, for towers and bullets.
    bool checkAvailableTarget(const mlObject* target, const mlObject* base) const;
    void getAvailableTargets(std::vector<mlObject*>& targets, const mlObject* base) const;
    void getCreepsInArea(std::vector<mlObject*>& creeps, const eng::Point& center, float radius) const;
    // The first creep getAvailableTargets would list, or null, without listing the rest.
    mlCreep* getFirstAvailableTarget(const mlObject* base) const;

    // Wave scheduler events.
    void onPredelayWave(const WaveInfo& wave);
    void onStartWave(const WaveInfo& wave);
    void onFinishWave();
    void onFinishWaves();

    void onDamage(mlObject* target, mlObject* source, float damage);
    void onExtendedDamage(mlObject* target, const std::string& source, float damage);
    void onFinishGame();

    // Tutorial script.
    bool dispatchEvent(const std::string& name);
    void tutorialDidClosed(Tutorial* dialog);
    void tut_onSelectTowerPlace(Towerplace* place);
    void tut_onBuildTower(mlTower* tower);
    void tut_onSelectTower(mlTower* tower);
    void tut_onUpgradeTower(mlTower* tower);
    void tut_onColectMoney(int money);

    int getCurrentLevelIndex() const { return m_currentLevelIndex; }
    const BattleResults& getStatistics() const { return m_statistics; }
    bool getWavesFinished() const { return m_wavesFinished; }
    bool getGameFinished() const { return m_gameFinished; }
    // Waves whose start the scheduler reported since the level was loaded.
    unsigned getWavesStarted() const { return m_wavesStarted; }
    int getStar1() const { return m_star1; }
    int getStar2() const { return m_star2; }
    int getStar3() const { return m_star3; }
    TutorialManager& getTutorialManager() { return m_tutorial; }

private:
    void excludeTutorialTowers();
    void admitTutorialTower(const std::string& id);
    void startBattle();
    bool currentEventIs(const std::string& name) const;
    void closeCurrentEvent();
    // Takes the current hint off the screen without its closing report.
    void dropCurrentEvent();
    // Closes a hint just shown whose build or upgrade the player has done already.
    void answerIfDoneAlready(const std::string& name);
    // The grid of creep positions, while no creep moves; null when targeting must scan the list.
    const TargetGrid* targetGrid() const;
    void scanAvailableTargets(std::vector<mlObject*>& targets, const mlObject* base) const;
    void scanCreepsInArea(std::vector<mlObject*>& creeps, const eng::Point& center, float radius) const;

    std::vector<mlCreep*> m_creeps;
    std::vector<mlTower*> m_towers;
    std::vector<mlBullet*> m_bullets;
    std::vector<mlObject*> m_objectsOnUpdate;
    std::vector<mlObject*> m_removedObjects;
    std::map<std::string, float> m_damageByName;
    std::map<std::string, float> m_extendedDamageByName;
    std::vector<TripleRoute> m_creepsRoutes;
    BattleResults m_statistics;
    int m_currentLevelIndex = 0;
    bool m_wavesFinished = false;
    bool m_gameFinished = false;
    unsigned m_wavesStarted = 0;
    int m_star1 = 0;
    int m_star2 = 0;
    int m_star3 = 0;
    TutorialManager m_tutorial;
    // Targeting state: the grid is built on the first query of a phase of the
    // update in which creeps stand still, and dropped when they move again.
    mutable TargetGrid m_targetGrid;
    bool m_targetGridAllowed = false;
    mutable std::vector<std::pair<uint32_t, mlCreep*>> m_targetCandidates;
    // The lists as they were when the update's step over them began.
    std::vector<mlBullet*> m_stepBullets;
    std::vector<mlTower*> m_stepTowers;
    std::vector<mlCreep*> m_stepCreeps;
    std::vector<mlObject*> m_stepObjects;
};
