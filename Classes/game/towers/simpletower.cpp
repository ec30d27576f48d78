/*
 * Drives a gun tower's firing through a state machine advanced once per frame. update turns having
 * or lacking a target into events, lets the current state act, then processes the machine. In the
 * fire state that act is shoot2, which spends ready guns and asks for charging when none is left;
 * entering fire again makes them ready. A level load has to come first, since it starts the
 * machine. Cocking and relaxation do nothing here, so a derived tower must push kEventReady and
 * kEventSleep to leave them.
 */
#include "game/towers/simpletower.h"

#include <pugixml.hpp>

#include "consts.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/BattleView.h"
#include "game/bullet.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "support/Assert.h"
#include "support/DataBounds.h"
#include "support/support.h"

// Lets a level load cancel a charge still waiting to end.
static const int kTagChargingAction = 0x5748;
// Seconds without a target before update pushes kEventNoTarget. A gap of 1.5 seconds leaves a
// firing tower in its fire state, because the next target resets the timer.
static const float kNoTargetTime = 2.f;

SimpleTower::StateFire::StateFire(FiniteState::Machine& machine, const FiniteState::CallBack& callback)
    : FiniteState::State(machine, callback) {}

// The passed data goes unused: shoot2 asks the tower for its target itself, again before each
// shot.
void SimpleTower::StateFire::update(void*) {
    if (m_tower) {
        m_tower->shoot2();
    }
}

void SimpleTower::StateFire::onActivate() {
    FiniteState::State::onActivate();
}

void SimpleTower::StateFire::onDeactivate() {
    FiniteState::State::onDeactivate();
}

SimpleTower::SimpleTower() {
    m_noTargetTimer.set(kNoTargetTime);
    m_delayShots.set(0.f);
    initFSM();
}

// Runs in the constructor, yet the hooks reach a derived tower's overrides: the lambdas make their
// virtual calls later, once afterLoad has started the machine.
void SimpleTower::initFSM() {
    FiniteState::Machine& m = m_machine;
    const struct {
        Event tag;
        const char* name;
    } events[] = {
        {kEventSeeTarget, "seetarget"}, {kEventReady, "ready"},       {kEventAfterCharging, "aftercharging"},
        {kEventCharge, "charge"},       {kEventNoTarget, "notarget"}, {kEventSleep, "sleep"},
    };
    for (const auto& event : events) {
        m.add_event(event.tag).set_string_name(event.name);
    }
    m.add_state(kStateIdle).set_string_name("idle");
    m.add_state(kStateCocking, [this] { state_cocking_start(); }).set_string_name("cocking");
    m.add_state(kStateCharging, [this] { state_charging_start(); }).set_string_name("charging");
    m.add_state<StateFire>(kStateFire, [this] { state_fire_start(); }).set_string_name("fire");
    m.add_state(kStateRelaxation, [this] { state_relaxation_start(); }).set_string_name("relaxation");

    addTransitions(m);

    StateFire& fire = m.state<StateFire>(kStateFire);
    fire.setTower(this);
    fire.add_onDeactivateCallBack([this] { state_fire_finish(); });
}

bool SimpleTower::init(const std::string& imageDirectory, const std::string& iniFile) {
    return mlTower::init(imageDirectory, iniFile);
}

void SimpleTower::start() {
    mlTower::start();
}

void SimpleTower::shoot() {
    // Gun towers fire from their "fire" state only.
}

void SimpleTower::load(unsigned level) {
    setIsActive(false);
    // Must precede the restart at idle in afterLoad, or the old charge would push
    // kEventAfterCharging into the new cycle.
    stopActionByTag(kTagChargingAction);
    mlTower::load(level);
    afterLoad();
}

void SimpleTower::afterLoad() {
    setIsActive(true);
    m_machine.start(kStateIdle);
}

