// Creeps on the board: the catalogue they are built from, their pictures, the
// health bar, turning and walking a lane, and leaving the field.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "UnitsTestSupport.h"
#include "consts.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "game/Particles.h"
#include "game/creeptypes.h"
#include "game/effects.h"
#include "support/ImageManager.h"

namespace {

class Creeps : public UnitsBattleTest {
protected:
    mlCreep* make(const std::string& id, RouteSubType lane = RouteSubType::main, unsigned route = 0) {
        return board()->createCreep(id, lane, route);
    }
    static std::string picture(eng::Node* node) {
        // A null node or one of another class gives the marker text, so a missing picture shows up
        // as a readable mismatch instead of a crash.
        auto* sprite = dynamic_cast<eng::Sprite*>(node);
        return sprite ? sprite->getResourceName() : "<not a sprite>";
    }
    // The frames a sprite shows over some seconds, repeats collapsed.
    std::vector<std::string> framesShown(eng::Sprite* sprite, float seconds, float dt = 0.01f) {
        std::vector<std::string> shown;
        // The name is read after each frame, so a picture shown for less than dt can be missed.
        // Only neighbouring repeats collapse: A, A, B, A is reported as A, B, A.
        for (float t = 0; t < seconds; t += dt) {
            step(1, dt);
            std::string name = sprite->getResourceName();
            if (shown.empty() || shown.back() != name) {
                shown.push_back(name);
            }
        }
        return shown;
    }
};

// Sprites report a picture as the sheet path, two colons and the frame name, so expected names are
// built as kSheet + "car/car.png".
const std::string kSheet = "plist/creep.plist::";

}  // namespace

TEST_F(Creeps, TheCatalogueGivesEveryEntryAnEffectTemplateAndKeepsFirstValues) {
    mlCreepFactory& catalogue = mlSinglton<mlCreepFactory>::shared();
    // Attributes are stored before "param" children, so the attribute wins.
    EXPECT_EQ(catalogue.getParam("marine", "health"), "50");
    EXPECT_EQ(catalogue.getParam("marine", "bodyradius"), "10");
    EXPECT_EQ(catalogue.getParam("marine", "name"), "marine");
    EXPECT_EQ(catalogue.getParam("marine", ""), "");
    EXPECT_EQ(catalogue.getParam("nosuchcreep", "health"), "");
    ASSERT_NE(catalogue.getEffect("marine"), nullptr);
    EXPECT_FLOAT_EQ(catalogue.getEffect("marine")->armor, 2);
    ASSERT_NE(catalogue.getEffect("beret"), nullptr) << "an entry without effects gets the defaults";
    // Fire resistance divides the burn rate, so the default of 1 leaves burning at full strength.
    EXPECT_FLOAT_EQ(catalogue.getEffect("beret")->fireResist, 1);
    EXPECT_EQ(catalogue.getEffect("nosuchcreep"), nullptr);

    // Every board loads the catalogue again; nothing changes.
    mlEffect* before = catalogue.getEffect("car0");
    catalogue.load("ini/creeps.xml");
    EXPECT_EQ(catalogue.getEffect("car0"), before);
    EXPECT_FLOAT_EQ(catalogue.getEffect("car0")->armor, 3);
    EXPECT_EQ(catalogue.getParam("car0", "health"), "90");
}

