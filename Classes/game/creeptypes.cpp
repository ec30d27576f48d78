/*
 * Builds the pictures and idle animations of the creep kinds and spawns the infantry squad. Each
 * init first runs the base part, since the unit layer read there decides the z-orders, then
 * detaches any earlier shadow, creates skin and shadow, hands them to the creep and adds them to
 * the battle scene. Parts that must follow the skin, such as turret, track and rotor, are its
 * children and need no positioning later. An Infantry also creates two companions in start and
 * passes later changes of cost and total health on to them.
 */
#include "game/creeptypes.h"

#include <string>
#include <vector>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "game/BattleView.h"
#include "game/Particles.h"
#include "game/gameboard.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/ImageManager.h"
#include "support/support.h"

// Scene z-orders of the pictures, by the creep's layer.
static const int kZSkinGround = 10;
static const int kZShadowGround = 9;
// Aircraft lie far above ground units and just under the health bars at 100000. In both layers the
// shadow is one step below the skin.
static const int kZSkinAir = 99998;
static const int kZShadowAir = 99997;

static const char* const kTickKey = "tick";

// Uniform in [-1, 1).
static float randomSigned() {
    return mlRandomFloat() * 2.f - 1.f;
}

// A frame of the creep sheet, or an empty sprite when the art lacks it: a
// missing picture leaves the creep invisible but in the battle.
static eng::Sprite* creepSprite(const std::string& directory, const std::string& file) {
    // The three parts are joined as they are, so the directory must bring its own trailing
    // separator.
    if (eng::SpriteFrame* frame =
            mlSinglton<ImageManager>::shared().spriteFrame(kPlistCreep + directory + file)) {
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    // Never returning null for a missing frame lets the init methods scale, animate and add
    // children without a check.
    return eng::Sprite::create();
}

// Children are placed in the parent's own coordinates: in a picture of 80 by 60 this gives (40,
// 30).
static eng::Point centreOf(eng::Node* node) {
    return eng::Point(node->getContentSize().width / 2.f, node->getContentSize().height / 2.f);
}

// Meaningful only after mlCreep::init has read the layer from the catalogue.
static bool isAir(const mlCreep* creep) {
    return creep->getUnitLayer() == UnitLayer::air;
}

// Pictures live in the battle scene beside the creep, not inside it.
static void addToScene(eng::Node* node, int z) {
    if (BattleView* scene = BattleView::current()) {
        scene->addObject(node, z);
    }
}

// Must run before setShadow, which releases the old node without taking it out of the scene; once
// it is replaced, getShadow can no longer reach it.
static void dropShadow(mlCreep* creep) {
    if (eng::Node* shadow = creep->getShadow()) {
        shadow->removeFromParent();
    }
}

// ---------------------------------------------------------------------------
// Soldiers

bool InfantrySecond::init(const std::string& directory) {
    mlCreep::init(directory);
    dropShadow(this);
    setIndicatorPosition(eng::Point(0.f, 15.f) * DesignScale);
    setShadowPosition(eng::Point(3.f, -3.f) * DesignScale);

    eng::Sprite* shadow = creepSprite(directory, "shadow.png");
    setShadow(shadow);
    addToScene(shadow, isAir(this) ? kZShadowAir : kZShadowGround);

    // Starts without a picture, as the walk animation below supplies the frames.
    eng::Sprite* skin = eng::Sprite::create();
    setSkin(skin);
    addToScene(skin, isAir(this) ? kZSkinAir : kZSkinGround);
    // Frame 1 is listed three times in a row to hold the pose between the two groups 2, 3, 2 and
    // 5, 6, 5.
    static const std::vector<std::string> steps = {"1", "1", "1", "2", "3", "2",
                                                   "1", "1", "1", "5", "6", "5"};
    // Lies between 1.1 and 1.3, so soldiers created together fall out of step; a random -0.5 gives
    // 1.15.
    float cycle = 1.2f + 0.1f * randomSigned();
    if (eng::Animation* walk = createAnimation(kPlistCreep + directory + "move", steps, ".png", cycle)) {
        skin->runAction(eng::RepeatForever::create(eng::Animate::create(walk))->setDecoration(true));
    }
    // Growing takes 0.1 to 0.2 seconds and shrinking a fixed 0.2, so the pulse period also differs
    // from soldier to soldier. It runs alongside the walk, as one action changes scale and the
    // other the frame.
    float breathIn = 0.1f + 0.1f * mlRandomFloat();
    skin->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(breathIn, 1.05f),
                                                                     eng::ScaleTo::create(0.2f, 0.95f)))
                        ->setDecoration(true));
    if (getHealthIndicator()) {
        getHealthIndicator()->setScale(1.f);
    }
    return true;
}

