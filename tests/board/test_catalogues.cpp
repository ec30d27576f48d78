// The creep and tower catalogues the board builds units from.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "game/creep.h"
#include "game/tower.h"

// Looks up creep attributes and tower prices, sell values and paths, and checks what comes back
// for names, keys and levels that do not exist. Both catalogues are shared objects reached through
// mlSinglton, so whatever is loaded stays in place after the test that loaded it. The creep test
// loads its file itself, twice, while the tower test only reads.
TEST(CreepCatalogue, AttributesWinOverParamsAndReloadingKeepsValues) {
    mlCreepFactory& catalogue = mlSinglton<mlCreepFactory>::shared();
    catalogue.load("ini/creeps.xml");
    EXPECT_EQ(catalogue.getParam("walker", "health"), "10");
    EXPECT_EQ(catalogue.getParam("walker", "armour"), "3");
    EXPECT_EQ(catalogue.getParam("walker", "name"), "walker");
    EXPECT_EQ(catalogue.getParam("walker", ""), "");
    EXPECT_EQ(catalogue.getParam("walker", "nosuchkey"), "");
    EXPECT_EQ(catalogue.getParam("nosuchcreep", "health"), "");
    catalogue.load("ini/creeps.xml");
    EXPECT_EQ(catalogue.getParam("walker", "health"), "10");
}

TEST(TowerCatalogue, PricesAndSellValues) {
    const mlTowersInfo& towers = mlSinglton<mlTowersInfo>::shared();
    struct Case {
        const char* name;
        unsigned level;
        unsigned cost;
        unsigned sell;
    };
    // The sell value is half of all that was paid so far: level 2 gives (100 + 150) / 2 = 125. A
    // missing price is 4294967295, the largest 32-bit unsigned value.
    const Case cases[] = {
        {"testgun", 1, 100, 50},
        {"testgun", 2, 150, 125},
        {"testgun", 3, 4294967295u, 0},  // beyond the price list
        {"nosuchtower", 1, 4294967295u, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(towers.getCost(c.name, c.level), c.cost) << c.name << " " << c.level;
        EXPECT_EQ(towers.getSellCost(c.name, c.level), c.sell) << c.name << " " << c.level;
    }
    EXPECT_EQ(towers.getDirectoryImage("testgun"), "testgun/");
    EXPECT_EQ(towers.getDirectoryIni("testgun"), "ini/towers/testgun.xml");
    EXPECT_EQ(towers.getDirectoryIni("nosuchtower"), "");
    EXPECT_EQ(towers.getDamage("testgun"), 0) << "no ratings given";
    // Levels count from 1, so level 0 throws instead of returning the missing price.
    EXPECT_THROW(towers.getCost("testgun", 0), FatalError);
    EXPECT_THROW(towers.getSellCost("testgun", 0), FatalError);
}
