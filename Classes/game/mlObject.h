/*
 * Runs a unit's frame in a fixed order: effects, damage over time, then turning and moving if
 * health has not fallen below 0. Direct hits enter through applyDamage, which gets the damage from
 * the effect record, reports it to the board and ends in the same onDamage as damage over time.
 * setDirection only stores a goal that rotate approaches over later frames, and move consumes the
 * route from its front. Subclasses hook in through the virtual on... methods and death.
 */
#pragma once
// The common base of every unit on the battle field (creeps, bullets, towers):
// battle properties, route following with smooth turning, damage intake and the
// looped sounds the unit started.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/effects.h"
#include "game/routes.h"

enum class BodyType : int {
    equipment = 0,  // vehicles: explode when killed
    meat = 1,       // soldiers: leave a cloud
};

class mlCreep;

namespace eng {
class Touch;
}

class mlObject : public eng::Node {
public:
    mlObject();
    ~mlObject() override;

    // Entering the scene resumes the looped sounds and leaving it pauses them; their ids are kept
    // meanwhile.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Shifts the angle by whole turns so that rotate takes the short way: at rotation 350, a goal
    // of 10 is stored as 370.
    virtual void setDirection(float degrees);
    virtual float applyDamage(mlObject* source);
    // The rate scales the damage but not the effects, which are applied after the damage is
    // computed. Returns the health left.
    virtual float applyDamage(mlObject* source, float rate);
    virtual void death();
    // Returns the remaining health, which may be negative. death is called each time the result is
    // 0 or less, so an override must expect repeated calls.
    virtual float onDamage(float damage);
    virtual void onRotate(float degrees);
    virtual void onMove(const eng::Point& position);
    // Called by move in the step that uses up the last waypoint; an already empty route does not
    // trigger it again.
    virtual void onFinishRoute();
    // The board calls this on its registered updaters when a creep leaves; an override should drop
    // its pointers to that creep.
    virtual void onRemoveCreep(mlCreep* creep);
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual bool onTouchMoved(eng::Touch* touch);
    virtual bool onTouchEnded(eng::Touch* touch);

    virtual BodyType getBodyType() const { return m_bodyType; }
    virtual void setBodyType(BodyType value) { m_bodyType = value; }
    virtual UnitLayer getUnitLayer() const final { return m_unitLayer; }
    virtual void setUnitLayer(UnitLayer value) { m_unitLayer = value; }
    virtual bool getAllowRotation() const { return m_allowRotation; }
    virtual void setAllowRotation(bool value) { m_allowRotation = value; }
    // The object id; kept as the node's own name.
    virtual const std::string& getName() const { return eng::Node::getName(); }
    virtual void setName(const std::string& value) { eng::Node::setName(value); }
    virtual float getRadiusDamage() const final { return m_radiusDamage; }
    virtual void setRadiusDamage(float value) { m_radiusDamage = value; }
    virtual float getRadiusBody() const final { return m_radiusBody; }
    virtual void setRadiusBody(float value) { m_radiusBody = value; }
    virtual float getHealthTotal() const { return m_healthTotal; }
    virtual void setHealthTotal(float value) { m_healthTotal = value; }
    virtual float getHealthCurrent() const { return m_healthCurrent; }
    // Stores the value as given, without limiting it to the total and without calling death.
    virtual void setHealthCurrent(float value) { m_healthCurrent = value; }
    virtual float getAngleVelocity() const { return m_angleVelocity; }
    virtual void setAngleVelocity(float value) { m_angleVelocity = value; }
    virtual float getMoveVelocity() const { return m_moveVelocity; }
    virtual void setMoveVelocity(float value) { m_moveVelocity = value; }
    virtual unsigned getCost() const { return m_cost; }
    virtual void setCost(unsigned value) { m_cost = value; }
    virtual bool getDrawRadiusDamage() const { return m_drawRadiusDamage; }
    virtual void setDrawRadiusDamage(bool value) { m_drawRadiusDamage = value; }
    virtual RouteSubType getRouteSubType() const { return m_routeSubType; }
    virtual void setRouteSubType(RouteSubType value) { m_routeSubType = value; }
    virtual const Route& getRoute() const { return m_route; }
    // The unit gets its own copy, which move then shortens.
    virtual void setRoute(const Route& value) { m_route = value; }
    // Moves the last point of the route (which must not be empty) in place.
    void setRouteEnd(const eng::Point& point) { m_route.back() = point; }
    virtual const std::set<mlObject*>& getPausedObjects() const { return m_pausedObjects; }
    virtual void setPausedObjects(const std::set<mlObject*>& value) { m_pausedObjects = value; }
    virtual bool getIsCanShootByNormalTarget() const final { return m_isCanShootByNormalTarget; }
    virtual void setIsCanShootByNormalTarget(bool value) { m_isCanShootByNormalTarget = value; }
    virtual bool getIsCanShootByFlyTarget() const final { return m_isCanShootByFlyTarget; }
    virtual void setIsCanShootByFlyTarget(bool value) { m_isCanShootByFlyTarget = value; }

    // With velocity 100 and dt 0.1 the step is 10: a waypoint 6 away is dropped and the full step
    // goes toward the next one.
    void move(float dt);
    // At angle velocity 3 and dt 0.1, a remaining 90 degrees shrinks by 27 in this step.
    void rotate(float dt);
    // Takes the speed from the effect record. It is not virtual, so move uses this version for
    // every subclass.
    float computeMoveVelocity(float dt);
    float getTargetDirection() const { return m_targetDirection; }

    void addLoopedSound(int id);
    void removeLoopedSound(int id);
    // Works on a copy of the set, because removeLoopedSound erases from the original.
    void stopAllLoopedSounds();
    void pauseAllLoopedSounds();
    void resumeAllLoopedSounds();
    const std::set<int>& getLoopedSounds() const { return m_loopedSounds; }

    // The unit's effect record: its attack, its defence and what acts on it.
    mlEffect* effects() { return m_effect.get(); }
    const mlEffect* effects() const { return m_effect.get(); }

private:
    BodyType m_bodyType = BodyType::equipment;
    UnitLayer m_unitLayer = UnitLayer::ground;
    bool m_allowRotation = true;
    float m_radiusDamage = 0.f;
    float m_radiusBody = 0.f;
    float m_healthTotal = 1.f;
    // Starts above 0 because update calls onDamage every frame, even with no damage, and zero
    // health would mean death.
    float m_healthCurrent = 1.f;
    float m_angleVelocity = 3.f;
    float m_moveVelocity = 0.f;
    unsigned m_cost = 0;
    bool m_drawRadiusDamage = false;
    RouteSubType m_routeSubType = RouteSubType::random;
    Route m_route;
    std::set<mlObject*> m_pausedObjects;
    bool m_isCanShootByNormalTarget = true;
    bool m_isCanShootByFlyTarget = true;
    // May lie outside 0 to 360, as it is kept within half a turn of the rotation when set.
    float m_targetDirection = 0.f;
    std::set<int> m_loopedSounds;
    std::unique_ptr<mlEffect> m_effect;
};

// Signed angle from a to b in degrees, positive clockwise like node rotation.
float getAngle(const eng::Point& a, const eng::Point& b);
// The rotation that turns a unit drawn facing +x along v.
float getDirectionByVector(const eng::Point& v);
