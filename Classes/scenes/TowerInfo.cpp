/*
 * Builds a tower kind's card from a Def and runs its life from pop-in to removal. appearance()
 * grows it from scale 0; the close button goes through close() to disappearance(), which shrinks
 * it, calls didClosed() and takes it off its parent. m_running tells whether the card is open,
 * while m_closing is set once and not cleared, so a card closes one time and a new one is created
 * for the next showing.
 */
#include "scenes/TowerInfo.h"
#include "scenes/PlayerActions.h"

#include <cmath>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "resources.h"
#include "scenes/MenuItemImageWithText.h"

static const std::string kPathTowerInfoBG = "images/GameScene/tower_info_bg.png";

TowerInfo* TowerInfo::create(const Def& def, bool showParams) {
    auto* info = new TowerInfo();
    if (!info->initWithDef(def, showParams)) {
        info->release();
        return nullptr;
    }
    info->autorelease();
    return info;
}

// Each missing picture or label only leaves out its own part; creation fails only when the base
// node's init does.
bool TowerInfo::initWithDef(const Def& def, bool showParams) {
    if (!eng::Node::init()) {
        return false;
    }
    if (eng::Sprite* background = createSpriteIfExists(kPathTowerInfoBG)) {
        addChild(background, -1);
    }
    if (eng::Label* title = eng::Label::createWithBMFont(kFontButtons, def.title)) {
        title->setPosition(eng::Point(65, 180) * DesignScale);
        addChild(title);
    }
    if (eng::Sprite* picture = createSpriteIfExists(def.image)) {
        picture->setPosition(eng::Point(-170, 0) * DesignScale);
        picture->runAction(actionMenuItemEnabled(1.f));
        addChild(picture);
    }
    if (eng::Label* text = eng::Label::createWithBMFont(kFontArial, def.text, eng::TextAlignment::Center,
                                                        560 * DesignScale)) {
        // Anchored at the top edge, so a longer description grows downwards from its place under
        // the picture.
        text->setAnchorPoint(eng::Point(0.5f, 1));
        text->setPosition(eng::Point(0, -105) * DesignScale);
        addChild(text);
    }

    eng::Sprite* normal = createSpriteIfExists(kPathButtonClose);
    eng::Sprite* selected = createSpriteIfExists(kPathButtonClose);
    if (normal && selected) {
        eng::MenuItemSprite* closeButton =
            eng::MenuItemSprite::create(normal, selected, [this](eng::MenuItem* sender) { close(sender); });
        // A pressed look from the same frame: smaller, kept centred.
        selected->setScale(0.8f);
        selected->setPosition(eng::Point(7, 7) * DesignScale);
        closeButton->setPosition(eng::Point(320, 235) * DesignScale);
        eng::Menu* menu = eng::Menu::create(closeButton);
        menu->setPosition(eng::Point(0, 0));
        addChild(menu);
    }
    setScale(0);

    if (showParams) {
        // One place per entry of def.params, 75 design units apart; a longer array would need more
        // places here.
        const eng::Point positions[] = {eng::Point(-20, 70), eng::Point(-20, -5), eng::Point(-20, -80)};
        for (size_t i = 0; i < def.params.size(); ++i) {
            eng::Node* indicator = createIndicator(def.params[i]);
            indicator->setPosition(positions[i] * DesignScale);
            addChild(indicator);
        }
    }
    return true;
}

// The group's origin is the middle of the bar's left edge. Without the bar picture barSize stays
// zero, and the number and name are placed as if the bar had no width or height.
eng::Node* TowerInfo::createIndicator(const Def::param& param) {
    eng::Node* group = eng::Node::create();
    eng::Size barSize;
    if (eng::Sprite* bar = createSpriteIfExists(kPlistGamescene + "indicator_bg.png")) {
        bar->setAnchorPoint(eng::Point(0, 0.5f));
        bar->setPosition(eng::Point(0, 0));
        group->addChild(bar, 0);
        barSize = bar->getContentSize();
    }

    // A fractional rating shows one more segment; without a maximum there is no bar
    // to fill (and no end to the count).
    const float segments = param.max > 0 ? param.value / param.max * 10.f : 0.f;
    float x = 5 * DesignScale;
    // A value of 7.5 out of 10 gives 7.5, so i runs from 0 to 7 and eight segments are made, while
    // the number beside the bar is cut to 7.
    for (int i = 0; static_cast<float>(i) < segments; ++i) {
        eng::Sprite* segment = createSpriteIfExists(kPlistGamescene + "indicator_entity.png");
        if (!segment) {
            break;
        }
        segment->setAnchorPoint(eng::Point(0, 0.5f));
        segment->setPosition(eng::Point(x, 0));
        segment->setVisible(false);
        segment->setScale(1, 0);
        // Each segment starts 0.1 s after the one before: the first at 0.5 s, the eighth at 1.2 s.
        // It is hidden and flat until then, and stretches to full height in 0.2 s.
        segment->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f + 0.1f * static_cast<float>(i)),
                                                 eng::Show::create(), eng::ScaleTo::create(0.2f, 1, 1)));
        group->addChild(segment, 1);
        // Advancing by the picture's own width sets the segments edge to edge.
        x += segment->getContentSize().width;
    }

    if (eng::Label* value =
            eng::Label::createWithBMFont(kFontArial, std::to_string(static_cast<int>(param.value)))) {
        value->setPosition(eng::Point(barSize.width + 20 * DesignScale, 0));
        group->addChild(value);
    }
    if (eng::Label* name = eng::Label::createWithBMFont(kFontArial, param.name)) {
        name->setAnchorPoint(eng::Point(0, 0.5f));
        name->setPosition(eng::Point(10.5f * DesignScale, barSize.height / 2 + 12 * DesignScale));
        group->addChild(name);
    }
    return group;
}

void TowerInfo::appearance() {
    m_running = true;
    runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.5f, 1.f)));
}

void TowerInfo::disappearance() {
    m_running = false;
    if (m_closing) {
        return;
    }
    m_closing = true;
    // Ends a pop-in still under way, which would otherwise go on scaling the card up against the
    // shrinking.
    stopAllActions();
    // The callback comes before the removal, so its receiver gets a card that has not yet been
    // removed by this sequence.
    runAction(eng::Sequence::create(eng::EaseBackIn::create(eng::ScaleTo::create(0.4f, 0.f)),
                                    eng::CallFunc::create([this] { didClosed(); }),
                                    eng::RemoveSelf::create()));
}

// m_running is cleared by the first disappearance(), so the closing is reported once however often
// the button is tapped.
void TowerInfo::close(eng::Node*) {
    // A second tap while it shrinks away does nothing.
    if (m_running) {
        PlayerAction told;
        told.kind = PlayerAction::Kind::closeInfo;
        reportPlayerAction(told);
    }
    disappearance();
}

// The callback is optional and receives the card itself.
void TowerInfo::didClosed() {
    if (m_callbackOnClosed) {
        m_callbackOnClosed(this);
    }
}
