// Route walking and turning of the unit base, which every creep on the board uses.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace {

struct Walker : TestUpdater {
    int finished = 0;
    void onFinishRoute() override { ++finished; }
};

}  // namespace

TEST(UnitBase, WaypointsWithinAStepArePassedNotLandedOn) {
    struct Case {
        float dt;
        eng::Point expected;
        size_t left;
        int finished;
    };
    const Case cases[] = {
        {0.05f, {5, 0}, 2, 0},   // step 5: the first point is 10 away
        {0.15f, {15, 0}, 1, 0},  // step 15 passes (10, 0) and heads on for (20, 0)
        {0.25f, {25, 0}, 0, 1},  // both within the step: overshoot and finish at once
        {0.f, {0, 0}, 2, 0},     // no step, no progress
    };
    for (const Case& c : cases) {
        Walker unit;
        unit.setMoveVelocity(100);
        unit.setRoute({{10, 0}, {20, 0}});
        unit.move(c.dt);
        EXPECT_FLOAT_EQ(unit.getPosition().x, c.expected.x) << c.dt;
        EXPECT_FLOAT_EQ(unit.getPosition().y, c.expected.y) << c.dt;
        EXPECT_EQ(unit.getRoute().size(), c.left) << c.dt;
        EXPECT_EQ(unit.finished, c.finished) << c.dt;
    }
}

TEST(UnitBase, AWaypointExactlyOneStepAwayIsLandedOnNotPassed) {
    // Steps of 12.5 and 25 are exact in binary, so the ratio is exactly 1.
    struct Case {
        float dt;
        float x;
        size_t left;
        int finished;
    };
    const Case cases[] = {
        {0.125f, 12.5f, 2, 0},  // lands on the first point and keeps it as the next goal
        {0.25f, 25.f, 1, 0},    // passes the first, lands on the last without finishing
    };
    for (const Case& c : cases) {
        Walker unit;
        unit.setMoveVelocity(100);
        unit.setRoute({{12.5f, 0}, {25.f, 0}});
        unit.move(c.dt);
        EXPECT_FLOAT_EQ(unit.getPosition().x, c.x) << c.dt;
        EXPECT_EQ(unit.getRoute().size(), c.left) << c.dt;
        EXPECT_EQ(unit.finished, c.finished) << c.dt;
    }
}

TEST(UnitBase, TurningTakesTheShortWayAndClosesAFractionPerStep) {
    TestUpdater unit;
    unit.setRotation(10);
    unit.setDirection(350);
    EXPECT_FLOAT_EQ(unit.getTargetDirection(), -10);
    unit.rotate(0.1f);  // 3.0 per second: 30 % of the 20 degrees left
    EXPECT_NEAR(unit.getRotation(), 4, 1e-4);

    unit.setAllowRotation(false);
    unit.rotate(0.1f);
    EXPECT_NEAR(unit.getRotation(), 4, 1e-4);
    EXPECT_NEAR(getDirectionByVector(eng::Point(0, -1)), 90, 1e-4) << "clockwise is positive";
}

TEST(UnitBase, DamageToExactlyZeroIsDeath) {
    struct Dying : TestUpdater {
        int deaths = 0;
        void death() override { ++deaths; }
    };
    Dying unit;
    unit.setHealthCurrent(3);
    EXPECT_FLOAT_EQ(unit.onDamage(2), 1);
    EXPECT_EQ(unit.deaths, 0);
    EXPECT_FLOAT_EQ(unit.onDamage(1), 0);
    EXPECT_EQ(unit.deaths, 1);
}
