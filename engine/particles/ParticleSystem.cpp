/*
 * Simulates short-lived particles and draws each as a textured quad or as a fan of pieces cut to
 * an outline. Every update ages and moves the living, packs them together, emits new ones from
 * saved-up time, and then checks the duration and automatic removal. A new particle draws its
 * random values once and stores rates of change per second, so later steps just add rate times dt.
 * Unless grouped, it also stores the emitter's transform at birth, which drawing combines with the
 * current one. When frames are unseen, the clock alone advances.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TexCoords.h"
#include "engine/scene/Engine.h"

namespace eng {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

float clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

uint8_t toByte(float v) {
    // Clamped first, because converting an out-of-range float to a byte is undefined. Adding 0.5
    // rounds: 0.5 becomes 128.
    return uint8_t(clamp01(v) * 255.f + 0.5f);
}

}  // namespace

ParticleSystem* ParticleSystem::create(int totalParticles) {
    auto* system = new ParticleSystem();
    if (!system->initWithTotalParticles(totalParticles)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithTotalParticles(int count) {
    // Zero or negative capacity fails the init, while setTotalParticles later accepts it and
    // treats a negative count as 0.
    if (count <= 0 || !Node::init())
        return false;
    setTotalParticles(count);
    // Owners place their emitters; until then it sits in the middle of the design area.
    Size design = Engine::shared().getDesignResolution();
    setPosition(Vec2(design.width * 0.5f, design.height * 0.5f));
    return true;
}

void ParticleSystem::setTotalParticles(int count) {
    m_totalParticles = std::max(count, 0);
    // Clearing keeps the old storage, so lowering the capacity does not free memory.
    m_particles.clear();
    // Where nobody sees the frames nothing is emitted, so no room is taken.
    if (!Engine::shared().areFramesUnseen())
        m_particles.reserve(size_t(m_totalParticles));
}

void ParticleSystem::setTexture(Texture* texture) {
    if (!texture) {
        m_texture.reset();
        m_textureRect = Rect{};
        m_textureRotated = false;
        updateUVs();
        return;
    }
    setTextureWithRect(texture, Rect(Vec2{}, texture->getContentSize()), false);
}

void ParticleSystem::setTextureWithRect(Texture* texture, const Rect& rectInPixels, bool rotated) {
    m_texture = texture;
    m_textureRect = rectInPixels;
    m_textureRotated = rotated;
    // An outline belongs to one frame's picture and must not survive a change of rectangle.
    m_outlineAt.clear();
    m_outlineUV.clear();
    updateUVs();
}

void ParticleSystem::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        setTexture(nullptr);
        return;
    }
    // Must come before the outline is filled in, since this call clears it.
    setTextureWithRect(frame->getTexture(), frame->getRect(), frame->isRotated());
    const Rect& r = frame->getRect();
    Texture* texture = frame->getTexture();
    // Stored turned, the outline would need turning too; such frames draw whole.
    if (frame->getOutline().empty() || frame->isRotated() || !texture || r.size.width <= 0.f ||
        r.size.height <= 0.f) {
        return;
    }
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    // Outline points are pixels from the frame's top-left. Point (16, 8) in a 64 by 32 frame at
    // (100, 50) of a 256 by 256 texture gives fractions (0.25, 0.25) and uv (116/256, 58/256).
    for (const Vec2& p : frame->getOutline()) {
        m_outlineAt.emplace_back(p.x / r.size.width, p.y / r.size.height);
        m_outlineUV.emplace_back((r.origin.x + p.x) / tw, (r.origin.y + p.y) / th);
    }
}

void ParticleSystem::updateUVs() {
    if (!m_texture) {
        // Corner order is top-left, bottom-left, top-right, bottom-right, and must match the
        // offsets used in draw.
        const float u[4] = {0, 0, 1, 1}, v[4] = {0, 1, 0, 1};
        std::copy(u, u + 4, m_u);
        std::copy(v, v + 4, m_v);
        return;
    }
    computeCornerUVs(m_textureRect, m_textureRotated, float(m_texture->getPixelsWide()),
                     float(m_texture->getPixelsHigh()), m_u, m_v);
}

void ParticleSystem::stopSystem() {
    m_active = false;
    // Drops the part of an interval saved so far, so it cannot carry over into a later start.
    m_emitCounter = 0.0;
}

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.0;
    // Settings and the random generator's state are kept, so a restart continues the random
    // sequence instead of repeating it.
    m_particles.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

AffineTransform ParticleSystem::referenceTransform() const {
    switch (m_positionType) {
        case PositionType::Free:
            return getNodeToWorldTransform();
        case PositionType::Relative:
            return getNodeToParentTransform();
        case PositionType::Grouped:
            break;
    }
    // Grouped particles need no reference space; addParticle and draw both skip this call for
    // them.
    return AffineTransform::identity();
}

void ParticleSystem::addParticle() {
    // The order of the random draws matters: adding, removing or moving one changes every later
    // value for the same seed.
    ParticleRandom& r = m_random;
    Particle p;
    const float life = std::max(0.f, m_life + m_lifeVar * r.symmetric());
    // Turns total change into change per second: a size going from 10 to 30 over a life of 2 gets
    // a rate of 10. A zero life gets zero rates instead of a division by zero.
    const float invLife = life > 0.f ? 1.f / life : 0.f;
    p.timeToLive = life;
    p.pos.x = m_sourcePosition.x + m_posVar.x * r.symmetric();
    p.pos.y = m_sourcePosition.y + m_posVar.y * r.symmetric();

    Color4F start{clamp01(m_startColor.r + m_startColorVar.r * r.symmetric()),
                  clamp01(m_startColor.g + m_startColorVar.g * r.symmetric()),
                  clamp01(m_startColor.b + m_startColorVar.b * r.symmetric()),
                  clamp01(m_startColor.a + m_startColorVar.a * r.symmetric())};
    Color4F end{clamp01(m_endColor.r + m_endColorVar.r * r.symmetric()),
                clamp01(m_endColor.g + m_endColorVar.g * r.symmetric()),
                clamp01(m_endColor.b + m_endColorVar.b * r.symmetric()),
                clamp01(m_endColor.a + m_endColorVar.a * r.symmetric())};
    p.color = start;
    p.deltaColor = {(end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                    (end.a - start.a) * invLife};

    const float startSize = std::max(0.f, m_startSize + m_startSizeVar * r.symmetric());
    p.size = startSize;
    if (m_endSize != kStartSizeEqualToEndSize) {
        const float endSize = std::max(0.f, m_endSize + m_endSizeVar * r.symmetric());
        p.deltaSize = (endSize - startSize) * invLife;
    }
    const float startSpin = m_startSpin + m_startSpinVar * r.symmetric();
    const float endSpin = m_endSpin + m_endSpinVar * r.symmetric();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * invLife;

    // Taken at birth so that later moves of the emitter do not drag the particle along.
    if (m_positionType != PositionType::Grouped)
        p.birth = referenceTransform();

    const float angle = (m_angle + m_angleVar * r.symmetric()) * kDegToRad;
    if (m_mode == Mode::Gravity) {
        const float speed = m_speed + m_speedVar * r.symmetric();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = m_radialAccel + m_radialAccelVar * r.symmetric();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * r.symmetric();
    } else {
        const float startRadius = m_startRadius + m_startRadiusVar * r.symmetric();
        const float endRadius = m_endRadius == kStartRadiusEqualToEndRadius
                                    ? startRadius
                                    : m_endRadius + m_endRadiusVar * r.symmetric();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * invLife;
        p.angle = angle;
        // Stored in radians per second despite the field's name, because update adds it straight
        // to an angle in radians.
        p.degreesPerSecond = (m_rotatePerSecond + m_rotatePerSecondVar * r.symmetric()) * kDegToRad;
        // Replaces the position drawn above, so the position variance has no effect in radius
        // mode.
        p.pos = m_sourcePosition + Vec2(std::cos(angle), std::sin(angle)) * startRadius;
    }
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0.f)
        dt = 0.f;
    if (Engine::shared().areFramesUnseen()) {
        updateUnseen(dt);
        return;
    }
    // Age and move the particles alive; the dead go, keeping the others in order.
    size_t kept = 0;
    // Survivors slide down over the dead: kept is the next free slot and never passes i, so no
    // unread particle is overwritten.
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f)
            continue;
        if (m_mode == Mode::Gravity) {
            Vec2 radial = (p.pos - m_sourcePosition).getNormalized();
            // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
            // Velocity changes before position, so this step's move already includes the new
            // acceleration.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Recomputed from angle and radius each step, so the particle follows the source
            // position if that changes.
            p.pos = m_sourcePosition + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        // Colours may drift slightly out of range here; toByte clamps them when drawing.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (kept != i)
            m_particles[kept] = p;
        ++kept;
    }
    m_particles.resize(kept);

    // New particles appear at their birth state and age from the next step.
    if (m_active && m_emissionRate > 0.f) {
        const double interval = 1.0 / double(m_emissionRate);
        // No time is saved up while the system is full, so a freed slot does not set off a burst.
        if (int(m_particles.size()) < m_totalParticles)
            m_emitCounter += double(dt);
        // At 50 per second the interval is 0.02, so a first step of 0.05 emits two and carries
        // 0.01 over. The small tolerance lets a step that equals the interval count despite
        // rounding.
        while (int(m_particles.size()) < m_totalParticles && m_emitCounter + 1e-9 >= interval) {
            addParticle();
            m_emitCounter -= interval;
        }
    }

    m_elapsed += dt;
    // Checked after emission, so the step that reaches the duration still emits. The infinite
    // duration is -1 and has to be excluded, or it would end at once.
    if (m_active && m_duration != kDurationInfinity && m_elapsed >= m_duration - 1e-6f)
        stopSystem();

    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish)
        removeFromParentAndCleanup(true);
}

// Only the emitter's clock: it stops after its duration and, with nothing alive,
// leaves its parent as it would once its last particle died.
void ParticleSystem::updateUnseen(float dt) {
    // Drops particles left from a time when frames were seen, as they would otherwise stay frozen.
    m_particles.clear();
    m_emitCounter = 0.0;
    m_elapsed += dt;
    if (m_active && m_duration != kDurationInfinity && m_elapsed >= m_duration - 1e-6f)
        stopSystem();
    if (!m_active && m_autoRemoveOnFinish)
        removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    if (m_particles.empty())
        return;
    // Particles kept in the scene or the parent are placed through where the
    // emitter was at their birth, then brought into this draw's space.
    AffineTransform toDraw = world;
    // Born with the emitter at x 100 and drawn with it at 150, a free particle at local x 5 goes
    // to 105 in the scene, to -45 in the emitter's present space, and back to 105 under a world
    // transform of 150. If the emitter has not moved, the two transforms cancel.
    if (m_positionType != PositionType::Grouped)
        toDraw = world.concat(referenceTransform().inverse());

    const Color3B& tint = getColor();
    const float opacity = float(getOpacity()) / 255.f;
    const float tr = float(tint.r) / 255.f, tg = float(tint.g) / 255.f, tb = float(tint.b) / 255.f;
    // Particle size is the width; the height follows the picture, so a 64 by 32 rectangle gives
    // 0.5. An empty rectangle gives a square.
    const float aspect =
        m_textureRect.size.width > 0.f ? m_textureRect.size.height / m_textureRect.size.width : 1.f;

    // The label is built just when a breakdown is being taken, which spares the string work in
    // ordinary frames.
    if (renderer.isBreakingDown())
        renderer.setSource((m_texture ? m_texture->getName() : std::string("<colour>")) + " particles");
    // Cut particles only where the pieces meet seamlessly (see Sprite::draw).
    const bool cut = !m_outlineAt.empty() && renderer.drawsCutPicturesSeamlessly();
    Quad q;
    for (const Particle& p : m_particles) {
        const AffineTransform m = m_positionType == PositionType::Grouped ? toDraw : toDraw.concat(p.birth);
        const float hw = p.size * 0.5f;
        const float hh = hw * aspect;
        // Spin is clockwise, like node rotation.
        const float rad = -p.rotation * kDegToRad;
        const float c = std::cos(rad), s = std::sin(rad);
        const float ox[4] = {-hw, -hw, hw, hw};
        const float oy[4] = {hh, -hh, hh, -hh};
        // The node's colour multiplies the particle's colour, and its opacity affects alpha alone.
        const uint8_t r8 = toByte(p.color.r * tr), g8 = toByte(p.color.g * tg), b8 = toByte(p.color.b * tb);
        const uint8_t a8 = toByte(p.color.a * opacity);
        if (cut) {
            m_corners.clear();
            for (size_t i = 0; i < m_outlineAt.size(); ++i) {
                // Fractions run right and down from the top-left, while this space has y up. With
                // hw 16 and hh 8, (0.25, 0.25) lands at (-8, 4).
                const float lx = -hw + 2.f * hw * m_outlineAt[i].x;
                const float ly = hh - 2.f * hh * m_outlineAt[i].y;
                Vec2 out = m.apply(Vec2(p.pos.x + lx * c - ly * s, p.pos.y + lx * s + ly * c));
                m_corners.push_back({out.x, out.y, m_outlineUV[i].x, m_outlineUV[i].y, r8, g8, b8, a8});
            }
            m_fan.clear();
            // The outline becomes several quads with the same texture and blend; the scratch
            // vectors are reused to avoid allocating for each particle.
            fanQuads(m_corners.data(), m_corners.size(), m_fan);
            for (const Quad& piece : m_fan)
                renderer.addQuad(m_texture.get(), m_blend, piece);
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            // Spins the corner about the particle's centre first, then applies the transform, so
            // the emitter's scale and rotation act on the spun square.
            Vec2 local(p.pos.x + ox[i] * c - oy[i] * s, p.pos.y + ox[i] * s + oy[i] * c);
            Vec2 out = m.apply(local);
            q.v[i] = {out.x, out.y, m_u[i], m_v[i], r8, g8, b8, a8};
        }
        renderer.addQuad(m_texture.get(), m_blend, q);
    }
    // Clears the label so that later quads are not counted as this emitter's.
    if (renderer.isBreakingDown())
        renderer.setSource(std::string());
}

}  // namespace eng
