/*
 * Launches homing rockets and flies them. The tower's cocking and relaxation hooks run timed
 * animations whose closing callback pushes the event that moves the firing cycle on. createBullet
 * hands a rocket the tower's damage, effects and target; the rocket then keeps moving the end of
 * its route to the target, and once the route is used up it holds its last heading until it leaves
 * the screen. Sprites and flame are retained here, so onRemoveFromParent must let go of them.
 */
#include "game/towers/flaregun.h"

#include <cmath>
#include <pugixml.hpp>

#include "consts.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "game/BattleView.h"
#include "game/Particles.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/towers/turretparts.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/ImageManager.h"
#include "support/support.h"

static const int kZOrderLauncher = 24;
// Ranks the dish among the carriage's children, not among the objects of the battle, because it is
// added to the carriage.
static const int kZOrderRadarDish = 9999;
static const int kZOrderRacket = 99997;
static const int kZOrderRacketFire = 31;
static const float kRacketContactRadius = 5.f;
static const float kRacketBlastRadius = 1.f;
static const float kRacketVelocity = 150.f;
static const float kPi = 3.14159265358979f;

// The flame and the smoke need the creep sheet's fire frame; tools that run
// battles without art fly rockets without them.
static bool exhaustFrameExists() {
    eng::SpriteFrame* frame = mlSinglton<ImageManager>::shared().spriteFrame(kPlistCreep + "fire.png");
    return frame && frame->getTexture();
}

// ---------------------------------------------------------------------------
// Launcher

mlFlareGun::mlFlareGun() = default;

mlFlareGun::~mlFlareGun() {
    // Within a destructor the call resolves to this class's version, so a subclass's override does
    // not run at this point.
    onRemoveFromParent();
}

bool mlFlareGun::init(const std::string& imageDirectory, const std::string& iniFile) {
    // The frame name and the carriage are set up before the base's init runs. If that init fails,
    // the carriage stays out of the battle and is let go in onRemoveFromParent.
    m_racketFrame = kPlistTower + imageDirectory + "racket.png";
    m_carriage = createCarriage(imageDirectory);
    bool result = SimpleTower::init(imageDirectory, iniFile);
    if (result) {
        addToBattle(m_carriage, kZOrderCarriage);
        m_carriage->setPosition(getPosition());
    }
    return result;
}

void mlFlareGun::loadLevelNode(const pugi::xml_node& levelElement) {
    SimpleTower::loadLevelNode(levelElement);
    // A missing element or attribute keeps the value the field already holds, so a level can leave
    // out a duration it does not change. Before the first value is read that is 0.
    m_durationRelaxation =
        levelElement.child("durationRelaxation").attribute("value").as_float(m_durationRelaxation);
    m_durationCocking = levelElement.child("durationCocking").attribute("value").as_float(m_durationCocking);
}

void mlFlareGun::load(unsigned level) {
    SimpleTower::load(level);
    setIsActive(false);
    const std::string prefix = kPlistTower + getImageDirectory();
    const std::string n = intToStr(getLevel());
    if (!m_launcher) {
        // Made once; later levels only change the frames it animates.
        m_launcher = createKeptPart(prefix + "anim" + n + "_1.png");
        addToBattle(m_launcher, kZOrderLauncher);
    }
    // Dropping a running animation also drops its closing callback, so an event from the old
    // level's cocking or relaxation is not pushed after the reload.
    m_launcher->stopAllActions();
    m_launcher->setPosition(getPosition());
    // The launcher turns about a point 37% along its width and halfway up, not about its middle.
    m_launcher->setAnchorPoint(eng::Point(0.37f, 0.5f));
    m_launcher->setRotation(getRotation());

    // The dish is made anew at each load, and a level without a radar frame goes without one.
    releaseSprite(m_radar);
    const std::string radarFrame = prefix + "radar" + n + ".png";
    if (towerFrameExists(radarFrame) && m_carriage) {
        m_radar = createTowerSprite(radarFrame);
        m_radar->retain();
        m_carriage->addChild(m_radar, kZOrderRadarDish);
        const eng::Size& size = m_carriage->getContentSize();
        // The dish sits 29 design units to the right of the carriage's centre.
        m_radar->setPosition(eng::Point(size.width / 2.f, size.height / 2.f) +
                             eng::Point(29.f, 0.f) * DesignScale);
        radarRotate();
    }
    afterLoad();
    appearanceTowerPart(m_carriage);
    appearanceTowerPart(m_launcher);
}

