/*
 * Creates the separately drawn parts of a tower, puts them into the current battle and lets them
 * go again; each createKeptPart needs one matching releaseSprite.
 */
#include "game/towers/turretparts.h"

#include "engine/render/Sprite.h"
#include "game/BattleView.h"
#include "game/towerparts.h"
#include "resources.h"

eng::Sprite* createKeptPart(const std::string& frame) {
    eng::Sprite* part = createTowerPart(frame);
    part->retain();
    return part;
}

eng::Sprite* createCarriage(const std::string& imageDirectory) {
    return createKeptPart(kPlistTower + imageDirectory + "carriage.png");
}

void addToBattle(eng::Node* part, int z) {
    if (BattleView* scene = BattleView::current()) {
        scene->addObject(part, z);
    }
}

void releaseSprite(eng::Sprite*& sprite) {
    if (sprite) {
        // Detached first, while the tower's reference still keeps the sprite alive.
        sprite->removeFromParent();
        sprite->release();
        sprite = nullptr;
    }
}
