#pragma once
// The battle screen: owns the game board and is its only view. Every unit, slot,
// pop-up and dialog of the battle lives in one of its nodes.
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/gameboard.h"
#include "game/routes.h"
#include "scenes/StatisticsWindow.h"

namespace pugi {
class xml_node;
}

class MenuCreateTower;
class Towerplace;

class GameGS : public eng::Layer {
public:
    // The scene holding the single battle layer.
    static eng::Scene* createScene();
    static GameGS* getInstance();
    static bool instanceIsCreate();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    GameBoard* getGameBoard() { return &m_board; }
    eng::Node* getInterfaceNode() const { return m_interfaceNode; }
    eng::Node* getObjectsNode() const { return m_objects; }
    MenuCreateTower* getMenuCreateTower() const { return m_menuCreateTower; }
    const std::vector<Towerplace*>& getTowerPlaces() const { return m_towerPlaces; }
    Towerplace* getSelectedTowerPlaces() const { return m_selectedTowerPlace; }
    StatisticsWindow* getStatisticWindow() const { return m_statisticWindow; }
    const std::vector<std::string>& getExcludedTowers() const { return m_excludedTowers; }
    float getTimeScale() const { return m_timeScale; }
    virtual bool getEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }

    // Called by the board while it loads the level file.
    void loadLevel(int index, const pugi::xml_node& root);
    void startGame();
    void clear();

    void addObject(eng::Node* node, int z);
    void removeObject(eng::Node* node);

    Towerplace* addTowerPlace(const eng::Point& point);
    Towerplace* getTowerPlaceInLocation(const eng::Point& point) const;
    int getTowerPlaceIndex(const eng::Point& point) const;
    void eraseTowerPlace(Towerplace* place);
    void markTowerPlaceOnLocation(const eng::Point& point);

    void createAddMoneyNode(unsigned amount, const eng::Point& point);
    void createSubMoneyNode(unsigned amount, const eng::Point& point);
    void createAddCrystalNode(unsigned amount, const eng::Point& point);
    void createExplosion(const eng::Point& point);
    void createFragments(const eng::Point& point);
    void createExplosionSpot(const eng::Point& point);
    void createCloud(const eng::Point& point);
    void createRoutesMarkers(const Route& route, RouteType type);
    void createIconForWave(const Route& route, RouteType type, const std::vector<std::string>& creeps);
    void removeIconsForWave();
    void updateScoresCounter();
    void updateWaveCounter();
    void openStatisticWindow(StatisticsWindow::InitParams* params);

    void menuFastModeEnabled(bool enabled);

protected:
    GameGS();
    ~GameGS() override;

private:
    GameBoard m_board;
    eng::Node* m_mainNode = nullptr;
    eng::Node* m_objects = nullptr;
    eng::Node* m_interfaceNode = nullptr;
    std::vector<Towerplace*> m_towerPlaces;
    Towerplace* m_selectedTowerPlace = nullptr;
    std::vector<std::string> m_excludedTowers;
    float m_timeScale = 1.f;
    MenuCreateTower* m_menuCreateTower = nullptr;
    StatisticsWindow* m_statisticWindow = nullptr;
    bool m_enabled = true;
};
