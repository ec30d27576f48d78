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

static fs::path& rootPath() {
    static fs::path path;
    return path;
}

const std::string& resourceRoot() {
    static std::string root;
    root = rootPath().string();
    return root;
}

void installLevel(const std::string& fixture, int index) {
    fs::copy_file(fs::path(UNITS_FIXTURES_DIR) / "ini" / "maps" / fixture,
                  rootPath() / "ini" / "maps" / ("map" + std::to_string(index) + ".xml"),
                  fs::copy_options::overwrite_existing);
}

void writeLevel(int index, const std::string& xml) {
    std::ofstream(rootPath() / "ini" / "maps" / ("map" + std::to_string(index) + ".xml")) << xml;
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
        rootPath() = fs::temp_directory_path() / ("units_tests_" + std::to_string(getpid()));
        fs::remove_all(rootPath());
        fs::create_directories(rootPath());
        fs::copy(fs::path(UNITS_FIXTURES_DIR), rootPath(), fs::copy_options::recursive);
        eng::FileService::shared().setResourceRoot(rootPath().string());
        eng::KeyValueStore::shared().openInMemory();
        eng::setFatalHandler([](const std::string& message) { throw FatalError(message); });
        // A kind the catalogue does not know.
        mlSinglton<mlFactory>::shared().registerClass<Car>("orphan");
    }
    void TearDown() override { fs::remove_all(rootPath()); }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new UnitsEnvironment());

}  // namespace

void UnitsBattleTest::SetUp() {
    DesignScale = 1.f;
    eng::KeyValueStore::shared().openInMemory();
    eng::Engine::shared().install(m_backend);
    registerCreepSheet();
    eng::Engine::shared().runWithScene(GameGS::createScene());
    step();
    ASSERT_NE(GameGS::getInstance(), nullptr);
}

void UnitsBattleTest::TearDown() {
    eng::Engine::shared().shutdown();
    EXPECT_EQ(GameGS::getInstance(), nullptr);
    DesignScale = 1.f;
}

void UnitsBattleTest::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        eng::Engine::shared().stepFrame(dt);
    }
}

void UnitsBattleTest::loadThreeLanes() {
    installLevel("three-lanes.xml", 0);
    board()->loadLevel(0);
}
