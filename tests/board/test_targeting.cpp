// Targeting over a crowd: while the board updates, towers and bullets are
// answered from a grid of creep positions; every answer must be the one a walk
// over the whole creep list gives, in the board's creep order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "BoardTestSupport.h"
#include "game/creep.h"

namespace {

// What the board promises, straight from its definition.
std::vector<mlObject*> expectedTargets(GameBoard* board, const mlObject* shooter) {
    // The board's own per-creep check decides here, so this reference can differ from the fast
    // answer only in which creeps get looked at and in what order. The results are later compared
    // element by element, so a right set in the wrong order fails too.
    std::vector<mlObject*> out;
    for (mlCreep* creep : board->getCreeps()) {
        if (board->checkAvailableTarget(creep, shooter)) {
            out.push_back(creep);
        }
    }
    return out;
}

// Measures from centre to centre and includes the rim: a creep exactly `radius` away counts, and
// its body radius plays no part. A creep whose position is not a number gives a distance that
// fails the comparison, so it is left out.
std::vector<mlObject*> expectedInArea(GameBoard* board, const eng::Point& center, float radius) {
    std::vector<mlObject*> out;
    for (mlCreep* creep : board->getCreeps()) {
        if (creep->getPosition().distance(center) <= radius) {
            out.push_back(creep);
        }
    }
    return out;
}

// The level offers one ground and one flying route but no tower places and no waves, so the crowd
// on the board is just what each test adds.
class Targeting : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeLevel(3,
                   "<map healths='5'><routes>"
                   "<route name='0'><main><point x='0' y='0'/><point x='1000' y='0'/></main></route>"
                   "<route name='1' type='fly'><main><point x='0' y='500'/></main></route>"
                   "</routes><towerplaces/><waves/></map>");
        board()->loadLevel(3);
    }

    // Runs `query` inside one board update, after the creeps have moved.
    void duringUpdate(std::function<void()> query) {
        TestUpdater* probe = TestUpdater::create("probe");
        bool ran = false;
        // `ran` is captured by reference, which holds because the update happens before this
        // helper returns. Clearing the callback comes last, after the query, and keeps a further
        // update of the probe from running the query again.
        probe->onUpdate = [query, probe, &ran] {
            ran = true;
            query();
            probe->onUpdate = nullptr;
        };
        board()->addObjectOnUpdate(probe);
        board()->update(1.f / 45);
        board()->removeObjectFromUpdate(probe);
        // Without this check a probe that was never reached would skip every expectation inside
        // `query`, and the test would pass having compared nothing.
        ASSERT_TRUE(ran) << "the board did not update";
    }

    // Compares the three board queries with their reference walks. Call it from inside
    // duringUpdate, since the grid answers only while the board updates.
    void checkShooter(TestUpdater* shooter, const std::string& what) {
        std::vector<mlObject*> found;
        board()->getAvailableTargets(found, shooter);
        EXPECT_EQ(found, expectedTargets(board(), shooter)) << what;
        std::vector<mlObject*> all = expectedTargets(board(), shooter);
        // The single-target query must agree with the head of the full list, and give null when
        // nothing is in reach.
        EXPECT_EQ(board()->getFirstAvailableTarget(shooter), all.empty() ? nullptr : all.front()) << what;
        std::vector<mlObject*> area;
        // This query gets only a point and a radius, so the shooter's layer setting cannot
        // influence it.
        board()->getCreepsInArea(area, shooter->getPosition(), shooter->getRadiusDamage());
        EXPECT_EQ(area, expectedInArea(board(), shooter->getPosition(), shooter->getRadiusDamage())) << what;
    }
};