TEST_F(Creeps, InitTakesTheRulesAndAPrivateCopyOfTheEffects) {
    loadThreeLanes();
    mlCreep* car = make("car0");
    EXPECT_FLOAT_EQ(car->getHealthTotal(), 90);
    EXPECT_FLOAT_EQ(car->getHealthCurrent(), 90);
    EXPECT_FLOAT_EQ(car->getRadiusBody(), 16);
    EXPECT_FLOAT_EQ(car->getMoveVelocity(), 90);
    EXPECT_EQ(car->getUnitLayer(), UnitLayer::ground);
    EXPECT_EQ(car->getBodyType(), BodyType::equipment);
    EXPECT_FLOAT_EQ(car->effects()->armor, 3);
    EXPECT_FLOAT_EQ(car->effects()->velocityMoveRate, 0.5f);
    EXPECT_EQ(car->effects()->getObject(), car);
    // Disarming this one car and still reading 3 from the catalogue proves that the creep changes
    // its own copy, not the template other cars are built from.
    car->effects()->armor = 0;
    EXPECT_FLOAT_EQ(mlSinglton<mlCreepFactory>::shared().getEffect("car0")->armor, 3);

    EXPECT_EQ(make("marine")->getBodyType(), BodyType::meat);
    EXPECT_EQ(make("rotorplane0", RouteSubType::main, 0)->getUnitLayer(), UnitLayer::air);
    // Unknown layer and body words leave the defaults.
    mlCreep* odd = make("car2");
    EXPECT_EQ(odd->getUnitLayer(), UnitLayer::ground);
    EXPECT_EQ(odd->getBodyType(), BodyType::equipment);

    // The scale has to be set before the creep is made, since init applies it to lengths and
    // speeds: radius 16 becomes 32 and velocity 90 becomes 180.
    DesignScale = 2;
    mlCreep* big = make("car0");
    EXPECT_FLOAT_EQ(big->getRadiusBody(), 32);
    EXPECT_FLOAT_EQ(big->getMoveVelocity(), 180);
}

TEST_F(Creeps, AKindWithoutCatalogueEntryStopsAtInit) {
    loadThreeLanes();
    // The environment registered "orphan" with the factory as a Car, so the class lookup succeeds
    // and building gets as far as the missing effect template. The fatal handler throws there,
    // which lets the message be examined.
    std::string message = fatalMessage([&] { make("orphan"); });
    EXPECT_NE(message.find("Classes/game/creep:"), std::string::npos) << message;
    EXPECT_NE(message.find("assertion failed: effect"), std::string::npos) << message;
}

TEST_F(Creeps, EachKindBuildsItsPicturesFromItsDirectory) {
    loadThreeLanes();
    struct Case {
        const char* id;
        const char* skin;  // "" for a skin that plays an animation
        int skinZ;
        const char* shadow;  // null: no shadow
        int shadowZ;
        eng::Point shadowOffset;
        eng::Point indicatorOffset;
        // Negative means that the scale is not checked for this kind.
        float skinScale;
    };
    // Ground kinds draw at 10 with the shadow at 9, flying kinds at 99998 and 99997. The health
    // bar at 100000 therefore stays above both, and each shadow lies one step under its own skin.
    const Case cases[] = {
        {"infantrysecond", "", 10, "soldier/shadow.png", 9, {3, -3}, {0, 15}, -1},
        {"car0", "car/car.png", 10, nullptr, 0, {0, 0}, {0, 0}, -1},
        {"tank", "tank/base.png", 10, "tank/shadow.png", 9, {5, -2}, {0, 35}, 1},
        {"rotorplane1", "heli/body.png", 99998, "heli/shadow.png", 99997, {40, -40}, {0, 0}, 0.8f},
        {"plane", "plane/airplain.png", 99998, "plane/shadow.png", 99997, {50, -50}, {0, 0}, 0.7f},
    };
    for (const Case& c : cases) {
        mlCreep* creep = make(c.id, RouteSubType::main, 0);
        eng::Node* skin = creep->getSkin();
        ASSERT_NE(skin, nullptr) << c.id;
        EXPECT_EQ(skin->getParent(), scene()->getObjectsNode()) << c.id;
        EXPECT_EQ(skin->getLocalZOrder(), c.skinZ) << c.id;
        if (*c.skin) {
            EXPECT_EQ(picture(skin), kSheet + c.skin) << c.id;
        }
        if (c.skinScale > 0) {
            EXPECT_FLOAT_EQ(skin->getScaleX(), c.skinScale) << c.id;
        }
        if (c.shadow) {
            ASSERT_NE(creep->getShadow(), nullptr) << c.id;
            EXPECT_EQ(picture(creep->getShadow()), kSheet + c.shadow) << c.id;
            EXPECT_EQ(creep->getShadow()->getLocalZOrder(), c.shadowZ) << c.id;
        } else {
            EXPECT_EQ(creep->getShadow(), nullptr) << c.id;
        }
        // Checked for kinds without a shadow too: car0 must report a zero offset.
        EXPECT_EQ(creep->getShadowPosition(), c.shadowOffset) << c.id;
        EXPECT_EQ(creep->getIndicatorPosition(), c.indicatorOffset) << c.id;
        ASSERT_NE(creep->getHealthIndicator(), nullptr) << c.id;
        EXPECT_EQ(creep->getHealthIndicator()->getLocalZOrder(), 100000) << c.id;
        EXPECT_EQ(creep->getHealthIndicator()->getParent(), scene()->getObjectsNode()) << c.id;
    }
}

