#pragma once
// Small battle visuals that do not touch the simulation: the rocket's exhaust
// flame, the smoke trail behind a rocket, the debris of a destroyed vehicle and
// the health bar over a creep. Pictures come from the creep sheet.
#include <vector>

#include "engine/particles/ParticleFire.h"
#include "engine/particles/ParticleSmoke.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

class ParticleRacketFire : public eng::ParticleFire {
public:
    // Null when the emitter cannot be initialised.
    static ParticleRacketFire* create(int count);
    bool initWithTotalParticles(int count) override;

protected:
    ParticleRacketFire() = default;
};

// The flamethrower's flame: a short, wide spray along the emitter's x axis.
// Its owner makes it long (particle life 0.4 s) while the flame reaches a creep.
class ParticleFiregunFire : public eng::ParticleSystem {
public:
    // Null when the emitter cannot be initialised.
    static ParticleFiregunFire* create(int count);
    bool initWithTotalParticles(int count) override;

protected:
    ParticleFiregunFire() = default;
};

class Smoke : public eng::Node {
public:
    // The caller adds the trail to the battle scene.
    static Smoke* createSmoke(eng::Node* target, const eng::Point& offset, float size);
    void update(float dt) override;

    eng::ParticleSystem* getEmitter() const { return emitter; }
    float getLifeLeft() const { return lifeLeft; }

protected:
    Smoke(eng::Node* target, const eng::Point& offset, float size);
    ~Smoke() override;

private:
    eng::ParticleSystem* emitter = nullptr;
    eng::Node* m_target = nullptr;
    float lifeLeft = 1.f;
    eng::Point offset;
};

class Fragment : public eng::Node {
public:
    struct Part {
        eng::Point start;
        float distance = 0.f;
        float maxDistance = 0.f;
        float angle = 0.f;  // radians
        float speed = 0.f;
        float extra = 0.f;
    };

    // count pieces thrown from centre over minDistance..maxDistance in flightTime
    // seconds; the pieces go straight into the battle scene.
    static Fragment* create(const eng::Point& centre, int count, float flightTime, float minDistance,
                            float maxDistance, float extra);
    // The height of a piece at point, as its scale: 1 on the ground.
    static float computeSizeFragment(const Part& part, const eng::Point& point);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    int getInFlight() const { return inFlight; }
    const std::vector<eng::Sprite*>& getPieces() const { return pieces; }
    const std::vector<eng::Sprite*>& getShadows() const { return shadows; }
    const std::vector<Part>& getParts() const { return parts; }

protected:
    Fragment(const eng::Point& centre, int count, float flightTime, float minDistance, float maxDistance,
             float extra);
    ~Fragment() override;

private:
    // What stays the same for a piece all its flight, worked out once.
    struct Flight {
        eng::Point direction;
        float heightGain = 1.f;  // the k of computeSizeFragment
    };
    static float heightGainOf(const Part& part);
    static float sizeAt(const Part& part, float heightGain, const eng::Point& point);
    // Takes the piece's shadow off the field, if it still has one.
    void dropShadow(size_t i);

    int inFlight = 0;
    std::vector<eng::Sprite*> pieces;   // retained
    std::vector<eng::Sprite*> shadows;  // retained; null once the piece landed
    std::vector<Part> parts;
    std::vector<Flight> flights;
};

// Full width of a health bar, in design units.
extern float IndicatorWidth;

class IndicatorNode : public eng::Sprite {
public:
    static IndicatorNode* create();
    bool init() override;
    // The green part covers fraction of the width; not clamped.
    virtual void setProgress(float fraction);

    eng::Sprite* getBackground() const { return background; }
    eng::Sprite* getForeground() const { return foreground; }

protected:
    IndicatorNode() = default;

private:
    eng::Sprite* background = nullptr;
    eng::Sprite* foreground = nullptr;
};
