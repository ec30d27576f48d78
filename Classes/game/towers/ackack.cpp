/*
 * Assembles an anti-aircraft tower from a fixed carriage and a turret that turns, and supplies the
 * target choice, muzzle flash and shells for the firing cycle inherited from SimpleTower. The
 * carriage lasts as long as the tower, while the turret is rebuilt at each level load together
 * with the flash and light attached to it. The chosen target goes through setTarget(), so the
 * change hook sees it. createBullet() sets up a complete shell with its flight, and on_shoot()
 * handles only sound, recoil and light.
 */
#include "game/towers/ackack.h"

#include <cmath>
#include <pugixml.hpp>

#include "consts.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "game/BattleView.h"
#include "game/bullet.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/towers/turretparts.h"
#include "resources.h"
#include "support/AudioEngine.h"
#include "support/support.h"

static const int kZOrderTurret = 25;
static const int kZOrderShell = 30;
static const int kZOrderTurretLights = 999;
static const float kShellContactRadius = 20.f;

mlAckAck::mlAckAck() = default;

mlAckAck::~mlAckAck() {
    // The base destructor does not reach this class's version, so the turret and carriage are
    // released here.
    onRemoveFromParent();
}

bool mlAckAck::init(const std::string& imageDirectory, const std::string& iniFile) {
    m_bulletFrame = kPlistTower + imageDirectory + "bullet.png";
    // Made before the base init, because load() runs the pop-in on the carriage as well.
    m_carriage = createCarriage(imageDirectory);
    m_carriage->setPosition(getPosition());
    addToBattle(m_carriage, kZOrderCarriage);
    SimpleTower::init(imageDirectory, iniFile);
    return true;
}

void mlAckAck::load(unsigned level) {
    // The flash and light are children of the old turret and go with it; both pointers are set
    // anew below.
    releaseSprite(m_turret);
    SimpleTower::load(level);

    const std::string prefix = kPlistTower + getImageDirectory();
    m_flash = createTowerPart(prefix + "shoot.png");
    m_flash->setAnchorPoint(eng::Point(0.25f, 0.5f));
    m_flash->setScale(0.5f);
    m_flash->setOpacity(0);
    // Levels 1 to 3 share one light picture and the levels above use the other.
    m_light = createTowerPart(prefix + (getLevel() <= 3 ? "light123.png" : "light45.png"));
    m_light->setOpacity(0);
    m_turret = createKeptPart(prefix + "turret" + intToStr(getLevel()) + ".png");
    m_turret->setPosition(getPosition());
    m_turret->setRotation(getRotation());
    // turretCenter() measures m_turret, so these positions can be set only once the new turret
    // exists.
    m_flash->setPosition(turretCenter());
    m_light->setPosition(turretCenter());
    m_turret->addChild(m_flash, kZOrderTurretLights);
    m_turret->addChild(m_light, kZOrderTurretLights);
    addToBattle(m_turret, kZOrderTurret);
    appearanceTowerPart(m_carriage);
    appearanceTowerPart(m_turret);
}

void mlAckAck::loadLevelNode(const pugi::xml_node& levelElement) {
    SimpleTower::loadLevelNode(levelElement);
}

void mlAckAck::onRemoveFromParent() {
    SimpleTower::onRemoveFromParent();
    releaseSprite(m_turret);
    releaseSprite(m_carriage);
    // Only cleared, not released: this class took no reference to the flash and light, the turret
    // held them as children.
    m_flash = nullptr;
    m_light = nullptr;
}

// Half the turret's size, because child positions count from the sprite's corner. Without a turret
// the result is the zero point.
eng::Point mlAckAck::turretCenter() const {
    if (!m_turret) {
        return eng::Point();
    }
    const eng::Size& size = m_turret->getContentSize();
    return eng::Point(size.width / 2.f, size.height / 2.f);
}

void mlAckAck::updateTarget() {
    BattleView* scene = BattleView::current();
    if (!scene) {
        return;
    }
    // Reused from call to call: nothing below calls back into targeting.
    static std::vector<mlObject*> targets;
    scene->getGameBoard()->getAvailableTargets(targets, this);
    if (targets.empty()) {
        // Uses setTarget(), so a lost target is reported to the change hook too.
        setTarget(nullptr);
        return;
    }
    mlObject* best = targets.front();
    for (mlObject* creep : targets) {
        if (unitArmor(best) > unitArmor(creep)) {
            best = creep;
        } else if (best->getHealthCurrent() > creep->getHealthCurrent()) {
            best = creep;
        }
    }
    // A shell that cannot pierce the armour is not wasted on it.
    if (unitArmor(best) >= unitEffectDamage(this)) {
        // Equal values count as not pierced: armour 5 against damage 5 leaves the tower without a
        // target.
        setTarget(nullptr);
        return;
    }
    // The cast relies on the board listing nothing but creeps as targets.
    setTarget(static_cast<mlCreep*>(best));
}