// A missing delayshots or chargetime keeps the value already held, so it carries over from the
// level loaded before, while a missing countshotssimultaneously goes back to 1.
void SimpleTower::loadLevelNode(const pugi::xml_node& levelElement) {
    mlTower::loadLevelNode(levelElement);
    auto value = [&](const std::string& name) { return levelElement.child(name.c_str()).attribute("value"); };
    m_delayShots.set(value("delayshots").as_float(m_delayShots.value()));
    m_timeCharge = value("chargetime").as_float(m_timeCharge);
    m_guns.clear();
    // Bounded: each lookup scans the level element, so an unbounded count would be quadratic.
    for (unsigned n = 0; n < bounds::kMaxGuns; ++n) {
        pugi::xml_node gun = levelElement.child((kXmlBulletPos + intToStr(static_cast<int>(n))).c_str());
        // Numbering starts at 0 and ends at the first gap: with guns 0, 1 and 3 given, gun 3 is
        // not read.
        if (!gun) {
            break;
        }
        Gun entry;
        entry.position = strToPoint(gun.attribute("value").as_string()) * DesignScale;
        m_guns.push_back(entry);
    }
    m_countShotsSimultaneously = value("countshotssimultaneously").as_uint(1);
    if (m_countShotsSimultaneously == 0) {
        m_countShotsSimultaneously = 1;  // refused by the level check; a file changed since fires one gun
    }
    // With an empty set shoot2 would find no ready gun and keep asking for a charge without ever
    // firing.
    if (m_guns.empty()) {
        m_guns.push_back(Gun());
    }
}

void SimpleTower::update(float dt) {
    mlTower::update(dt);
    if (!m_machine.is_started()) {
        return;
    }
    m_delayShots.tick(dt);
    if (getTarget()) {
        m_noTargetTimer.reset();
        m_machine.push_event(kEventSeeTarget);
    } else {
        m_noTargetTimer.tick(dt);
        if (m_noTargetTimer) {
            m_machine.push_event(kEventNoTarget);
        }
    }
    UpdateParams params;
    params.dt = dt;
    params.target = getTarget();
    // The state acts before process, so a kEventCharge pushed by shoot2 can be handled in the same
    // frame.
    m_machine.current_state().update(&params);
    m_machine.process();
}

void SimpleTower::onRotate(float degrees) {
    m_rotation = degrees;
}

// Fires one volley, taking the lowest ready gun for each shot. With 3 guns and 2 shots at once,
// the first volley uses guns 0 and 1; the next uses gun 2, finds no other and pushes kEventCharge.
void SimpleTower::shoot2() {
    if (!getTarget() || !m_delayShots) {
        return;
    }
    BattleView* scene = BattleView::current();
    for (unsigned shot = 0; shot < m_countShotsSimultaneously; ++shot) {
        // An instant hit may have killed the target: the volley ends with it.
        mlCreep* target = getTarget();
        if (!target) {
            return;
        }
        unsigned index = 0;
        while (index < m_guns.size() && !m_guns[index].ready) {
            ++index;
        }
        if (index == m_guns.size()) {
            m_machine.push_event(kEventCharge);
            return;
        }
        m_guns[index].ready = false;
        // Does not cut the volley short, as the delay is tested only on entry.
        m_delayShots.reset();
        mlBullet* bullet = createBullet(m_guns[index].position, getRotation());
        // No bullet means an instant hit, which is what the base createBullet gives.
        if (!bullet) {
            target->applyDamage(this);
        } else {
            bullet->start();
            bullet->setIsCanShootByNormalTarget(getIsCanShootByNormalTarget());
            bullet->setIsCanShootByFlyTarget(getIsCanShootByFlyTarget());
            if (scene) {
                scene->addObject(bullet, bullet->getLocalZOrder());
                scene->getGameBoard()->addBullet(bullet);
            }
        }
        on_shoot(index);
    }
}

void SimpleTower::state_cocking_start() {}

// addTransitions gives charging no way out but kEventAfterCharging, so an override must still see
// that it gets pushed.
void SimpleTower::state_charging_start() {
    eng::Action* charge =
        eng::Sequence::create(eng::DelayTime::create(m_timeCharge),
                              eng::CallFunc::create([this] { pushEvent(kEventAfterCharging); }));
    charge->setTag(kTagChargingAction);
    runAction(charge);
}

void SimpleTower::state_fire_start() {
    for (Gun& gun : m_guns) {
        gun.ready = true;
    }
}

void SimpleTower::state_fire_finish() {}

void SimpleTower::state_relaxation_start() {}

mlBullet* SimpleTower::createBullet(const eng::Point&, float) {
    return nullptr;
}
