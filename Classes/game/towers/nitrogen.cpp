/*
 * Builds a tower from four sprites placed in the battle scene and lets every shot damage all
 * targets in range. The constructor creates the sprites, init places them, load puts in the
 * level's pictures and prepares the cloud's show, animate and hide sequence, and shoot runs a
 * clone of it. The tower holds one reference on each sprite, on the animation and on the action;
 * onRemoveFromParent gives them back and nulls the pointers, so it can run a second time from the
 * destructor.
 */
#include "game/towers/nitrogen.h"

#include <pugixml.hpp>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "game/BattleView.h"
#include "game/gameboard.h"
#include "resources.h"
#include "support/AudioEngine.h"
#include "support/ImageManager.h"
#include "support/support.h"

static const int kZOrderCarriage = 19;
static const int kZOrderTurret = 25;
static const int kZOrderShadow = 26;
static const int kZOrderCloud = 30;
static const float kCloudScale = 2.f;
static const float kFrostDuration = 0.3f;
static const uint8_t kCloudOpacityStart = 192;
static const uint8_t kCloudOpacityEnd = 64;
static const float kTurretTurnDuration = 0.5f;
static const float kTurretTurnJitter = 10.f;
static const int kFrostFrameCount = 11;

static void releaseNode(eng::Sprite*& sprite) {
    if (sprite) {
        // Detaching comes first, while the tower's own reference still keeps the sprite alive.
        sprite->removeFromParent();
        sprite->release();
        sprite = nullptr;
    }
}

template <class T>
static void releaseRef(T*& ref) {
    if (ref) {
        ref->release();
        ref = nullptr;
    }
}

// Gives a sprite a sheet frame; a missing picture leaves the sprite as it was.
static void setFrame(eng::Sprite* sprite, const std::string& name) {
    if (eng::SpriteFrame* frame = ImageManager::findSpriteFrame(name)) {
        sprite->setSpriteFrame(frame);
    }
}

Nitrogen::Nitrogen() {
    // The one retain per sprite is matched by the one release in releaseNode.
    for (eng::Sprite** sprite : {&m_carriage, &m_turret, &m_shadow, &m_cloud}) {
        *sprite = eng::Sprite::create();
        (*sprite)->retain();
    }
    m_cloud->setScale(kCloudScale);
    m_cloud->setVisible(false);
}

Nitrogen::~Nitrogen() {
    // In a destructor this call resolves to this class's own version. After an earlier removal the
    // pointers are null and the release helpers skip them.
    onRemoveFromParent();
}

int Nitrogen::stepsPerTurn(int level) {
    // Twelve steps make 30 degrees a shot, six make 60, before the jitter that shoot adds.
    return level >= 5 ? 12 : 6;
}

std::vector<std::string> Nitrogen::frostFrames(int level) {
    std::vector<std::string> names;
    // Level 5 yields circle5_1.png, circle5_2.png and then circle0_3.png to circle0_11.png; lower
    // levels use circle0_ throughout.
    for (int i = 1; i <= kFrostFrameCount; ++i) {
        // The top level has its own first two frames.
        const char* series = level >= 5 && i <= 2 ? "circle5_" : "circle0_";
        names.push_back(series + intToStr(i) + ".png");
    }
    return names;
}

bool Nitrogen::init(const std::string& imageDirectory, const std::string& iniFile) {
    // A failed base init returns before any part has reached the scene.
    if (!mlTower::init(imageDirectory, iniFile)) {
        return false;
    }
    const std::pair<eng::Sprite*, int> parts[] = {{m_carriage, kZOrderCarriage},
                                                  {m_turret, kZOrderTurret},
                                                  {m_shadow, kZOrderShadow},
                                                  {m_cloud, kZOrderCloud}};
    BattleView* scene = BattleView::current();
    for (const auto& [sprite, z] : parts) {
        sprite->setPosition(getPosition());
        if (scene) {
            scene->addObject(sprite, z);
        }
    }
    // The shadow's name carries no level, so it is set here once, while load replaces the carriage
    // and turret pictures.
    setFrame(m_shadow, kPlistTower + imageDirectory + "shadow.png");
    return true;
}