void InfantrySecond::onRemoveFromParent() {
    mlCreep::onRemoveFromParent();
    if (getShadow()) {
        getShadow()->removeFromParent();
    }
    if (getSkin()) {
        getSkin()->removeFromParent();
    }
}

// Gives back the references taken in bringCompanion; companions still in the battle are not
// removed by this.
Infantry::~Infantry() {
    if (m_left) {
        m_left->release();
    }
    if (m_right) {
        m_right->release();
    }
}

bool Infantry::init(const std::string& directory) {
    InfantrySecond::init(directory);
    setRouteSubType(RouteSubType::main);
    return true;
}

// Builds one companion on the given lane of the leader's route index.
static InfantrySecond* bringCompanion(GameBoard* board, RouteSubType subtype, RouteSubType lane,
                                      unsigned int routeIndex) {
    mlCreep* creep = board->createCreep(kIdInfantrySecond, subtype, routeIndex);
    // Gives null when the board returns nothing or another kind of creep; such a creep is neither
    // started nor retained here.
    auto* companion = dynamic_cast<InfantrySecond*>(creep);
    if (companion) {
        companion->setRouteSubType(lane);
        // InfantrySecond has no start of its own, so the base version runs and the spawning does
        // not go on from companion to companion.
        companion->start(lane, routeIndex);
        // This reference belongs to the Infantry that stores the pointer, and lets it use the
        // companion even after the board has removed it.
        companion->retain();
    }
    return companion;
}

void Infantry::start(RouteSubType subtype, unsigned int routeIndex) {
    // The leader keeps the main lane whatever lane the wave asked for; the
    // companions take the side lanes, so the squad never doubles up on one.
    mlCreep::start(RouteSubType::main, routeIndex);
    setRouteSubType(RouteSubType::main);
    BattleView* scene = BattleView::current();
    if (!scene) {
        return;
    }
    GameBoard* board = scene->getGameBoard();
    // The null tests make a repeated start keep the companions it already has.
    if (!m_left) {
        m_left = bringCompanion(board, subtype, RouteSubType::left, routeIndex);
        ML_ASSERT(m_left);
    }
    if (!m_right) {
        m_right = bringCompanion(board, subtype, RouteSubType::right, routeIndex);
        ML_ASSERT(m_right);
    }
}

// Companions exist only once start has run; before that, only the leader's cost changes.
void Infantry::setCost(unsigned value) {
    InfantrySecond::setCost(value);
    for (InfantrySecond* companion : {m_left, m_right}) {
        if (companion) {
            companion->setCost(value);
        }
    }
}

void Infantry::setHealthTotal(float value) {
    InfantrySecond::setHealthTotal(value);
    for (InfantrySecond* companion : {m_left, m_right}) {
        if (companion) {
            // Companions get the total the leader now reports, and are filled up to it: a new
            // total of 120 leaves each at 120 of 120, even if it was hurt. The leader's own
            // current health is not set here.
            companion->setHealthTotal(getHealthTotal());
            companion->setHealthCurrent(getHealthTotal());
        }
    }
}

// ---------------------------------------------------------------------------
// Vehicles

bool Car::init(const std::string& directory) {
    mlCreep::init(directory);
    // A car has no shadow. The old one is detached first, because after setShadow(nullptr) there
    // would be no pointer left to detach it by.
    dropShadow(this);
    setShadow(nullptr);
    eng::Sprite* skin = creepSprite(directory, "car.png");
    setSkin(skin);
    addToScene(skin, isAir(this) ? kZSkinAir : kZSkinGround);
    // Width and height move in opposite directions, to 0.83 by 0.77 and back to 0.8 by 0.8, which
    // makes the body bob every 0.7 seconds. These actions also set the car's size, as no other
    // scale is given.
    skin->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.83f, 0.77f),
                                                                     eng::ScaleTo::create(0.3f, 0.8f, 0.8f)))
                        ->setDecoration(true));
    return true;
}

Tank::~Tank() {
    if (m_turret) {
        m_turret->release();
    }
}

