/*
 * Sells tower upgrades for crystals on a screen of six columns, one per tower, and leads on to a
 * following scene if it was given one. Levels come from UserData and the balance from
 * ScoreCounter; GarageEconomy turns the two into prices, texts and the decision whether a purchase
 * is possible. Both buttons of a column open the same dialog, whose button buys through
 * callback_add, after which all columns are read afresh. Moving on strips the screen and pushes
 * the next scene; when that scene is popped, the shop is entered again and pops itself.
 */
#include "scenes/Garage.h"

#include <algorithm>

#include "consts.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/KeyCodes.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Menu.h"
#include "resources.h"
#include "scenes/GameMenu.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/SceneChange.h"
#include "scenes/TowerInfo.h"
#include "support/Assert.h"
#include "support/ImageManager.h"
#include "support/Language.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

namespace {

const std::string kPathGarage2BGFront = "images/Garage2/bg_front.png";
// Indexed by column, like GarageEconomy::towers(): entry k is drawn where tower k is sold, so the
// two lists must be reordered together.
const char* const kTowerPictures[GarageEconomy::kTowers] = {"8.png", "7.png", "6.png",
                                                            "5.png", "4.png", "3.png"};
const eng::Color3B kPressedTint{200, 200, 200};

std::string text(const std::string& key) {
    return mlSinglton<Language>::shared().string(key);
}

eng::Sprite* garageSprite(const std::string& frame) {
    return createSpriteIfExists(kPlistGarage + frame);
}

int crystals() {
    return mlSinglton<ScoreCounter>::shared().getMoney(kMoneyCrystals);
}

// Centre of one of six equal strips across a 1024-wide field: before scaling, column 0 lies at
// about 85.3, column 1 at 256 and column 5 at about 938.7.
float columnX(int column) {
    return (1024.f / 12 + static_cast<float>(column) * 1024.f / 6) * DesignScale;
}

}  // namespace

// ---------------------------------------------------------------------------
// Economy

const std::array<std::string, GarageEconomy::kTowers>& GarageEconomy::towers() {
    static const std::array<std::string, kTowers> kTowerIds = {kIdAckAck,  kIdFlareGun, kIdNitrogen,
                                                               kIdFireGun, kIdTesla,    kIdLaser};
    return kTowerIds;
}

// Price of going up from the given level, so level 0 gives 5. A negative level counts as 0, and
// from kMaxLevel on the answer is -1, meaning nothing is left to sell. kMaxLevel must not exceed
// the number of entries in the table.
int GarageEconomy::cost(int level) {
    static const int kCosts[] = {5, 10, 15, 20};
    if (level < 0) {
        level = 0;
    }
    return level >= kMaxLevel ? -1 : kCosts[level];
}

// Returns a key for the language table, not the final text; callback_info translates it. It is
// indexed by the present level, as cost() is, so level 0 describes the +10% step.
std::string GarageEconomy::description(int level) {
    static const char* const kTexts[] = {
        " +10% #Of radius# \n +10% #Of firerate# \n +10% #Of damage#",
        " +20% #Of radius# \n +20% #Of firerate# \n +15% #Of damage#",
        " +30% #Of radius# \n +30% #Of firerate# \n +20% #Of damage#",
        " +40% #Of radius# \n +40% #Of firerate# \n +30% #Of damage#",
    };
    if (level < 0) {
        level = 0;
    }
    return level >= kMaxLevel ? "MaxLevel" : kTexts[level];
}

bool GarageEconomy::canBuy(int level, int crystalBalance) {
    const int price = cost(level);
    // The sign test keeps the top level unsellable: its price of -1 would otherwise be covered
    // even by a balance of 0. An exact balance is enough, so 10 crystals pay a price of 10 and 9
    // do not.
    return price >= 0 && crystalBalance >= price;
}

// ---------------------------------------------------------------------------
// Scene chaining

