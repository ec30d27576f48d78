/*
 * Sets up a particle emitter as a flame: the factories allocate it, and the init method runs the
 * base setup and then overwrites the neutral settings with the preset.
 */
#include "engine/particles/ParticleFire.h"

#include "engine/particles/ParticleDot.h"

namespace eng {

ParticleFire* ParticleFire::create() {
    return createWithTotalParticles(kDefaultParticles);
}

ParticleFire* ParticleFire::createWithTotalParticles(int count) {
    auto* fire = new ParticleFire();
    if (!fire->initWithTotalParticles(count)) {
        // A failed init gives up the reference from new; on success autorelease hands it over, so
        // callers must retain what they keep.
        fire->release();
        return nullptr;
    }
    fire->autorelease();
    return fire;
}

bool ParticleFire::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count))
        return false;
    setDuration(kDurationInfinity);
    setEmitterMode(Mode::Gravity);
    setGravity(Vec2(0.f, 0.f));
    setSpeed(60.f);
    setSpeedVar(20.f);
    setRadialAccel(0.f);
    setRadialAccelVar(0.f);
    setTangentialAccel(0.f);
    setTangentialAccelVar(0.f);
    // Used only if a subclass switches to radius mode: particles close in on the centre.
    setStartRadius(10.f);
    setStartRadiusVar(5.f);
    setEndRadius(0.f);
    setEndRadiusVar(0.f);
    setRotatePerSecond(0.f);
    setRotatePerSecondVar(0.f);
    setAngle(90.f);
    setAngleVar(10.f);
    setPosVar(Vec2(40.f, 20.f));
    setLife(3.f);
    setLifeVar(0.25f);
    setStartSize(54.f);
    setStartSizeVar(10.f);
    setEndSize(kStartSizeEqualToEndSize);
    // Needs the life set above. 250 particles over 3 seconds give about 83 per second, which keeps
    // the system close to full.
    setEmissionRate(float(count) / getLife());
    setStartColor({0.76f, 0.25f, 0.12f, 1.f});
    setStartColorVar({0.f, 0.f, 0.f, 0.f});
    // Alpha stays 1; the fade comes from the colour, as black adds nothing in additive blending.
    setEndColor({0.f, 0.f, 0.f, 1.f});
    setEndColorVar({0.f, 0.f, 0.f, 0.f});
    setTexture(particleDotTexture());
    setBlendAdditive(true);
    return true;
}

}  // namespace eng
