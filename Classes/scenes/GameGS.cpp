// The battle screen: its layers and interface, its life, the unit layer it
// keeps for the board, the pause and fast-mode commands and its dialogs.
// Level decorations, touches and slots, pop-ups, wave announcements and the
// results window are in the GameGS*.cpp files beside this one.

#include "scenes/GameGS.h"

#include "engine/actions/ActionInstant.h"
#include "engine/render/RenderTarget.h"
#include "game/outcry.h"
#include "resources.h"
#include "scenes/GameGSShared.h"
#include "scenes/GamePauseScene.h"
#include "scenes/Icons.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/PlayerActions.h"
#include "scenes/SceneChange.h"
#include "scenes/TowerInfo.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"

using namespace battlescreen;

// Builds the battle screen as a layer with one live instance, also registered as the current
// BattleView, and takes it down again. The constructor makes the field node and its ground
// picture, init adds the interface and the unit layer, and startGame schedules the update that
// drives the board. After clear the node pointers are null, so the methods that may run later test
// them first. The build panel, the tower ring and the open dialog are held by references of the
// layer's own, which the destructor gives back.
static GameGS* gameGSInstance = nullptr;

// ---------------------------------------------------------------------------
// Life and access

eng::Scene* GameGS::createScene() {
    ML_ASSERT(gameGSInstance == nullptr);
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new GameGS();
    bool result = layer->init();
    ML_ASSERT(result);
    scene->addChild(layer);
    // The scene took its own reference in addChild, so dropping the one from new leaves the scene
    // as owner and the layer dies with it.
    layer->release();
    return scene;
}

GameGS* GameGS::getInstance() {
    return gameGSInstance;
}

bool GameGS::instanceIsCreate() {
    return gameGSInstance != nullptr;
}

GameGS::GameGS() {
    ML_ASSERT(!gameGSInstance);
    m_mainNode = eng::Node::create();
    addChild(m_mainNode, 0);
    ML_ASSERT(m_bg == nullptr);
    const eng::Size size = viewSize();
    m_bg = eng::RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (m_bg) {
        m_bg->getSprite()->setAnchorPoint(eng::Point(0, 0));
        m_mainNode->addChild(m_bg, -1);
    }
    // Set before init runs, so getInstance and the current BattleView already answer while
    // createInterface builds the menus.
    gameGSInstance = this;
    BattleView::setCurrent(this);
}

GameGS::~GameGS() {
    // The board is cleared while the instance pointers are still set, so whatever looks up the
    // screen during it still finds one.
    m_board.clear();
    gameGSInstance = nullptr;
    BattleView::setCurrent(nullptr);
    if (m_menuCreateTower) {
        m_menuCreateTower->release();
    }
    if (m_menuInfoTower) {
        m_menuInfoTower->release();
    }
    if (m_dialog) {
        // IDialog is not known here to be a Ref. showDialog retained it only if this same cast
        // succeeded, so the release has to pass the same test.
        if (auto* node = dynamic_cast<eng::Ref*>(m_dialog)) {
            node->release();
        }
    }
}

bool GameGS::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    createInterface();
    m_objects = eng::Node::create();
    m_mainNode->addChild(m_objects, 1);
    // Touches are on before the battle runs, because the tap that starts it arrives through
    // onTouchesEnded.
    setTouchEnabled(true);
    return true;
}