// Five crowds, four shooter positions and two layer settings make 40 calls of checkShooter.
TEST_F(Targeting, GridAnswersLikeTheListForEveryCrowd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Crowd {
        const char* name;
        int count;
        // Position and body radius of creep i.
        std::function<eng::Point(int)> place;
        std::function<float(int)> body;
    };
    // The last two crowds mix body sizes so that a search sized for typical bodies would miss
    // some. In the line, creep 10 stands at x = 160, 340 away from the shooter at x = 500: out of
    // reach with a body of 2, but inside 150 + 300 = 450 with its own.
    const Crowd crowds[] = {
        {"ring on the edge of reach", 120,
         [](int i) {
             // A step of 0.0523 radians is about 3 degrees, so 120 creeps go round the circle
             // almost exactly once.
             float a = static_cast<float>(i) * 0.0523f;
             // Reach 150 + body 5: half exactly on the edge, half just past it.
             float r = i % 2 ? 155.f : 155.01f;
             return eng::Point(500 + r * std::cos(a), 300 + r * std::sin(a));
         },
         [](int) { return 5.f; }},
        {"strewn far beyond the field", 90,
         [](int i) {
             // Every third creep, counting from 0, is thrown 4000 times further out: creep 0 lands
             // at (-399500, -319700), while the unscaled ones stay within 100 by 80 of (500, 300).
             float s = i % 3 ? 1.f : 4000.f;
             return eng::Point(500 + s * static_cast<float>((i * 37) % 200 - 100),
                               300 + s * static_cast<float>((i * 53) % 160 - 80));
         },
         [](int i) { return static_cast<float>(i % 7) * 3.f; }},
        {"a few without a place", 60,
         [nan, inf](int i) {
             // Creeps 0, 11, 22 and so on have no usable x. Creep 0 also fits the test for 13
             // below, but this one is asked first.
             if (i % 11 == 0) {
                 return eng::Point(nan, 300);
             }
             if (i % 13 == 0) {
                 return eng::Point(inf, -inf);
             }
             return eng::Point(static_cast<float>(400 + (i * 17) % 250),
                               static_cast<float>(200 + (i * 29) % 200));
         },
         [](int) { return 5.f; }},
        {"spread in a line, every tenth body large", 100,
         [](int i) { return eng::Point(static_cast<float>((i * 16) % 1000), 300); },
         [](int i) { return i % 10 == 0 ? 300.f : 2.f; }},
        {"all on one spot, one big body", 64, [](int) { return eng::Point(640, 300); },
         [](int i) { return i == 63 ? 400.f : 1.f; }},
    };
    const eng::Point shooters[] = {{500, 300}, {0, 0}, {1024, 768}, {-3000, 9000}};

    for (const Crowd& crowd : crowds) {
        // The framework has already run SetUp once and will run TearDown after the last crowd, so
        // this order keeps the calls paired and gives each crowd an empty board.
        TearDown();
        SetUp();
        for (int i = 0; i < crowd.count; ++i) {
            // Creeps 3, 7, 11 and so on fly, so the ground-only pass has flyers to reject in every
            // crowd.
            mlCreep* creep = addCreep(i % 4 == 3 ? "flyer" : "walker", crowd.place(i), 10);
            creep->setRadiusBody(crowd.body(i));
        }
        duringUpdate([&] {
            for (const eng::Point& at : shooters) {
                TestUpdater* shooter = TestUpdater::create("shooter");
                shooter->setPosition(at);
                shooter->setRadiusDamage(150);
                checkShooter(shooter, std::string(crowd.name) + " (all layers)");
                // Only the layer changes between the two passes; position and radius stay, so a
                // difference comes from the flyers.
                shooter->setIsCanShootByFlyTarget(false);
                checkShooter(shooter, std::string(crowd.name) + " (ground only)");
            }
        });
    }
}

TEST_F(Targeting, CreepsLeavingOrArrivingMidUpdateAreSeenAtOnce) {
    for (int i = 0; i < 80; ++i) {
        addCreep("walker", eng::Point(static_cast<float>(100 + (i * 7) % 300), static_cast<float>(100 + i)),
                 10);
    }
    duringUpdate([&] {
        TestUpdater* shooter = TestUpdater::create("shooter");
        shooter->setPosition(eng::Point(250, 140));
        shooter->setRadiusDamage(120);
        checkShooter(shooter, "before");  // builds the grid

        std::vector<mlObject*> before = expectedTargets(board(), shooter);
        // With at least three targets, index 1 has a neighbour on both sides, so the removal
        // happens inside the order and not at its end.
        ASSERT_GE(before.size(), 3u);
        mlCreep* gone = static_cast<mlCreep*>(before[1]);
        // Zero health makes the removal count as a kill; a creep removed with health left is
        // treated as one that got through.
        gone->setHealthCurrent(0);
        board()->removeCreep(gone);
        // Standing at the shooter's own position, the newcomer is within reach whatever its body
        // size.
        mlCreep* arrived = addCreep("walker", shooter->getPosition(), 10);

        std::vector<mlObject*> found;
        board()->getAvailableTargets(found, shooter);
        // `gone` is only compared as a pointer from here on, since the board may have let go of
        // the creep.
        EXPECT_EQ(std::count(found.begin(), found.end(), gone), 0);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.back(), arrived);  // the newest creep comes last in the board's order
        checkShooter(shooter, "after one left and one came");
    });
}

}  // namespace