void mlFlareGun::onRemoveFromParent() {
    SimpleTower::onRemoveFromParent();
    releaseSprite(m_radar);
    releaseSprite(m_launcher);
    releaseSprite(m_carriage);
}

void mlFlareGun::radarRotate() {
    ML_ASSERT(m_radar);
    // A draw of 0.75 gives (1.5 - 1) * 20 = 10, so the dish turns to -10 degrees. The turn is to
    // an absolute angle, which keeps the sweeps from adding up. The callback then calls this
    // method again, so the sweep goes on for as long as the dish runs its actions.
    float a = (2.f * mlRandomFloat() - 1.f) * 20.f;
    float d = 3.f * mlRandomFloat();
    m_radar->runAction(eng::Sequence::create(eng::RotateTo::create(1.f, -a), eng::DelayTime::create(d),
                                             eng::CallFunc::create([this] { radarRotate(); })));
}

void mlFlareGun::onRotate(float degrees) {
    SimpleTower::onRotate(degrees);
    if (m_launcher) {
        m_launcher->setRotation(degrees);
    }
}

// Plays the level's frames from first to last over duration, then pushes the event. A first above
// last, as in 8 to 1, plays them backwards.
void mlFlareGun::runLauncherAnimation(int first, int last, float duration, Event after) {
    const std::string prefix = kPlistTower + getImageDirectory() + "anim" + intToStr(getLevel()) + "_";
    eng::Animation* animation = createTowerAnimation(prefix, first, last, ".png", duration);
    // Without the frames the launcher still takes its time before the event.
    eng::FiniteTimeAction* body = animation
                                      ? static_cast<eng::FiniteTimeAction*>(eng::Animate::create(animation))
                                      : eng::DelayTime::create(duration);
    // With no launcher the tower runs the action itself, so the event still comes and the cycle
    // does not stall.
    eng::Node* target = m_launcher ? static_cast<eng::Node*>(m_launcher) : this;
    target->runAction(
        eng::Sequence::create(body, eng::CallFunc::create([this, after] { pushEvent(after); })));
}

void mlFlareGun::state_cocking_start() {
    SimpleTower::state_cocking_start();
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundTowerFlaregunCocking);
    // kEventReady takes the cycle from cocking to fire.
    runLauncherAnimation(1, 8, m_durationCocking, kEventReady);
}

void mlFlareGun::state_charging_start() {
    SimpleTower::state_charging_start();
}

void mlFlareGun::state_fire_start() {
    SimpleTower::state_fire_start();
}

void mlFlareGun::state_fire_finish() {
    SimpleTower::state_fire_finish();
}

void mlFlareGun::state_relaxation_start() {
    SimpleTower::state_relaxation_start();
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundTowerFlaregunRelax);
    // The cocking frames in reverse; kEventSleep at their end returns the cycle to idle, from
    // where the next target cocks the launcher again.
    runLauncherAnimation(8, 1, m_durationRelaxation, kEventSleep);
}

void mlFlareGun::on_shoot(unsigned) {
    recoilTowerPart(m_launcher, getRotation());
}

// Returns null when the rocket's image fails to load. The rotation passed in is ignored in favour
// of the tower's own.
mlBullet* mlFlareGun::createBullet(const eng::Point& gunPosition, float) {
    mlRacket* racket = mlRacket::create(m_racketFrame);
    if (!racket) {
        return nullptr;
    }
    racket->setRotation(getRotation());
    racket->setMoveVelocity(kRacketVelocity * DesignScale);
    racket->setRadiusDamage(kRacketContactRadius);
    racket->setRadius(kRacketBlastRadius);
    racket->setDamage(getDamageRate());
    racket->setCountTargetOnDamage(1);
    racket->setLifeAlways(false);
    racket->setParentTower(this);
    copyUnitEffects(racket, this);
    racket->setSoundOnDeath(kSoundTowerFlaregunRacketHit);
    racket->setName(getName());
    racket->setLocalZOrder(kZOrderRacket);

    // Turns the muzzle offset by the tower's heading, which grows clockwise. At 90 degrees c is 0
    // and s is 1, so a muzzle at (10, 0) lands at (0, -10), straight below the tower.
    float a = getRotation() * kPi / 180.f;
    float c = std::cos(a);
    float s = std::sin(a);
    // The vertical offset enters mirrored against the shell formula of the gun.
    eng::Point offset(gunPosition.x * c - gunPosition.y * s, -gunPosition.x * s - gunPosition.y * c);
    racket->setPosition(getPosition() + offset);
    // Must follow setPosition, because the route is built from where the rocket stands at this
    // moment.
    racket->setForceTarget(getTarget());
    if (exhaustFrameExists()) {
        if (BattleView* scene = BattleView::current()) {
            Smoke* smoke =
                Smoke::createSmoke(racket, eng::Point(-20.f, 0.f) * DesignScale, 10.f * DesignScale);
            scene->addObject(smoke, kZOrderRacketFire);
        }
    }
    return racket;
}

