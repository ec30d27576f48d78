#include "BoardTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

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

void TestUpdater::update(float) {
    journal().push_back("updater:" + getName());
    if (onUpdate) {
        onUpdate();
    }
}

static fs::path& rootPath() {
    static fs::path path;
    return path;
}

const std::string& resourceRoot() {
    static std::string root;
    root = rootPath().string();
    return root;
}

static fs::path levelPath(int index) {
    return rootPath() / "ini" / "maps" / ("map" + std::to_string(index) + ".xml");
}

void installLevel(const std::string& fixture, int index) {
    fs::copy_file(fs::path(BOARD_FIXTURES_DIR) / "levels" / fixture, levelPath(index),
                  fs::copy_options::overwrite_existing);
}

void writeLevel(int index, const std::string& xml) {
    std::ofstream(levelPath(index)) << xml;
}

void removeLevel(int index) {
    fs::remove(levelPath(index));
}

namespace {

class BoardEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        rootPath() = fs::temp_directory_path() / ("board_tests_" + std::to_string(getpid()));
        fs::remove_all(rootPath());
        fs::create_directories(rootPath() / "ini" / "maps");
        fs::copy(fs::path(BOARD_FIXTURES_DIR) / "ini", rootPath() / "ini", fs::copy_options::recursive);
        fs::copy(fs::path(BOARD_FIXTURES_DIR) / "audio", rootPath() / "audio", fs::copy_options::recursive);
        eng::FileService::shared().setResourceRoot(rootPath().string());
        eng::KeyValueStore::shared().openInMemory();
        eng::setFatalHandler([](const std::string& message) { throw FatalError(message); });
        mlFactory& factory = mlSinglton<mlFactory>::shared();
        for (const char* id : {"walker", "tankette", "flyer", "fragile"}) {
            factory.registerClass<TestCreep>(id);
        }
        factory.registerClass<TestTower>("testgun");
    }
    void TearDown() override { fs::remove_all(rootPath()); }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new BoardEnvironment());

}  // namespace

void BattleTest::SetUp() {
    DesignScale = 1.f;
    journal().clear();
    eng::KeyValueStore::shared().openInMemory();
    eng::Engine::shared().install(m_backend);
    eng::Engine::shared().runWithScene(GameGS::createScene());
    step();
    ASSERT_NE(GameGS::getInstance(), nullptr);
}

void BattleTest::TearDown() {
    eng::Engine::shared().shutdown();
    EXPECT_EQ(GameGS::getInstance(), nullptr);
    DesignScale = 1.f;
}

void BattleTest::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        eng::Engine::shared().stepFrame(dt);
    }
}

mlTower* BattleTest::buildTower(const eng::Point& point) {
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
