// The tower catalogue as the build menu and the board read it.
#include <gtest/gtest.h>

#include "TowerTestSupport.h"
#include "game/tower.h"

TEST(TowerCatalogue, CostListsSellValuesRatingsAndDuplicates) {
    const mlTowersInfo& towers = mlSinglton<mlTowersInfo>::shared();
    struct Case {
        const char* name;
        unsigned level, cost, sell;
    };
    const Case cases[] = {
        {"commas", 1, 10, 7},
        {"commas", 2, 20, 21},  // a trailing comma adds no level
        {"commas", 3, 4294967295u, 0},
        {"gaps", 2, 0, 10},
        {"gaps", 3, 20, 30},  // an empty piece is a price of 0
        {"empty", 1, 0, 0},
        {"empty", 2, 4294967295u, 0},
        {"flaregun", 2, 60, 98},  // (80 + 60) x 0.7
        {"probe", 2, 45, 52},     // the first "probe" wins over the later one
        {"nosuch", 1, 4294967295u, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(towers.getCost(c.name, c.level), c.cost) << c.name << " " << c.level;
        EXPECT_EQ(towers.getSellCost(c.name, c.level), c.sell) << c.name << " " << c.level;
    }
    EXPECT_EQ(towers.getDirectoryImage("probe"), "probe/");
    EXPECT_EQ(towers.getDirectoryIni("probe"), "ini/towers/probe.xml");
    EXPECT_EQ(towers.getDirectoryImage("gaps"), "") << "a missing attribute is empty";
    EXPECT_EQ(towers.getDamage("probe"), 0);
    EXPECT_EQ(towers.getDamage("ackack"), 3);
    EXPECT_EQ(towers.getFirerate("ackack"), 9);
    EXPECT_EQ(towers.getRadius("ackack"), 5);
    EXPECT_EQ(towers.getFirerate("flaregun"), 0) << "no infotower element";
    EXPECT_THROW(towers.getCost("probe", 0), FatalError);
    EXPECT_THROW(towers.getSellCost("probe", 0), FatalError);
}