bool Tank::init(const std::string& directory) {
    mlCreep::init(directory);
    dropShadow(this);
    setShadowPosition(eng::Point(5.f, -2.f) * DesignScale);
    setIndicatorPosition(eng::Point(0.f, 35.f) * DesignScale);

    eng::Sprite* skin = creepSprite(directory, "base.png");
    setSkin(skin);
    addToScene(skin, isAir(this) ? kZSkinAir : kZSkinGround);
    eng::Sprite* shadow = creepSprite(directory, "shadow.png");
    setShadow(shadow);
    addToScene(shadow, isAir(this) ? kZShadowAir : kZShadowGround);

    // If init runs again, the old turret is detached and released before the pointer is
    // overwritten, or its reference would be lost.
    if (m_turret) {
        m_turret->removeFromParent();
        m_turret->release();
    }
    m_turret = creepSprite(directory, "turret.png");
    // tick uses the turret long after init, so the tank holds its own reference besides that of
    // the parent skin.
    m_turret->retain();
    m_turret->setPosition(centreOf(skin));
    // As a child of the skin the turret moves and turns with the hull. Order 1 puts it above the
    // hull, and the track below gets -1 to lie under it.
    skin->addChild(m_turret, 1);

    eng::Sprite* track = eng::Sprite::create();
    track->setPosition(centreOf(skin));
    skin->addChild(track, -1);
    std::vector<std::string> frames = {kPlistCreep + directory + "track0.png",
                                       kPlistCreep + directory + "track1.png"};
    if (eng::Animation* rolling = createAnimation(frames, 0.2f)) {
        track->runAction(eng::RepeatForever::create(eng::Animate::create(rolling))->setDecoration(true));
    }

    // Each tank keeps its own rhythm.
    m_tickInterval = 5.f + randomSigned();
    // The interval is drawn once per tank, from 4 up to 6 seconds: a random -0.5 gives 4.5. Even
    // the shortest is longer than the 1.5 second swing, so one swing can end before the next
    // begins.
    schedule([this](float dt) { tick(dt); }, m_tickInterval, kTickKey);
    return true;
}

void Tank::tick(float) {
    if (!m_turret) {
        return;
    }
    // RotateTo sets an angle relative to the hull, so successive swings do not add up: a random
    // 0.5 turns the turret to 10 degrees, wherever it pointed before.
    auto* swing = eng::RotateTo::create(1.5f, 20.f * randomSigned());
    runShownAction(m_turret, eng::EaseInOut::create(eng::EaseBackInOut::create(swing), 2.f));
}

// ---------------------------------------------------------------------------
// Aircraft

bool Rotorplan::init(const std::string& directory) {
    mlCreep::init(directory);
    dropShadow(this);
    // Far larger than the tank's offset of (5, -2), so the aircraft appears to fly high above its
    // shadow.
    setShadowPosition(eng::Point(40.f, -40.f) * DesignScale);

    eng::Sprite* skin = creepSprite(directory, "body.png");
    skin->setScale(0.8f);
    setSkin(skin);
    addToScene(skin, isAir(this) ? kZSkinAir : kZSkinGround);

    // The rotor and its glow share this point, 20 design units along x from the middle of the
    // body. Being children, they also take on the skin's 0.8 scale and its rotation.
    eng::Point hub = centreOf(skin) + eng::Point(20.f, 0.f) * DesignScale;
    eng::Sprite* rotor = creepSprite(directory, "airscrew.png");
    rotor->setPosition(hub);
    skin->addChild(rotor, 1);
    eng::Sprite* glow = creepSprite(directory, "airscrew_glow.png");
    glow->setPosition(hub);
    skin->addChild(glow, 0);
    const float turn = 0.1111f;
    rotor->runAction(
        eng::RepeatForever::create(eng::EaseInOut::create(eng::RotateBy::create(turn, 360.f), 1.f))
            ->setDecoration(true));
    // The glow takes 0.1111 / 0.91, about 0.122 seconds a turn, against 0.111 for the rotor, so it
    // slowly falls behind instead of looking fixed to the blades.
    glow->runAction(
        eng::RepeatForever::create(eng::EaseInOut::create(eng::RotateBy::create(turn / 0.91f, 360.f), 1.f))
            ->setDecoration(true));

    eng::Sprite* shadow = creepSprite(directory, "shadow.png");
    setShadow(shadow);
    // Added after the skin but still drawn beneath it, since the z-order decides and not the order
    // of adding.
    addToScene(shadow, isAir(this) ? kZShadowAir : kZShadowGround);
    return true;
}

bool PlaneCreep::init(const std::string& directory) {
    mlCreep::init(directory);
    dropShadow(this);
    setShadowPosition(eng::Point(50.f, -50.f) * DesignScale);

    eng::Sprite* skin = creepSprite(directory, "airplain.png");
    skin->setScale(0.7f);
    setSkin(skin);
    addToScene(skin, isAir(this) ? kZSkinAir : kZSkinGround);

    eng::Sprite* propeller = creepSprite(directory, "vint.png");
    propeller->setPosition(centreOf(skin) + eng::Point(50.f, 0.f) * DesignScale);
    skin->addChild(propeller, 2);
    // Two blinks in 0.1 seconds, repeated, flicker the propeller 20 times a second, which passes
    // for spinning without any rotation.
    propeller->runAction(eng::RepeatForever::create(eng::Blink::create(0.1f, 2))->setDecoration(true));

    eng::Sprite* shadow = creepSprite(directory, "shadow.png");
    setShadow(shadow);
    addToScene(shadow, isAir(this) ? kZShadowAir : kZShadowGround);
    return true;
}
