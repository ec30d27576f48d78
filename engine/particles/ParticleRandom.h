#pragma once
// The emitters' own small generator (xorshift64*), so drawing particles never
// touches the C library's random stream that the game's decisions come from.
#include <cstdint>

namespace eng {

class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 0x9E3779B97F4A7C15ull) { setSeed(seed); }
    void setSeed(uint64_t seed) { m_state = seed ? seed : 0x9E3779B97F4A7C15ull; }
    uint64_t next() {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    float unit() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float symmetric() { return unit() * 2.f - 1.f; }

private:
    uint64_t m_state = 0;
};

}  // namespace eng