void GameGS::createInterface() {
    const eng::Size size = viewSize();
    const float W = size.width;
    const float H = size.height;
    const float DS = DesignScale;
    m_interfaceNode = eng::Node::create();
    addChild(m_interfaceNode, 9);

    if (eng::Sprite* panel = findSprite(kPathGameInterfacePanel)) {
        panel->setAnchorPoint(eng::Point(1, 0));
        panel->setPosition(eng::Point(W, 0));
        m_interfaceNode->addChild(panel, kZOrderInterfacePanel);
    }

    m_scoresNode = ScoresNode::create();
    if (m_scoresNode) {
        const eng::Size scores = m_scoresNode->getContentSize();
        // Half the difference of width and height moves a wider node further right: at DesignScale
        // 1 a 200 by 60 node gets x = 36 + 100 - 30 = 106.
        m_scoresNode->setPosition(eng::Point(36 * DS + (scores.width / 2 - scores.height / 2), H - 36 * DS));
        m_interfaceNode->addChild(m_scoresNode);
    }

    // The action is captured by value, since the menu item calls it long after this function has
    // returned.
    auto button = [](const std::string& normal, const std::string& selected, std::function<void()> action) {
        return MenuItemImageWithText::create(normal, selected, kFontButtons, "", [action](eng::MenuItem*) {
            action();
            mlSinglton<AudioEngine>::shared().playEffect2(kSoundButtonClick);
        });
    };
    // The middle of a row of three buttons 90 apart. On a 1024 by 768 view at DesignScale 1,
    // settings, pause and rate stand at x 763, 853 and 943, all at y 703.
    const float centre = W - 171 * DS;
    const float top = H - 65 * DS;
    auto told = [](PlayerAction::Kind kind, bool on = false) {
        PlayerAction action;
        action.kind = kind;
        action.on = on;
        reportPlayerAction(action);
    };
    m_buttonSettings = button(kPathButtonSettingsNormal, kPathButtonSettingsSelect, [this, told] {
        told(PlayerAction::Kind::settings);
        menuPause(false);
    });
    m_buttonRateNormal = button(kPathButtonRateNormalNormal, kPathButtonRateNormalSelect, [this, told] {
        menuFastModeEnabled(false);
        told(PlayerAction::Kind::fast, false);
    });
    m_buttonRateFast = button(kPathButtonRateFastNormal, kPathButtonRateFastSelect, [this, told] {
        menuFastModeEnabled(true);
        told(PlayerAction::Kind::fast, true);
    });
    m_buttonPause = button(kPathButtonPauseNormal, kPathButtonPauseSelect, [this, told] {
        told(PlayerAction::Kind::pause);
        menuPause(true);
    });
    m_hudMenu = eng::Menu::create();
    // Both rate buttons take the same spot. The visibility set below, and later by
    // menuFastModeEnabled, shows one of them at a time.
    const std::pair<MenuItemImageWithText*, eng::Point> hud[] = {
        {m_buttonSettings, eng::Point(centre - 90 * DS, top)},
        {m_buttonRateFast, eng::Point(centre + 90 * DS, top)},
        {m_buttonRateNormal, eng::Point(centre + 90 * DS, top)},
        {m_buttonPause, eng::Point(centre, top)},
    };
    for (const auto& [item, position] : hud) {
        if (item) {
            item->setPosition(position);
            m_hudMenu->addChild(item);
        }
    }
    if (m_buttonRateNormal) {
        m_buttonRateNormal->setVisible(false);
    }
    if (m_buttonRateFast) {
        m_buttonRateFast->setVisible(true);
    }
    m_hudMenu->setPosition(eng::Point(0, 0));
    m_interfaceNode->addChild(m_hudMenu, kZOrderHud);

    m_menuCreateTower = MenuCreateTower::create();
    // This reference keeps the panel alive when clear removes the interface node it hangs in; the
    // destructor releases it.
    m_menuCreateTower->retain();
    m_menuCreateTower->setPosition(eng::Point(0, 0));
    m_interfaceNode->addChild(m_menuCreateTower, kZOrderMenuCreateTower);
    m_menuInfoTower = MenuInfoTower::create();
    // The ring gets no parent here, so this reference is what holds it until onClickByObject adds
    // it to the interface, and again whenever it is out of the tree.
    m_menuInfoTower->retain();
}

void GameGS::onEnter() {
    eng::Layer::onEnter();
    mlSinglton<AudioEngine>::shared().playMusic(kMusicGame);
    // menuPause hides this label before it takes its picture, and coming back to the battle shows
    // it again.
    if (m_interfaceNode) {
        if (eng::Node* label = m_interfaceNode->getChildByTag(kTagTapToContinue)) {
            label->setVisible(true);
        }
    }
    mlSinglton<OutcryTimer>::shared().start();
    setKeyboardEnabled(true);
}

void GameGS::onExit() {
    eng::Layer::onExit();
    mlSinglton<OutcryTimer>::shared().stop();
    setKeyboardEnabled(false);
}

void GameGS::update(float dt) {
    m_board.update(dt);
}

// Sets the battle going: until scheduleUpdate is called, no update reaches the board. Enabling
// also lets taps select slots and towers, which onTouchesEnded refuses while m_enabled is false.
void GameGS::startGame() {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameStart);
    setEnabled(true);
    scheduleUpdate();
}

void GameGS::removeTapToContinue() {
    if (m_interfaceNode) {
        if (eng::Node* label = m_interfaceNode->getChildByTag(kTagTapToContinue)) {
            label->removeFromParent();
        }
    }
}

// Empties the screen but leaves the layer alive. Steps that need the interface, such as removing
// the label, must come before removeAllChildren. A second call is harmless to the pointers, as
// each is tested or simply set to null again.
void GameGS::clear() {
    m_statisticWindow = nullptr;
    if (m_bg) {
        m_bg->removeFromParent();
        m_bg = nullptr;
    }
    if (m_objects) {
        m_objects->removeAllChildren();
        // Only the children were removed; the node itself goes with the main node further down.
        m_objects = nullptr;
    }
    m_towerPlaces.clear();
    m_selectedTowerPlace = nullptr;
    m_fragments.clear();
    if (m_menuInfoTower) {
        // The ring outlives the units removed above, so it is told to hold no tower.
        m_menuInfoTower->setObject(nullptr);
        m_menuInfoTower->disappearance();
    }
    // The engine's time scale must be back to normal before the player leaves.
    menuFastModeEnabled(false);
    updateScoresCounter();
    unscheduleUpdate();
    treeCounter = 0;
    removeTapToContinue();
    removeAllChildren();
    // These pointers hold no reference of their own, so they must not be kept once
    // removeAllChildren has let the nodes go.
    m_mainNode = nullptr;
    m_interfaceNode = nullptr;
    m_scoresNode = nullptr;
    m_hudMenu = nullptr;
    m_buttonRateNormal = m_buttonRateFast = m_buttonPause = m_buttonSettings = nullptr;
}

