#pragma once
// The laser: a continuous beam on one target, fired in bursts. Between bursts the
// turret recharges while an indicator plays; before the first burst a flap slides
// aside and the gun slides out, and after a while without a target it closes.
// The cycle uses the gun tower's states and events with a fire state of its own.
#include <string>

#include "game/tower.h"
#include "game/towers/guncycle.h"
#include "support/FiniteStateMachine.h"

namespace eng {
class Action;
class Sprite;
}  // namespace eng

class Laser;

// Handed to the current state every frame.
struct LaserStateUpdateData {
    float dt = 0.f;
    mlCreep* target = nullptr;
};

// The beam: damages the target in proportion to the frame time, counts the burst
// down on frames with a target and the patience down on frames without one.
class LaserStateFire : public FiniteState::State {
public:
    LaserStateFire(FiniteState::Machine& machine, const FiniteState::CallBack& callback);

    virtual Laser* getLaser() const { return m_laser; }
    virtual void setLaser(Laser* laser) { m_laser = laser; }
    virtual eng::Sprite* getLaserNode() const { return m_laserNode; }
    virtual void setLaserNode(eng::Sprite* node) { m_laserNode = node; }
    virtual float getCharge() const { return charge; }
    virtual void setCharge(float value) { charge = value; }
    virtual float getIdleTime() const { return idleTime; }
    virtual void setIdleTime(float value) { idleTime = value; }

    void update(void* data) override;
    void onActivate() override;
    void onDeactivate() override;

    float getChargeLeft() const { return chargeLeft; }
    float getIdleLeft() const { return idleLeft; }

private:
    Laser* m_laser = nullptr;
    eng::Sprite* m_laserNode = nullptr;
    // Length of one burst, in seconds of beam on a target.
    float charge = 0.f;
    // Seconds without a target, within one stay, before the burst is given up.
    float idleTime = 0.f;
    // Left of the current burst; reloaded only when it runs out, so an interrupted
    // burst goes on at the next stay.
    float chargeLeft = 0.f;
    float idleLeft = 0.f;
};

class Laser : public mlTower, public GunCycle {
public:
    Laser();
    ~Laser() override;

    bool init(const std::string& imageDirectory, const std::string& iniFile) override;
    void load(unsigned level) override;
    void loadLevelNode(const pugi::xml_node& levelElement) override;
    void start() override;
    void update(float dt) override;
    void onRemoveFromParent() override;
    void on_change_target(mlCreep* previous, mlCreep* next) override;
    void onRotate(float degrees) override;
    float getRotation() const override;
    // The base cadence fires nothing: the beam belongs to the fire state.
    void shoot() override;

    void initFSM();
    void createIndicator(unsigned level);
    void createTurret(unsigned level);

    void state_cocking_start();
    void state_charging_start();
    void state_fire_start();
    void state_fire_finish();
    void state_relaxation_start();

    void turret_start();
    void turret_openFlap();
    void turret_openGun();
    void turret_finish();
    void turret_relax();
    void turret_closeGun();
    void turret_closeFlap();
    void turret_relax_finish();
    void indicator_start();
    void indicator_finish();

    void pushEvent(Event event) { machine.push_event(event); }
    FiniteState::Machine& getMachine() { return machine; }
    LaserStateFire& getFireState() { return machine.state<LaserStateFire>(kStateFire); }
    eng::Sprite* getCarriage() const { return carriage; }
    eng::Sprite* getShine() const { return shine; }
    eng::Sprite* getLaserNode() const { return laserNode; }
    eng::Sprite* getIndicator() const { return indicator; }
    eng::Sprite* getTurretBase() const { return turretBase; }
    eng::Sprite* getTurretGun() const { return turretGun; }
    eng::Sprite* getTurretFlap() const { return turretFlap; }
    float getIndicatorDuration() const { return indicatorDuration; }

private:
    // Runs a move of the gun under tag, after bringing a recoil still running to
    // its end, so the gun always ends where the sequence of moves says.
    void finishGunRecoil();
    void runGunRecoil(float dx);

    FiniteState::Machine machine;
    eng::Sprite* carriage = nullptr;
    eng::Sprite* laserNode = nullptr;
    eng::Sprite* shine = nullptr;
    float indicatorDuration = 0.3f;
    eng::Action* indicatorAction = nullptr;
    eng::Sprite* indicator = nullptr;
    eng::Sprite* turretBase = nullptr;
    eng::Sprite* turretGun = nullptr;
    eng::Sprite* turretFlap = nullptr;
};
