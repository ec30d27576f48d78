/*
 * Runs a tower from its level data to its shots. init reads the definition file and calls load(1),
 * which fills in the attack values and lets loadLevelNode apply the garage factors; a paid upgrade
 * goes through load again with the next level. Once start has put the range circle into the battle
 * scene, update drives each frame: it picks a target, turns towards it and calls shoot when the
 * pause has run out and the target is nearly straight ahead. The target and the shot countdown are
 * the state these steps share.
 */
#include "game/tower.h"

#include <cmath>
#include <pugixml.hpp>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "game/BattleView.h"
#include "game/creep.h"
#include "game/effects.h"
#include "game/gameboard.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/DataFile.h"
#include "support/ImageManager.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"
#include "support/support.h"

// Indexed by upgrade level minus 1, so level 3 multiplies the damage by 1.2. Outside 1 to 4
// loadLevelNode leaves the loaded values as they are.
static const float kGarageRadiusFactor[4] = {1.1f, 1.2f, 1.3f, 1.4f};
static const float kGarageFireRateFactor[4] = {1.1f, 1.2f, 1.3f, 1.4f};
static const float kGarageDamageFactor[4] = {1.1f, 1.15f, 1.2f, 1.3f};

static const int kZOrderRadar = 99999;

mlTower::mlTower() {
    m_radar = createTowerSprite(kPlistCreep + "radar.png");
    if (!m_radar) {
        // Without the creep sheet (tools, tests) the indicator is an empty sprite,
        // so a battle can still run; the game itself always has the frame.
        eng::log("tower radius indicator: frame %sradar.png not found", kPlistCreep.c_str());
        m_radar = eng::Sprite::create();
    }
    ML_ASSERT(m_radar);
    // The tower's own reference lets start take the circle off its parent and add it again without
    // the sprite being destroyed in between.
    m_radar->retain();
}

// Inside a destructor the call reaches mlTower's own version, not an override, so a subclass has
// to release its own sprites in its own destructor, as FireGun does.
mlTower::~mlTower() {
    onRemoveFromParent();
}

bool mlTower::init(const std::string& imageDirectory, const std::string& iniFile) {
    setContentSize(eng::Size(100.f, 100.f));
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    m_imageDirectory = imageDirectory;
    m_iniFile = iniFile;
    pugi::xml_document doc;
    std::string why;
    if (!loadDataXml(doc, iniFile, why)) {
        // The level check refuses such a tower before a battle; a file changed since plays as defaults.
        eng::log("%s: %s", iniFile.c_str(), why.c_str());
    }
    pugi::xml_node root = doc.first_child();
    m_maxLevel = root.attribute("maxlevel").as_int(0);
    // The name must be set before load, because loadLevelNode looks up the garage upgrade by it.
    setName(root.attribute("name").as_string());
    load(1);
    return true;
}

// Clearing the pointer makes a second call harmless, which matters because the destructor calls
// this again.
void mlTower::onRemoveFromParent() {
    if (m_radar) {
        m_radar->removeFromParent();
        m_radar->release();
        m_radar = nullptr;
    }
}

void mlTower::load(unsigned level) {
    pugi::xml_document doc;
    std::string why;
    loadDataXml(doc, m_iniFile, why);  // init said why already
    // A missing file or level gives a null node, and pugixml then hands out the defaults below:
    // zero for the numbers, true for both layer flags.
    pugi::xml_node element = doc.first_child().child(("level" + std::to_string(level)).c_str());
    m_level = static_cast<int>(level);
    auto value = [&](const char* name) { return element.child(name).attribute("value"); };
    float delayOneShoot = value("delayoneshoot").as_float(0.f);
    float radius = value("radiusdamage").as_float(0.f) * DesignScale;
    float angleVelocity = value("anglevelocity").as_float(0.f);
    float damageRate = value("damagerate").as_float(0.f);
    // Absent or empty means the tower may shoot at that layer.
    auto flag = [&](const char* name) {
        pugi::xml_attribute attribute = value(name);
        return attribute.empty() || std::string(attribute.value()).empty() ? true : attribute.as_bool();
    };
    setIsCanShootByNormalTarget(flag("iscanshootbynormaltarget"));
    setIsCanShootByFlyTarget(flag("iscanshootbyflytarget"));
    m_delayOneShoot = delayOneShoot;
    setRadiusDamage(radius);
    setAngleVelocity(angleVelocity);
    m_damageRate = damageRate;
    // Has to follow setRadiusDamage, since the garage factor multiplies the radius stored there:
    // 100 at upgrade 2 becomes 120.
    loadLevelNode(element);
}

void mlTower::loadLevelNode(const pugi::xml_node& levelElement) {
    mlEffect* record = effects();
    record->load(levelElement.child("effects"));
    int upgrade = UserData::tower_upgradeLevel(getName());
    if (upgrade >= 1 && upgrade <= 4) {
        // Only an attack the tower has is strengthened; the radius was read just now,
        // so it is scaled once per level load.
        if (record->damage > 0.f) {
            record->damage *= kGarageDamageFactor[upgrade - 1];
        }
        if (record->fireRate > 0.f) {
            record->fireRate *= kGarageFireRateFactor[upgrade - 1];
        }
        setRadiusDamage(getRadiusDamage() * kGarageRadiusFactor[upgrade - 1]);
    }
}

