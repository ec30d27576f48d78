// Every tower kind of the game fires: a ground creep in reach
// takes damage from it, by hits or by what they leave burning.
#include <gtest/gtest.h>

#include "TowerTestSupport.h"

namespace {

class Kinds : public BattleTest {
protected:
    float dealtBy(const std::string& id) const {
        float dealt = 0.f;
        for (const auto* map : {&board()->getDamageByName(), &board()->getExtendedDamageByName()}) {
            auto i = map->find(id);
            dealt += i == map->end() ? 0.f : i->second;
        }
        return dealt;
    }
};

}  // namespace

TEST_F(Kinds, EveryKindDamagesAGroundCreepInReach) {
    for (const char* id : {"ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"}) {
        setMoney(10000);
        mlTower* tower = buildTower(id, eng::Point(200, 200));
        ASSERT_NE(tower, nullptr) << id;
        mlCreep* creep = addCreep("grunt", eng::Point(250, 200), 1e6f);
        stepUntil([&] { return dealtBy(id) > 0.f; }, 8.f);
        EXPECT_GT(dealtBy(id), 0.f) << id << " did not hurt a creep in reach";
        EXPECT_LT(creep->getHealthCurrent(), 1e6f) << id;
        board()->removeTower(tower);
        creep->setHealthCurrent(0);
        board()->removeCreep(creep);
        step();
    }
}
