/*
 * Creates the slot sprite, tests clicks against a circle around its position, and pulses it while
 * it is selected.
 */
#include "game/towerplace.h"

#include "consts.h"
#include "engine/actions/ActionInterval.h"
#include "resources.h"
#include "support/ImageManager.h"

Towerplace* Towerplace::create(const eng::Point& point) {
    auto* place = new Towerplace();
    place->init();
    // Without the creep sheet the slot still works, only invisibly.
    if (eng::SpriteFrame* frame = ImageManager::findSpriteFrame(kPlistCreep + "towerplace.png")) {
        place->setSpriteFrame(frame);
    }
    place->setPosition(point);
    place->autorelease();
    return place;
}

bool Towerplace::checkClick(const eng::Point& point, float& distance) const {
    // Written for a miss as well, so a caller can compare several slots by distance.
    distance = getPosition().distance(point);
    return distance < 50.f * DesignScale;
}

void Towerplace::selected() {
    // One pulse takes a second: half growing to 1.5, half shrinking back.
    auto* pulse = eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.5f), eng::ScaleTo::create(0.5f, 1.0f));
    runAction(eng::RepeatForever::create(pulse));
}

void Towerplace::unselected() {
    stopAllActions();
    // The pulse can be stopped at any size, so the scale is put back by hand.
    setScale(1.f);
}