void mlAckAck::onRotate(float degrees) {
    SimpleTower::onRotate(degrees);
    if (m_turret) {
        m_turret->setRotation(degrees);
    }
}

void mlAckAck::on_shoot(unsigned gunIndex) {
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundTowerAckAckShoot);
    recoilTowerPart(m_turret, getRotation());
    // Sound and recoil have already happened by now; a missing part or an unknown gun index only
    // skips the flash.
    if (!m_flash || !m_light || gunIndex >= getGuns().size()) {
        return;
    }
    // Gun positions are measured from the turret's centre and child positions from its corner,
    // hence the sum.
    m_flash->setPosition(getGuns()[gunIndex].position + turretCenter());
    // Ends a fade left over from the previous shot, so quick fire does not stack two fades on one
    // sprite.
    m_flash->stopAllActions();
    m_light->stopAllActions();
    for (eng::Sprite* sprite : {m_flash, m_light}) {
        runShownAction(sprite,
                       eng::Sequence::create(eng::FadeTo::create(0.05f, 128), eng::FadeTo::create(0.05f, 0)));
    }
}

void mlAckAck::state_cocking_start() {
    SimpleTower::state_cocking_start();
    // Posted as soon as the state begins, so this tower adds no cocking time of its own.
    pushEvent(kEventReady);
}

void mlAckAck::state_charging_start() {
    SimpleTower::state_charging_start();
}

void mlAckAck::state_fire_start() {
    SimpleTower::state_fire_start();
}

void mlAckAck::state_fire_finish() {
    SimpleTower::state_fire_finish();
}

void mlAckAck::state_relaxation_start() {
    SimpleTower::state_relaxation_start();
    // Likewise moves on at once, with no rest after firing.
    pushEvent(kEventSleep);
}

// Returns a shell that is ready to fly but not yet added to a scene, or null if it could not be
// created.
mlBullet* mlAckAck::createBullet(const eng::Point& gunPosition, float rotation) {
    mlBullet* bullet = mlBullet::create(m_bulletFrame);
    if (!bullet) {
        return nullptr;
    }
    bullet->setRotation(m_turret ? m_turret->getRotation() : rotation);
    bullet->setRadiusDamage(kShellContactRadius);
    bullet->setDamage(getDamageRate());
    // The shell counts for a single creep, even if several are within contact radius.
    bullet->setCountTargetOnDamage(1);
    bullet->setLifeAlways(false);
    bullet->setParentTower(this);
    copyUnitEffects(bullet, this);
    bullet->setSoundOnDeath(kSoundTowerAckAckBulletHit);
    bullet->setName(getName());
    bullet->setLocalZOrder(kZOrderShell);
    if (bullet->getBody()) {
        // Anchored at the middle of its left edge, so the picture extends forward from the muzzle
        // point.
        bullet->getBody()->setAnchorPoint(eng::Point(0.f, 0.5f));
    }

    float a = rotation * 3.14159265358979f / 180.f;
    float c = std::cos(a);
    float s = std::sin(a);
    // Turns the gun's offset with the tower, using the same sense of rotation as
    // getAngleToTarget(): a gun at (10, 0) under rotation 90 ends up at (0, -10).
    eng::Point offset(gunPosition.x * c + gunPosition.y * s, -gunPosition.x * s + gunPosition.y * c);
    bullet->setPosition(getPosition() + offset);

    // The shell flies the tower's reach and is gone, hit or not.
    eng::Point flight = eng::Point(c, -s) * getRadiusDamage();
    // The flight lasts twice the delay between shots, so speed follows from reach and delay:
    // radius 300 with delay 0.5 covers 300 units in one second. The callback may hold a bare
    // pointer because the shell itself runs the action.
    bullet->runAction(eng::Sequence::create(eng::MoveBy::create(2.f * getDelayShots(), flight),
                                            eng::CallFunc::create([bullet] { bullet->death(); })));
    return bullet;
}
