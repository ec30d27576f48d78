/*
 * Turns picture names into sprites and animations, and runs the short motions of tower parts.
 * Sprite lookups try the loaded sprite frames first and a plain image file second, while
 * animations accept frames only. The unit helpers reach the effect record through mlObject, so
 * they work for creeps, towers and projectiles alike.
 */
#include "game/towerparts.h"

#include <cmath>
#include <vector>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/FileService.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "game/effects.h"
#include "game/mlObject.h"
#include "support/ImageManager.h"
#include "support/support.h"

static eng::SpriteFrame* findFrame(const std::string& name) {
    return ImageManager::findSpriteFrame(name);
}

bool towerFrameExists(const std::string& name) {
    return findFrame(name) != nullptr;
}

eng::Sprite* createTowerSprite(const std::string& name) {
    if (eng::SpriteFrame* frame = findFrame(name)) {
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    // A name with "::" points into a sprite sheet, so it is not tried as a file path.
    if (name.find("::") == std::string::npos && eng::FileService::shared().isFileExist(name)) {
        return eng::Sprite::create(name);
    }
    return nullptr;
}

eng::Sprite* createTowerPart(const std::string& name) {
    eng::Sprite* sprite = createTowerSprite(name);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Animation* createTowerAnimation(const std::string& prefix, int first, int last,
                                     const std::string& postfix, float duration) {
    std::vector<eng::SpriteFrame*> frames;
    int step = last < first ? -1 : 1;
    // The end test sits after the push, so the last number is included and the list holds at least
    // one frame: 3 to 1 gives 3, 2, 1, and 2 to 2 gives one frame.
    for (int i = first;; i += step) {
        eng::SpriteFrame* frame = findFrame(prefix + intToStr(i) + postfix);
        if (!frame) {
            return nullptr;
        }
        frames.push_back(frame);
        if (i == last) {
            break;
        }
    }
    // Duration covers the whole run: 0.6 seconds over three frames is 0.2 for each.
    return eng::Animation::create(frames, duration / static_cast<float>(frames.size()));
}

float unitArmor(const mlObject* unit) {
    return unit->effects()->armor;
}

float unitEffectDamage(const mlObject* unit) {
    return unit->effects()->damage;
}

void copyUnitEffects(mlObject* to, const mlObject* from) {
    to->effects()->copyFrom(*from->effects());
}

void recoilTowerPart(eng::Node* node, float facingDegrees) {
    if (!node) {
        return;
    }
    float r = facingDegrees * 3.14159265358979f / 180.f;
    // This is the reverse of the facing: 0 degrees gives (-8, 0) and 90 degrees gives (0, 8),
    // before scaling.
    eng::Point v = eng::Point(-8.f * std::cos(r), 8.f * std::sin(r)) * DesignScale;
    // The second move is the exact negative of the first, so an undisturbed recoil ends where it
    // began, after 0.06 seconds.
    runShownAction(node,
                   eng::Sequence::create(eng::EaseIn::create(eng::MoveBy::create(0.03f, v), 2.f),
                                         eng::EaseOut::create(eng::MoveBy::create(0.03f, v * -1.f), 2.f)));
}

void appearanceTowerPart(eng::Node* node) {
    if (!node) {
        return;
    }
    // Set before the action starts, so the part grows from nothing. The easing overshoots full
    // size slightly before settling at 1.
    node->setScale(0.f);
    node->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.2f, 1.f)));
}
