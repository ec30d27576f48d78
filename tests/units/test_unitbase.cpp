// The unit base's geometry: signed angles between vectors, clockwise positive
// like node rotation, and the heading that faces a unit along a vector.
#include <gtest/gtest.h>

#include "game/mlObject.h"

TEST(UnitGeometry, AnglesAreSignedAndClockwise) {
    struct Case {
        eng::Point a, b;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0}, {1, 0}, 0},  {{1, 0}, {0, 1}, -90}, {{1, 0}, {0, -1}, 90},   {{1, 0}, {-1, 0}, -180},
        {{0, 1}, {1, 0}, 90}, {{2, 2}, {0, 5}, -45}, {{1, 0}, {-1, -1}, 135}, {{3, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(getAngle(c.a, c.b), c.degrees, 1e-4)
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }
    EXPECT_NEAR(getDirectionByVector(eng::Point(5, 5)), -45, 1e-4);
    EXPECT_NEAR(getDirectionByVector(eng::Point(-5, 0)), -180, 1e-4);
}

TEST(UnitGeometry, AUnitFacesTheWayItIsSentAfterTurning) {
    struct Unit : mlObject {};
    Unit unit;
    unit.setDirection(getDirectionByVector(eng::Point(0, -10)));  // straight down the screen
    for (int i = 0; i < 200; ++i) {
        unit.rotate(0.05f);
    }
    EXPECT_NEAR(unit.getRotation(), 90, 0.02f);
    // From 170 a turn to -170 takes the short way through 180.
    unit.setRotation(170);
    unit.setDirection(-170);
    EXPECT_FLOAT_EQ(unit.getTargetDirection(), 190);
    unit.rotate(0.1f);
    EXPECT_FLOAT_EQ(unit.getRotation(), 176);
}