// ---------------------------------------------------------------------------
// Unit layer and slots

void GameGS::addObject(eng::Node* node, int z) {
    // After clear there is no unit layer, and the node is then left without a parent.
    if (!m_objects || !node) {
        return;
    }
    // Trees share one group node. Their growing z counts only inside it: the first tree gets 40
    // and the hundredth 139, yet the group stays at 40 among the units. It also keeps trees out of
    // getObjectInLocation, which looks at direct children only.
    if (z == kZOrderTrees) {
        eng::Node* trees = m_objects->getChildByTag(kTagTreeGroup);
        if (!trees) {
            trees = eng::Node::create();
            m_objects->addChild(trees, kZOrderTrees, kTagTreeGroup);
        }
        trees->addChild(node, kZOrderTrees + treeCounter++);
        return;
    }
    m_objects->addChild(node, z);
}

// Goes by the node's own parent, so it also works for a tree in its group. Actions are stopped
// first, because the removal may drop the last reference to the node.
void GameGS::removeObject(eng::Node* node) {
    if (!node) {
        return;
    }
    node->stopAllActions();
    if (node->getParent()) {
        node->removeFromParent();
    }
}

// ---------------------------------------------------------------------------
// Interface commands

void GameGS::menuPause(bool flag) {
    if (!canChangeScene(this)) {
        return;  // the pause screen is on its way already
    }
    // Hidden before the layer is drawn below, or the label would be in the picture behind the
    // pause screen.
    if (m_interfaceNode) {
        if (eng::Node* label = m_interfaceNode->getChildByTag(kTagTapToContinue)) {
            label->setVisible(false);
        }
    }
    // Stays null when no render target can be made; the pause scene is pushed all the same.
    eng::Sprite* snapshot = nullptr;
    const eng::Size size = viewSize();
    if (eng::RenderTarget* target =
            eng::RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height))) {
        // Cleared opaque: the battle covers it anyway, and an opaque picture is
        // copied rather than blended every frame the pause screen shows it.
        target->beginWithClear(0, 0, 0, 1);
        target->drawNode(this);
        target->end();
        snapshot = target->getSprite();
        // The sprite keeps its texture; the target may go.
        snapshot->removeFromParent();
        snapshot->getTexture()->setSmooth(true);
    }
    eng::Engine::shared().pushScene(GamePauseGS::createScene(flag, snapshot));
}

// Changes the time scale of the whole engine, not just of the board: at 1.95, one real second
// counts as 1.95. The button left visible is the one that switches to the other speed.
void GameGS::menuFastModeEnabled(bool enabled) {
    m_timeScale = enabled ? kFastTimeScale : 1.0f;
    mlSinglton<AudioEngine>::shared().playEffect2(enabled ? kSoundGameFastModeOn : kSoundGameFastModeOff);
    eng::Engine::shared().setTimeScale(m_timeScale);
    if (m_buttonRateFast) {
        m_buttonRateFast->setVisible(!enabled);
    }
    if (m_buttonRateNormal) {
        m_buttonRateNormal->setVisible(enabled);
    }
}

// The tower ring is not covered here, so openStatisticWindow sends it away itself.
void GameGS::lockInterface(bool locked) {
    if (m_hudMenu) {
        m_hudMenu->setEnabled(!locked);
    }
    if (m_menuCreateTower) {
        m_menuCreateTower->setEnabled(!locked);
    }
}

// Swaps the open dialog for another, or for none when given null. The old one is told to leave
// before its reference is released, and m_dialog already names the new one when its appearance
// starts.
void GameGS::showDialog(IDialog* dialog) {
    if (dialog == m_dialog) {
        return;
    }
    unshowDialog(m_dialog);
    if (auto* ref = dynamic_cast<eng::Ref*>(dialog)) {
        ref->retain();
    }
    if (auto* ref = dynamic_cast<eng::Ref*>(m_dialog)) {
        ref->release();
    }
    m_dialog = dialog;
    if (m_dialog) {
        m_dialog->appearance();
    }
}

// Only asks the dialog to leave. m_dialog and its reference stay until showDialog replaces them,
// which onTouchesEnded does once the dialog no longer runs.
void GameGS::unshowDialog(IDialog* dialog) {
    if (dialog) {
        dialog->disappearance();
    }
}
