/*
 * Sets up what the unit tests share and feeds level files into one TestResourceRoot. Before the
 * first test a gtest environment creates the root, copies the fixtures in, opens the key-value
 * store in memory and makes fatal errors throw; after the last one it removes the root. Battle
 * tests add a level when they need one and end by checking that the scene is gone.
 */
#include "UnitsTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "game/creeptypes.h"
#include "game/factory.h"
#include "support/ImageManager.h"

namespace fs = std::filesystem;

const std::string& resourceRoot() {
    return TestResourceRoot::shared().text();
}

void installLevel(const std::string& fixture, int index) {
    TestResourceRoot::shared().installLevel(fs::path(UNITS_FIXTURES_DIR) / "ini" / "maps" / fixture, index);
}

void writeLevel(int index, const std::string& xml) {
    TestResourceRoot::shared().writeLevel(index, xml);
}

void registerCreepSheet() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        mlSinglton<ImageManager>::shared().load_plist("plist/creep.plist");
    }
}

namespace {

class UnitsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        TestResourceRoot& root = TestResourceRoot::shared();
        root.create("units_tests");
        root.copyIn(UNITS_FIXTURES_DIR);
        eng::KeyValueStore::shared().openInMemory();
        throwOnFatal();
        // A kind the catalogue does not know.
        mlSinglton<mlFactory>::shared().registerClass<Car>("orphan");
    }
    void TearDown() override { TestResourceRoot::shared().remove(); }
};

// The initialiser runs during static initialisation, so the environment is registered before the
// tests start; gtest owns the object and deletes it.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new UnitsEnvironment());

}  // namespace

void UnitsBattleTest::TearDown() {
    HeadlessBattleTest::TearDown();
    EXPECT_EQ(GameGS::getInstance(), nullptr);
}

void UnitsBattleTest::loadThreeLanes() {
    installLevel("three-lanes.xml", 0);
    board()->loadLevel(0);
}
