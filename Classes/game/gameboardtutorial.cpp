// The tutorial script of the first level: which hint follows which, and the
// hooks the board and the screen call when the player acts.
#include "game/gameboard.h"
#include "game/gameboardparts.h"

#include "consts.h"
#include "game/BattleView.h"
#include "game/outcry.h"
#include "game/tower.h"

// On the first level the script withdraws these kinds and re-admits them one by one.
static const char* const kTutorialTowers[] = {"ackack", "flaregun", "laser"};

// Does nothing beyond the first level, index 0, or while the view has no build menu, so callers
// need not check.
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
    // One hint at a time: one still up or fading goes at once, and its closing
    // report goes with it. Two hints drawn over each other let a tap reach the one
    // the player cannot see, and its closing step withdrew the kind the visible
    // one asks for. A hint shown from a report replaces nothing: the reporting one
    // is no longer current.
    dropCurrentEvent();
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
    answerIfDoneAlready(name);
    return true;
}

void GameBoard::answerIfDoneAlready(const std::string& name) {
    // A hint that waits for a build or an upgrade the player has made already
    // (the gun raised while the hint before faded) would wait for good: nothing
    // brings the same step again, and on the first level no money comes in before
    // the waves. It moves on as if the player had done it now.
    for (mlTower* tower : m_towers) {
        const std::string& kind = tower->getName();
        if ((name == "selectplace" && kind == kIdAckAck) || (name == "collectgold150" && kind == kIdLaser)) {
            tut_onBuildTower(tower);
            return;
        }
        if (name == "selectackack" && kind == kIdAckAck && tower->getLevel() >= 3) {
            closeCurrentEvent();
            // Held where it stands, as at level 3: the money is kept for the laser.
            tower->setMaxLevel(tower->getLevel());
            return;
        }
    }
}

void GameBoard::tutorialDidClosed(Tutorial* dialog) {
    // Must come before the next event is dispatched. Closing waverotorplanes withdraws the
    // tutorial towers and then buyflaregun admits the flaregun; the other way round the new
    // admission would be lost at once.
    excludeTutorialTowers();
    BattleView* scene = BattleView::current();
    // Without a dialog or a view the name is empty, and no branch below moves the script on.
    std::string name = dialog && scene ? scene->getTutorialHintEvent(dialog) : std::string();
    if (name == "startgame") {
        if (m_currentLevelIndex == 0) {
            dispatchEvent("selectplace");
        } else {
            startBattle();
            // Lifts the pause that startGame() set while the opening hint was up.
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

// Leaves the current event to the closing report, which reaches tutorialDidClosed() and brings up
// the next hint; dropCurrentEvent() is the way to end a hint without that.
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
    // The manager forgets the hint before the view drops it, so code run during the removal no
    // longer finds it as the current event.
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
    if (currentEventIs("selectplace")) {
        closeCurrentEvent();
        // The gun is withdrawn at once, not after the fade-out: a second one
        // bought meanwhile leaves too little money for the two upgrades the next
        // hint waits for, and no money comes in before the waves start.
        excludeTutorialTowers();
    } else if (currentEventIs("collectgold150") || currentEventIs("buyflaregun")) {
        closeCurrentEvent();
    }
}

void GameBoard::tut_onSelectTower(mlTower* tower) {
    // Selecting a flaregun that already stands also answers the request to buy one.
    if (tower && currentEventIs("buyflaregun") && tower->getName() == kIdFlareGun) {
        closeCurrentEvent();
    }
}

void GameBoard::tut_onUpgradeTower(mlTower* tower) {
    if (!tower) {
        return;
    }
    // Needs level 3 exactly, and the cap set afterwards holds this tower at that level.
    if (currentEventIs("selectackack") && tower->getName() == kIdAckAck && tower->getLevel() == 3) {
        closeCurrentEvent();
        tower->setMaxLevel(3);
    }
    // Any current hint will do here, so a laser reaching level 3 closes whichever is up.
    if (m_tutorial.getCurrentEvent() && tower->getName() == kIdLaser && tower->getLevel() == 3) {
        closeCurrentEvent();
        tower->setMaxLevel(4);
        // Closing may already have changed the current event, so the test below must not run for
        // the same upgrade.
        return;
    }
    // Compares with the tower's own maximum, so the hint stays until no upgrade is left.
    if (currentEventIs("upgflaregun") && tower->getLevel() == tower->getMaxLevel()) {
        closeCurrentEvent();
    }
}

void GameBoard::tut_onColectMoney(int money) {
    // A sum of 150 is the first to raise the event; 149 is not enough.
    if (money > 149) {
        dispatchEvent("collectgold150");
    }
}
