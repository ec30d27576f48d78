#include "scenes/Tutorial.h"
#include "scenes/PlayerActions.h"

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "game/gameboard.h"
#include "game/tutorial.h"
#include "resources.h"
#include "scenes/GameGS.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/Language.h"

namespace {

// Built when asked: the sheet prefix is a global of another file, not yet set while
// this file's globals are made.
std::string frameCloud() {
    return kPlistGamescene + "tutorial_cloud.png";
}
std::string frameGeneral() {
    return kPlistGamescene + "tutorial_general.png";
}
std::string frameArrow() {
    return kPlistGamescene + "tutorial_arrow.png";
}

// The report waits until every fade-out has finished.
const float kCloseDelay = 0.51f;

// Missing art leaves an empty picture, so the script still runs without the sheets.
eng::Sprite* spriteOrEmpty(const std::string& frame) {
    eng::Sprite* sprite = createSpriteIfExists(frame);
    return sprite ? sprite : eng::Sprite::create();
}

const int kFadeInTag = 1;

void fadeIn(eng::Node* node, float duration) {
    if (node) {
        node->setOpacity(0);
        eng::Action* fade = eng::FadeIn::create(duration);
        fade->setTag(kFadeInTag);
        node->runAction(fade);
    }
}

// A hint closed while it still fades in (answered at once) must not come back
// once its fade-out is over: the fade-in, left running, would raise it again.
void fadeOut(eng::Node* node, float duration) {
    if (node) {
        node->stopActionByTag(kFadeInTag);
        node->runAction(eng::FadeOut::create(duration));
    }
}

}  // namespace

Tutorial* Tutorial::create(const std::string& text, const eng::Point& arrow, eng::Sprite**, bool closable) {
    auto* dialog = new Tutorial();
    if (!dialog->initWithText(text, arrow, closable)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool Tutorial::initWithText(const std::string& text, const eng::Point& arrow, bool closable) {
    if (!eng::Menu::init()) {
        return false;
    }
    m_text = text;
    m_arrow = arrow;
    m_closable = closable;
    const Language& language = mlSinglton<Language>::shared();

    eng::Sprite* cloudImage = spriteOrEmpty(frameCloud());
    m_cloud = eng::MenuItemSprite::create(cloudImage, nullptr);
    const eng::Size cloudSize = cloudImage->getContentSize();
    const float textWidth = cloudSize.width - 30;

    m_message = eng::Label::createWithBMFont(kFontArial, language.string(text), eng::TextAlignment::Center,
                                             textWidth);
    if (m_message) {
        m_message->setPosition(eng::Point(cloudSize.width / 2, cloudSize.height / 2 + 15 * DesignScale));
        cloudImage->addChild(m_message, 1);
    }
    if (closable) {
        m_cloud->setCallback([this](eng::MenuItem* sender) {
            if (!m_closing) {
                PlayerAction told;
                told.kind = PlayerAction::Kind::closeHint;
                told.name = m_eventName;
                reportPlayerAction(told);
            }
            close(sender);
        });
    } else {
        // A hint that waits for the player lets taps through to the field below.
        m_cloud->setEnabled(false);
    }

    m_general = spriteOrEmpty(frameGeneral());
    m_general->setAnchorPoint(eng::Point(0, 0));
    m_general->setPosition(eng::Point(0, 0));
    m_cloud->setAnchorPoint(eng::Point(0, 0));
    m_cloud->setPosition(eng::Point(m_general->getContentSize().width + 10, 0));
    addChild(m_general);
    addChild(m_cloud);

    fadeIn(cloudImage, 0.5f);
    fadeIn(m_message, 0.6f);
    fadeIn(m_general, 0.5f);

    setPosition(eng::Point(0, 0));

    eng::Sprite* arrowSprite = spriteOrEmpty(frameArrow());
    arrowSprite->setPosition(arrow);
    arrowSprite->setAnchorPoint(eng::Point(1.5f, 0.5f));
    fadeIn(arrowSprite, 0.5f);
    const float bob = 15 * DesignScale;
    arrowSprite->runAction(
        eng::RepeatForever::create(
            eng::Sequence::create(eng::EaseBackOut::create(eng::MoveBy::create(0.5f, eng::Point(bob, 0))),
                                  eng::EaseBackIn::create(eng::MoveBy::create(0.5f, eng::Point(-bob, 0)))))
            ->setDecoration(true));
    addChild(arrowSprite);

    if (closable) {
        m_closeHint = eng::Label::createWithBMFont(kFontArial, language.string("Tap for close"),
                                                   eng::TextAlignment::Center, textWidth);
        if (m_closeHint) {
            m_closeHint->setAnchorPoint(eng::Point(0.5f, 0));
            m_closeHint->setPosition(eng::Point(cloudSize.width / 2, 25 * DesignScale));
            cloudImage->addChild(m_closeHint, 1);
            fadeIn(m_closeHint, 0.6f);
            m_closeHint->runAction(
                eng::RepeatForever::create(
                    eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.05f), eng::ScaleTo::create(0.5f, 1.f)))
                    ->setDecoration(true));
        }
    }
    return true;
}

void Tutorial::close(eng::Ref*) {
    // A second tap or hook while the hint fades must not report it twice.
    if (m_closing) {
        return;
    }
    m_closing = true;
    // Taps during the fade-out belong to whatever lies below.
    if (m_cloud) {
        m_cloud->setEnabled(false);
    }
    fadeOut(m_message, 0.4f);
    fadeOut(m_cloud ? m_cloud->getNormalImage() : nullptr, 0.5f);
    fadeOut(m_general, 0.5f);
    fadeOut(m_closeHint, 0.4f);
    // The hint stays the current event while it fades out.
    runAction(eng::Sequence::create(eng::DelayTime::create(kCloseDelay),
                                    eng::CallFunc::create([this] { didClose(); })));
}

void Tutorial::didClose() {
    // Keep this alive through the report: the board may drop the last reference.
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