TEST_F(Creeps, VehiclesCarryTheirMovingPartsAtTheirCentre) {
    loadThreeLanes();
    auto* tank = dynamic_cast<Tank*>(make("tank2"));
    ASSERT_NE(tank, nullptr);
    eng::Node* hull = tank->getSkin();
    ASSERT_EQ(hull->getChildrenCount(), 2u);
    // Children are expected in z order: the track at -1 comes first, the turret at 1 second.
    eng::Node* track = hull->getChildren()[0];
    EXPECT_EQ(track->getLocalZOrder(), -1);
    EXPECT_EQ(tank->getTurret(), hull->getChildren()[1]);
    EXPECT_EQ(tank->getTurret()->getLocalZOrder(), 1);
    EXPECT_EQ(picture(tank->getTurret()), kSheet + "tank/turret.png");
    EXPECT_EQ(track->getPosition(), eng::Point(10, 6));
    EXPECT_EQ(tank->getTurret()->getPosition(), eng::Point(10, 6));
    // The track rolls through its two frames, 0.1 s each.
    std::vector<std::string> rolled = framesShown(static_cast<eng::Sprite*>(track), 0.45f, 0.05f);
    EXPECT_EQ(rolled, (std::vector<std::string>{kSheet + "tank/track0.png", kSheet + "tank/track1.png",
                                                kSheet + "tank/track0.png", kSheet + "tank/track1.png",
                                                kSheet + "tank/track0.png"}));

    mlCreep* heli = make("rotorplane0");
    ASSERT_EQ(heli->getSkin()->getChildrenCount(), 2u);
    eng::Node* glow = heli->getSkin()->getChildren()[0];
    eng::Node* rotor = heli->getSkin()->getChildren()[1];
    EXPECT_EQ(picture(rotor), kSheet + "heli/airscrew.png");
    EXPECT_EQ(picture(glow), kSheet + "heli/airscrew_glow.png");
    // Rotor and glow share one point, shifted 20 along x from (12, 8); the propeller below is
    // shifted by 50 in the same way.
    EXPECT_EQ(rotor->getPosition(), eng::Point(12 + 20, 8));
    EXPECT_EQ(glow->getPosition(), eng::Point(12 + 20, 8));
    EXPECT_EQ(rotor->getNumberOfRunningActions(), 1u);

    mlCreep* plane = make("plane");
    ASSERT_EQ(plane->getSkin()->getChildrenCount(), 1u);
    eng::Node* propeller = plane->getSkin()->getChildren()[0];
    EXPECT_EQ(picture(propeller), kSheet + "plane/vint.png");
    EXPECT_EQ(propeller->getLocalZOrder(), 2);
    EXPECT_EQ(propeller->getPosition(), eng::Point(15 + 50, 10));
    // Two blinks every 0.1 s: hidden and shown again within each tenth.
    int hidden = 0;
    // 40 frames of 0.01 s span four tenths of a second. The bounds 8 and 32 are loose on purpose:
    // a propeller that never blinks gives 0 and one that stays hidden gives 40, while the exact
    // phase of the blinking does not matter.
    for (int i = 0; i < 40; ++i) {
        step(1, 0.01f);
        hidden += propeller->isVisible() ? 0 : 1;
    }
    EXPECT_GT(hidden, 8);
    EXPECT_LT(hidden, 32);
}

