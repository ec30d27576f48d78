// The tower slots the screen keeps and the touches it answers: a short tap
// selects the nearest slot or a tower, anything else deselects.

#include "scenes/GameGS.h"

#include <algorithm>

#include "engine/input/KeyCodes.h"
#include "game/mlObject.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "resources.h"
#include "scenes/GameGSShared.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "scenes/PlayerActions.h"
#include "scenes/TowerInfo.h"
#include "support/AudioEngine.h"

using namespace battlescreen;

// Keeps the list of tower slots and the one selected, and turns finished touches into commands.
// onTouchesBegan records the unit under each finger; onTouchesEnded compares it with the unit
// found at the end, reports the tap, passes it to the slot or tower handler and then sets the
// selection. markTowerPlaceOnLocation is where a slot becomes selected, and it keeps the build
// panel's active state in step.
Towerplace* GameGS::addTowerPlace(const eng::Point& point) {
    // Refused when an existing slot already answers to this point, so a null result can mean a
    // taken place as well as a missing unit layer.
    if (getTowerPlaceInLocation(point) || !m_objects) {
        return nullptr;
    }
    Towerplace* place = Towerplace::create(point);
    m_towerPlaces.push_back(place);
    m_objects->addChild(place, kZOrderTowerPlace);
    return place;
}

Towerplace* GameGS::getTowerPlaceInLocation(const eng::Point& point) const {
    int index = getTowerPlaceIndex(point);
    return index == -1 ? nullptr : m_towerPlaces[static_cast<size_t>(index)];
}

