#pragma once
// A rising flame: additive, endless, warm colours fading to black. Subclasses
// change what they need after calling initWithTotalParticles.
#include "engine/particles/ParticleSystem.h"

namespace eng {

class ParticleFire : public ParticleSystem {
public:
    static constexpr int kDefaultParticles = 250;
    static ParticleFire* create();
    static ParticleFire* createWithTotalParticles(int count);
    bool initWithTotalParticles(int count) override;

protected:
    ParticleFire() = default;
};

}  // namespace eng
