// The shipped data end to end: battles without towers on real levels, with the
// real creep catalogue and sheets, run until the base falls. Each runs in a
// fresh process (the catalogue and the sheets are loaded once per process).
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "UnitsTestSupport.h"
#include "consts.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "game/WaveGenerator.h"
#include "game/creeptypes.h"
#include "scenes/Tutorial.h"
#include "support/ImageManager.h"
#include "support/ScoreCounter.h"

namespace {

// The creep ids the first waves of a level name, with the companions infantry brings.
std::set<std::string> kindsOfLevel(int level, size_t waves = 1000) {
    pugi::xml_document doc;
    std::string path =
        std::string(UNITS_SHIPPED_RESOURCES) + "/ini/maps/map" + std::to_string(level) + ".xml";
    doc.load_file(path.c_str());
    std::set<std::string> kinds;
    for (pugi::xml_node wave : doc.first_child().child("waves").children("wave")) {
        if (waves-- == 0) {
            break;
        }
        std::string fallback = wave.attribute("defaultname").as_string();
        if (wave.attribute("count").as_int(0) != 0) {
            kinds.insert(fallback);
            continue;
        }
        for (pugi::xml_node entry : wave.children()) {
            std::string name = entry.attribute("name").as_string();
            kinds.insert(name.empty() ? fallback : name);
        }
    }
    if (kinds.count(kIdInfantry)) {
        kinds.insert(kIdInfantrySecond);
    }
    return kinds;
}

// Plays the levels one after another in this process; exits 0 when each ended
// in defeat and every kind of each wave released in full was seen on the field.
[[noreturn]] void playShippedLevels(const std::vector<int>& levels) {
    eng::FileService::shared().setResourceRoot(UNITS_SHIPPED_RESOURCES);
    eng::KeyValueStore::shared().openInMemory();
    eng::HeadlessBackend backend{eng::Size(kDesignWidth, kDesignHeight)};
    backend.setWantsScreenDrawn(false);
    bool sheets = false;
    int failures = 0;
    for (int level : levels) {
        eng::Engine::shared().install(backend);
        if (!sheets) {
            sheets = true;
            for (const char* sheet : {"plist/creep.plist", "plist/explosions.plist", "plist/towers.plist"}) {
                mlSinglton<ImageManager>::shared().load_plist(sheet);
            }
        }
        eng::Engine::shared().runWithScene(GameGS::createScene());
        eng::Engine::shared().stepFrame(1.f / 45);
        GameBoard* board = GameGS::getInstance()->getGameBoard();
        board->loadLevel(level);
        size_t waves = mlSinglton<WaveGenerator>::shared().getWaves().size();
        board->startGame();
        std::set<std::string> seen;
        int frames = 0;
        for (; frames < 45 * 3600 && !board->getGameFinished(); ++frames) {
            // Nobody reads the tutorial here: each dialog is closed as it opens.
            if (Tutorial* dialog = board->getTutorialManager().getCurrentEvent()) {
                dialog->close(nullptr);
            }
            eng::Engine::shared().stepFrame(1.f / 45);
            for (mlCreep* creep : board->getCreeps()) {
                seen.insert(creep->getName());
            }
        }
        int health = mlSinglton<ScoreCounter>::shared().getMoney(kMoneyHealth);
        size_t released = waves - mlSinglton<WaveGenerator>::shared().getWaves().size();
        std::set<std::string> expected = kindsOfLevel(level, released);
        std::set<std::string> possible = kindsOfLevel(level);
        bool ok = board->getGameFinished() && health < 1;
        for (const std::string& kind : expected) {
            if (!seen.count(kind)) {
                std::fprintf(stderr, "  never appeared: %s\n", kind.c_str());
                ok = false;
            }
        }
        for (const std::string& kind : seen) {
            if (!possible.count(kind)) {
                std::fprintf(stderr, "  not of this level: %s\n", kind.c_str());
                ok = false;
            }
        }
        std::fprintf(stderr,
                     "level %d: %s after %d frames (%zu of %zu waves released), health %d, %zu kinds\n",
                     level, ok ? "defeat" : "FAILED", frames, released, waves, health, seen.size());
        failures += ok ? 0 : 1;
        eng::Engine::shared().shutdown();
    }
    std::fprintf(stderr, failures == 0 ? "all shipped levels ended in defeat\n" : "shipped levels failed\n");
    std::exit(failures == 0 ? 0 : 1);
}

}  // namespace

TEST(ShippedLevels, BattlesWithoutTowersRunToDefeatWithEveryKindOfTheirWaves) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<int> levels;
    for (int level = 0; eng::FileService::shared().isFileExist(
             std::string(UNITS_SHIPPED_RESOURCES) + "/ini/maps/map" + std::to_string(level) + ".xml");
         ++level) {
        levels.push_back(level);
    }
    ASSERT_FALSE(levels.empty());
    EXPECT_EXIT(playShippedLevels(levels), ::testing::ExitedWithCode(0),
                "all shipped levels ended in defeat");
}
