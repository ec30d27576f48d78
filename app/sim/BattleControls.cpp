#include "app/sim/BattleControls.h"

#include <algorithm>
#include <pugixml.hpp>

#include "consts.h"

#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "game/factory.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "game/tutorial.h"
#include "resources.h"
#include "scenes/AudioMenu.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/GamePauseScene.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/TowerInfo.h"
#include "scenes/Tutorial.h"
#include "support/AudioEngine.h"
#include "support/ScoreCounter.h"

namespace sim {

namespace {

// Slots and towers sit exactly on the slot points; the slack only absorbs float noise.
const float kSameSpot = 1.f;

// The finger of the taps the controls deliver as real touches.
const unsigned kPlayerTouchId = 2;

// The tower kinds in the catalogue's file order (the order of the build panel).
std::vector<std::string> readCatalogueOrder() {
    std::vector<std::string> names;
    pugi::xml_document doc;
    doc.load_file(eng::FileService::shared().fullPathForFilename("ini/towers.xml").c_str());
    for (pugi::xml_node kind = doc.document_element().first_child(); kind; kind = kind.next_sibling()) {
        std::string name = kind.attribute("name").as_string();
        if (kind.type() == pugi::node_element && !name.empty() &&
            std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

std::string money(int amount) {
    return std::to_string(amount);
}

}  // namespace

BattleControls::BattleControls(GameGS* scene, std::vector<eng::Point> slots)
    : m_scene(scene), m_slots(std::move(slots)), m_catalogue(readCatalogueOrder()) {}

GameBoard* BattleControls::getBoard() const {
    return m_scene->getGameBoard();
}

bool BattleControls::isSlotFree(size_t slot) const {
    return getSlotViews()[slot].free;
}

mlTower* BattleControls::getTowerOnSlot(size_t slot) const {
    return getSlotViews()[slot].tower;
}

namespace {

// The units stand as they were seen: the same ones, in the same order, in the same
// places. A tower's memory is never reused during a battle (the board keeps sold
// towers until it clears), and a tower place counts only by where it stands.
template <class Unit, class Seen>
bool standAsSeen(const std::vector<Unit*>& units, const std::vector<Seen>& seen) {
    if (units.size() != seen.size()) {
        return false;
    }
    for (size_t i = 0; i < units.size(); ++i) {
        const eng::Point& position = units[i]->getPosition();
        if (seen[i].unit != units[i] || seen[i].position.x != position.x ||
            seen[i].position.y != position.y) {
            return false;
        }
    }
    return true;
}

template <class Unit, class Seen>
void see(const std::vector<Unit*>& units, std::vector<Seen>& seen) {
    seen.clear();
    for (Unit* unit : units) {
        seen.push_back({unit, unit->getPosition()});
    }
}

}  // namespace

const std::vector<BattleControls::SlotView>& BattleControls::getSlotViews() const {
    const std::vector<mlTower*>& towers = getBoard()->getTowers();
    const std::vector<Towerplace*>& places = m_scene->getTowerPlaces();
    if (m_slotViewsKnown && standAsSeen(towers, m_seenTowers) && standAsSeen(places, m_seenPlaces)) {
        return m_slotViews;
    }
    see(towers, m_seenTowers);
    see(places, m_seenPlaces);
    m_slotViews.assign(m_slots.size(), SlotView());
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        SlotView& view = m_slotViews[slot];
        for (mlTower* tower : towers) {
            if (tower->getPosition().distance(m_slots[slot]) < kSameSpot) {
                view.tower = tower;
                break;
            }
        }
        for (Towerplace* place : places) {
            if (place->getPosition().distance(m_slots[slot]) < kSameSpot) {
                view.free = true;
                break;
            }
        }
    }
    m_slotViewsKnown = true;
    ++m_slotViewsRevision;
    return m_slotViews;
}

int BattleControls::getSelectedSlot() const {
    const Towerplace* selected = m_scene->getSelectedTowerPlaces();
    if (!selected) {
        return -1;
    }
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (selected->getPosition().distance(m_slots[slot]) < kSameSpot) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

int BattleControls::getMoney() const {
    return mlSinglton<ScoreCounter>::shared().getMoney(kMoneyBattle);
}

bool BattleControls::isKnownKind(const std::string& id) {
    return !mlSinglton<mlTowersInfo>::shared().getDirectoryIni(id).empty() &&
           mlSinglton<mlFactory>::shared().isRegistered(id);
}

unsigned BattleControls::getUpgradeCost(const mlTower& tower) {
    return mlSinglton<mlTowersInfo>::shared().getCost(tower.getName(),
                                                      static_cast<unsigned>(tower.getLevel() + 1));
}

// The build panel's list: the level's exclusions and, on the first level, the
// tutorial's, which change as its hints come and go.
bool BattleControls::isExcluded(const std::string& id) const {
    // As the buttons showed it: the panel refreshes them once a frame, after the taps.
    if (const MenuCreateTower* panel = m_scene->getMenuCreateTower()) {
        return panel->isShownExcluded(id);
    }
    const std::vector<std::string>& excluded = m_scene->getExcludedTowers();
    return std::find(excluded.begin(), excluded.end(), id) != excluded.end();
}

namespace {

const char* const kMoneyShort = "not enough money";
const char* const kTutorialWithholds = "the tutorial does not offer ";
const char* const kHintNotUpEnd = "\" is not up";

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

}  // namespace

bool BattleControls::isPassingRefusal(const std::string& reason) {
    return startsWith(reason, kMoneyShort) || startsWith(reason, kTutorialWithholds) ||
           (startsWith(reason, "the hint \"") && reason.find(kHintNotUpEnd) != std::string::npos);
}

std::string BattleControls::whyKindUnavailable(const std::string& id) const {
    if (isExcluded(id)) {
        const std::vector<std::string>& level = m_scene->getExcludedTowers();
        if (std::find(level.begin(), level.end(), id) != level.end()) {
            return "this level does not allow " + id + " towers";
        }
        return kTutorialWithholds + id + " towers now";
    }
    return "";
}

const std::vector<std::string>& BattleControls::buildableKinds() const {
    // The catalogue and the class registry stay as they are during a battle; the
    // tutorial may change what the panel withholds.
    std::vector<std::string> excluded;
    for (const std::string& id : m_catalogue) {
        if (isExcluded(id)) {
            excluded.push_back(id);
        }
    }
    if (m_buildableKnown && excluded == m_seenExcluded) {
        return m_buildable;
    }
    m_seenExcluded = excluded;
    m_buildable.clear();
    for (const std::string& id : m_catalogue) {
        if (isKnownKind(id) && whyKindUnavailable(id).empty()) {
            m_buildable.push_back(id);
        }
    }
    m_buildableKnown = true;
    ++m_buildableRevision;
    return m_buildable;
}

std::string BattleControls::describeTower(size_t slot, const mlTower* tower) const {
    return "the " + tower->getName() + " on slot " + std::to_string(slot);
}

std::string BattleControls::build(size_t slot, const std::string& id) {
    if (slot >= m_slots.size()) {
        return "there is no slot " + std::to_string(slot);
    }
    if (!isKnownKind(id)) {
        return "unknown tower \"" + id + "\"";
    }
    std::string unavailable = whyKindUnavailable(id);
    if (!unavailable.empty()) {
        return unavailable;
    }
    if (mlTower* standing = getTowerOnSlot(slot)) {
        return "slot " + std::to_string(slot) + " is taken by a " + standing->getName();
    }
    if (!isSlotFree(slot)) {
        return "slot " + std::to_string(slot) + " has no free tower place";
    }
    unsigned cost = mlSinglton<mlTowersInfo>::shared().getCost(id, 1);
    int held = getMoney();
    // The build panel shows a buy button only for what the money covers.
    if (static_cast<long long>(held) < static_cast<long long>(cost)) {
        return std::string(kMoneyShort) + ": " + id + " costs " + std::to_string(cost) + ", money is " +
               money(held);
    }
    if (isPaused()) {
        return "the battle is paused";
    }
    // The tap on the slot, unless a select chose it already, then the buy button.
    Towerplace* selected = m_scene->getSelectedTowerPlaces();
    if (!selected || selected->getPosition().distance(m_slots[slot]) >= kSameSpot) {
        m_scene->markTowerPlaceOnLocation(m_slots[slot]);
        selected = m_scene->getSelectedTowerPlaces();
        if (!selected || selected->getPosition().distance(m_slots[slot]) >= kSameSpot) {
            return "slot " + std::to_string(slot) + " could not be selected";
        }
        // What the scene does for a tap on a slot, its sound (and its random variant) included.
        m_scene->onClickByTowerPlace(selected);
    } else if (isBuyButtonGreyed(id)) {
        // Only the buy button is tapped, and it shows the money of the panel's last
        // refresh: money that came in the frame since is not on it yet.
        return std::string(kMoneyShort) + ": the " + id + " button still shows greyed";
    }
    if (!getBoard()->createTower(id)) {
        m_scene->markTowerPlaceOnLocation(eng::Point(-10000.f, -10000.f));
        return "the board refused to build " + id + " on slot " + std::to_string(slot);
    }
    return "";
}

std::string BattleControls::upgrade(size_t slot) {
    if (slot >= m_slots.size()) {
        return "there is no slot " + std::to_string(slot);
    }
    mlTower* tower = getTowerOnSlot(slot);
    if (!tower) {
        return "no tower on slot " + std::to_string(slot);
    }
    int level = tower->getLevel();
    if (level >= tower->getMaxLevel()) {
        return describeTower(slot, tower) + " is at its top level " + std::to_string(level);
    }
    unsigned cost = getUpgradeCost(*tower);
    int held = getMoney();
    if (static_cast<long long>(held) < static_cast<long long>(cost)) {
        return std::string(kMoneyShort) + ": level " + std::to_string(level + 1) + " of " +
               describeTower(slot, tower) + " costs " + std::to_string(cost) + ", money is " + money(held);
    }
    if (isPaused()) {
        return "the battle is paused";
    }
    // The taps of a player: the tower, then the upgrade button of its ring.
    MenuInfoTower* ring = m_scene->getMenuInfoTower();
    if (isRingOpenOn(tower) && !ring->getButton(MenuInfoTower::kButtonUpgrade)->isVisible()) {
        // A ring already open is tapped on the button it shows, which the ring
        // picked at its last refresh.
        return std::string(kMoneyShort) + ": the ring still shows its upgrade button greyed";
    }
    openRing(tower);
    if (ring && ring->getObject() == tower) {
        ring->cbUpgrade();
    } else {
        getBoard()->upgradeTower(tower);
    }
    if (tower->getLevel() == level) {
        return "the board refused to upgrade " + describeTower(slot, tower);
    }
    return "";
}

std::string BattleControls::sell(size_t slot) {
    if (slot >= m_slots.size()) {
        return "there is no slot " + std::to_string(slot);
    }
    // A player can sell only where the tower ring shows its sell button.
    if (m_scene->getMenuInfoTower() && m_scene->getMenuInfoTower()->getSellDisabled()) {
        return "selling is switched off on this level";
    }
    mlTower* tower = getTowerOnSlot(slot);
    if (!tower) {
        return "no tower on slot " + std::to_string(slot);
    }
    if (isPaused()) {
        return "the battle is paused";
    }
    // The taps of a player: the tower, its sell button, then the confirmation
    // (what a select or an "ask sell" did already is not tapped again).
    MenuInfoTower* ring = m_scene->getMenuInfoTower();
    const bool asked = ring && isRingOpenOn(tower) &&
                       ring->getChildByTag(MenuInfoTower::kButtonSellConfirm) &&
                       ring->getChildByTag(MenuInfoTower::kButtonSellConfirm)->isVisible();
    openRing(tower);
    if (ring && ring->getObject() == tower) {
        if (!asked) {
            ring->cbSellAsk();
        }
        ring->cbSell();
    } else {
        getBoard()->removeTower(tower);
    }
    return "";
}

std::string BattleControls::setFast(bool on) {
    if (isPaused()) {
        return "the battle is paused";
    }
    // The HUD button's work and its click.
    m_scene->menuFastModeEnabled(on);
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundButtonClick);
    return "";
}

bool BattleControls::isRingOpenOn(const mlTower* tower) const {
    const MenuInfoTower* ring = m_scene->getMenuInfoTower();
    return ring && tower && ring->getParent() && ring->isEnabled() && ring->getObject() == tower;
}

void BattleControls::openRing(mlTower* tower) {
    if (!isRingOpenOn(tower)) {
        m_scene->onClickByObject(tower);
    }
}

void BattleControls::tapAt(const eng::Point& point) {
    eng::Engine& engine = eng::Engine::shared();
    if (m_inInputStep) {
        // Already in a frame's input step: the tap goes in now, to the scene running.
        const std::vector<std::pair<unsigned, eng::Vec2>> touch = {{kPlayerTouchId, point}};
        engine.getInputDispatcher().dispatchTouches(engine.getRunningScene(), eng::TouchPhase::Began, touch);
        engine.getInputDispatcher().dispatchTouches(engine.getRunningScene(), eng::TouchPhase::Ended, touch);
        return;
    }
    engine.queueTouch(eng::TouchPhase::Began, kPlayerTouchId, point);
    engine.queueTouch(eng::TouchPhase::Ended, kPlayerTouchId, point);
}

namespace {

// The scene the next frame's taps go to: a push or pop asked for in a frame takes
// effect at the start of the next, before its taps.
eng::Scene* sceneForTaps() {
    const std::vector<eng::Scene*>& stack = eng::Engine::shared().getSceneStack();
    return stack.empty() ? nullptr : stack.back();
}

GamePauseGS* pauseScreenForTaps() {
    eng::Scene* scene = sceneForTaps();
    if (!scene) {
        return nullptr;
    }
    for (eng::Node* child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<GamePauseGS*>(child)) {
            return screen;
        }
    }
    return nullptr;
}

}  // namespace

bool BattleControls::isPaused() const {
    return m_pauseAsked || sceneForTaps() != m_scene->getParent();
}

void BattleControls::noteFrame() {
    // The pause tap has been delivered; from now on the running scene tells.
    m_pauseAsked = false;
}

std::string BattleControls::select(int slot, int towerSlot) {
    if ((slot >= 0 && static_cast<size_t>(slot) >= m_slots.size()) ||
        (towerSlot >= 0 && static_cast<size_t>(towerSlot) >= m_slots.size())) {
        return "there is no slot " + std::to_string(std::max(slot, towerSlot));
    }
    if (isPaused()) {
        return "the battle is paused";
    }
    Towerplace* place = nullptr;
    if (slot >= 0) {
        if (!isSlotFree(static_cast<size_t>(slot))) {
            return "slot " + std::to_string(slot) + " has no free tower place";
        }
        place = m_scene->getTowerPlaceInLocation(m_slots[static_cast<size_t>(slot)]);
        if (!place) {
            return "slot " + std::to_string(slot) + " could not be selected";
        }
    }
    mlTower* tower = nullptr;
    if (towerSlot >= 0) {
        tower = getTowerOnSlot(static_cast<size_t>(towerSlot));
        if (!tower) {
            return "no tower on slot " + std::to_string(towerSlot);
        }
    }
    // What the screen does for a short tap on the field: a closed card goes, then
    // the slot, the tower, and the slot marked (or none).
    if (m_scene->getDialog() && !m_scene->getDialog()->isRunning()) {
        m_scene->showDialog(nullptr);
    }
    if (place) {
        m_scene->onClickByTowerPlace(place);
    }
    if (tower) {
        m_scene->onClickByObject(tower);
    }
    m_scene->markTowerPlaceOnLocation(place ? place->getPosition() : eng::Point(-10000.f, -10000.f));
    return "";
}

std::string BattleControls::closeRing() {
    MenuInfoTower* ring = m_scene->getMenuInfoTower();
    if (isPaused()) {
        return "the battle is paused";
    }
    if (!ring || !ring->getParent()) {
        return "no tower ring is open";
    }
    ring->disappearance();
    return "";
}

bool BattleControls::isBuyButtonGreyed(const std::string& id) const {
    const MenuCreateTower* panel = m_scene->getMenuCreateTower();
    return !panel || panel->isShownGreyed(id);
}

bool BattleControls::getBuyButtonPoint(const std::string& id, eng::Point& point) const {
    const MenuCreateTower* panel = m_scene->getMenuCreateTower();
    const eng::MenuItem* button = panel ? panel->getTowerButton(id) : nullptr;
    if (!button) {
        return false;
    }
    point = panel->convertToWorldSpace(button->getPosition());
    return true;
}

std::string BattleControls::whyNoPanelButton(const std::string& id) const {
    if (isPaused()) {
        return "the battle is paused";
    }
    const MenuCreateTower* panel = m_scene->getMenuCreateTower();
    if (!panel || !panel->getTowerButton(id)) {
        return "the build panel has no " + id + " button";
    }
    return "";
}

std::string BattleControls::tapUnavailable(const std::string& id) {
    std::string refused = whyNoPanelButton(id);
    if (!refused.empty()) {
        return refused;
    }
    MenuCreateTower* panel = m_scene->getMenuCreateTower();
    // Greyed on the screen, or the money no longer covers it (another purchase in
    // the same frame): either way the tap only plays the refusal.
    unsigned cost = mlSinglton<mlTowersInfo>::shared().getCost(id, 1);
    const bool short_ = static_cast<long long>(getMoney()) < static_cast<long long>(cost);
    if (!panel->isShownGreyed(id) && !short_) {
        return "the " + id + " button is not greyed: the tap would buy";
    }
    panel->cancelBuy(nullptr);
    return "";
}

std::string BattleControls::upgradeRefused(size_t slot) {
    if (slot >= m_slots.size()) {
        return "there is no slot " + std::to_string(slot);
    }
    if (isPaused()) {
        return "the battle is paused";
    }
    mlTower* tower = getTowerOnSlot(slot);
    if (!tower) {
        return "no tower on slot " + std::to_string(slot);
    }
    int level = tower->getLevel();
    if (level >= tower->getMaxLevel()) {
        return describeTower(slot, tower) + " is at its top level " + std::to_string(level) +
               ": its ring shows no upgrade button";
    }
    unsigned cost = getUpgradeCost(*tower);
    if (static_cast<long long>(getMoney()) >= static_cast<long long>(cost)) {
        return "the money covers level " + std::to_string(level + 1) + " of " + describeTower(slot, tower) +
               ": the tap would upgrade";
    }
    MenuInfoTower* ring = m_scene->getMenuInfoTower();
    openRing(tower);
    if (ring && ring->getObject() == tower) {
        ring->cbUpgrade();
    } else {
        getBoard()->upgradeTower(tower);
    }
    return "";
}

std::string BattleControls::askSell(size_t slot) {
    if (slot >= m_slots.size()) {
        return "there is no slot " + std::to_string(slot);
    }
    MenuInfoTower* ring = m_scene->getMenuInfoTower();
    if (!ring || ring->getSellDisabled()) {
        return "selling is switched off on this level";
    }
    if (isPaused()) {
        return "the battle is paused";
    }
    mlTower* tower = getTowerOnSlot(slot);
    if (!tower) {
        return "no tower on slot " + std::to_string(slot);
    }
    openRing(tower);
    ring->cbSellAsk();
    return "";
}

std::string BattleControls::showInfo(const std::string& id) {
    std::string refused = whyNoPanelButton(id);
    if (!refused.empty()) {
        return refused;
    }
    m_scene->getMenuCreateTower()->showInfo(nullptr, id);
    return "";
}

std::string BattleControls::closeInfo() {
    if (isPaused()) {
        return "the battle is paused";
    }
    auto* card = dynamic_cast<TowerInfo*>(m_scene->getDialog());
    if (!card || !card->isRunning()) {
        return "no tower card is open";
    }
    card->close(nullptr);
    return "";
}

std::string BattleControls::pause(bool settings) {
    if (isPaused()) {
        return "the battle is paused already";
    }
    const eng::MenuItem* button = settings ? static_cast<eng::MenuItem*>(m_scene->getButtonSettings())
                                           : static_cast<eng::MenuItem*>(m_scene->getButtonPause());
    if (!button || !button->getParent() || !m_scene->getHudMenu()->isEnabled()) {
        return std::string("the HUD's ") + (settings ? "settings" : "pause") + " button is not there";
    }
    tapAt(button->getParent()->convertToWorldSpace(button->getPosition()));
    m_pauseAsked = true;
    return "";
}

std::string BattleControls::resume() {
    GamePauseGS* screen = m_pauseAsked ? nullptr : pauseScreenForTaps();
    if (!screen) {
        return "the pause screen is not up";
    }
    GameMenu* menu = screen->isShortMenu() ? screen->getSettingsMenu() : screen->getPauseMenu();
    // Resume is the last of Exit, Restart, Resume, or the only button of the short menu.
    const eng::Node* button = menu ? menu->getChildByTag(screen->isShortMenu() ? 0 : 2) : nullptr;
    if (!button || !menu->isEnabled()) {
        return "the pause screen is leaving";
    }
    tapAt(menu->convertToWorldSpace(button->getPosition()));
    return "";
}

std::string BattleControls::setSound(bool on) {
    return tapSwitch(true, on);
}

std::string BattleControls::setMusic(bool on) {
    return tapSwitch(false, on);
}

std::string BattleControls::tapSwitch(bool sound, bool on) {
    GamePauseGS* screen = m_pauseAsked ? nullptr : pauseScreenForTaps();
    AudioMenu* menu = screen ? screen->getAudioMenu() : nullptr;
    if (!menu) {
        return "the pause screen is not up";
    }
    const std::string& key = sound ? kUserSoundEnabled : kUserMusicEnabled;
    const char* what = sound ? "sound" : "music";
    if (eng::KeyValueStore::shared().getBoolForKey(key, true) == on) {
        return std::string("the ") + what + " is " + (on ? "on" : "off") + " already";
    }
    // The switch that shows the present state, which flips it.
    MenuItemImageWithText* button = sound ? (on ? menu->getSoundOff() : menu->getSoundOn())
                                          : (on ? menu->getMusicOff() : menu->getMusicOn());
    if (!button) {
        return std::string("the pause screen has no ") + what + " switch";
    }
    tapAt(menu->convertToWorldSpace(button->getPosition()));
    return "";
}

std::string BattleControls::closeHint(const std::string& event) {
    if (isPaused()) {
        return "the battle is paused";
    }
    Tutorial* hint = getBoard()->getTutorialManager().getCurrentEvent();
    if (!hint || hint->getEventName() != event) {
        return "the hint \"" + event + kHintNotUpEnd +
               (hint ? " (the hint up is \"" + hint->getEventName() + "\")" : std::string());
    }
    if (!hint->isClosable()) {
        return "the hint \"" + event + "\" cannot be closed by a tap: it waits for what it asks";
    }
    if (hint->isClosing()) {
        return "the hint \"" + event + "\" is closing already";
    }
    hint->close(hint->getCloud());
    return "";
}

}  // namespace sim