void Nitrogen::load(unsigned level) {
    mlTower::load(level);
    const std::string prefix = kPlistTower + getImageDirectory();
    const std::string n = intToStr(getLevel());
    setFrame(m_carriage, prefix + "carriage" + n + ".png");
    setFrame(m_turret, prefix + "turret" + n + ".png");

    // The previous level's animation is let go before the pointer is overwritten, or each level
    // load would leak one.
    releaseRef(m_frostAnimation);
    m_frostAnimation = createAnimation(prefix + "animation/", frostFrames(getLevel()), "", kFrostDuration);
    // Without the frames the cloud still takes its time, unseen.
    eng::FiniteTimeAction* body = nullptr;
    if (m_frostAnimation) {
        m_frostAnimation->retain();
        body = eng::Animate::create(m_frostAnimation);
    } else {
        body = eng::DelayTime::create(kFrostDuration);
    }
    releaseRef(m_frostAction);
    // Kept as a template that is never run itself: a running action is bound to its node and
    // progress, so shoot clones it.
    m_frostAction = eng::Sequence::create(eng::Show::create(), body, eng::Hide::create());
    m_frostAction->retain();

    appearanceTowerPart(m_carriage);
    appearanceTowerPart(m_turret);
    appearanceTowerPart(m_shadow);
}

void Nitrogen::loadLevelNode(const pugi::xml_node& levelElement) {
    mlTower::loadLevelNode(levelElement);
}

void Nitrogen::start() {
    mlTower::start();
}

void Nitrogen::update(float dt) {
    mlTower::update(dt);
}

void Nitrogen::shoot() {
    if (m_cloud && m_frostAction) {
        // A shot during the last cloud starts it again from the beginning.
        m_cloud->stopAllActions();
        // The previous fade left the cloud at 64, or somewhere above it when cut short, so the
        // opacity is set back before fading again.
        m_cloud->setOpacity(kCloudOpacityStart);
        m_cloud->setRotation(m_turret ? m_turret->getRotation() : 0.f);
        m_cloud->runAction(m_frostAction->clone());
        // Runs beside the sequence for the same length. Show and Hide are instant, so the fade
        // from 192 to 64 takes the 0.3 seconds of the body.
        m_cloud->runAction(eng::FadeTo::create(m_frostAction->getDuration(), kCloudOpacityEnd));
    }
    if (m_turret) {
        // A draw of 0.75 gives (1.5 - 1) * 10 = 5 degrees of jitter; below level 5 the step is
        // then 60 + 5 = 65 degrees.
        float jitter = (2.f * mlRandomFloat() - 1.f) * kTurretTurnJitter;
        float step = 360.f / static_cast<float>(stepsPerTurn(getLevel())) + jitter;
        // The ease overshoots the end angle and settles back, which gives the turn its jerk.
        m_turret->runAction(eng::EaseBackOut::create(eng::RotateBy::create(kTurretTurnDuration, step)));
    }
    // Without a current battle the shot still shows and sounds, but damages nothing.
    if (BattleView* scene = BattleView::current()) {
        std::vector<mlObject*> targets;
        scene->getGameBoard()->getAvailableTargets(targets, this);
        // One blast reaches every creep in range, not only the one aimed at.
        for (mlObject* creep : targets) {
            creep->applyDamage(this);
        }
    }
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundTowerNitrogenShoot);
}

void Nitrogen::onRemoveFromParent() {
    mlTower::onRemoveFromParent();
    // The battle scene may already be gone; removal from a parent is harmless then.
    releaseNode(m_carriage);
    releaseNode(m_turret);
    releaseNode(m_shadow);
    releaseNode(m_cloud);
    releaseRef(m_frostAnimation);
    releaseRef(m_frostAction);
}

void Nitrogen::onRotate(float degrees) {
    // The facing is invisible: only the shots turn the turret.
    m_rotation = degrees;
}
