/*
 * Drives a beam turret through an event-driven cycle of idle, cocking, fire, charging and
 * relaxation. Entering a state starts actions on the flap, the gun or the indicator, and the last
 * callback of each chain pushes the event that leads on. Every frame update feeds the machine,
 * lets the current state work on the target and then has the base aim. The gun's moves are
 * relative, so a move still running is brought to its end before the next one starts. The beam and
 * the indicator outlive the turret, which is rebuilt at each load.
 */
#include "game/towers/laser.h"
#include "game/towers/turretparts.h"

#include <pugixml.hpp>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "game/BattleView.h"
#include "game/creep.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/support.h"

static const int kZOrderTurret = 25;
static const int kZOrderShine = 26;
// Inside the turret: the beam under the gun, the gun under the flap, the
// indicator on top.
static const int kZOrderBeam = -3;
static const int kZOrderGun = -2;
static const int kZOrderFlap = -1;
static const int kZOrderIndicator = 1;

// The gun's recoil and its return; the opening and closing sequences.
static const int kTagGunRecoil = 4097;
static const int kTagTurretClose = 4098;

static const float kBeamAnimationTime = 0.1f;
static const float kGunRetractedScale = 0.8f;
// Distances in design units. Opening and closing use the same amounts with opposite signs, so the
// parts come back to where they began.
static const float kGunOut = 15.f;
static const float kFlapAside = 20.f;
static const float kRecoil = 5.f;
// Seconds the fire state waits without a target.
static const float kIdleTime = 3.f;
// Burst length until loadLevelNode sets the one from the file.
static const float kFirstCharge = 0.3f;

static AudioEngine& audio() {
    return mlSinglton<AudioEngine>::shared();
}

static eng::FiniteTimeAction* backOut(eng::ActionInterval* action) {
    return eng::EaseBackOut::create(action);
}

static eng::FiniteTimeAction* backIn(eng::ActionInterval* action) {
    return eng::EaseBackIn::create(action);
}

Laser::Laser() {
    laserNode = eng::Sprite::create();
    // Anchored at the middle of its left edge, so the beam reaches outwards from the turret's
    // centre.
    laserNode->setAnchorPoint(eng::Point(0.f, 0.5f));
    laserNode->retain();
    indicator = eng::Sprite::create();
    indicator->retain();
    // Comes after the beam is made, because the fire state is given a pointer to it.
    initFSM();
}

Laser::~Laser() {
    onRemoveFromParent();
    if (indicatorAction) {
        indicatorAction->release();
        indicatorAction = nullptr;
    }
    // onRemoveFromParent releases the carriage, the shine and the turret only while a battle
    // exists, so they are released here as well. The beam and the indicator are given up nowhere
    // else.
    releaseSprite(laserNode);
    releaseSprite(indicator);
    releaseSprite(carriage);
    releaseSprite(shine);
    releaseSprite(turretBase);
}

// Events and states have to be in the machine before addTransitions, which looks the states up by
// their tags. The fire state is added with its own type so that it can be fetched back as one and
// given the laser, the beam and its times.
void Laser::initFSM() {
    FiniteState::Machine& m = machine;
    for (Event event :
         {kEventSeeTarget, kEventReady, kEventAfterCharging, kEventCharge, kEventNoTarget, kEventSleep}) {
        m.add_event(event);
    }
    m.add_state(kStateIdle);
    m.add_state(kStateCocking, [this] { state_cocking_start(); });
    m.add_state(kStateCharging, [this] { state_charging_start(); });
    m.add_state<LaserStateFire>(kStateFire, [this] { state_fire_start(); });
    m.add_state(kStateRelaxation, [this] { state_relaxation_start(); });

    addTransitions(m);

    LaserStateFire& fire = m.state<LaserStateFire>(kStateFire);
    fire.setLaser(this);
    fire.setLaserNode(laserNode);
    fire.setIdleTime(kIdleTime);
    fire.setCharge(kFirstCharge);
    // Runs whenever the fire state is left, whichever event caused it, so the beam is hidden and
    // the gun moves forward again.
    fire.add_onDeactivateCallBack([this] { state_fire_finish(); });
}