void GarageDelegate::onEnter() {
    // On the first entry m_leaving is still false and nothing more happens. Garage2::callback_next
    // sets it before pushing the next scene, which is how the second entry is told apart.
    eng::Layer::onEnter();
    // Back from the battle this shop led to: on to whatever lies below.
    if (m_leaving) {
        eng::Engine::shared().popScene();
    }
}

// ---------------------------------------------------------------------------
// One column

GarageIndicator* GarageIndicator::create(Callback onAdd, Callback onInfo, int column) {
    auto* indicator = new GarageIndicator();
    if (!indicator->initWithColumn(std::move(onAdd), std::move(onInfo), column)) {
        indicator->release();
        return nullptr;
    }
    indicator->autorelease();
    return indicator;
}

bool GarageIndicator::initWithColumn(Callback onAdd, Callback onInfo, int column) {
    eng::SpriteFrame* frame = ImageManager::findSpriteFrame(kPlistGarage + "9.png");
    // A missing card picture is tolerated and leaves a sprite without one, whereas a missing
    // button picture below makes the whole column fail.
    if (!(frame ? initWithSpriteFrame(frame) : init())) {
        return false;
    }
    eng::Sprite* addNormal = garageSprite("11.png");
    eng::Sprite* addPressed = garageSprite("11.png");
    eng::Sprite* addDisabled = garageSprite("12.png");
    eng::Sprite* infoNormal = garageSprite("13.png");
    eng::Sprite* infoPressed = garageSprite("13.png");
    eng::Sprite* infoDisabled = garageSprite("13.png");
    if (!addNormal || !addPressed || !addDisabled || !infoNormal || !infoPressed || !infoDisabled) {
        return false;
    }
    addPressed->setColor(kPressedTint);
    infoPressed->setColor(kPressedTint);
    m_addButton = eng::MenuItemSprite::create(addNormal, addPressed, addDisabled,
                                              [onAdd](eng::MenuItem* sender) { onAdd(sender); });
    m_infoButton = eng::MenuItemSprite::create(infoNormal, infoPressed, infoDisabled,
                                               [onInfo](eng::MenuItem* sender) { onInfo(sender); });
    // The tag carries the column number to Garage2::callback_info, which has nothing but the
    // pressed button to tell which tower is meant.
    m_addButton->setTag(column);
    m_infoButton->setTag(column);
    m_addButton->setAnchorPoint(eng::Point(0.5f, 0.5f));
    m_infoButton->setAnchorPoint(eng::Point(0.5f, 0.5f));
    m_addButton->setPosition(eng::Point(72, 441) * DesignScale);
    m_infoButton->setPosition(eng::Point(72, 55) * DesignScale);
    m_infoButton->runAction(actionMenuItemEnabled(2));

    eng::Menu* menu = eng::Menu::create(m_addButton, m_infoButton);
    menu->setPosition(eng::Point(0, 0));
    addChild(menu, 1);

    m_costLabel = eng::Label::createWithBMFont(kFontButtons, "");
    if (m_costLabel) {
        m_costLabel->setPosition(eng::Point(77, 366) * DesignScale);
        addChild(m_costLabel, 2);
    }
    // Starts disabled with a placeholder price; Garage2 sets the real level, price and state right
    // after creation.
    m_addButton->setEnabled(false);
    setCost(0);
    return true;
}

void GarageIndicator::setValue(int level) {
    if (level == m_value) {
        return;
    }
    m_value = std::clamp(level, 0, GarageEconomy::kMaxLevel);
    // All bars share one tag and each pass removes one, so the loop runs until none is left.
    // Otherwise the new bars would be stacked over the old ones.
    while (getChildByTag(kTagBar)) {
        removeChildByTag(kTagBar);
    }
    // A stored level above the top shows the top's bars, not a column off the card.
    float y = static_cast<float>(static_cast<int>(102 * DesignScale));
    for (int i = 0; i < m_value; ++i) {
        eng::Sprite* bar = garageSprite("10.png");
        if (!bar) {
            break;
        }
        // Anchored at the bottom edge, so adding a bar's height to y puts the next one exactly on
        // top of it.
        bar->setAnchorPoint(eng::Point(0.5f, 0.f));
        bar->setPosition(eng::Point(72 * DesignScale, y));
        addChild(bar, 1, kTagBar);
        y += bar->getContentSize().height;
    }
    if (m_value == GarageEconomy::kMaxLevel) {
        setAddEnabled(false);
    }
}

