#pragma once
// The battle screen: owns the game board and is its only view. Every unit, slot,
// pop-up and dialog of the battle lives in one of its nodes. It turns touches
// into board commands, draws the level's ground and decorations, shows the
// route markers and wave icons, runs the death effects and the end of the level.
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/BattleView.h"
#include "game/gameboard.h"
#include "game/routes.h"
#include "scenes/StatisticsWindow.h"

namespace pugi {
class xml_node;
}

class IDialog;
class MenuCreateTower;
class MenuInfoTower;
class MenuItemImageWithText;
class ScoresNode;
class Towerplace;
class mlObject;

class GameGS : public eng::Layer, public BattleView {
public:
    struct touchInfo {
        mlObject* object = nullptr;
        eng::Touch touch{0, eng::Point()};
    };

    // The scene holding the single battle layer.
    static eng::Scene* createScene();
    static GameGS* getInstance();
    static bool instanceIsCreate();
    // Who restarts a level when there is no campaign map to ask (a developer's
    // start straight into a level); takes the level index.
    static void setRestartHandler(std::function<void(int)> handler);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    GameBoard* getGameBoard() override { return &m_board; }
    eng::Node* getInterfaceNode() const override { return m_interfaceNode; }
    eng::Node* getObjectsNode() const { return m_objects; }
    eng::Node* getMainNode() const { return m_mainNode; }
    eng::RenderTarget* getBackground() const { return m_bg; }
    MenuCreateTower* getMenuCreateTower() const { return m_menuCreateTower; }
    MenuInfoTower* getMenuInfoTower() const { return m_menuInfoTower; }
    ScoresNode* getScoresNode() const { return m_scoresNode; }
    eng::Menu* getHudMenu() const { return m_hudMenu; }
    MenuItemImageWithText* getButtonRateNormal() const { return m_buttonRateNormal; }
    MenuItemImageWithText* getButtonRateFast() const { return m_buttonRateFast; }
    MenuItemImageWithText* getButtonPause() const { return m_buttonPause; }
    MenuItemImageWithText* getButtonSettings() const { return m_buttonSettings; }
    IDialog* getDialog() const { return m_dialog; }
    const std::vector<Towerplace*>& getTowerPlaces() const { return m_towerPlaces; }
    Towerplace* getSelectedTowerPlaces() const override { return m_selectedTowerPlace; }
    StatisticsWindow* getStatisticWindow() const { return m_statisticWindow; }
    const std::vector<std::string>& getExcludedTowers() const { return m_excludedTowers; }
    const std::list<eng::Node*>& getFragments() const { return m_fragments; }
    const std::map<unsigned, touchInfo>& getTouches() const { return m_touches; }
    float getTimeScale() const { return m_timeScale; }
    virtual bool getEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }

    // Called by the board while it loads the level file.
    void loadLevel(int index, const pugi::xml_node& root) override;
    void startGame() override;
    void clear() override;

    void addObject(eng::Node* node, int z) override;
    void removeObject(eng::Node* node) override;

    Towerplace* addTowerPlace(const eng::Point& point) override;
    Towerplace* getTowerPlaceInLocation(const eng::Point& point) const;
    int getTowerPlaceIndex(const eng::Point& point) const override;
    void eraseTowerPlace(Towerplace* place) override;
    void markTowerPlaceOnLocation(const eng::Point& point);

    void createAddMoneyNode(unsigned amount, const eng::Point& point) override;
    void createSubMoneyNode(unsigned amount, const eng::Point& point) override;
    void createAddCrystalNode(unsigned amount, const eng::Point& point) override;
    void createExplosion(const eng::Point& point) override;
    void createFragments(const eng::Point& point) override;
    void createExplosionSpot(const eng::Point& point) override;
    void createCloud(const eng::Point& point) override;
    void createRoutesMarkers(const Route& route, RouteType type) override;
    void createIconForWave(const Route& route, RouteType type,
                           const std::vector<std::string>& creeps) override;
    void removeIconsForWave() override;
    void updateScoresCounter() override;
    void updateWaveCounter() override;
    void openStatisticWindow(StatisticsWindow::InitParams* params) override;

    // The tutorial's hold on the build panel, and its hint dialogs.
    void excludeTowerFromBuild(const std::string& id) override;
    void admitTowerToBuild(const std::string& id) override;
    bool hasBuildMenu() const override;
    Tutorial* createTutorialHint(const std::string& event, const std::string& text, const eng::Point& arrow,
                                 bool closable, TutorialManager* manager, eng::Sprite** sprite) override;
    bool showTutorialHint(Tutorial* hint) override;
    std::string getTutorialHintEvent(const Tutorial* hint) const override;
    void closeTutorialHint(Tutorial* hint) override;
    void dropTutorialHint(Tutorial* hint) override;

    // The interface's commands.
    void menuPause(bool flag);
    void menuFastModeEnabled(bool enabled);
    void menuRestart();
    // Asks for this level to start again once the battle is popped: the campaign
    // map's fast start, or the restart handler when there is no map.
    void requestFastStart();
    void closeStatisticWindow(bool exitToMap);
    void showDialog(IDialog* dialog);
    void unshowDialog(IDialog* dialog);
    void onClickByObject(mlObject* object);
    void onClickByTowerPlace(Towerplace* place);

    // The unit under a point of the field (mainNode space), nearest first.
    mlObject* getObjectInLocation(const eng::Point& point) const;

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<eng::Touch*>& touches) override;
    void onKeyReleased(int keyCode) override;

    // A decoration of the level file: the node (null when its frame is missing),
    // the name with its number, and the z-order it is drawn at.
    static void createDecorFromXmlNode(const pugi::xml_node& element, eng::Node** outNode,
                                       std::string* outName, int* outZ);
    static eng::Node* createTree(int index);

protected:
    GameGS();
    ~GameGS() override;

private:
    void createInterface();
    // The HUD buttons and the build panel off (results shown) or on again.
    void lockInterface(bool locked);
    // The centre of a ring of wave icons, moved down off the counter bar if needed.
    eng::Point keepIconsOffCounters(eng::Point centre, const std::vector<std::string>& icons) const;
    void removeTapToContinue();

    GameBoard m_board;
    eng::Node* m_mainNode = nullptr;
    eng::RenderTarget* m_bg = nullptr;
    eng::Node* m_objects = nullptr;
    eng::Node* m_interfaceNode = nullptr;
    std::vector<Towerplace*> m_towerPlaces;
    Towerplace* m_selectedTowerPlace = nullptr;
    std::list<eng::Node*> m_fragments;
    std::vector<std::string> m_excludedTowers;
    float m_timeScale = 1.f;
    MenuCreateTower* m_menuCreateTower = nullptr;
    MenuInfoTower* m_menuInfoTower = nullptr;
    ScoresNode* m_scoresNode = nullptr;
    StatisticsWindow* m_statisticWindow = nullptr;
    bool m_leavingResults = false;  // Close or Restart was tapped on the results
    std::map<unsigned, touchInfo> m_touches;
    bool m_enabled = true;
    MenuItemImageWithText* m_buttonRateNormal = nullptr;
    MenuItemImageWithText* m_buttonRateFast = nullptr;
    MenuItemImageWithText* m_buttonPause = nullptr;
    MenuItemImageWithText* m_buttonSettings = nullptr;
    eng::Menu* m_hudMenu = nullptr;
    IDialog* m_dialog = nullptr;
};