// Returns the position in m_towerPlaces of the nearest slot that accepts the point, or -1. Slots
// accepting it at distances 30, 20 and 20 give 1. An index holds only until the list changes, as
// erasing a slot shifts the later ones.
int GameGS::getTowerPlaceIndex(const eng::Point& point) const {
    int best = -1;
    float bestDistance = 999999.f;
    for (size_t i = 0; i < m_towerPlaces.size(); ++i) {
        float distance = 0.f;
        // Strictly nearer: on equal distances the earlier slot wins.
        if (m_towerPlaces[i]->checkClick(point, distance) && distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void GameGS::eraseTowerPlace(Towerplace* place) {
    // Copied first, because removeFromParent may free the slot.
    eng::Point position = place->getPosition();
    auto i = std::find(m_towerPlaces.begin(), m_towerPlaces.end(), place);
    if (i != m_towerPlaces.end()) {
        m_towerPlaces.erase(i);
        // Forgotten before the call below, which would otherwise call unselected on a slot already
        // removed.
        if (m_selectedTowerPlace == place) {
            m_selectedTowerPlace = nullptr;
        }
        place->removeFromParent();
    }
    // Usually finds nothing and switches the build panel off, but a neighbouring slot that also
    // accepts this point becomes selected.
    markTowerPlaceOnLocation(position);
}

void GameGS::markTowerPlaceOnLocation(const eng::Point& point) {
    if (m_selectedTowerPlace) {
        m_selectedTowerPlace->unselected();
    }
    m_selectedTowerPlace = getTowerPlaceInLocation(point);
    if (m_selectedTowerPlace) {
        m_selectedTowerPlace->selected();
    }
    if (m_menuCreateTower) {
        m_menuCreateTower->setActived(m_selectedTowerPlace != nullptr);
    }
}

// ---------------------------------------------------------------------------
// Touches

mlObject* GameGS::getObjectInLocation(const eng::Point& point) const {
    if (!m_objects) {
        return nullptr;
    }
    mlObject* best = nullptr;
    // Distances here are squared, so the limit of 4194304 means a unit must be nearer than 2048.
    float bestDistance = kFarAway;
    for (eng::Node* child : m_objects->getChildren()) {
        auto* object = dynamic_cast<mlObject*>(child);
        if (!object || !checkPointInNode(child, point)) {
            continue;
        }
        float distance = (child->getPosition() - point).lengthSquared();
        if (distance < bestDistance) {
            best = object;
            bestDistance = distance;
        }
    }
    return best;
}

void GameGS::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    // Any new touch closes the tower ring.
    if (m_menuInfoTower) {
        // A ring without a parent is not on show, so there is no closing to report.
        if (m_menuInfoTower->getParent()) {
            PlayerAction action;
            action.kind = PlayerAction::Kind::closeRing;
            reportPlayerAction(action);
        }
        m_menuInfoTower->disappearance();
    }
    if (!m_enabled) {
        return;
    }
    for (eng::Touch* touch : touches) {
        touchInfo info;
        // onTouchesEnded only compares this pointer with a fresh look-up and does not follow it,
        // so the unit may be gone by then.
        info.object = getObjectInLocation(touch->getLocation());
        info.touch = *touch;
        m_touches[touch->getId()] = info;
    }
}

// Movement is judged at the end from the start and end points alone, so a finger that strays and
// returns still counts as a tap.
void GameGS::onTouchesMoved(const std::vector<eng::Touch*>&) {}

void GameGS::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    if (m_dialog) {
        // The card takes every tap until its own close button has closed it.
        if (m_dialog->isRunning()) {
            return;
        }
        // The dialog has finished, so its reference is released here, and the same tap goes on to
        // the battle.
        showDialog(nullptr);
    }
    // Disabled with the label present means the level waits for its first tap. That tap starts the
    // board and selects nothing.
    if (!m_enabled && m_interfaceNode && m_interfaceNode->getChildByTag(kTagTapToContinue)) {
        removeTapToContinue();
        PlayerAction action;
        action.kind = PlayerAction::Kind::start;
        reportPlayerAction(action);
        m_board.startGame();
        return;
    }
    if (m_dialog || !m_enabled || !m_mainNode) {
        return;
    }
    for (eng::Touch* touch : touches) {
        const eng::Point end = m_mainNode->convertToNodeSpace(touch->getLocation());
        const eng::Point start = m_mainNode->convertToNodeSpace(touch->getStartLocation());
        mlObject* object = getObjectInLocation(touch->getLocation());
        auto record = m_touches.find(touch->getId());
        // From (100, 100) to (106, 107) is about 9.2 and counts as a tap; to (108, 107) is about
        // 10.6 and counts as a drag.
        if (start.distance(end) < kTapDistance) {
            int index = getTowerPlaceIndex(end);
            // The same unit must lie under the finger at both ends, so one that walked in during
            // the touch is not hit. A touch without a record hits no unit.
            const bool hitObject = object && record != m_touches.end() && record->second.object == object;
            // A tap on nothing tells only when it takes a slot's selection away.
            if (index != -1 || (hitObject && m_board.isTower(object)) || m_selectedTowerPlace) {
                PlayerAction action;
                action.kind = PlayerAction::Kind::select;
                action.hasSlot = index != -1;
                if (action.hasSlot) {
                    action.slot = m_towerPlaces[static_cast<size_t>(index)]->getPosition();
                }
                action.hasTower = hitObject && m_board.isTower(object);
                if (action.hasTower) {
                    action.tower = object->getPosition();
                }
                // Reported before the tap is acted on, with positions rather than pointers.
                reportPlayerAction(action);
            }
            if (index != -1) {
                onClickByTowerPlace(m_towerPlaces[static_cast<size_t>(index)]);
            }
            if (hitObject) {
                onClickByObject(object);
            }
            // A tap anywhere else deselects the slot; a drag selects nothing.
            markTowerPlaceOnLocation(end);
        }
        if (record != m_touches.end()) {
            m_touches.erase(record);
        }
    }
}

void GameGS::onTouchesCancelled(const std::vector<eng::Touch*>& touches) {
    // Finishing it the same way erases its record; a cancelled touch that hardly moved is handled
    // as a tap.
    onTouchesEnded(touches);
}

void GameGS::onKeyReleased(int keyCode) {
    if (keyCode == eng::kKeyBack) {
        menuPause(false);
    }
}

// Prepares the build panel and tells the board; the selection itself follows in
// markTowerPlaceOnLocation, so the panel has its point before it is made active.
void GameGS::onClickByTowerPlace(Towerplace* place) {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameTowerPlaceSelect);
    if (m_menuCreateTower) {
        m_menuCreateTower->setClickPoint(place->getPosition());
    }
    m_board.tut_onSelectTowerPlace(place);
}

void GameGS::onClickByObject(mlObject* object) {
    // This check is what makes the static_cast below valid; taps on other units end here.
    if (!m_board.isTower(object)) {
        return;
    }
    auto* tower = static_cast<mlTower*>(object);
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameTowerSelect);
    if (m_menuInfoTower && m_interfaceNode) {
        m_menuInfoTower->setObject(tower);
        // The ring may still hang in the interface from an earlier tap, and a node must not be
        // added twice.
        if (!m_menuInfoTower->getParent()) {
            m_interfaceNode->addChild(m_menuInfoTower);
        }
        eng::Point position = tower->getPosition();
        // Keeps the ring's position away from the edges: at DesignScale 1 a tower at (60, 600)
        // gets its ring at (150, 550).
        position.x = std::max(std::min(position.x, 875 * DesignScale), 150 * DesignScale);
        position.y = std::max(std::min(position.y, 550 * DesignScale), 200 * DesignScale);
        m_menuInfoTower->setPosition(position);
        m_menuInfoTower->appearance();
    }
    m_board.tut_onSelectTower(tower);
}