// Shows "max" for the -1 that GarageEconomy::cost gives at the top, otherwise balance and price:
// 12 crystals and a price of 10 read "12/10". The balance is read at this moment, so the label
// goes stale after a purchase until setCost is called again.
void GarageIndicator::setCost(int cost) {
    if (!m_costLabel) {
        return;
    }
    m_costLabel->setString(cost == -1 ? std::string("max")
                                      : std::to_string(crystals()) + "/" + std::to_string(cost));
}

void GarageIndicator::setAddEnabled(bool flag) {
    // The breathing action is restarted only when the state changes, so a refresh that leaves the
    // button as it was does not make it jump. The old action is stopped by its tag first, so that
    // two never run together.
    if (m_addButton->isEnabled() != flag) {
        m_addButton->stopActionByTag(kActionTagBreathing);
        eng::Action* breathing = actionMenuItemEnabled(2);
        breathing->setTag(kActionTagBreathing);
        m_addButton->runAction(breathing);
    }
    m_addButton->setEnabled(flag);
}

// ---------------------------------------------------------------------------
// The shop

eng::Scene* Garage2::createScene(eng::Scene* nextScene, const std::string& caption) {
    eng::Scene* scene = eng::Scene::create();
    auto* garage = new Garage2();
    scene->addChild(garage);
    // The scene holds the layer from addChild on, so the reference from new is given up here and
    // the scene keeps the layer alive during its initialisation.
    garage->release();
    const bool ok = garage->initWithScene(nextScene, nextScene ? caption : text(kTextBack));
    ML_ASSERT(ok);
    return scene;
}

bool Garage2::initWithScene(eng::Scene* nextScene, const std::string& caption) {
    if (!eng::Layer::init()) {
        return false;
    }
    m_nextScene = nextScene;
    m_exitCaption = caption;
    const eng::Size design = eng::Engine::shared().getDesignResolution();

    if (eng::Sprite* background = ImageManager::sprite(kPathGarage2BGFront)) {
        background->setPosition(eng::Point(design.width / 2, design.height / 2));
        addChild(background, -2);
    }

    // The shade lies at 2, above the columns at 1 but below the exit menu at 3 and the dialog at
    // 9. It starts fully transparent, and setEnabledMenu fades it in and out.
    m_dimmer = eng::Sprite::create(kImageSquare);
    m_dimmer->setScale(design.width, design.height);
    m_dimmer->setAnchorPoint(eng::Point(0, 0));
    m_dimmer->setPosition(eng::Point(0, 0));
    m_dimmer->setOpacity(0);
    m_dimmer->setColor(eng::Color3B::BLACK);
    addChild(m_dimmer, 2);

    for (int k = 0; k < GarageEconomy::kTowers; ++k) {
        if (eng::Sprite* picture = garageSprite(kTowerPictures[k])) {
            picture->setPosition(eng::Point(columnX(k), 78 * DesignScale));
            addChild(picture);
        }
    }

    const int balance = crystals();
    for (int k = 0; k < GarageEconomy::kTowers; ++k) {
        auto info = [this](eng::Node* sender) { callback_info(sender); };
        // Both buttons get the same call-back: the add button opens the dialog too and does not
        // buy directly.
        GarageIndicator* indicator = GarageIndicator::create(info, info, k);
        ML_ASSERT(indicator);
        const int level = UserData::tower_upgradeLevel(GarageEconomy::towers()[k]);
        indicator->setValue(level);
        indicator->setCost(GarageEconomy::cost(level));
        indicator->setAddEnabled(GarageEconomy::canBuy(level, balance));
        indicator->setPosition(eng::Point(columnX(k), 413 * DesignScale));
        addChild(indicator, 1, k);
        m_indicators[k] = indicator;
    }

    m_exitMenu = GameMenu::create(GameMenu::right);
    m_exitMenu->setBorderBottom(105 * DesignScale);
    m_exitMenu->push(m_exitCaption, false, [this](eng::Node*) { callback_next(); });
    m_exitMenu->setPosition(eng::Point(-40, 20) * DesignScale);
    addChild(m_exitMenu.get(), 3);

    if (eng::Label* title = eng::Label::createWithBMFont(kFontButtons, text(kTextGarage))) {
        title->setPosition(eng::Point(150, 720) * DesignScale);
        addChild(title, 1);
    }
    if (eng::Label* description = eng::Label::createWithBMFont(
            kFontArial, text(kTextGarageDesc), eng::TextAlignment::Center, 300 * DesignScale)) {
        description->setAnchorPoint(eng::Point(0.5f, 1.f));
        description->setPosition(eng::Point(1200, 690) * DesignScale);
        description->setScaleY(0.95f);
        addChild(description, 1);
    }
    return true;
}

