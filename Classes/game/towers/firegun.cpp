#include "game/towers/firegun.h"

#include "consts.h"
#include "engine/render/Sprite.h"
#include "game/BattleView.h"
#include "game/Particles.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/towers/turretparts.h"
#include "resources.h"
#include "support/AudioEngine.h"
#include "support/support.h"

static const int kZOrderTurret = 25;
static const int kZOrderFlame = 1000;
static const int kFlameParticles = 100;
static const float kFlameOffset = 40.f;
// Particle life of the flame: long while it reaches a creep, a flicker otherwise.
static const float kFlameLifeLong = 0.4f;
static const float kFlameLifeShort = 0.02f;

FireGun::FireGun() = default;

FireGun::~FireGun() {
    onRemoveFromParent();
}

bool FireGun::init(const std::string& imageDirectory, const std::string& iniFile) {
    m_carriage = createTowerSprite(kPlistTower + imageDirectory + "carriage.png");
    if (m_carriage) {
        m_carriage->retain();
    }
    bool initialized = mlTower::init(imageDirectory, iniFile);
    if (!m_carriage || !initialized) {
        return false;
    }
    m_carriage->setPosition(getPosition());
    if (BattleView* scene = BattleView::current()) {
        scene->addObject(m_carriage, kZOrderCarriage);
    }
    m_pauseTimer.set(kPauseSeconds);
    m_flameTimer.set(kFlameSeconds);
    return true;
}

void FireGun::load(unsigned level) {
    mlTower::load(level);
    // The new turret takes over the facing of the old one.
    float rotation = getRotation();
    releaseSprite(m_turret);
    m_flame = nullptr;
    m_turret = createTowerPart(kPlistTower + getImageDirectory() + "turret" + intToStr(getLevel()) + ".png");
    m_turret->retain();
    m_turret->setPosition(getPosition());
    m_turret->setRotation(rotation);
    if (BattleView* scene = BattleView::current()) {
        scene->addObject(m_turret, kZOrderTurret);
    }

    m_flame = ParticleFiregunFire::create(kFlameParticles);
    if (m_flame) {
        const eng::Size& size = m_turret->getContentSize();
        // 40 units in front of the turret's centre, along its facing.
        m_flame->setPosition(eng::Point(kFlameOffset * DesignScale + size.width / 2.f, size.height / 2.f));
        m_flame->setScale(DesignScale);
        m_turret->addChild(m_flame, kZOrderFlame);
    }
    appearanceTowerPart(m_carriage);
    appearanceTowerPart(m_turret);
}

void FireGun::start() {
    mlTower::start();
    if (m_carriage) {
        m_carriage->setPosition(getPosition());
    }
    if (m_turret) {
        m_turret->setPosition(getPosition());
    }
}

bool FireGun::updatePhase(float dt) {
    if (m_pauseTimer) {
        m_flameTimer.tick(dt);
        if (m_flameTimer) {
            m_pauseTimer.reset();
        }
        return !m_flameTimer;
    }
    m_pauseTimer.tick(dt);
    m_flameTimer.reset();
    return false;
}

void FireGun::update(float dt) {
    mlTower::update(dt);
    m_flaming = updatePhase(dt);

    // Kept from frame to frame; cleared by the query or here, and nothing below
    // asks for targets again while it is read.
    static std::vector<mlObject*> targets;
    targets.clear();
    BattleView* scene = BattleView::current();
    if (m_flaming && scene) {
        scene->getGameBoard()->getAvailableTargets(targets, this);
        for (mlObject* target : targets) {
            // Every flaming frame is one full hit for each creep in the cone. The
            // board's targets are all creeps, so no cast is needed to tell them.
            if (target && getAngleToTarget(target) < kConeHalfAngle) {
                target->applyDamage(this);
            }
        }
    }
    // A creep in reach keeps the flame roaring, in the cone or not.
    if (!targets.empty()) {
        startSound();
        if (m_flame) {
            m_flame->setLife(kFlameLifeLong);
        }
    } else {
        stopSound();
        if (m_flame) {
            m_flame->setLife(kFlameLifeShort);
        }
    }
}

void FireGun::startSound() {
    if (m_soundId >= 0) {
        return;
    }
    int id = mlSinglton<AudioEngine>::shared().playEffect(kSoundTowerFiregunShoot, true);
    if (id >= 0) {
        m_soundId = id;
        // The board stops it with every looped sound of the tower when it is sold.
        addLoopedSound(id);
    }
}

void FireGun::stopSound() {
    if (m_soundId < 0) {
        return;
    }
    removeLoopedSound(m_soundId);
    mlSinglton<AudioEngine>::shared().stopEffect(m_soundId);
    m_soundId = -1;
}

void FireGun::onRemoveFromParent() {
    mlTower::onRemoveFromParent();
    m_flame = nullptr;
    releaseSprite(m_turret);
    releaseSprite(m_carriage);
}

void FireGun::onRotate(float degrees) {
    if (m_turret) {
        m_turret->setRotation(degrees);
    }
}

float FireGun::getRotation() const {
    return m_turret ? m_turret->getRotation() : 0.f;
}