TEST_F(Creeps, SoldiersWalkThroughTheirStepFramesAndBreathe) {
    loadThreeLanes();
    mlCreep* soldier = make("beret");
    auto* skin = static_cast<eng::Sprite*>(soldier->getSkin());
    std::vector<std::string> shown = framesShown(skin, 1.1f);
    std::vector<std::string> cycle;
    // No picture follows itself, not even where the cycle wraps from 5 to 1, so collapsing repeats
    // in framesShown loses none of the eight steps.
    for (int n : {1, 2, 3, 2, 1, 5, 6, 5}) {
        cycle.push_back(kSheet + "soldier/move" + std::to_string(n) + ".png");
    }
    // Must stop the test when too few pictures were seen, because the next line forms begin() + 8.
    ASSERT_GE(shown.size(), cycle.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 8), cycle);
    // Both start outside the expected range of 0.95 to 1.05, so the first frame replaces them. The
    // tolerance of 0.02 allows for sampling that just misses a turning point.
    float lowest = 2, highest = 0;
    for (int i = 0; i < 100; ++i) {
        step(1, 0.01f);
        lowest = std::min(lowest, skin->getScale());
        highest = std::max(highest, skin->getScale());
    }
    EXPECT_NEAR(highest, 1.05f, 0.02f);
    EXPECT_NEAR(lowest, 0.95f, 0.02f);
}

TEST_F(Creeps, MissingArtLeavesTheCreepInvisibleButInTheBattle) {
    loadThreeLanes();
    mlCreep* car = make("car1");  // its directory has no pictures on the sheet
    ASSERT_NE(car->getSkin(), nullptr);
    EXPECT_EQ(picture(car->getSkin()), "");
    // The car starts at (100, 100), the first point of main lane 0, so any other position after
    // this half second shows that it walks without pictures.
    car->update(0.5f);
    EXPECT_NE(car->getPosition(), eng::Point(100, 100));
    EXPECT_EQ(board()->getCreeps().size(), 1u);
}

TEST_F(Creeps, PicturesFollowTheCreepAndTheSkinTurnsTowardsItsWay) {
    loadThreeLanes();
    mlCreep* tank = make("tank");  // lane from (100, 100) to (900, 100)
    EXPECT_EQ(tank->getPosition(), eng::Point(100, 100));
    tank->setLocation(eng::Point(200, 300));
    EXPECT_EQ(tank->getSkin()->getPosition(), eng::Point(200, 300));
    // The shadow keeps the tank's offset (5, -2) and the bar below its (0, 35), both added to
    // (200, 300).
    EXPECT_EQ(tank->getShadow()->getPosition(), eng::Point(205, 298));
    EXPECT_EQ(tank->getHealthIndicator()->getPosition(), eng::Point(200, 335));

    // Each step turns first, towards the way of the last move, then moves: the
    // skin closes 3.0 x dt of the gap per step, clockwise positive.
    tank->setRoute({{200, 0}});
    // The new route does not change the direction yet. It still comes from the jump from (100,
    // 100) to (200, 300), a way of (100, 200), whose angle is 63.435 degrees, negative because
    // anticlockwise.
    float before = tank->getTargetDirection();
    EXPECT_NEAR(before, -63.435f, 1e-3) << "up and to the right";
    tank->update(0.1f);
    EXPECT_NEAR(tank->getRotation(), 0.3f * before, 1e-3);
    EXPECT_NEAR(tank->getTargetDirection(), 90, 1e-3) << "now heading down";
    float first = tank->getRotation();
    tank->update(0.1f);
    // The first step turned the skin to 0.3 x -63.435 = -19.03. The gap to 90 is now 109.03, and
    // 0.3 of it brings the skin to about 13.68.
    EXPECT_NEAR(tank->getSkin()->getRotation(), first + 0.3f * (90 - first), 1e-3);
    EXPECT_NEAR(tank->getShadow()->getRotation(), tank->getSkin()->getRotation(), 1e-5);
    EXPECT_FLOAT_EQ(tank->getRotation(), tank->getSkin()->getRotation())
        << "a creep's rotation is its skin's";
    // The qualified call bypasses the creep's own getRotation, which answers for the skin, and
    // reads the angle of the node itself.
    EXPECT_FLOAT_EQ(tank->eng::Node::getRotationSkewX(), 0) << "the creep node itself never turns";
    // Two steps of 0.1 s moved the tank 6 units down from 300, which is 30 per second.
    EXPECT_FLOAT_EQ(tank->getPosition().y, 294);
    EXPECT_FLOAT_EQ(tank->getPositionX(), 200);
}

