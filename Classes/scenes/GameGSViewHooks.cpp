// The battle screen's side of the board's requests that only the screen's widgets
// can answer: the build panel's held-back towers and the tutorial hint dialogs.
#include "game/tutorial.h"
#include "scenes/GameGS.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/Tutorial.h"

// Above every other piece of the interface.
static const int kZOrderTutorialHint = 9999999;

void GameGS::excludeTowerFromBuild(const std::string& id) {
    if (m_menuCreateTower) {
        m_menuCreateTower->addExludedTower(id);
    }
}

void GameGS::admitTowerToBuild(const std::string& id) {
    if (m_menuCreateTower) {
        m_menuCreateTower->removeExludedTower(id);
    }
}

bool GameGS::hasBuildMenu() const {
    return m_menuCreateTower != nullptr;
}

Tutorial* GameGS::createTutorialHint(const std::string& event, const std::string& text,
                                     const eng::Point& arrow, bool closable, TutorialManager* manager,
                                     eng::Sprite** sprite) {
    Tutorial* dialog = Tutorial::create(text, arrow, sprite, closable);
    dialog->setEventName(event);
    dialog->setManager(manager);
    return dialog;
}

bool GameGS::showTutorialHint(Tutorial* hint) {
    if (!m_interfaceNode) {
        return false;
    }
    m_interfaceNode->addChild(hint, kZOrderTutorialHint);
    return true;
}

std::string GameGS::getTutorialHintEvent(const Tutorial* hint) const {
    return hint ? hint->getEventName() : std::string();
}

void GameGS::closeTutorialHint(Tutorial* hint) {
    hint->close(nullptr);
}

void GameGS::dropTutorialHint(Tutorial* hint) {
    hint->removeFromParent();
}
