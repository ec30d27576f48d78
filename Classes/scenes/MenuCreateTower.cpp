/*
 * Runs the build panel, where two buttons per tower kind lie on the same spot, one for buying and
 * one for refusing. Each update works out from money, exclusions and the active flag which of the
 * two applies, records that answer and then shows the matching button. A tap on the buy button
 * asks the game board for the tower, a tap on the other only plays a sound, and both are reported
 * as player actions. The recorded answers let other code ask what the panel showed at its last
 * refresh, even if money has changed since.
 */
#include "scenes/MenuCreateTower.h"
#include "scenes/PlayerActions.h"

#include <algorithm>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Engine.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "resources.h"
#include "scenes/GameGS.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/TowerInfo.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/Language.h"
#include "support/ScoreCounter.h"
#include "support/support.h"

// The panel's kinds in their grid order: two columns, three rows, top row first.
static const char* const kPanelKinds[] = {"ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"};
// Must match the number of entries in kPanelKinds and of positions listed in init, as both are
// indexed up to this bound.
static const size_t kPanelSize = 6;
// Forms both the map key and the picture name of the refusing button: "tesla" becomes "tesla_un".
static const std::string kUnavailable = "_un";
static const int kZOrderInfoButton = 1;
static const float kInfoButtonPressedScale = 0.8f;
static const float kParamMax = 10.f;

MenuCreateTower* MenuCreateTower::create() {
    auto* menu = new MenuCreateTower();
    if (!menu->init()) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool MenuCreateTower::init() {
    if (!MenuSelect::init()) {
        return false;
    }
    setName("MenuCreateTower");
    float W = eng::Engine::shared().getVisibleSize().width;
    // Falls back to the design width when no visible size is known, so the columns do not land at
    // negative positions.
    if (W <= 0.f) {
        W = kDesignWidth * DesignScale;
    }
    const float DS = DesignScale;
    const float x0 = W - 342 * DS + 100 * DS;
    const float x1 = W - 100 * DS;
    const float y0 = 60 * DS + 501 * DS;
    const float y1 = 60 * DS + 334 * DS;
    const float y2 = 60 * DS + 167 * DS;
    // Index i sits in column i % 2 and row i / 2. At a scale of 1 and a width of 1024 the columns
    // are at 782 and 924 and the rows at 561, 394 and 227, so laser, index 2, is on the left of
    // the middle row.
    m_slotPositions = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}, {x0, y2}, {x1, y2}};
    // An empty name marks a slot without buttons; update skips it.
    m_slotTowers.assign(kPanelSize, "");
    for (size_t i = 0; i < kPanelSize; ++i) {
        createButtons(kPanelKinds[i], i);
    }
    for (size_t i = 0; i < kPanelSize; ++i) {
        createInfoButton(kPanelKinds[i], i);
    }
    scheduleUpdate();
    return true;
}

// Creates the buy button and its greyed twin with their price labels. Both are stored or neither
// is, so update can rely on finding the pair.
void MenuCreateTower::createButtons(const std::string& kind, size_t index) {
    const std::string keys[] = {kind, kind + kUnavailable};
    MenuItemImageWithText* buttons[2] = {};
    for (int b = 0; b < 2; ++b) {
        std::string frame = kPlistInterface + keys[b] + ".png";
        eng::MenuItem::Callback action;
        if (b == 0) {
            // The kind is captured by value, since the callback outlives this call.
            action = [this, kind](eng::MenuItem*) { selectCreate(kind); };
        } else {
            action = [this, kind](eng::MenuItem* sender) {
                PlayerAction told;
                told.kind = PlayerAction::Kind::buyUnavailable;
                told.name = kind;
                reportPlayerAction(told);
                cancelBuy(sender);
            };
        }
        buttons[b] = MenuItemImageWithText::create(frame, frame, kFontNumbers, "", action);
    }
    // A kind without its pictures is left out of the panel.
    if (!buttons[0] || !buttons[1]) {
        return;
    }
    // The same price query as in isGreyedNow, so the label and the greying agree. The label text
    // is written once and not refreshed.
    const unsigned price = mlSinglton<mlTowersInfo>::shared().getCost(kind, 1);
    // Both labels use the buy button's width, so the price keeps its place when the buttons swap.
    const float imageWidth = buttons[0]->getContentSize().width;
    for (int b = 0; b < 2; ++b) {
        buttons[b]->setPosition(m_slotPositions[index]);
        addChild(buttons[b], 0, static_cast<int>(index));
        m_towerButtons[keys[b]] = buttons[b];
        if (eng::Label* label =
                eng::Label::createWithBMFont(kFontNumbers, intToStr(static_cast<int>(price)))) {
            label->setAnchorPoint(eng::Point(0.5f, 0.5f));
            label->setPosition(eng::Point(imageWidth / 2 + 4 * DesignScale, 20 * DesignScale));
            label->setOpacity(b == 0 ? 255 : 128);
            buttons[b]->addChild(label);
            costLabels[keys[b]] = label;
        }
    }
    // Entered only after both buttons are in the map, which is what the assertion in update
    // depends on.
    m_slotTowers[index] = kind;
}