TEST_F(Creeps, AStartPutsTheCreepOnItsLaneAndAnUnknownRouteIsDrawnAtRandom) {
    loadThreeLanes();
    struct Case {
        const char* id;
        RouteSubType lane;
        unsigned route;
        eng::Point first;
    };
    // Indexes past the end wrap around: main route 3 for a car is 3 % 2 = 1, the second ground
    // route, which starts at (100, 500). Planes choose among routes of their own.
    const Case cases[] = {
        {"car0", RouteSubType::main, 0, {100, 100}},  {"car0", RouteSubType::left, 0, {100, 140}},
        {"car0", RouteSubType::right, 1, {100, 460}}, {"car0", RouteSubType::main, 3, {100, 500}},
        {"plane", RouteSubType::left, 0, {0, 740}},   {"plane", RouteSubType::main, 5, {0, 700}},
    };
    for (const Case& c : cases) {
        mlCreep* creep = make(c.id, c.lane, c.route);
        EXPECT_EQ(creep->getPosition(), c.first) << c.id << " " << c.route;
        EXPECT_EQ(creep->getRouteSubType(), c.lane);
        EXPECT_EQ(creep->getRoute().size(), 2u) << "the whole lane is still to walk";
    }
    std::set<float> starts;
    for (int i = 0; i < 60; ++i) {
        // The cast of -1 gives the largest unsigned value, which stands for an unknown route.
        // Draws 0, 1 and 2 map to ground routes 0, 1 and 0, so y = 500 comes up about one time in
        // three; 60 creeps make it practically certain that both starts appear.
        starts.insert(make("car0", RouteSubType::main, static_cast<unsigned>(-1))->getPositionY());
    }
    EXPECT_EQ(starts, (std::set<float>{100, 500}))
        << "index drawn from 3 routes, then taken modulo the 2 ground ones";
}

TEST_F(Creeps, TheHealthBarShowsWhatIsLeftAfterEachHit) {
    loadThreeLanes();
    mlCreep* creep = make("tank");
    creep->setHealthTotal(100);
    creep->setHealthCurrent(60);
    // 60 - 20 leaves 40 of 100, so the foreground shrinks to 0.4 of the width while the background
    // keeps all of it.
    creep->onDamage(20);
    IndicatorNode* bar = creep->getHealthIndicator();
    EXPECT_FLOAT_EQ(bar->getForeground()->getScaleX(), IndicatorWidth * 0.4f);
    EXPECT_FLOAT_EQ(bar->getBackground()->getScaleX(), IndicatorWidth);

    // A fire hit burns the bar down frame by frame.
    mlCreep* burning = make("tank1");
    burning->setHealthTotal(100);
    burning->setHealthCurrent(100);
    burning->setRoute({});
    mlCreep* flame = make("car0");  // fire 2 x 3: 6 per second for 6 s
    burning->applyDamage(flame);
    // The hit of 7 lands in applyDamage; the burn only advances with the board's update, 6 per
    // second x 0.5 s = 3. That leaves 90 and a bar at 0.9.
    board()->update(0.5f);
    EXPECT_FLOAT_EQ(burning->getHealthCurrent(), 100 - 7 - 3);  // the hit, then half a second of burning
    EXPECT_FLOAT_EQ(burning->getHealthIndicator()->getForeground()->getScaleX(), IndicatorWidth * 0.9f);

    // A creep without health in the catalogue still gets a sound bar.
    creep->setHealthTotal(0);
    creep->onDamage(1);
    EXPECT_FLOAT_EQ(bar->getForeground()->getScaleX(), 0);
}

