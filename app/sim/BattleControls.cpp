#include "app/sim/BattleControls.h"

#include <algorithm>
#include <pugixml.hpp>

#include "engine/platform/FileService.h"
#include "game/factory.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "resources.h"
#include "scenes/GameGS.h"
#include "scenes/MenuInfoTower.h"
#include "support/AudioEngine.h"
#include "support/ScoreCounter.h"

namespace sim {

namespace {

// Slots and towers sit exactly on the slot points; the slack only absorbs float noise.
const float kSameSpot = 1.f;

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

int BattleControls::getMoney() const {
    return mlSinglton<ScoreCounter>::shared().getMoney(kMoneyBattle);
}

bool BattleControls::isKnownKind(const std::string& id) {
    return !mlSinglton<mlTowersInfo>::shared().getDirectoryIni(id).empty() &&
           mlSinglton<mlFactory>::shared().isRegistered(id);
}

std::string BattleControls::whyKindUnavailable(const std::string& id) const {
    const std::vector<std::string>& excluded = m_scene->getExcludedTowers();
    if (std::find(excluded.begin(), excluded.end(), id) != excluded.end()) {
        return "this level does not allow " + id + " towers";
    }
    return "";
}

const std::vector<std::string>& BattleControls::buildableKinds() const {
    // The catalogue and the class registry stay as they are during a battle; the
    // tutorial may change what the level excludes.
    const std::vector<std::string>& excluded = m_scene->getExcludedTowers();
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
        return "not enough money: " + id + " costs " + std::to_string(cost) + ", money is " + money(held);
    }
    // The tap on the slot, then the buy button.
    m_scene->markTowerPlaceOnLocation(m_slots[slot]);
    Towerplace* selected = m_scene->getSelectedTowerPlaces();
    if (!selected || selected->getPosition().distance(m_slots[slot]) >= kSameSpot) {
        return "slot " + std::to_string(slot) + " could not be selected";
    }
    // What the scene does for a tap on a slot, its sound (and its random variant) included.
    m_scene->onClickByTowerPlace(selected);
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
    unsigned cost =
        mlSinglton<mlTowersInfo>::shared().getCost(tower->getName(), static_cast<unsigned>(level + 1));
    int held = getMoney();
    if (static_cast<long long>(held) < static_cast<long long>(cost)) {
        return "not enough money: level " + std::to_string(level + 1) + " of " + describeTower(slot, tower) +
               " costs " + std::to_string(cost) + ", money is " + money(held);
    }
    // The taps of a player: the tower, then the upgrade button of its ring.
    MenuInfoTower* ring = m_scene->getMenuInfoTower();
    m_scene->onClickByObject(tower);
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
    // The taps of a player: the tower, its sell button, then the confirmation.
    MenuInfoTower* ring = m_scene->getMenuInfoTower();
    m_scene->onClickByObject(tower);
    if (ring && ring->getObject() == tower) {
        ring->cbSellAsk();
        ring->cbSell();
    } else {
        getBoard()->removeTower(tower);
    }
    return "";
}

void BattleControls::setFast(bool on) {
    // The HUD button's work and its click.
    m_scene->menuFastModeEnabled(on);
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundButtonClick);
}

}  // namespace sim