// ---------------------------------------------------------------------------
// Rocket

mlRacket* mlRacket::create(const std::string& image) {
    // The new rocket is autoreleased, so a caller that wants to keep it must retain it or add it
    // to a parent. A failed init gives up the sole reference at once.
    auto* racket = new mlRacket();
    if (!racket->init(image)) {
        racket->release();
        return nullptr;
    }
    racket->autorelease();
    return racket;
}

mlRacket::mlRacket() {
    BattleView* scene = BattleView::current();
    if (scene && exhaustFrameExists()) {
        // The flame is an object of the battle, not a child of the rocket, so onMove has to carry
        // it along and onRemoveFromParent has to take it out.
        m_fire = ParticleRacketFire::create(5);
        if (m_fire) {
            m_fire->retain();
            scene->addObject(m_fire, kZOrderRacketFire);
        }
    }
}

mlRacket::~mlRacket() {
    onRemoveFromParent();
}

mlCreep* mlRacket::getTarget() const {
    // Null also when the target is an object other than a creep; getForceTarget still returns that
    // one.
    return dynamic_cast<mlCreep*>(m_target.get());
}

void mlRacket::setTarget(mlCreep* target) {
    setForceTarget(target);
}

// Keeps the rocket's own target and the base's in step; the base gets null for a target that is
// not a creep. A null unit leaves the current route in place, so the rocket still flies it to the
// end.
void mlRacket::setForceTarget(mlObject* unit) {
    if (unit) {
        setRoute(Route{getPosition(), unit->getPosition()});
    }
    m_target = unit;
    mlBullet::setTarget(dynamic_cast<mlCreep*>(unit));
}

void mlRacket::update(float dt) {
    if (m_dead) {
        return;
    }
    mlBullet::update(dt);
    // The base's update can end in death(), after which the rocket must not be steered or moved.
    if (m_dead) {
        return;
    }
    if (!getRoute().empty()) {
        // A target that has left its parent no longer moves the route's end, so the rocket heads
        // for the last place it was seen.
        if (m_target && m_target->getParent()) {
            // The rocket homes in: its route ends where the target stands now.
            setRouteEnd(m_target->getPosition());
        }
        return;
    }
    // Free flight along the heading saved by onFinishRoute: at 150 design units a second, a frame
    // of 0.1 seconds moves it 15.
    onMove(getPosition() + m_direction * (getMoveVelocity() * dt));
    eng::Point position = getPosition();
    eng::Size visible = eng::Engine::shared().getVisibleSize();
    if (position.x < 0.f || position.y < 0.f || position.x > visible.width || position.y > visible.height) {
        death();
    }
}

void mlRacket::onMove(const eng::Point& position) {
    // Measured before the position changes. A zero step keeps the old heading, as it has no
    // direction to turn to.
    eng::Point motion = position - getPosition();
    if (motion.length() > 0.f) {
        setRotation(getDirectionByVector(motion));
    }
    setPosition(position);
    if (m_fire) {
        m_fire->setPosition(position - motion.getNormalized() * (20.f * DesignScale));
    }
}

void mlRacket::onFinishRoute() {
    float r = getRotation() * kPi / 180.f;
    // The sine is negated because rotation grows clockwise while y grows upwards: a heading of 90
    // degrees gives (0, -1).
    m_direction = eng::Point(std::cos(r), -std::sin(r));
}

void mlRacket::death() {
    if (m_dead) {
        return;
    }
    // Set before the explosion and the base's death, so a repeated call returns early and the
    // rocket explodes once.
    m_dead = true;
    if (BattleView* scene = BattleView::current()) {
        scene->createExplosion(getPosition());
    }
    mlBullet::death();
}

void mlRacket::onRemoveFromParent() {
    mlBullet::onRemoveFromParent();
    // Gives up the reference to the target, so a removed rocket does not keep it alive. The flame
    // pointer is cleared below because the destructor runs this method again.
    m_target.reset();
    mlBullet::setTarget(nullptr);
    if (m_fire) {
        m_fire->removeFromParent();
        m_fire->release();
        m_fire = nullptr;
    }
}
