#include "scenes/Tutorial.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/gameboard.h"
#include "game/tutorial.h"
#include "scenes/GameGS.h"

Tutorial* Tutorial::create(const std::string& text, const eng::Point& arrow, eng::Sprite**, bool closable) {
    auto* dialog = new Tutorial();
    dialog->init();
    dialog->m_text = text;
    dialog->m_arrow = arrow;
    dialog->m_closable = closable;
    dialog->setPosition(eng::Point());
    dialog->autorelease();
    return dialog;
}

void Tutorial::close(eng::Ref*) {
    // The hint stays the current event while it fades out.
    runAction(
        eng::Sequence::create(eng::DelayTime::create(0.51f), eng::CallFunc::create([this] { didClose(); })));
}

void Tutorial::didClose() {
    // Leaving the scene stops this dialog's actions, so a second pending close
    // never reports again.
    retain();
    if (m_manager && m_manager->getCurrentEvent() == this) {
        m_manager->setCurrentEvent(nullptr);
    }
    if (GameGS* scene = GameGS::getInstance()) {
        scene->getGameBoard()->tutorialDidClosed(this);
    }
    removeFromParent();
    release();
}
