/*
 * Alternates a discharge window with a pause and strikes one randomly picked creep on each frame
 * of the window. The update method keeps this rhythm in windowLeft and pauseLeft, picks the target
 * anew each frame and calls shoot, which points and stretches the arc, applies the damage and
 * hangs a shock animation on the creep. The isShooting flag limits the start and relax sounds to
 * the moments when the discharge begins or ends. A level must be loaded before start, which
 * positions the carriage that load creates.
 */
#include "game/towers/tesla.h"

#include "consts.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "game/BattleView.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/towers/turretparts.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/support.h"

static const int kZOrderAmperage = 26;
static const int kZOrderCircle = 1;
static const int kZOrderShock = 999;
static const float kWindowTime = 1.f;
static const float kPauseTime = 0.5f;
static const float kAmperageAnimationTime = 0.2f;
static const float kShockAnimationTime = 0.25f;
static const uint8_t kAmperageOpacity = 200;

Tesla::Tesla() {
    amperage = eng::Sprite::create();
    // Anchored at the middle of its left edge, the arc turns and stretches from the tower
    // outwards.
    amperage->setAnchorPoint(eng::Point(0.f, 0.5f));
    amperage->retain();
    if (BattleView* scene = BattleView::current()) {
        scene->addObject(amperage, kZOrderAmperage);
    }
}

Tesla::~Tesla() {
    onRemoveFromParent();
    // onRemoveFromParent releases the sprites only while a battle exists, so whatever it left is
    // released here; null pointers are skipped.
    releaseSprite(carriage);
    releaseSprite(amperage);
}

bool Tesla::init(const std::string& imageDirectory, const std::string& iniFile) {
    bool result = mlTower::init(imageDirectory, iniFile);
    if (result) {
        eng::Animation* arc = createTowerAnimation(kPlistTower + imageDirectory + "amperage", 0, 4, ".png",
                                                   kAmperageAnimationTime);
        if (arc) {
            amperageAnimation = eng::RepeatForever::create(eng::Animate::create(arc));
            amperageAnimation->retain();
            // The sprite runs a clone, and the retained action stays behind as the tower's own
            // copy.
            amperage->runAction(amperageAnimation->clone());
        }
        amperage->setBlendMode(eng::BlendMode::Additive);
        amperage->setOpacity(kAmperageOpacity);
    }
    return result;
}

void Tesla::loadLevelNode(const pugi::xml_node& levelElement) {
    mlTower::loadLevelNode(levelElement);
}

void Tesla::load(unsigned level) {
    mlTower::load(level);
    // The old carriage takes its child circles with it, so blinking circles do not pile up from
    // level to level.
    releaseSprite(carriage);
    carriage = createKeptPart(kPlistTower + getImageDirectory() + "carriage" + intToStr(getLevel()) + ".png");
    carriage->setPosition(getPosition());
    addToBattle(carriage, kZOrderCarriage);
    if (getLevel() == 3) {
        addBlinkingCircle("circlesmall.png", 0.f, 1.f);
    } else if (getLevel() == 4) {
        addBlinkingCircle("circlesmall.png", 0.f, 1.f);
        addBlinkingCircle("circlebig.png", 1.f, 1.f);
    }
    appearanceTowerPart(carriage);
}

void Tesla::addBlinkingCircle(const std::string& frame, float delay, float period) {
    eng::Sprite* circle = createTowerSprite(kPlistTower + getImageDirectory() + frame);
    if (!circle) {
        return;
    }
    const eng::Size& size = carriage->getContentSize();
    // A child's position counts from its parent's lower left corner, so half the size is the
    // centre.
    circle->setPosition(eng::Point(size.width / 2.f, size.height / 2.f));
    carriage->addChild(circle, kZOrderCircle);
    // The delay is part of the repeated sequence. At level 4 the small circle has a cycle of 1
    // second, while the big one waits 1 second at full opacity and then fades for 1, a cycle of 2.
    circle->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeTo::create(period / 2.f, 0),
                              eng::FadeTo::create(period / 2.f, 255))));
}

void Tesla::start() {
    mlTower::start();
    // The sprites are not children of the tower, so its position has to be copied to them.
    carriage->setPosition(getPosition());
    amperage->setPosition(getPosition());
}