TEST_F(Creeps, LeavingTheFieldTakesEveryPictureAndTheMoveSoundAlong) {
    loadThreeLanes();
    struct Case {
        const char* id;
        // The beginning of the file name of the looped move sound; null skips the sound checks.
        const char* sound;
        bool killed;
    };
    const Case cases[] = {
        {"car0", "engine.ogg", true}, {"car0", "engine.ogg", false}, {"marine", "march", true},
        {"tank", nullptr, true},      {"plane", nullptr, false},
    };
    for (const Case& c : cases) {
        mlCreep* creep = make(c.id);
        std::set<int> sounds = creep->getLoopedSounds();
        int id = -1;
        if (c.sound) {
            ASSERT_EQ(sounds.size(), 1u) << c.id;
            id = *sounds.begin();
            EXPECT_TRUE(sound().isEffectPlaying(id));
            // rfind with position 0 finds a match only at the start, so this tests a prefix:
            // "march" accepts any file whose name begins with it.
            EXPECT_EQ(sound().findEffect(id)->path.rfind(resourceRoot() + "/audio/sounds_ogg/" + c.sound, 0),
                      0u);
            EXPECT_TRUE(sound().findEffect(id)->loop);
        }
        // Fetched while the creep is still on the field; afterwards a null parent shows that each
        // picture has left the scene.
        eng::Node* skin = creep->getSkin();
        eng::Node* shadow = creep->getShadow();
        eng::Node* bar = creep->getHealthIndicator();
        if (c.killed) {
            // Far more than any health used here, such as 90 for car0, so a single hit kills.
            creep->onDamage(10000);
        } else {
            // Cutting the route to its last point and standing 1 unit before it lets one update
            // finish the lane. For car0 that is (899, 100) on the way to (900, 100).
            creep->setRoute({creep->getRoute().back()});
            creep->setLocation(creep->getRoute().back() - eng::Point(1, 0));
            creep->update(1);  // walks off the end of its lane
        }
        // Each pass adds one creep, so an empty list also shows that earlier passes left nothing
        // behind.
        EXPECT_TRUE(board()->getCreeps().empty()) << c.id;
        if (c.sound) {
            EXPECT_TRUE(sound().isEffectStopped(id)) << c.id;
        }
        EXPECT_EQ(skin->getParent(), nullptr) << c.id;
        EXPECT_TRUE(!shadow || !shadow->getParent()) << c.id;
        EXPECT_EQ(bar->getParent(), nullptr) << c.id;
        EXPECT_EQ(creep->getParent(), nullptr) << c.id;
    }
}

