#pragma once
// A quad particle emitter. Particles are simulated in the emitter's own space, so
// its rotation and scale turn and scale the emission (angle 0 runs along its x
// axis, angles counter-clockwise in degrees as in the y-up plane). The emitter
// advances from its scheduled update while it is in the running scene, and stops
// with its node. Random variances come from the emitter's own generator.
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class ParticleSystem : public Node {
public:
    enum class Mode { Gravity, Radius };
    // Where particles live once emitted: Free in the scene (they stay where they
    // were born when the emitter moves), Relative in the emitter's parent (they
    // follow the parent but not the emitter), Grouped in the emitter (they move
    // with it).
    enum class PositionType { Free, Relative, Grouped };

    static constexpr float kDurationInfinity = -1.f;
    static constexpr float kStartSizeEqualToEndSize = -1.f;  // as an end size: keep the start size
    static constexpr float kStartRadiusEqualToEndRadius = -1.f;

    // An initialised, autoreleased emitter, or null if initialisation failed.
    static ParticleSystem* create(int totalParticles);
    // Room for `count` particles and neutral settings (endless, gravity mode,
    // nothing emitted until a rate, life and size are set). Subclasses apply their
    // own settings after calling this.
    virtual bool initWithTotalParticles(int count);

    // --- settings ---
    void setDuration(float seconds) { m_duration = seconds; }
    float getDuration() const { return m_duration; }
    void setEmitterMode(Mode mode) { m_mode = mode; }
    Mode getEmitterMode() const { return m_mode; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }

    // Gravity mode (accepted in either mode; used in gravity mode).
    void setGravity(const Vec2& g) { m_gravity = g; }
    const Vec2& getGravity() const { return m_gravity; }
    void setSpeed(float v) { m_speed = v; }
    float getSpeed() const { return m_speed; }
    void setSpeedVar(float v) { m_speedVar = v; }
    float getSpeedVar() const { return m_speedVar; }
    void setRadialAccel(float v) { m_radialAccel = v; }
    float getRadialAccel() const { return m_radialAccel; }
    void setRadialAccelVar(float v) { m_radialAccelVar = v; }
    float getRadialAccelVar() const { return m_radialAccelVar; }
    void setTangentialAccel(float v) { m_tangentialAccel = v; }
    float getTangentialAccel() const { return m_tangentialAccel; }
    void setTangentialAccelVar(float v) { m_tangentialAccelVar = v; }
    float getTangentialAccelVar() const { return m_tangentialAccelVar; }

    // Radius mode (accepted in either mode; used in radius mode).
    void setStartRadius(float v) { m_startRadius = v; }
    float getStartRadius() const { return m_startRadius; }
    void setStartRadiusVar(float v) { m_startRadiusVar = v; }
    float getStartRadiusVar() const { return m_startRadiusVar; }
    void setEndRadius(float v) { m_endRadius = v; }
    float getEndRadius() const { return m_endRadius; }
    void setEndRadiusVar(float v) { m_endRadiusVar = v; }
    float getEndRadiusVar() const { return m_endRadiusVar; }
    void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return m_rotatePerSecond; }
    void setRotatePerSecondVar(float degrees) { m_rotatePerSecondVar = degrees; }
    float getRotatePerSecondVar() const { return m_rotatePerSecondVar; }

    void setAngle(float degrees) { m_angle = degrees; }
    float getAngle() const { return m_angle; }
    void setAngleVar(float degrees) { m_angleVar = degrees; }
    float getAngleVar() const { return m_angleVar; }
    // Where particles appear, around the emitter's origin.
    void setSourcePosition(const Vec2& p) { m_sourcePosition = p; }
    const Vec2& getSourcePosition() const { return m_sourcePosition; }
    void setPosVar(const Vec2& v) { m_posVar = v; }
    const Vec2& getPosVar() const { return m_posVar; }
    // Affects particles emitted from now on; those alive keep their life.
    void setLife(float seconds) { m_life = seconds; }
    float getLife() const { return m_life; }
    void setLifeVar(float seconds) { m_lifeVar = seconds; }
    float getLifeVar() const { return m_lifeVar; }
    void setStartSize(float v) { m_startSize = v; }
    float getStartSize() const { return m_startSize; }
    void setStartSizeVar(float v) { m_startSizeVar = v; }
    float getStartSizeVar() const { return m_startSizeVar; }
    void setEndSize(float v) { m_endSize = v; }
    float getEndSize() const { return m_endSize; }
    void setEndSizeVar(float v) { m_endSizeVar = v; }
    float getEndSizeVar() const { return m_endSizeVar; }
    void setStartSpin(float degrees) { m_startSpin = degrees; }
    float getStartSpin() const { return m_startSpin; }
    void setStartSpinVar(float degrees) { m_startSpinVar = degrees; }
    float getStartSpinVar() const { return m_startSpinVar; }
    void setEndSpin(float degrees) { m_endSpin = degrees; }
    float getEndSpin() const { return m_endSpin; }
    void setEndSpinVar(float degrees) { m_endSpinVar = degrees; }
    float getEndSpinVar() const { return m_endSpinVar; }
    // Particles per second.
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    float getEmissionRate() const { return m_emissionRate; }
    void setStartColor(const Color4F& c) { m_startColor = c; }
    const Color4F& getStartColor() const { return m_startColor; }
    void setStartColorVar(const Color4F& c) { m_startColorVar = c; }
    const Color4F& getStartColorVar() const { return m_startColorVar; }
    void setEndColor(const Color4F& c) { m_endColor = c; }
    const Color4F& getEndColor() const { return m_endColor; }
    void setEndColorVar(const Color4F& c) { m_endColorVar = c; }
    const Color4F& getEndColorVar() const { return m_endColorVar; }

    // Picture of every particle: a whole texture, a rectangle of it, or a frame's
    // texture and rectangle. Without a texture particles are plain squares. A
    // frame with an outline draws each particle as the part of its square inside
    // the outline (the same picture at the same size, fewer pixels).
    void setTexture(Texture* texture);
    void setTextureWithRect(Texture* texture, const Rect& rectInPixels, bool rotated = false);
    void setSpriteFrame(SpriteFrame* frame);
    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getTextureRect() const { return m_textureRect; }
    void setBlendAdditive(bool additive) { m_blend = additive ? BlendMode::Additive : BlendMode::Alpha; }
    bool isBlendAdditive() const { return m_blend == BlendMode::Additive; }
    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // Capacity; changing it drops the particles alive.
    void setTotalParticles(int count);
    int getTotalParticles() const { return m_totalParticles; }
    void setAutoRemoveOnFinish(bool on) { m_autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    // Reseeds the emitter's generator (emitters start from a fixed seed).
    void setRandomSeed(uint64_t seed) { m_random.setSeed(seed); }

    // --- state ---
    int getParticleCount() const { return int(m_particles.size()); }
    // Emitting (not stopped, duration not over).
    bool isActive() const { return m_active; }
    float getElapsed() const { return m_elapsed; }
    // Emits nothing more; particles alive finish their lives.
    void stopSystem();
    // Starts again from an empty system.
    void resetSystem();

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 pos;  // in the emitter's space at birth
        Color4F color;
        Color4F deltaColor;
        float size = 0.f;
        float deltaSize = 0.f;
        float rotation = 0.f;
        float deltaRotation = 0.f;
        float timeToLive = 0.f;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0.f;
        float tangentialAccel = 0.f;
        // radius mode
        float angle = 0.f;
        float degreesPerSecond = 0.f;
        float radius = 0.f;
        float deltaRadius = 0.f;
        // emitter space -> reference space (scene or parent) at birth
        AffineTransform birth;
    };

    void addParticle();
    void updateUVs();
    void updateUnseen(float dt);
    AffineTransform referenceTransform() const;

    ParticleRandom m_random;
    std::vector<Particle> m_particles;
    int m_totalParticles = 0;
    double m_emitCounter = 0.0;
    float m_elapsed = 0.f;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;

    float m_duration = kDurationInfinity;
    Mode m_mode = Mode::Gravity;
    PositionType m_positionType = PositionType::Free;
    Vec2 m_gravity;
    float m_speed = 0.f, m_speedVar = 0.f;
    float m_radialAccel = 0.f, m_radialAccelVar = 0.f;
    float m_tangentialAccel = 0.f, m_tangentialAccelVar = 0.f;
    float m_startRadius = 0.f, m_startRadiusVar = 0.f;
    float m_endRadius = kStartRadiusEqualToEndRadius, m_endRadiusVar = 0.f;
    float m_rotatePerSecond = 0.f, m_rotatePerSecondVar = 0.f;
    float m_angle = 0.f, m_angleVar = 0.f;
    Vec2 m_sourcePosition;
    Vec2 m_posVar;
    float m_life = 0.f, m_lifeVar = 0.f;
    float m_startSize = 0.f, m_startSizeVar = 0.f;
    float m_endSize = kStartSizeEqualToEndSize, m_endSizeVar = 0.f;
    float m_startSpin = 0.f, m_startSpinVar = 0.f;
    float m_endSpin = 0.f, m_endSpinVar = 0.f;
    float m_emissionRate = 0.f;
    Color4F m_startColor{1.f, 1.f, 1.f, 1.f};
    Color4F m_startColorVar{0.f, 0.f, 0.f, 0.f};
    Color4F m_endColor{1.f, 1.f, 1.f, 1.f};
    Color4F m_endColorVar{0.f, 0.f, 0.f, 0.f};

    RefPtr<Texture> m_texture;
    Rect m_textureRect;
    bool m_textureRotated = false;
    float m_u[4] = {0, 0, 1, 1};
    float m_v[4] = {0, 1, 0, 1};
    // The frame's outline as fractions of the picture (x right, y down) and its uvs.
    std::vector<Vec2> m_outlineAt;
    std::vector<Vec2> m_outlineUV;
    std::vector<Vertex> m_corners;  // scratch for one particle
    std::vector<Quad> m_fan;        // scratch for one particle
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace eng