void Tesla::updateTarget() {
    mlCreep* chosen = nullptr;
    if (BattleView* scene = BattleView::current()) {
        // Kept from frame to frame; the query clears it.
        static std::vector<mlObject*> targets;
        scene->getGameBoard()->getAvailableTargets(targets, this);
        if (!targets.empty()) {
            // With 3 targets and a draw of 7 the index is 7 % 3 = 1. The check for an empty list
            // also prevents a modulo by zero.
            chosen = static_cast<mlCreep*>(targets[static_cast<size_t>(mlRandom()) % targets.size()]);
        }
    }
    // Written directly: a new pick every frame is no change of mind to report.
    assignTarget(chosen);
}

void Tesla::update(float dt) {
    // Calls the update of mlObject and not that of mlTower, so the radar and the target choice are
    // run by hand below.
    mlObject::update(dt);
    updateRadar(dt);
    updateTarget();
    // Hidden by default each frame; only a frame that strikes a creep shows the arc again.
    amperage->setVisible(false);
    if (windowLeft > 0.f) {
        // The window runs down even when nothing is in reach, so the rhythm does not wait for
        // creeps.
        windowLeft -= dt;
        if (!getTarget()) {
            if (isShooting) {
                onStartCocking();
                isShooting = false;
            }
        } else {
            if (!isShooting) {
                onStartShoot();
                isShooting = true;
            }
            amperage->setVisible(true);
            shoot();
        }
    }
    // Tested afresh and not as an else, so the frame that ends the window already counts towards
    // the pause. With dt 0.25 the window closes on the fourth frame, where pauseLeft drops to
    // 0.25; it reaches 0 on the fifth and -0.25 on the sixth, which refills both timers.
    if (windowLeft <= 0.f) {
        if (isShooting) {
            onStartCocking();
            isShooting = false;
        }
        pauseLeft -= dt;
        if (pauseLeft < 0.f) {
            windowLeft = kWindowTime;
            pauseLeft = kPauseTime;
        }
    }
}

void Tesla::onStartShoot() {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundTowerTeslaShoot);
}

void Tesla::onStartCocking() {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundTowerTeslaRelax);
}

void Tesla::shoot() {
    mlCreep* target = getTarget();
    if (!target) {
        mlAssertionFailed(__FILE__, __LINE__, __PRETTY_FUNCTION__, "m_target");
    }
    // The creep's position is read before the hit: a killing blow takes it off the board.
    eng::Point toTarget = target->getPosition() - getPosition();
    amperage->setRotation(getDirectionByVector(toTarget));
    // Held across the hit, because the creep is still needed for the light after a blow that may
    // have removed it.
    target->retain();
    target->applyDamage(this);
    createAmperageLightForCreep(target);
    target->release();
    float width = amperage->getContentSize().width;
    if (width > 0.f) {
        // An arc picture 80 wide with the creep 200 away gets scale 2.5.
        amperage->setScaleX(toTarget.length() / width);
    }
}

void Tesla::createAmperageLightForCreep(mlCreep* creep) {
    // shoot runs every frame, so without the tag check the lights would pile up on a creep;
    // RemoveSelf frees the place when one ends.
    if (!creep || creep->getChildByTag(kTagShock)) {
        return;
    }
    eng::Animation* shock = nullptr;
    auto cached = shockAnimations.find(creep->getName());
    if (cached != shockAnimations.end()) {
        shock = cached->second.get();
    } else {
        shock = createTowerAnimation(kPlistCreep + creep->getName() + "/", 1, 5, ".png", kShockAnimationTime);
        // A failed build is not stored, so the next hit on this kind tries again.
        if (!shock) {
            return;
        }
        shockAnimations.emplace(creep->getName(), shock);
    }
    eng::Sprite* light = eng::Sprite::create();
    light->runAction(eng::Sequence::create(eng::Animate::create(shock), eng::RemoveSelf::create()));
    if (eng::Node* skin = creep->getSkin()) {
        // The light hangs on the creep and not on its skin, so the skin's angle is copied.
        light->setRotation(skin->getRotation());
    }
    creep->addChild(light, kZOrderShock, kTagShock);
}

void Tesla::onRemoveFromParent() {
    mlTower::onRemoveFromParent();
    if (BattleView::current()) {
        releaseSprite(carriage);
        releaseSprite(amperage);
    }
    if (amperageAnimation) {
        amperageAnimation->release();
        amperageAnimation = nullptr;
    }
}

void Tesla::onRotate(float) {}

float Tesla::getRotation() const {
    return 0.f;
}