void MenuCreateTower::createInfoButton(const std::string& kind, size_t index) {
    // The same picture is loaded twice because the normal and pressed states are separate sprites;
    // the pressed one is shrunk to 0.8 and shifted by 3 to look pushed in.
    eng::Sprite* normal = createSpriteIfExists(kPathButtonInfo);
    eng::Sprite* selected = createSpriteIfExists(kPathButtonInfo);
    if (!normal || !selected) {
        return;
    }
    selected->setScale(kInfoButtonPressedScale);
    selected->setPosition(eng::Point(3, 3) * DesignScale);
    eng::MenuItemSprite* info = eng::MenuItemSprite::create(
        normal, selected, [this, kind](eng::MenuItem* sender) { showInfo(sender, kind); });
    // Up and to the right of the slot's centre, and drawn above the buy buttons, which have order
    // 0.
    info->setPosition(m_slotPositions[index] + eng::Point(50, 50) * DesignScale);
    addChild(info, kZOrderInfoButton);
}

// Takes the plain kind or the kind with the suffix; an unknown key gives null and adds no entry to
// the map.
eng::MenuItem* MenuCreateTower::getTowerButton(const std::string& key) const {
    auto i = m_towerButtons.find(key);
    return i == m_towerButtons.end() ? nullptr : i->second;
}

eng::Label* MenuCreateTower::getCostLabel(const std::string& key) const {
    auto i = costLabels.find(key);
    return i == costLabels.end() ? nullptr : i->second;
}

bool MenuCreateTower::isGreyedNow(const std::string& kind) const {
    const int money = mlSinglton<ScoreCounter>::shared().getMoney(kMoneyBattle);
    const unsigned price = mlSinglton<mlTowersInfo>::shared().getCost(kind, 1);
    // Both sides are widened because comparing int with unsigned would turn negative money into a
    // huge number: -5 would seem to cover a price of 100. Money equal to the price is enough.
    return static_cast<long long>(money) < static_cast<long long>(price) || isExcluded(kind) || !m_actived;
}

// A kind with no recorded answer, such as one without buttons, is worked out on the spot.
bool MenuCreateTower::isShownGreyed(const std::string& kind) const {
    auto i = m_shownGreyed.find(kind);
    return i == m_shownGreyed.end() ? isGreyedNow(kind) : i->second;
}

bool MenuCreateTower::isShownExcluded(const std::string& kind) const {
    // A flag is needed here because an empty list could mean either nothing excluded or no refresh
    // yet.
    if (!m_refreshed) {
        return isExcluded(kind);
    }
    return std::find(m_shownExcluded.begin(), m_shownExcluded.end(), kind) != m_shownExcluded.end();
}

