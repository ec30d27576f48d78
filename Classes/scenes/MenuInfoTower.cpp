/*
 * Builds the ring's buttons once, then points the same ring at one tower after another. The order
 * of use is setObject(), then appearance(), which writes the prices and starts the per-frame
 * update(), then disappearance(), which stops it. While the ring is open, update() compares the
 * battle money with the next level's price and swaps the two upgrade buttons. Taps go through the
 * cb handlers, which report to the player action listener, pass upgrades and sales to the game
 * board and, except for the first sell tap, close the ring.
 */
#include "scenes/MenuInfoTower.h"
#include "scenes/PlayerActions.h"

#include <string>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/tower.h"
#include "resources.h"
#include "scenes/GameGS.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/ScoreCounter.h"
#include "support/support.h"

static const float kRingRadius = 92.f;
static const int kLabelTag = 1;

MenuInfoTower* MenuInfoTower::create() {
    auto* menu = new MenuInfoTower();
    if (!menu->init()) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool MenuInfoTower::init() {
    if (!MenuSelect::init()) {
        return false;
    }
    setName("MenuInfoTower");
    // Around the ring the field's own taps (other towers, slots) keep their places.
    setGrowsTouchAreas(false);
    std::vector<eng::Point> ring;
    computePointsByRadius(ring, kRingRadius * DesignScale, 4, 90.f);
    // Of the four points, index 1 stays unused: no button sits on the left.
    const eng::Point top = ring[0];
    const eng::Point bottom = ring[2];
    const eng::Point right = ring[3];

    struct ButtonDef {
        const char* frame;
        void (MenuInfoTower::*action)();
        eng::Point position;
        int z;
    };
    // The rows must stand in the order of ButtonIndex, because the loop index becomes both the
    // slot in m_buttons and the child tag. Buttons sharing a position replace each other, so one
    // of each pair is meant to show at a time.
    const ButtonDef defs[] = {
        {"upgrade.png", &MenuInfoTower::cbUpgrade, top, 0},
        {"upgrade2.png", &MenuInfoTower::cbUpgrade, top, 0},
        {"sell.png", &MenuInfoTower::cbSellAsk, bottom, 0},
        {"menutowerbg.png", &MenuInfoTower::cbClose, eng::Point(0, 0), -1},
        {"flag.png", &MenuInfoTower::cbFlag, right, 0},
        {"sell2.png", &MenuInfoTower::cbSell, bottom, 1},
    };
    // Sized up front so that a missing picture leaves a null in its own slot and the later buttons
    // keep their indices.
    m_buttons.assign(6, nullptr);
    for (int i = 0; i < 6; ++i) {
        const ButtonDef& def = defs[i];
        eng::Sprite* normal = createSpriteIfExists(kPlistInterface + def.frame);
        eng::Sprite* selected = createSpriteIfExists(kPlistInterface + def.frame);
        if (!normal || !selected) {
            continue;
        }
        // Copied out because the lambda outlives defs, which is local to init().
        auto action = def.action;
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(
            normal, selected, [this, action](eng::MenuItem*) { (this->*action)(); });
        item->setPosition(def.position);
        addChild(item, def.z, i);
        m_buttons[static_cast<size_t>(i)] = item;
    }

    // Starts empty, as appearance() writes the number. A missing button or font gives null, which
    // the callers of setString check for.
    auto makeLabel = [](eng::MenuItem* button, uint8_t opacity) -> eng::Label* {
        if (!button) {
            return nullptr;
        }
        eng::Label* label = eng::Label::createWithBMFont(kFontNumbers, "");
        if (!label) {
            return nullptr;
        }
        label->setPosition(eng::Point(button->getContentSize().width / 2, 23 * DesignScale));
        label->setOpacity(opacity);
        button->addChild(label, 1, kLabelTag);
        return label;
    };
    m_upgradeLabel = makeLabel(m_buttons[kButtonUpgrade], 255);
    m_upgradeLabelDim = makeLabel(m_buttons[kButtonUpgradeDim], 128);
    m_sellLabel = makeLabel(m_buttons[kButtonSell], 255);
    // The confirmation has the same plate: it shows the refund it will pay.
    m_sellConfirmLabel = makeLabel(m_buttons[kButtonSellConfirm], 255);
    return true;
}

void MenuInfoTower::setButtonVisible(int index, bool visible) {
    if (eng::MenuItem* button = m_buttons[static_cast<size_t>(index)]) {
        button->setVisible(visible);
    }
}

// Null detaches the ring from its tower and leaves the flag button as it was.
void MenuInfoTower::setObject(mlTower* tower) {
    m_object = tower;
    if (tower) {
        setButtonVisible(kButtonFlag, tower->useFlag());
    }
}

// The flag is stored as well as applied, because appearance() resets the sell button and must know
// whether it may show it.
void MenuInfoTower::disabelSellButton(bool disabled) {
    setButtonVisible(kButtonSell, !disabled);
    m_sellDisabled = disabled;
}

void MenuInfoTower::appearance() {
    if (!m_object) {
        return;
    }
    MenuSelect::appearance();
    m_object->setDrawRadiusDamage(true);
    const mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
    const std::string& name = m_object->getName();
    const unsigned level = static_cast<unsigned>(m_object->getLevel());
    const std::string upgradePrice = intToStr(static_cast<int>(info.getCost(name, level + 1)));
    // Both labels get the price, since update() can swap the buttons at any frame while the ring
    // is open.
    for (eng::Label* label : {m_upgradeLabel, m_upgradeLabelDim}) {
        if (label) {
            label->setString(upgradePrice);
        }
    }
    const std::string refund = intToStr(static_cast<int>(info.getSellCost(name, level)));
    for (eng::Label* label : {m_sellLabel, m_sellConfirmLabel}) {
        if (label) {
            label->setString(refund);
        }
    }
    // Picks the right upgrade button at once instead of waiting for the first scheduled tick.
    update(0);
    // A ring closed while it was asking for confirmation opens again with the plain sell button.
    setButtonVisible(kButtonSell, !m_sellDisabled);
    setButtonVisible(kButtonSellConfirm, false);
    scheduleUpdate();
}

// Also runs with no tower, as after a sale; then only the radius step is skipped.
void MenuInfoTower::disappearance() {
    MenuSelect::disappearance();
    if (m_object) {
        m_object->setDrawRadiusDamage(false);
    }
    unscheduleUpdate();
}

void MenuInfoTower::update(float) {
    if (!m_object) {
        return;
    }
    const unsigned price = mlSinglton<mlTowersInfo>::shared().getCost(
        m_object->getName(), static_cast<unsigned>(m_object->getLevel() + 1));
    const int money = mlSinglton<ScoreCounter>::shared().getMoney(kMoneyBattle);
    // Widened before comparing, since int against unsigned would turn negative money into a huge
    // number: -1 would pass for a price of 100. Exactly 100 is enough for 100.
    const bool affordable = static_cast<long long>(money) >= static_cast<long long>(price);
    eng::MenuItem* visible = m_buttons[affordable ? kButtonUpgrade : kButtonUpgradeDim];
    eng::MenuItem* unvisible = m_buttons[affordable ? kButtonUpgradeDim : kButtonUpgrade];
    ML_ASSERT(visible && unvisible);
    visible->setVisible(true);
    unvisible->setVisible(false);
    // At the top level no upgrade is offered at all.
    if (m_object->getMaxLevel() == m_object->getLevel()) {
        // The other button was hidden just above, so neither remains.
        visible->setVisible(false);
    }
}

// The dim button lands here too, so the outcome is read from the tower: if the level is the same
// after the board's call, the action is reported as not done. The ring closes either way.
void MenuInfoTower::cbUpgrade() {
    if (m_object) {
        if (GameGS* scene = GameGS::getInstance()) {
            const int level = m_object->getLevel();
            scene->getGameBoard()->upgradeTower(m_object);
            tell(PlayerAction::Kind::upgrade, m_object->getLevel() != level);
        }
    }
    disappearance();
}

// Sells nothing: it puts the confirmation where the sell button was, popping up from scale 0 in
// 0.2 s.
void MenuInfoTower::cbSellAsk() {
    tell(PlayerAction::Kind::sellAsk, true);
    setButtonVisible(kButtonSell, false);
    if (eng::MenuItem* confirm = m_buttons[kButtonSellConfirm]) {
        confirm->setVisible(true);
        confirm->setScale(0.f);
        confirm->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.2f, 1.f)));
    }
}

void MenuInfoTower::cbSell() {
    // Reported before the removal, because tell() reads the tower's position.
    tell(PlayerAction::Kind::sell, true);
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameTowerSelling);
    if (m_object) {
        if (GameGS* scene = GameGS::getInstance()) {
            scene->getGameBoard()->removeTower(m_object);
        }
    }
    // Cleared before closing, so that disappearance() does not touch the tower just removed.
    setObject(nullptr);
    disappearance();
}

// The tower is identified by its position; with no tower set, hasTower is false and the position
// keeps its default.
void MenuInfoTower::tell(PlayerAction::Kind kind, bool done) const {
    PlayerAction action;
    action.kind = kind;
    action.done = done;
    action.hasTower = m_object != nullptr;
    if (m_object) {
        action.tower = m_object->getPosition();
    }
    reportPlayerAction(action);
}

void MenuInfoTower::cbClose() {
    tell(PlayerAction::Kind::closeRing, true);
    disappearance();
}

void MenuInfoTower::cbFlag() {
    tell(PlayerAction::Kind::closeRing, true);
    disappearance();
}
