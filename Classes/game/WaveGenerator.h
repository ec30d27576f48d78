#pragma once
// The wave scheduler: announces each wave, waits, then releases its creeps one by
// one through the game board; the board holds it between waves until the field is clear.
#include <list>
#include <string>
#include <vector>

#include "game/routes.h"
#include "support/TimeCounter.h"
#include "support/mlSinglton.h"

namespace pugi {
class xml_node;
}

// One wave: parallel lists, one element per creep entry in release order. The
// entries stay in place as creeps are released; `released` counts them, so a
// wave of any length is spawned in linear time.
struct WaveInfo {
    std::vector<std::string> creeps;
    std::vector<float> delays;
    std::vector<unsigned> scores;
    std::vector<RouteSubType> routeSubTypes;
    std::vector<unsigned> routeIndices;  // all bits set: a random route
    std::vector<float> healthRates;
    RouteType type = RouteType::normal;
    size_t released = 0;

    // True while there is a creep left to release.
    bool valid() const { return released < delays.size(); }
    void pop() { ++released; }
};

class WaveGenerator : public mlSinglton<WaveGenerator> {
public:
    virtual ~WaveGenerator() = default;

    void load(const pugi::xml_node& waves);
    void clear();
    void start();
    void pause() { m_running = false; }
    void resume() { m_running = true; }
    void update(float dt);

    virtual unsigned getWaveIndex() const { return m_waveIndex; }
    virtual unsigned getWavesCount() const { return m_wavesCount; }
    bool isRunning() const { return m_running; }
    const std::list<WaveInfo>& getWaves() const { return m_waves; }

private:
    void generateCreep();

    unsigned m_waveIndex = 0;
    unsigned m_wavesCount = 0;
    std::list<WaveInfo> m_waves;
    std::list<WaveInfo>::iterator m_currentWave = m_waves.end();
    TimeCounter m_creepTimer;
    TimeCounter m_waveDelay;
    bool m_announced = true;
    bool m_running = true;
};
