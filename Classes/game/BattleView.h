#pragma once
// What the battle simulation asks of the screen that shows it. The board and the
// units never draw: they hand their nodes, pop-ups and effects to this view, and
// read back the few things the player chose on screen (the selected slot). The
// battle screen implements it; a test may put a fake in its place.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "game/BattleResults.h"
#include "game/routes.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace pugi {
class xml_node;
}

class GameBoard;
class Towerplace;
class Tutorial;
class TutorialManager;

class BattleView {
public:
    // The view of the running battle, or null when there is none.
    static BattleView* current();
    // The screen registers itself while it exists (null to leave).
    static void setCurrent(BattleView* view);

    virtual ~BattleView() = default;

    virtual GameBoard* getGameBoard() = 0;

    // The level's ground, decorations and slots, from the level file being loaded.
    virtual void loadLevel(int index, const pugi::xml_node& root) = 0;
    virtual void startGame() = 0;
    virtual void clear() = 0;

    // Units and their attachments in the unit layer, by z-order.
    virtual void addObject(eng::Node* node, int z) = 0;
    virtual void removeObject(eng::Node* node) = 0;
    // The node interface pieces (hints, the tutorial) are drawn in.
    virtual eng::Node* getInterfaceNode() const = 0;

    // Tower slots.
    virtual Towerplace* addTowerPlace(const eng::Point& point) = 0;
    virtual int getTowerPlaceIndex(const eng::Point& point) const = 0;
    virtual void eraseTowerPlace(Towerplace* place) = 0;
    virtual Towerplace* getSelectedTowerPlaces() const = 0;

    // Pop-ups and effects at a point of the field.
    virtual void createAddMoneyNode(unsigned amount, const eng::Point& point) = 0;
    virtual void createSubMoneyNode(unsigned amount, const eng::Point& point) = 0;
    virtual void createAddCrystalNode(unsigned amount, const eng::Point& point) = 0;
    virtual void createExplosion(const eng::Point& point) = 0;
    virtual void createFragments(const eng::Point& point) = 0;
    virtual void createExplosionSpot(const eng::Point& point) = 0;
    virtual void createCloud(const eng::Point& point) = 0;

    // The preview of the next wave.
    virtual void createRoutesMarkers(const Route& route, RouteType type) = 0;
    virtual void createIconForWave(const Route& route, RouteType type,
                                   const std::vector<std::string>& creeps) = 0;
    virtual void removeIconsForWave() = 0;

    // Counters and the end of the level.
    virtual void updateScoresCounter() = 0;
    virtual void updateWaveCounter() = 0;
    virtual void openStatisticWindow(BattleResults* params) = 0;

    // The build panel's list of towers held back by the tutorial; nothing without a panel.
    virtual void excludeTowerFromBuild(const std::string& id) = 0;
    virtual void admitTowerToBuild(const std::string& id) = 0;
    virtual bool hasBuildMenu() const = 0;

    // Tutorial hints are dialogs of the screen; the simulation knows them by pointer.
    // Makes the hint of an event (not yet shown anywhere).
    virtual Tutorial* createTutorialHint(const std::string& event, const std::string& text,
                                         const eng::Point& arrow, bool closable, TutorialManager* manager,
                                         eng::Sprite** sprite) = 0;
    // Puts the hint on the interface node; false when there is none to hold it.
    virtual bool showTutorialHint(Tutorial* hint) = 0;
    virtual std::string getTutorialHintEvent(const Tutorial* hint) const = 0;
    // Fades the hint out; its closing report moves the script on.
    virtual void closeTutorialHint(Tutorial* hint) = 0;
    // Takes the hint off the screen at once, without its closing report.
    virtual void dropTutorialHint(Tutorial* hint) = 0;
};

// The running battle's view, asserted present: a unit that needs a screen and finds
// none fails naming the battle screen's own lookup. file gives the module the check
// belongs to (a source path, or a module such as "Classes/game/tower").
BattleView* requireBattleView(const char* file, int line, const char* signature);
#define ML_REQUIRE_BATTLE_VIEW() requireBattleView(__FILE__, __LINE__, __PRETTY_FUNCTION__)
