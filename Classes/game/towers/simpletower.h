#pragma once
// The gun tower: fires volleys from a set of guns, then recharges. Its firing
// cycle runs on a state machine: idle, cocking, fire, charging, relaxation.
#include <vector>

#include "game/tower.h"
#include "game/towers/guncycle.h"
#include "support/FiniteStateMachine.h"
#include "support/TimeCounter.h"

class mlBullet;

class SimpleTower : public mlTower, public GunCycle {
public:
    struct Gun {
        bool ready = true;
        // Muzzle offset from the tower's position, already scaled.
        eng::Point position;
    };

    struct UpdateParams {
        float dt = 0.f;
        mlCreep* target = nullptr;
    };

    // The fire state tries a shot every frame.
    class StateFire : public FiniteState::State {
    public:
        StateFire(FiniteState::Machine& machine, const FiniteState::CallBack& callback);
        virtual SimpleTower* getTower() const { return m_tower; }
        virtual void setTower(SimpleTower* tower) { m_tower = tower; }
        void update(void* data) override;
        void onActivate() override;
        void onDeactivate() override;

    private:
        SimpleTower* m_tower = nullptr;
    };

    SimpleTower();

    virtual void shoot2();
    virtual void on_shoot(unsigned gunIndex) = 0;
    virtual void state_cocking_start();
    virtual void state_charging_start();
    virtual void state_fire_start();
    virtual void state_fire_finish();
    virtual void state_relaxation_start();
    virtual mlBullet* createBullet(const eng::Point& gunPosition, float rotation);
    virtual const std::vector<Gun>& getGuns() const { return m_guns; }
    virtual float getTimeCharge() const { return m_timeCharge; }

    float getDelayShots() const { return m_delayShots.value(); }
    unsigned getCountShotsSimultaneously() const { return m_countShotsSimultaneously; }
    FiniteState::Machine& getMachine() { return m_machine; }

    float getRotation() const override { return m_rotation; }
    void update(float dt) override;
    void onRotate(float degrees) override;
    bool init(const std::string& imageDirectory, const std::string& iniFile) override;
    void load(unsigned level) override;
    void loadLevelNode(const pugi::xml_node& levelElement) override;
    void start() override;
    void shoot() override;

protected:
    // Ends a level load: active again, cycle restarted at idle.
    void afterLoad();
    void pushEvent(Event event) { m_machine.push_event(event); }

private:
    void initFSM();

    FiniteState::Machine m_machine;
    unsigned m_countShotsSimultaneously = 1;
    std::vector<Gun> m_guns;
    TimeCounter m_noTargetTimer;
    TimeCounter m_delayShots;
    float m_timeCharge = 1.f;
    float m_rotation = 0.f;
};
