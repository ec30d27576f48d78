/*
 * Creates tower sprites with a reference held by the caller, adds parts to the running battle if
 * there is one, and lets them go again.
 */
#include "game/towers/TowerParts.h"

#include "engine/render/Sprite.h"
#include "game/tower.h"
#include "resources.h"
#include "scenes/GameGS.h"

eng::Sprite* createKeptPart(const std::string& frame) {
    eng::Sprite* part = createTowerPart(frame);
    // The caller owns this reference and returns it through releaseSprite().
    part->retain();
    return part;
}

eng::Sprite* createCarriage(const std::string& imageDirectory) {
    return createKeptPart(kPlistTower + imageDirectory + "carriage.png");
}

void addToBattle(eng::Node* part, int z) {
    if (GameGS* scene = GameGS::getInstance()) {
        scene->addObject(part, z);
    }
}

void releaseSprite(eng::Sprite*& sprite) {
    if (sprite) {
        sprite->removeFromParent();
        sprite->release();
        // Clears the caller's own pointer, so a second release does nothing.
        sprite = nullptr;
    }
}