bool Laser::init(const std::string& imageDirectory, const std::string& iniFile) {
    const std::string prefix = kPlistTower + imageDirectory;
    carriage = createTowerPart(prefix + "carriage.png");
    carriage->retain();
    shine = createTowerPart(prefix + "shine.png");
    shine->retain();
    // With no battle the parts are still made and retained, but stay out of any scene.
    if (BattleView* scene = BattleView::current()) {
        scene->addObject(carriage, kZOrderCarriage);
        scene->addObject(shine, kZOrderShine);
    }
    return mlTower::init(imageDirectory, iniFile);
}

void Laser::loadLevelNode(const pugi::xml_node& levelElement) {
    mlTower::loadLevelNode(levelElement);
    // The burst length of the level. A level without the element gets 0, not the value of the
    // level before.
    getFireState().setCharge(levelElement.child("timeshoot").attribute("value").as_float(0.f));
}

void Laser::load(unsigned level) {
    mlTower::load(level);

    const std::string prefix = kPlistTower + getImageDirectory();
    // Ends the old level's beam animation, which would otherwise loop alongside the new one.
    laserNode->stopAllActions();
    eng::Animation* beam =
        createTowerAnimation(prefix + "laser" + intToStr(getLevel()) + "_", 0, 1, ".png", kBeamAnimationTime);
    if (beam) {
        laserNode->runAction(eng::RepeatForever::create(eng::Animate::create(beam)));
    }
    // Stays hidden until the fire state shows it.
    laserNode->setVisible(false);

    // In this kind the shot delay of the file is the charging time.
    indicatorDuration = getDelayOneShoot();
    // Leave the cycle before the turret is rebuilt: the end of a burst moves the
    // gun back, and that move belongs to the old gun, not to the closed new one.
    if (machine.is_started()) {
        machine.start(kStateIdle);
    }
    createIndicator(level);
    createTurret(level);

    appearanceTowerPart(carriage);
    appearanceTowerPart(shine);
    appearanceTowerPart(turretBase);
    appearanceTowerPart(indicator);
    // The first start of the machine on a first load; on a later one it sets the cycle to idle
    // again, now with the new turret closed.
    machine.start(kStateIdle);
}

void Laser::createIndicator(unsigned level) {
    ML_ASSERT(level <= 5);
    if (indicatorAction) {
        // The old action must be stopped before the tower's reference is released, and its
        // callback goes with it.
        indicator->stopAction(indicatorAction);
        indicatorAction->release();
        indicatorAction = nullptr;
    }
    // Levels up to 3 have frames 0 to 3, higher ones frames 0 to 6.
    const int last = level <= 3 ? 3 : 6;
    const std::string prefix = kPlistTower + getImageDirectory() + "indicator/" + intToStr(level) + "_";
    eng::Animation* animation = createTowerAnimation(prefix, 0, last, ".png", indicatorDuration);
    // Without the frames the charge still takes its time.
    eng::FiniteTimeAction* body = animation
                                      ? static_cast<eng::FiniteTimeAction*>(eng::Animate::create(animation))
                                      : eng::DelayTime::create(indicatorDuration);
    indicatorAction = eng::Sequence::create(body, eng::CallFunc::create([this] { indicator_finish(); }));
    // Kept by the tower because indicator_start runs this same action again for each charge.
    indicatorAction->retain();
    indicator->setTexture(nullptr);
    indicator->runAction(indicatorAction);
}