TEST_F(Creeps, ATankSwingsItsTurretWithinTwentyDegreesOnItsOwnRhythm) {
    loadThreeLanes();
    std::set<float> intervals;
    for (int i = 0; i < 20; ++i) {
        auto* tank = static_cast<Tank*>(make("tank0"));
        EXPECT_GE(tank->getTickInterval(), 4);
        EXPECT_LT(tank->getTickInterval(), 6);
        EXPECT_TRUE(tank->isScheduled("tick"));
        intervals.insert(tank->getTickInterval());
    }
    EXPECT_GT(intervals.size(), 10u) << "chosen per tank";

    auto* tank = static_cast<Tank*>(board()->getCreeps().front());
    float interval = tank->getTickInterval();
    eng::Node* turret = tank->getTurret();
    // A frame lasts 1/16 s, so interval x 16 is the interval in frames. With 4.5 s this runs 71
    // frames or 4.4375 s, just short of the first tick.
    step(static_cast<int>(interval * 16) - 1);
    EXPECT_FLOAT_EQ(turret->getRotation(), 0) << "still before the first swing";
    std::set<float> angles;
    for (int swing = 0; swing < 6; ++swing) {
        // One frame more than the interval, so every pass contains at least one tick: for 4.5 s it
        // is 73 frames or 4.5625 s.
        step(static_cast<int>(interval * 16) + 1);
        float angle = turret->getRotation();
        // The back easing overshoots its 20 degrees by a tenth of the swing at most.
        EXPECT_LE(std::fabs(angle), 24.f) << swing;
        angles.insert(angle);
    }
    EXPECT_GT(angles.size(), 3u);
}

TEST_F(Creeps, AHitIsBookedUnderTheShootersNameAfterArmour) {
    loadThreeLanes();
    mlCreep* target = make("marine");  // armour 2
    mlCreep* shooter = make("car0");   // damage 7, burns 6 per second
    // The name is the key under which the board books damage, so it is set before the hit.
    shooter->setName("ackack");
    // Armour comes off before the factor is applied: (7 - 2) x 2 = 10, whereas 7 x 2 - 2 would
    // give 12.
    target->applyDamage(shooter, 2);
    EXPECT_FLOAT_EQ(board()->getDamageByName().at("ackack"), 10);
    EXPECT_FLOAT_EQ(target->getHealthCurrent(), 50 - 10);
    // Damage over time is the target's own business: it is not booked.
    board()->update(0.5f);
    EXPECT_FLOAT_EQ(board()->getDamageByName().at("ackack"), 10);
    EXPECT_FLOAT_EQ(target->getHealthCurrent(), 50 - 10 - 3 / 2.f) << "fire resistance 2 halves the rate";
}

// A run nobody watches skips motion that only shows (a tank's idle turret swing)
// yet draws the same random numbers: the battle after it is the same battle.
TEST_F(Creeps, AnUnwatchedRunSkipsShownMotionButDrawsTheSameNumbers) {
    auto drawAfterBuilding = [&](bool unseen) {
        loadThreeLanes();
        eng::Engine::shared().setFramesUnseen(unseen);
        // Seeding after the level is loaded gives both runs the same starting point for the creeps
        // alone.
        srand48(42);
        for (const char* id : {"infantry", "car0", "tank0", "rotorplane0", "plane"}) {
            make(id);
        }
        // The next number reveals how far building the creeps has advanced the sequence; one draw
        // more or less would shift it.
        long next = lrand48();
        // Emptied so that the second run starts without the creeps of the first.
        board()->clear();
        // The flag belongs to the shared engine, so it must be reset or whatever runs next would
        // also count as unseen.
        eng::Engine::shared().setFramesUnseen(false);
        return next;
    };
    long watched = drawAfterBuilding(false);
    EXPECT_EQ(drawAfterBuilding(true), watched);

    loadThreeLanes();
    eng::Engine::shared().setFramesUnseen(true);
    auto* tank = static_cast<Tank*>(make("tank0"));
    // Two frames past the first tick, when a watched tank would already be swinging.
    step(static_cast<int>(tank->getTickInterval() * 16) + 2);
    eng::Engine::shared().setFramesUnseen(false);
    EXPECT_FLOAT_EQ(tank->getTurret()->getRotation(), 0) << "no swing";
    // Zero rotation alone could be a swing that has just begun; no running action shows that none
    // was started.
    EXPECT_EQ(tank->getTurret()->getNumberOfRunningActions(), 0u);
}
