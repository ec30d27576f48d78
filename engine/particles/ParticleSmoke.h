#pragma once
// Slowly rising grey smoke, alpha blended, endless.
#include "engine/particles/ParticleSystem.h"

namespace eng {

class ParticleSmoke : public ParticleSystem {
public:
    static constexpr int kDefaultParticles = 200;
    static ParticleSmoke* create();
    static ParticleSmoke* createWithTotalParticles(int count);
    bool initWithTotalParticles(int count) override;

protected:
    ParticleSmoke() = default;
};

}  // namespace eng