void Laser::createTurret(unsigned level) {
    // Both nodes move from the old turret to the new one. Detaching them without cleanup keeps
    // their running actions, such as the looping beam animation.
    indicator->removeFromParentAndCleanup(false);
    laserNode->removeFromParentAndCleanup(false);
    // A new turret looks where the old one looked.
    float rotation = getRotation();
    turretGun = nullptr;
    turretFlap = nullptr;
    releaseSprite(turretBase);

    const std::string prefix = kPlistTower + getImageDirectory();
    const std::string n = intToStr(level);
    turretBase = createTowerPart(prefix + "turret_base" + n + ".png");
    turretBase->retain();
    // The gun and the flap are not retained: the turret holds them as children, so these pointers
    // have to be cleared whenever it is released.
    turretGun = createTowerPart(prefix + "turret_gun" + n + ".png");
    turretFlap = createTowerPart(prefix + "turret_flap.png");
    const eng::Size& size = turretBase->getContentSize();
    const eng::Point c(size.width / 2.f, size.height / 2.f);

    turretFlap->setPosition(c);
    // The closed pose: 15 design units back and at 0.8 of full size. turret_openGun moves the gun
    // forward by the same 15 and so ends at the centre.
    turretGun->setPosition(c + eng::Point(-kGunOut, 0.f) * DesignScale);
    indicator->setPosition(c);
    laserNode->setPosition(c);
    turretGun->setScale(kGunRetractedScale);

    turretBase->addChild(laserNode, kZOrderBeam);
    turretBase->addChild(indicator, kZOrderIndicator);
    turretBase->addChild(turretGun, kZOrderGun);
    turretBase->addChild(turretFlap, kZOrderFlap);
    if (BattleView* scene = BattleView::current()) {
        scene->addObject(turretBase, kZOrderTurret);
    }
    turretBase->setPosition(getPosition());
    turretBase->setRotation(rotation);
}

void Laser::start() {
    mlTower::start();
    if (turretBase) {
        turretBase->setPosition(getPosition());
    }
    shine->setPosition(getPosition());
    carriage->setPosition(getPosition());
}

void Laser::update(float dt) {
    if (getTarget()) {
        // Pushed on every frame with a target, but the cycle has a transition for it from idle
        // alone.
        machine.push_event(kEventSeeTarget);
    }
    // The first pass applies events that arrived since the last frame, so the right state gets the
    // update; the second applies those the update itself pushed, without waiting a frame.
    machine.process();
    LaserStateUpdateData data;
    data.dt = dt;
    data.target = getTarget();
    machine.current_state().update(&data);
    machine.process();
    // Aiming last: the cycle works on the target chosen the frame before.
    mlTower::update(dt);
}

void Laser::onRemoveFromParent() {
    mlTower::onRemoveFromParent();
    if (BattleView::current()) {
        releaseSprite(shine);
        releaseSprite(carriage);
        // Cleared along with the turret, whose children they point to.
        turretGun = nullptr;
        turretFlap = nullptr;
        releaseSprite(turretBase);
    }
}

void Laser::on_change_target(mlCreep*, mlCreep*) {
    // Any change counts, from one creep to another as well. The cycle answers this event in the
    // fire state by going to relaxation.
    machine.push_event(kEventNoTarget);
}

void Laser::onRotate(float degrees) {
    if (turretBase) {
        turretBase->setRotation(degrees);
    }
}

float Laser::getRotation() const {
    return turretBase ? turretBase->getRotation() : 0.f;
}

void Laser::shoot() {}

// ---------------------------------------------------------------------------
// The cycle's hooks

void Laser::state_cocking_start() {
    audio().playEffect2(kSoundTowerLaserCocking);
    turret_start();
}

void Laser::turret_start() {
    if (turretGun) {
        // The opening sequence scales the gun up to 1, so it starts from the retracted size.
        turretGun->setScale(kGunRetractedScale);
    }
    turret_openFlap();
}

