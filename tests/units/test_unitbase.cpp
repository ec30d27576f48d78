// The unit base's geometry: signed angles between vectors, clockwise positive
// like node rotation, and the heading that faces a unit along a vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <pugixml.hpp>
#include <string>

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

// A turn closes a share AngleVelocity x dt of the remaining angle, but never
// more than all of it: a long frame in fast mode (the engine's longest step,
// 0.1 s, times 1.95) with the quickest turret of the shipped towers must settle
// on its target, not swing past it further every frame.
TEST(UnitGeometry, ATurnNeverOvershootsItsTarget) {
    float fastest = 0.f;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(UNITS_SHIPPED_RESOURCES) + "/ini/towers")) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
        for (pugi::xpath_node node : doc.select_nodes("//anglevelocity")) {
            fastest = std::max(fastest, node.node().attribute("value").as_float(0.f));
        }
    }
    ASSERT_GT(fastest * 0.195f, 1.f) << "the data's quickest turn no longer exceeds a whole share";

    struct Case {
        const char* what;
        float rate;
        float dt;
        float from, to;
    };
    const Case cases[] = {
        {"quickest turret, longest fast frame", fastest, 0.195f, 0, 120},
        {"quickest turret, the other way", fastest, 0.195f, 30, -150},
        {"share exactly one", 10.f, 0.1f, 0, 90},
        {"default rate, normal frame", 3.f, 1.f / 45, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct Unit : mlObject {};
        Unit unit;
        unit.setAngleVelocity(c.rate);
        unit.setRotation(c.from);
        unit.setDirection(c.to);
        const float target = unit.getTargetDirection();
        float left = std::fabs(target - c.from);
        for (int i = 0; i < 400; ++i) {
            unit.rotate(c.dt);
            const float now = target - unit.getRotation();
            // Never past the target, and never further from it than before.
            EXPECT_GE(now * (target - c.from), -1e-3f) << "frame " << i;
            EXPECT_LE(std::fabs(now), left + 1e-4f) << "frame " << i;
            left = std::fabs(now);
        }
        EXPECT_NEAR(unit.getRotation(), target, 0.02f);
    }
}
