// The first level of the campaign played headless with the shipped data: a few
// anti-aircraft guns and rocket launchers, upgraded as money comes in, must win.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Engine.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "scenes/GameGS.h"
#include "support/ImageManager.h"
#include "support/ScoreCounter.h"

namespace {

// Plays the campaign's first level to its end on a headless engine and checks the figures the
// board reports. Level0 prepares the resources, the store and the sprite sheets; play then
// installs the engine, builds by the plan, steps frames of 1/45 s until the board says the game is
// over, and copies its statistics into a Battle. The engine is shared, so each play shuts it down
// before returning.
struct Battle {
    bool finished = false;
    int healthLeft = 0;
    int stars = 0;
    // Filled from moneyEarned, so this is a sum of money and not a count of creeps; the tests
    // compare it with zero.
    int kills = 0;
    float seconds = 0.f;
    std::string bestTower;
};

// Plays level 0 with the given building plan: the kinds to build, in order, on the
// slots given; each second the cheapest affordable step is taken, a new tower
// first, otherwise an upgrade of the lowest tower.
Battle play(const std::vector<std::pair<std::string, eng::Point>>& plan, bool upgrade) {
    eng::HeadlessBackend backend{eng::Size(kDesignWidth, kDesignHeight)};
    backend.setWantsScreenDrawn(false);
    eng::Engine::shared().install(backend);
    eng::Engine::shared().runWithScene(GameGS::createScene());
    eng::Engine::shared().stepFrame(1.f / 45);
    GameGS* scene = GameGS::getInstance();
    GameBoard* board = scene->getGameBoard();
    board->loadLevel(0);
    // The tutorial waits for taps on its dialogs; this run plays without it.
    board->getTutorialManager().clear();
    board->startGame();

    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    size_t next = 0;
    Battle result;
    const float dt = 1.f / 45;
    // At most 45 * 900 = 40500 frames, 900 s of game time. A battle that never ends leaves
    // finished false instead of hanging the run.
    for (int frame = 0; frame < 45 * 900 && !board->getGameFinished(); ++frame) {
        if (frame % 45 == 0) {
            if (next < plan.size()) {
                // createTower is given only the kind; the slot comes from the place marked here,
                // so the mark has to come first.
                scene->markTowerPlaceOnLocation(plan[next].second);
                // next moves on only after a successful build, so a refused one is tried again 45
                // frames later and no later entry can overtake it. Upgrades wait until the whole
                // plan stands.
                if (board->createTower(plan[next].first)) {
                    ++next;
                }
            } else if (upgrade && !board->getTowers().empty()) {
                mlTower* lowest = board->getTowers().front();
                for (mlTower* tower : board->getTowers()) {
                    // Strictly lower, so the earliest tower wins a tie: levels 2, 1, 1 pick the
                    // second.
                    if (tower->getLevel() < lowest->getLevel()) {
                        lowest = tower;
                    }
                }
                board->upgradeTower(lowest);
            }
        }
        eng::Engine::shared().stepFrame(dt);
        result.seconds += dt;
    }
    result.finished = board->getGameFinished();
    result.healthLeft = board->getStatistics().healthLeft;
    result.stars = board->getStatistics().stars;
    result.kills = board->getStatistics().moneyEarned;
    result.bestTower = board->getStatistics().bestTower;
    (void)score;
    eng::Engine::shared().shutdown();
    return result;
}

class Level0 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        eng::FileService::shared().setResourceRoot(SHIPPED_RESOURCES_DIR);
        eng::KeyValueStore::shared().openInMemory();
        eng::setFatalHandler([](const std::string& message) { throw std::runtime_error(message); });
    }
    void SetUp() override {
        eng::KeyValueStore::shared().openInMemory();
        // SetUp runs before each test, but the sheets are loaded once per process; a short-lived
        // engine is installed just for the loading.
        static bool sheetsLoaded = false;
        if (!sheetsLoaded) {
            sheetsLoaded = true;
            eng::HeadlessBackend backend{eng::Size(kDesignWidth, kDesignHeight)};
            eng::Engine::shared().install(backend);
            for (const char* sheet : {"plist/creep.plist", "plist/towers.plist"}) {
                mlSinglton<ImageManager>::shared().load_plist(sheet);
            }
            eng::Engine::shared().shutdown();
        }
    }
};

}  // namespace

TEST_F(Level0, AFewGunsAndLaunchersWinIt) {
    // Slots beside the road's bends and under the flight path.
    Battle battle = play({{"ackack", {400, 360}},
                          {"flaregun", {600, 390}},
                          {"ackack", {780, 310}},
                          {"flaregun", {180, 420}},
                          {"ackack", {680, 470}}},
                         true);
    ASSERT_TRUE(battle.finished) << "still running after " << battle.seconds << " s";
    EXPECT_GT(battle.healthLeft, 0) << "lost";
    EXPECT_GE(battle.stars, 1);
    EXPECT_GT(battle.kills, 0);
    EXPECT_FALSE(battle.bestTower.empty());
    std::printf("level 0: health left %d, stars %d, earned %d, best %s, %.0f s\n", battle.healthLeft,
                battle.stars, battle.kills, battle.bestTower.c_str(), battle.seconds);
}

// With an empty plan and upgrade false the loop in play only steps frames. No money may be earned
// and less than 20 health may remain; the battle has to end but need not be lost.
TEST_F(Level0, WithoutTowersTheCreepsGetThrough) {
    Battle battle = play({}, false);
    ASSERT_TRUE(battle.finished);
    EXPECT_EQ(battle.kills, 0);
    EXPECT_LT(battle.healthLeft, 20) << "nothing stopped them";
    std::printf("level 0 without towers: health left %d, %.0f s\n", battle.healthLeft, battle.seconds);
}