void mlTower::start() {
    // The first shot also waits the full pause.
    m_leftTimeToShoot = m_delayOneShoot;
    BattleView* scene = ML_REQUIRE_BATTLE_VIEW();
    if (m_radar) {
        m_radar->removeFromParent();
        m_radar->setPosition(getPosition());
        scene->addObject(m_radar, kZOrderRadar);
    }
}

void mlTower::updateRadar(float dt) {
    if (!m_radar) {
        return;
    }
    // The circle's spin only shows; a run nobody watches skips it.
    if (!eng::Engine::shared().areFramesUnseen()) {
        m_radar->setRotation(m_radar->getRotation() + 60.f * dt);
    }
    bool show = getDrawRadiusDamage();
    if (show == m_radar->isVisible()) {
        return;
    }
    // Visibility changes at once; only the scale is animated, so a quick
    // open-and-close still ends in the right state.
    m_radar->setVisible(show);
    float halfWidth = m_radar->getContentSize().width / 2.f;
    // The scale that makes the circle's edge match the range: a half width of 50 and a radius of
    // 150 give 3. An empty sprite has no width, so it takes 1 instead of dividing by zero.
    float full = halfWidth > 0.f ? getRadiusDamage() / halfWidth : 1.f;
    m_radar->stopAllActions();
    if (show) {
        m_radar->setScale(0.1f);
        m_radar->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.2f, full)));
    } else {
        m_radar->setScale(1.f);
        m_radar->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.2f, 0.1f * full)));
    }
}
void mlTower::updateTarget() {
    GameBoard* board = BattleView::current() ? BattleView::current()->getGameBoard() : nullptr;
    if (!board) {
        return;
    }
    // A target is kept for as long as the board accepts it, even if another creep would now come
    // first; the board is asked for a new one only after that.
    if (m_target && !board->checkAvailableTarget(m_target, this)) {
        m_target = nullptr;
    }
    if (!m_target) {
        m_target = board->getFirstAvailableTarget(this);
    }
}

void mlTower::on_change_target(mlCreep*, mlCreep*) {}

void mlTower::setTarget(mlCreep* creep) {
    if (creep != m_target) {
        // Called before the assignment, so m_target still holds the old creep while the hook runs.
        on_change_target(m_target, creep);
    }
    m_target = creep;
}

void mlTower::update(float dt) {
    // Comes before the active check so that an inactive tower can still show and hide its range.
    updateRadar(dt);
    if (!m_isActive) {
        return;
    }
    m_timeNothing += dt;
    // Turns towards the direction set in the previous frame, as setDirection is called further
    // down.
    mlObject::update(dt);
    updateTarget();
    // Keeps falling below zero while there is no target, so a tower that has waited long enough
    // fires as soon as it is aimed.
    m_leftTimeToShoot -= dt;
    if (m_target) {
        m_timeNothing = 0.f;
        setDirection(getDirectionByVector(m_target->getPosition() - getPosition()));
        if (m_leftTimeToShoot <= 0.f && getAngleToTarget(m_target) < 10.f) {
            // Restarts from the full pause and drops the overshoot: with a pause of 0.5 and frames
            // of 0.2 the shot comes in the third frame, at 0.6 s. One update fires at most once.
            m_leftTimeToShoot = m_delayOneShoot;
            shoot();
        }
    }
    // After 5 s without a target the tower looks in a random direction, then counts anew.
    if (m_timeNothing > 5.f) {
        m_timeNothing = 0.f;
        setDirection(static_cast<float>(mlRandom() % 360));
    }
}

float mlTower::getAngleToTarget(mlObject* object) const {
    eng::Point v = (object->getPosition() - getPosition()).getNormalized();
    float r = getRotation() * 3.14159265358979f / 180.f;
    // Rotation grows clockwise while y points up, hence the negated sine: at 90 degrees the tower
    // faces (0, -1), and a target to its right is 90 degrees off.
    eng::Point facing(std::cos(r), -std::sin(r));
    return std::fabs(getAngle(v, facing));
}

bool mlTower::upgrade(unsigned& cost) {
    cost = 0;
    if (m_level >= m_maxLevel) {
        return false;
    }
    // An unknown price comes back as 4294967295, which the comparison below refuses. The caller
    // sees the price in cost even when the upgrade is refused.
    cost = mlSinglton<mlTowersInfo>::shared().getCost(getName(), static_cast<unsigned>(m_level + 1));
    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    // Compared wide and signed: money below 0 must not turn into a fortune.
    if (static_cast<long long>(score.getMoney(kMoneyBattle)) < static_cast<long long>(cost)) {
        mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameTowerUpgradeCancel);
        return false;
    }
    mlSinglton<AudioEngine>::shared().playEffect2(kSoundGameTowerUpgrade);
    score.subMoney(kMoneyBattle, static_cast<int>(cost), false);
    if (BattleView* scene = BattleView::current()) {
        scene->createSubMoneyNode(cost, getPosition());
    }
    load(static_cast<unsigned>(m_level + 1));
    return true;
}