void Laser::turret_openFlap() {
    if (!turretFlap) {
        return;
    }
    turretFlap->runAction(
        eng::Sequence::create(backOut(eng::MoveBy::create(0.2f, eng::Point(-kFlapAside, 0.f) * DesignScale)),
                              eng::CallFunc::create([this] { turret_openGun(); })));
}

void Laser::turret_openGun() {
    if (!turretGun) {
        return;
    }
    turretGun->runAction(eng::Sequence::create(
        backOut(eng::MoveBy::create(0.15f, eng::Point(kGunOut, 0.f) * DesignScale)),
        backOut(eng::ScaleTo::create(0.15f, 1.f)), eng::CallFunc::create([this] { turret_finish(); })));
}

void Laser::turret_finish() {
    pushEvent(kEventReady);
}

void Laser::state_charging_start() {
    audio().playEffect2(kSoundTowerLaserCharge);
    indicator_start();
}

void Laser::indicator_start() {
    if (indicatorAction) {
        // Stopping first lets the same action object run again from its beginning. The tower's own
        // reference keeps it alive in between.
        indicator->stopAction(indicatorAction);
        indicator->runAction(indicatorAction);
    }
}

void Laser::indicator_finish() {
    // Takes the cycle from charging back to fire, after indicatorDuration seconds.
    pushEvent(kEventAfterCharging);
}

void Laser::finishGunRecoil() {
    if (!turretGun) {
        return;
    }
    if (eng::Action* recoil = turretGun->getActionByTag(kTagGunRecoil)) {
        // Jumps the move to its end before stopping it. A recoil of -5 cut off at -3 would leave
        // the gun 2 units out of place, and later relative moves would carry that error along.
        recoil->update(1.f);
        turretGun->stopAction(recoil);
    }
}

void Laser::runGunRecoil(float dx) {
    if (!turretGun) {
        return;
    }
    // Two recoils must not overlap: -5 on entering fire and +5 on leaving it add up to 0 only when
    // both are completed.
    finishGunRecoil();
    eng::Action* move = backOut(eng::MoveBy::create(0.1f, eng::Point(dx, 0.f) * DesignScale));
    move->setTag(kTagGunRecoil);
    turretGun->runAction(move);
}

void Laser::state_fire_start() {
    audio().playEffect2(kSoundTowerLaserShoot);
    runGunRecoil(-kRecoil);
}

void Laser::state_fire_finish() {
    laserNode->setVisible(false);
    runGunRecoil(kRecoil);
}

void Laser::state_relaxation_start() {
    audio().playEffect2(kSoundTowerLaserRelax);
    turret_relax();
}

void Laser::turret_relax() {
    turret_closeGun();
}

void Laser::turret_closeGun() {
    if (!turretGun) {
        return;
    }
    // Leaving the fire state has just started the forward recoil, so it is completed here and the
    // gun closes from its full outward position.
    finishGunRecoil();
    eng::Action* close =
        eng::Sequence::create(backIn(eng::ScaleTo::create(0.15f, kGunRetractedScale)),
                              backIn(eng::MoveBy::create(0.15f, eng::Point(-kGunOut, 0.f) * DesignScale)),
                              eng::CallFunc::create([this] { turret_closeFlap(); }));
    close->setTag(kTagTurretClose);
    turretGun->runAction(close);
}

void Laser::turret_closeFlap() {
    // Settles a recoil once more, in case one began while the gun was sliding in.
    finishGunRecoil();
    if (!turretFlap) {
        return;
    }
    eng::Action* close =
        eng::Sequence::create(backIn(eng::MoveBy::create(0.2f, eng::Point(kFlapAside, 0.f) * DesignScale)),
                              eng::CallFunc::create([this] { turret_relax_finish(); }));
    close->setTag(kTagTurretClose);
    turretFlap->runAction(close);
}

void Laser::turret_relax_finish() {
    // The cycle reaches idle half a second after the closing began, and a target in view opens the
    // turret again.
    pushEvent(kEventSleep);
}
