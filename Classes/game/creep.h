#pragma once
// Creeps: the attacking units that walk or fly a lane of a route towards the base,
// and the creep catalogue read from "ini/creeps.xml".
#include <map>
#include <string>

#include "game/mlObject.h"
#include "support/mlSinglton.h"

class mlEffect;
class IndicatorNode;

class mlCreepFactory : public mlSinglton<mlCreepFactory> {
public:
    virtual ~mlCreepFactory();
    // Adds what the file holds; values already present are kept.
    virtual void load(const std::string& file);
    // Empty when the catalogue has no such creep or key.
    virtual std::string getParam(const std::string& creep, const std::string& key) const;
    // The creep's effect template, or null.
    virtual mlEffect* getEffect(const std::string& creep) const;

private:
    std::map<std::string, std::map<std::string, std::string>> m_params;
    std::map<std::string, mlEffect*> m_effects;  // owned
};

class mlCreep : public mlObject {
public:
    mlCreep();
    ~mlCreep() override;

    // Kinds build their pictures here after calling this base part.
    virtual bool init(const std::string& directory) = 0;
    virtual void start(RouteSubType subtype, unsigned int routeIndex);
    virtual void onRemoveFromParent();
    virtual eng::Point getLocation() const;
    virtual void setLocation(const eng::Point& position);
    void setRotation(float degrees) override;
    float getRotation() const override;
    virtual eng::Node* getSkin() const { return m_skin; }
    virtual eng::Point getIndicatorPosition() const { return m_indicatorPosition; }
    virtual void setIndicatorPosition(const eng::Point& value) { m_indicatorPosition = value; }
    virtual eng::Point getShadowPosition() const { return m_shadowPosition; }
    virtual void setShadowPosition(const eng::Point& value) { m_shadowPosition = value; }

    void setPosition(const eng::Vec2& position) override;
    using eng::Node::setPosition;

    void death() override;
    float onDamage(float damage) override;
    void onRotate(float degrees) override;
    void onMove(const eng::Point& position) override;
    void onFinishRoute() override;

    IndicatorNode* getHealthIndicator() const { return m_healthIndicator; }
    eng::Node* getShadow() const { return m_shadow; }

protected:
    // The kinds set these; each holds a reference.
    void setSkin(eng::Node* skin);
    void setShadow(eng::Node* shadow);

private:
    IndicatorNode* m_healthIndicator = nullptr;
    eng::Node* m_skin = nullptr;
    eng::Point m_indicatorPosition;
    eng::Point m_shadowPosition;
    eng::Node* m_shadow = nullptr;
};