void Garage2::onEnter() {
    // This also runs on the return from the next scene, when the children are already gone.
    // callback_next therefore leaves m_exitMenu set while it clears the other members.
    m_exitMenu->setEnabled(true);
    GarageDelegate::onEnter();
    setKeyboardEnabled(true);
}

void Garage2::onExit() {
    setKeyboardEnabled(false);
    GarageDelegate::onExit();
}

void Garage2::onKeyReleased(int keyCode) {
    // The back key goes to the scene below even when a next scene is waiting; going forward is
    // left to callback_next.
    if (keyCode == eng::kKeyBack && !m_leaving && canChangeScene(this)) {
        eng::Engine::shared().popScene();
    }
}

void Garage2::callback_info(eng::Node* sender) {
    // One dialog at a time (a second tap while it closes waits for the close).
    if (m_dialog) {
        return;
    }
    // Stops the columns and darkens them while the dialog is up; infoDidClosed undoes both.
    setEnabledMenu(false);
    const int column = sender->getTag();
    ML_ASSERT(column >= 0 && column < GarageEconomy::kTowers);
    const std::string& tower = GarageEconomy::towers()[column];
    const int level = UserData::tower_upgradeLevel(tower);

    TowerInfo::Def def;
    def.title = text(tower + "_name");
    def.image = kPlistGamescene + tower + ".png";
    TowerInfo* dialog = TowerInfo::create(def, false);
    ML_ASSERT(dialog);
    if (eng::Label* description =
            eng::Label::createWithBMFont(kFontArial, text(GarageEconomy::description(level)),
                                         eng::TextAlignment::Left, 340 * DesignScale)) {
        description->setAnchorPoint(eng::Point(0.f, 1.f));
        description->setPosition(eng::Point(-60, 50) * DesignScale);
        dialog->addChild(description, 1);
    }
    dialog->setPosition(eng::Point(512, 384) * DesignScale);
    addChild(dialog, 9);
    dialog->appearance();
    dialog->setCallbackOnClosed([this](TowerInfo* closed) { infoDidClosed(closed); });
    m_dialog = dialog;

    m_upgradeMenu = GameMenu::create(GameMenu::center);
    m_upgradeMenu->setPosition(eng::Point(-683, -210) * DesignScale);
    // Closing the dialog leads to infoDidClosed, which clears m_upgradeMenu, so the button's
    // call-back holds its own pointer instead of reading the member after close.
    GameMenu* menu = m_upgradeMenu;
    MenuItemImageWithText* upgrade =
        m_upgradeMenu->push(text("Upgrade"), false, [this, column, dialog, menu](eng::Node*) {
            // The purchase comes first and reads level and balance anew. The menu is then disabled
            // so that another press during the closing cannot buy a second level.
            callback_add(column);
            dialog->close(nullptr);
            menu->setEnabled(false);
        });
    if (upgrade) {
        upgrade->setEnabled(GarageEconomy::canBuy(level, crystals()));
    }
    dialog->addChild(m_upgradeMenu, 9);
}