void MenuCreateTower::update(float) {
    // What the buttons show is kept even where nobody sees them: a tap meets it.
    m_refreshed = true;
    // A copy, so later changes to the exclusions do not alter what counts as shown until the next
    // update.
    m_shownExcluded = m_excludedTowers;
    for (const std::string& kind : m_slotTowers) {
        if (!kind.empty()) {
            m_shownGreyed[kind] = isGreyedNow(kind);
        }
    }
    // Only the buttons change here, and where nobody sees them nobody taps them.
    if (eng::Engine::shared().areFramesUnseen()) {
        return;
    }
    for (const std::string& kind : m_slotTowers) {
        if (kind.empty()) {
            continue;
        }
        ML_ASSERT(m_towerButtons.find(kind) != m_towerButtons.end());
        const bool unavailable = m_shownGreyed[kind];
        // With 90 money and a price of 100 the kind is greyed, so the button with the suffix is
        // shown and the plain one hidden.
        eng::MenuItem* shown = m_towerButtons[unavailable ? kind + kUnavailable : kind];
        eng::MenuItem* hidden = m_towerButtons[unavailable ? kind : kind + kUnavailable];
        hidden->setVisible(false);
        // The bounce plays only on a change, not on every update: down to half size and back, 0.2
        // seconds each way. Older actions are stopped first so that two scalings do not compete.
        if (!shown->isVisible()) {
            shown->setVisible(true);
            shown->stopAllActions();
            shown->runAction(
                eng::Sequence::create(eng::EaseBackIn::create(eng::ScaleTo::create(0.2f, 0.5f)),
                                      eng::EaseBackOut::create(eng::ScaleTo::create(0.2f, 1.0f))));
        }
    }
}

// Keeps the list free of duplicates. A list given to setExcludedTowers is taken as it is, so a
// kind listed twice there stays excluded after one removal.
void MenuCreateTower::addExludedTower(const std::string& tower) {
    if (!isExcluded(tower)) {
        m_excludedTowers.push_back(tower);
    }
}

void MenuCreateTower::removeExludedTower(const std::string& tower) {
    auto i = std::find(m_excludedTowers.begin(), m_excludedTowers.end(), tower);
    if (i != m_excludedTowers.end()) {
        m_excludedTowers.erase(i);
    }
}

bool MenuCreateTower::isExcluded(const std::string& tower) const {
    return std::find(m_excludedTowers.begin(), m_excludedTowers.end(), tower) != m_excludedTowers.end();
}

// Does no price check of its own; whether the tower was built is read from the result of
// createTower and reported as done. Without a battle scene nothing happens.
void MenuCreateTower::selectCreate(const std::string& kind) {
    if (GameGS* scene = GameGS::getInstance()) {
        PlayerAction told;
        told.kind = PlayerAction::Kind::buy;
        told.name = kind;
        // The slot is noted before the tower is created, so the report holds the selection as it
        // was at the tap.
        if (Towerplace* place = scene->getSelectedTowerPlaces()) {
            told.hasSlot = true;
            told.slot = place->getPosition();
        }
        told.done = scene->getGameBoard()->createTower(kind) != nullptr;
        reportPlayerAction(told);
    }
}

void MenuCreateTower::cancelBuy(eng::Node*) {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameTowerBuyCancel);
}

void MenuCreateTower::showInfo(eng::Node*, const std::string& kind) {
    GameGS* scene = GameGS::getInstance();
    if (!scene) {
        return;
    }
    PlayerAction told;
    told.kind = PlayerAction::Kind::info;
    told.name = kind;
    // Reported before the card is created, so the tap counts even when no card can be made.
    reportPlayerAction(told);
    const Language& language = mlSinglton<Language>::shared();
    const mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
    TowerInfo::Def def;
    def.image = kPlistGamescene + kind + ".png";
    def.title = language.string(kind + "_name");
    def.text = language.string(kind + "_desc");
    // Each entry holds a caption, the kind's value and the common maximum of 10.
    def.params[0] = {language.string("Damage"), static_cast<float>(info.getDamage(kind)), kParamMax};
    def.params[1] = {language.string("Firerate"), static_cast<float>(info.getFirerate(kind)), kParamMax};
    def.params[2] = {language.string("Radius"), static_cast<float>(info.getRadius(kind)), kParamMax};
    TowerInfo* dialog = TowerInfo::create(def, true);
    if (!dialog) {
        return;
    }
    // The card becomes a child of the battle scene, not of this panel, and is added before
    // showDialog receives it.
    scene->addChild(dialog, 999999);
    dialog->setPosition(eng::Point(512, 384) * DesignScale);
    scene->showDialog(dialog);
}
