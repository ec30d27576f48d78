#pragma once
// Shared set-up of the tower tests: a resource root holding the small catalogues,
// tower files, sheets and sounds of fixtures/, a fatal handler that throws, and a
// headless battle scene per test with the "field" level loaded.
#include <gtest/gtest.h>

#include "GameTestKit.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/scene/Engine.h"
#include "game/bullet.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "game/towers/simpletower.h"
#include "scenes/GameGS.h"

// A creep kind without pictures of its own.
class TestCreep : public mlCreep {
public:
    bool init(const std::string& directory) override { return mlCreep::init(directory); }
    // Creep kinds make their own pictures; a test may hand one over.
    void giveSkin(eng::Node* skin) { setSkin(skin); }
};

// A tower of the base class: counts the shots the base cadence asks for.
class ProbeTower : public mlTower {
public:
    void start() override { mlTower::start(); }
    void shoot() override { ++shots; }
    int shots = 0;
};

// A gun tower that logs its cycle ("state:fire", "shot:1" with the time of the
// battle clock) and lets every shot be an instant hit.
class VolleyTower : public SimpleTower {
public:
    struct Entry {
        float time;
        std::string what;
    };
    void on_shoot(unsigned gunIndex) override;
    void state_cocking_start() override;
    void state_charging_start() override;
    void state_fire_start() override;
    void state_fire_finish() override;
    void state_relaxation_start() override;
    std::vector<Entry> log;
    float* clock = nullptr;

private:
    void note(const std::string& what);
};

// Times of the entries whose text is what.
std::vector<float> timesOf(const std::vector<VolleyTower::Entry>& log, const std::string& what);

const std::string& resourceRoot();
void installLevel(const std::string& fixture, int index);

class BattleTest : public HeadlessBattleTest {
protected:
    BattleTest() { m_firstFrameDt = kDt; }
    void SetUp() override;
    // Sheet textures outlive the backend of the test that loaded them: draw nothing.
    void prepareBackend() override { m_backend.setWantsScreenDrawn(false); }
    void afterInstall() override;
    // Engine frames of dt seconds; the battle clock advances with them.
    void step(int frames = 1, float dt = kDt);
    void stepFor(float seconds, float dt = kDt) { step(static_cast<int>(seconds / dt + 0.5f), dt); }
    void stepUntil(const std::function<bool()>& done, float limit, float dt = kDt);

    void setMoney(int money);
    int money() const;
    // Buys a tower of kind id on a slot made at point; null when refused.
    mlTower* buildTower(const std::string& id, const eng::Point& point);
    mlCreep* addCreep(const std::string& id, const eng::Point& position, float health = 100.f,
                      float armor = 0.f);

    static constexpr float kDt = 1.f / 32;
    float m_clock = 0.f;
};
