/*
 * Sets up a particle emitter as smoke, with the factories allocating it and the init method laying
 * the preset over the base setup.
 */
#include "engine/particles/ParticleSmoke.h"

#include "engine/particles/ParticleDot.h"

namespace eng {

ParticleSmoke* ParticleSmoke::create() {
    return createWithTotalParticles(kDefaultParticles);
}

ParticleSmoke* ParticleSmoke::createWithTotalParticles(int count) {
    auto* smoke = new ParticleSmoke();
    if (!smoke->initWithTotalParticles(count)) {
        // Drops the reference from new, so a failed init leaks nothing.
        smoke->release();
        return nullptr;
    }
    smoke->autorelease();
    return smoke;
}

bool ParticleSmoke::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count))
        return false;
    setDuration(kDurationInfinity);
    setEmitterMode(Mode::Gravity);
    setGravity(Vec2(0.f, 0.f));
    setSpeed(25.f);
    setSpeedVar(10.f);
    setRadialAccel(0.f);
    setRadialAccelVar(0.f);
    setTangentialAccel(0.f);
    setTangentialAccelVar(0.f);
    setAngle(90.f);
    setAngleVar(5.f);
    setPosVar(Vec2(20.f, 0.f));
    setLife(4.f);
    setLifeVar(1.f);
    setStartSize(60.f);
    setStartSizeVar(10.f);
    setEndSize(kStartSizeEqualToEndSize);
    // Read after setLife: 200 particles over 4 seconds give 50 per second. Lives vary from 3 to 5
    // seconds, so the count hovers near capacity.
    setEmissionRate(float(count) / getLife());
    setStartColor({0.8f, 0.8f, 0.8f, 1.f});
    setStartColorVar({0.02f, 0.02f, 0.02f, 0.f});
    setEndColor({0.3f, 0.3f, 0.3f, 0.f});  // thins out as it rises
    setEndColorVar({0.f, 0.f, 0.f, 0.f});
    setTexture(particleDotTexture());
    setBlendAdditive(false);
    return true;
}

}  // namespace eng
