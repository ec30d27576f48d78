#pragma once
// Shared set-up of the board tests: a resource root with the small catalogues of
// fixtures/ini, level files installed under the names the board reads, a fatal
// handler that throws, and a headless battle scene per test.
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
#include "scenes/GameGS.h"

// What the test units did, in order ("creep:walker", "tower:testgun", ...).
std::vector<std::string>& journal();

// Test kinds registered with the class registry; each can run a hook in its update.
class TestCreep : public mlCreep {
public:
    TestCreep() { ++s_alive; }
    ~TestCreep() override { --s_alive; }
    bool init(const std::string& directory) override { return mlCreep::init(directory); }
    void update(float dt) override;
    std::function<void()> onUpdate;
    static int s_alive;
};

class TestTower : public mlTower {
public:
    TestTower() { ++s_alive; }
    ~TestTower() override { --s_alive; }
    void start() override { mlTower::start(); }
    void shoot() override {}
    void update(float dt) override;
    std::function<void()> onUpdate;
    static int s_alive;
};

class TestBullet : public mlBullet {
public:
    static TestBullet* create();
    TestBullet() { ++s_alive; }
    ~TestBullet() override { --s_alive; }
    void update(float dt) override;
    std::function<void()> onUpdate;
    static int s_alive;
};

class TestUpdater : public mlObject {
public:
    static TestUpdater* create(const std::string& name);
    TestUpdater() { ++s_alive; }
    ~TestUpdater() override { --s_alive; }
    void update(float dt) override;
    void onRemoveCreep(mlCreep* creep) override { removedCreeps.push_back(creep); }
    std::function<void()> onUpdate;
    std::vector<mlCreep*> removedCreeps;
    static int s_alive;
};

// The resource root every test reads from (a fresh temporary folder per run).
const std::string& resourceRoot();
// Copies fixtures/levels/<fixture> to where loadLevel(index) looks for it.
void installLevel(const std::string& fixture, int index);
// Writes a level text for loadLevel(index); for table cases that differ in one value.
void writeLevel(int index, const std::string& xml);
// Makes sure no level file of that index exists.
void removeLevel(int index);

// A running battle scene on the headless backend.
class BattleTest : public HeadlessBattleTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void step(int frames = 1, float dt = 1.f / 45);

    // Builds a tower of the test kind on a slot made for it at point.
    mlTower* buildTower(const eng::Point& point);
    mlCreep* addCreep(const std::string& id, const eng::Point& position, float health);
};
