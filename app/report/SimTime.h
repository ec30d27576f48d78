#pragma once
// Simulated time, kept exactly: one tick is 1/900 s, so a normal frame (1/45 s)
// is 20 ticks and a fast frame (1.95/45 s) is 39. Times written into reports
// are rounded down to the millisecond, so a written time read back from a plan
// falls due at the very frame it was taken in.
#include <cmath>
#include <cstdio>
#include <string>

namespace sim {

constexpr long long kTicksPerSecond = 900;
constexpr float kFrameStep = 1.f / 45.f;

inline long long ticksPerFrame(float timeScale) {
    return std::llround(20.0 * static_cast<double>(timeScale));
}

inline double ticksToSeconds(long long ticks) {
    return static_cast<double>(ticks) / kTicksPerSecond;
}

// True once the simulated time has reached seconds (a hair of slack absorbs the
// decimal rounding of times written by formatTime).
inline bool isDue(double seconds, long long ticks) {
    return static_cast<double>(ticks) + 1e-6 >= seconds * kTicksPerSecond;
}

// Seconds with three decimals, rounded down.
inline std::string formatTime(long long ticks) {
    long long ms = ticks * 1000 / kTicksPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", ms / 1000, ms % 1000);
    return text;
}

}  // namespace sim
