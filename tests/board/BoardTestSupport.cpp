/*
 * Gives the board tests a private resource tree, game objects that record their updates, and
 * helpers that put towers and creeps on a running battle. A global environment fills the tree and
 * registers the test classes under their ids once, before any test runs. During a battle each test
 * object appends its kind and name to one shared journal, so a test can read back the order of
 * updates. The fixture empties that journal before each test.
 */
#include "BoardTestSupport.h"

#include <filesystem>

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "game/factory.h"
#include "game/towerplace.h"
#include "support/ScoreCounter.h"

namespace fs = std::filesystem;

int TestCreep::s_alive = 0;
int TestTower::s_alive = 0;
int TestBullet::s_alive = 0;
int TestUpdater::s_alive = 0;

std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

// The entry and the hook come before the base update, so a hook sees the creep as the previous
// frame left it and may change it first. Towers and bullets keep the same order.
void TestCreep::update(float dt) {
    journal().push_back("creep:" + getName());
    if (onUpdate) {
        onUpdate();
    }
    mlCreep::update(dt);
}

void TestTower::update(float dt) {
    journal().push_back("tower:" + getName());
    if (onUpdate) {
        onUpdate();
    }
    mlTower::update(dt);
}

TestBullet* TestBullet::create() {
    auto* bullet = new TestBullet();
    bullet->init("");
    bullet->autorelease();
    return bullet;
}

void TestBullet::update(float dt) {
    journal().push_back("bullet:" + getName());
    if (onUpdate) {
        onUpdate();
    }
    mlBullet::update(dt);
}

TestUpdater* TestUpdater::create(const std::string& name) {
    auto* object = new TestUpdater();
    object->init();
    object->setName(name);
    object->autorelease();
    return object;
}

// Unlike the creep, tower and bullet, this one calls no base update: it only records its turn and
// runs the hook.
void TestUpdater::update(float) {
    journal().push_back("updater:" + getName());
    if (onUpdate) {
        onUpdate();
    }
}

const std::string& resourceRoot() {
    return TestResourceRoot::shared().text();
}

void installLevel(const std::string& fixture, int index) {
    TestResourceRoot::shared().installLevel(fs::path(BOARD_FIXTURES_DIR) / "levels" / fixture, index);
}

void writeLevel(int index, const std::string& xml) {
    TestResourceRoot::shared().writeLevel(index, xml);
}

void removeLevel(int index) {
    fs::remove(TestResourceRoot::shared().levelPath(index));
}

namespace {

class BoardEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        TestResourceRoot& root = TestResourceRoot::shared();
        // The root has to exist before the fixtures are copied into it.
        root.create("board_tests");
        root.copyIn(fs::path(BOARD_FIXTURES_DIR) / "ini", "ini");
        root.copyIn(fs::path(BOARD_FIXTURES_DIR) / "audio", "audio");
        eng::KeyValueStore::shared().openInMemory();
        throwOnFatal();
        mlFactory& factory = mlSinglton<mlFactory>::shared();
        for (const char* id : {"walker", "tankette", "flyer", "fragile"}) {
            factory.registerClass<TestCreep>(id);
        }
        factory.registerClass<TestTower>("testgun");
        factory.registerClass<TestTower>("goldgun");
    }
    void TearDown() override { TestResourceRoot::shared().remove(); }
};

// Registered during static initialization, ahead of main. GoogleTest takes ownership of the
// environment and deletes it, so nothing here may.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new BoardEnvironment());

}  // namespace

void BattleTest::SetUp() {
    journal().clear();
    HeadlessBattleTest::SetUp();
}

void BattleTest::TearDown() {
    HeadlessBattleTest::TearDown();
    // Checked after the base teardown, so that a battle scene still alive fails this test instead
    // of leaking into the next.
    EXPECT_EQ(GameGS::getInstance(), nullptr);
}

void BattleTest::step(int frames, float dt) {
    stepFrames(frames, dt);
}

mlTower* BattleTest::buildTower(const eng::Point& point) {
    // createTower is given no point, so the place must first be added and then marked as the
    // selected one.
    scene()->addTowerPlace(point);
    scene()->markTowerPlaceOnLocation(point);
    return board()->createTower("testgun");
}

mlCreep* BattleTest::addCreep(const std::string& id, const eng::Point& position, float health) {
    mlCreep* creep = board()->createCreep(id, RouteSubType::main, 0);
    creep->setPosition(position);
    creep->setHealthCurrent(health);
    return creep;
}