void Garage2::callback_add(int column) {
    ML_ASSERT(column >= 0 && column < GarageEconomy::kTowers);
    const std::string& tower = GarageEconomy::towers()[column];
    const int level = UserData::tower_upgradeLevel(tower);
    // The buttons only offer what the balance covers; nothing else may buy.
    if (!GarageEconomy::canBuy(level, crystals())) {
        return;
    }
    // The level goes in first so that the debit's flush writes both at once: a
    // purchase is never kept half (crystals gone, level lost).
    UserData::tower_upgradeLevel(tower, std::min(GarageEconomy::kMaxLevel, level + 1));
    // The price is that of the level before the upgrade, held in the local variable. From level 1
    // with 12 crystals, level 2 is stored, 10 are taken and 2 remain; reading the level again here
    // would charge 15.
    mlSinglton<ScoreCounter>::shared().subMoney(kMoneyCrystals, GarageEconomy::cost(level), true);
    refreshIndicators();
}

// Every column is updated, not just the one bought, because the smaller balance appears in each
// label below the top level and may put other towers out of reach.
void Garage2::refreshIndicators() {
    const int balance = crystals();
    for (int k = 0; k < GarageEconomy::kTowers; ++k) {
        const int level = UserData::tower_upgradeLevel(GarageEconomy::towers()[k]);
        m_indicators[k]->setValue(level);
        m_indicators[k]->setCost(GarageEconomy::cost(level));
        m_indicators[k]->setAddEnabled(GarageEconomy::canBuy(level, balance));
    }
}

void Garage2::callback_next() {
    if (m_leaving || !canChangeScene(this)) {
        return;
    }
    // Without a next scene the shop simply pops, and m_leaving stays false because there will be
    // no return to handle.
    if (!m_nextScene) {
        eng::Engine::shared().popScene();
        return;
    }
    // Must be set before the push, since onEnter relies on it on the way back. The pointers are
    // cleared along with the children they refer to; setEnabledMenu copes with null columns and a
    // null shade.
    m_leaving = true;
    m_dialog = nullptr;
    m_upgradeMenu = nullptr;
    m_dimmer = nullptr;
    m_indicators.fill(nullptr);
    removeAllChildren();
    eng::Engine::shared().pushScene(m_nextScene.get());
}

void Garage2::infoDidClosed(TowerInfo* dialog) {
    // A dialog that is no longer the current one must not clear the members of its successor.
    if (dialog == m_dialog) {
        m_dialog = nullptr;
        m_upgradeMenu = nullptr;
    }
    setEnabledMenu(true);
}

void Garage2::setEnabledMenu(bool enabled) {
    for (GarageIndicator* indicator : m_indicators) {
        if (!indicator) {
            continue;
        }
        // Columns are switched by calling onEnter and onExit by hand. The isRunning tests keep
        // these calls paired, so enabling twice does not enter a running column again.
        if (enabled && !indicator->isRunning()) {
            indicator->onEnter();
        } else if (!enabled && indicator->isRunning()) {
            indicator->onExit();
        }
    }
    if (m_dimmer) {
        // A fade still under way is stopped first, or it would work against the new one when a
        // dialog is closed quickly.
        m_dimmer->stopAllActions();
        m_dimmer->runAction(eng::FadeTo::create(0.15f, enabled ? 0 : kDimmed));
    }
}
