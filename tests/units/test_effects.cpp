// The effect record: its schema, one hit between two records, damage over time
// of fire, ice and electricity against resistances, and slowing.
#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>

#include "UnitsTestSupport.h"
#include "engine/base/Log.h"
#include "game/effects.h"
#include "game/mlObject.h"

namespace {

// A plain unit that counts its deaths.
struct Unit : mlObject {
    // A counter rather than a flag, so a test that expects 1 also notices a second death call.
    int deaths = 0;
    // The override does nothing but count, so a test can go on reading the unit's health, effects
    // and position after its death.
    void death() override { ++deaths; }
};

// The returned node is a handle into doc, so doc must outlive its use, and parsing another string
// into the same doc discards the earlier tree. A malformed string fails the expectation but does
// not stop the test.
pugi::xml_node parse(pugi::xml_document& doc, const char* xml) {
    EXPECT_TRUE(doc.load_string(xml));
    return doc.first_child();
}

}  // namespace

TEST(EffectSchema, ReadsBothBlocksAndFillsGapsWithItsOwnDefaults) {
    pugi::xml_document doc;
    // Loading and clearing work on a record with no owner, which keeps the schema tests free of
    // units.
    mlEffect effect(nullptr);
    effect.load(parse(doc,
                      "<effects><negative velocityMoveRate='0.4' velocityMoveTimeLeft='2' armorLowRate='0.3'"
                      " armorLowTimeLeft='4' extendedDamageTimeLeft='5' extendedDamageRate='6'/>"
                      "<positive damage='7' fireRate='1' iceRate='2' electroRate='3' velocityRate='0.5'"
                      " fireTime='4' iceTime='5' electroTime='6' velocityTime='7' isCanStoppedMove='true'"
                      " armor='8' fireResist='2' electroResist='3' iceResist='4'/></effects>"));
    EXPECT_FLOAT_EQ(effect.velocityMoveRate, 0.4f);
    EXPECT_FLOAT_EQ(effect.velocityMoveTimeLeft, 2);
    EXPECT_FLOAT_EQ(effect.armorLowRate, 0.3f);
    EXPECT_FLOAT_EQ(effect.armorLowTimeLeft, 4);
    EXPECT_FLOAT_EQ(effect.extendedDamageTimeLeft, 5);
    EXPECT_FLOAT_EQ(effect.extendedDamageRate, 6);
    EXPECT_FLOAT_EQ(effect.damage, 7);
    EXPECT_FLOAT_EQ(effect.fireRate, 1);
    EXPECT_FLOAT_EQ(effect.iceRate, 2);
    EXPECT_FLOAT_EQ(effect.electroRate, 3);
    EXPECT_FLOAT_EQ(effect.velocityRate, 0.5f);
    EXPECT_FLOAT_EQ(effect.fireTime, 4);
    EXPECT_FLOAT_EQ(effect.iceTime, 5);
    EXPECT_FLOAT_EQ(effect.electroTime, 6);
    EXPECT_FLOAT_EQ(effect.velocityTime, 7);
    EXPECT_TRUE(effect.isCanStoppedMove);
    EXPECT_FLOAT_EQ(effect.armor, 8);
    EXPECT_FLOAT_EQ(effect.fireResist, 2);
    EXPECT_FLOAT_EQ(effect.electroResist, 3);
    EXPECT_FLOAT_EQ(effect.iceResist, 4);

    // Loading starts from clear(); an element without "positive" imposes no
    // slowing time, unlike a cleared record.
    effect.load(parse(doc, "<effects><negative/></effects>"));
    // The values of the first load must be gone: velocityTime falls from 7 to 0 and damage from 7
    // to 0. Factors and resistances fall back to 1 instead, because speed is multiplied by the one
    // and damage rates are divided by the other, so 1 changes nothing.
    EXPECT_FLOAT_EQ(effect.velocityTime, 0);
    EXPECT_FLOAT_EQ(effect.damage, 0);
    EXPECT_FLOAT_EQ(effect.armor, 0);
    EXPECT_FLOAT_EQ(effect.velocityRate, 1);
    EXPECT_FLOAT_EQ(effect.velocityMoveRate, 1);
    EXPECT_FLOAT_EQ(effect.extendedDamageRate, 0);
    EXPECT_FLOAT_EQ(effect.fireResist, 1);
    EXPECT_FALSE(effect.isCanStoppedMove);
    effect.clear();
    EXPECT_FLOAT_EQ(effect.velocityTime, 1);
}

TEST(EffectSchema, ANonPositiveResistanceReadsAsNeutralWithALogLine) {
    pugi::xml_document doc;
    mlEffect effect(nullptr);
    // The capture has to exist before load() runs, since the messages are written during loading.
    eng::LogCapture log;
    effect.load(
        parse(doc, "<effects><positive fireResist='0' iceResist='-2' electroResist='0.5'/></effects>"));
    // Both 0 and -2 are replaced by 1. The 0.5 is positive and stays: as a divisor it doubles the
    // electric rate, so a resistance below 1 is a legal way to describe a vulnerable unit.
    EXPECT_FLOAT_EQ(effect.fireResist, 1);
    EXPECT_FLOAT_EQ(effect.iceResist, 1);
    EXPECT_FLOAT_EQ(effect.electroResist, 0.5f);
    EXPECT_TRUE(log.contains("fireResist must be positive"));
    EXPECT_TRUE(log.contains("iceResist must be positive"));
    EXPECT_FALSE(log.contains("electroResist"));
}

TEST(EffectRecord, CopyTakesEverythingButTheOwner) {
    Unit a, b;
    b.effects()->armor = 4;
    b.effects()->fireRate = 2;
    b.effects()->extendedDamageTimeLeft = 3;
    a.effects()->copyFrom(*b.effects());
    // The record reaches its unit through this pointer. If the copy took it over as well, a's
    // record would answer for b.
    EXPECT_EQ(a.effects()->getObject(), &a);
    EXPECT_FLOAT_EQ(a.effects()->armor, 4);
    EXPECT_FLOAT_EQ(a.effects()->fireRate, 2);
    EXPECT_FLOAT_EQ(a.effects()->extendedDamageTimeLeft, 3);
}

TEST(Damage, DirectDamageIsReducedByArmourButNeverHeals) {
    struct Case {
        float damage, armor, rate, expected;
    };
    const Case cases[] = {
        {10, 3, 1, 7},
        {10, 3, 0.5f, 3.5f},  // the rate scales what is left after armour
        {2, 5, 1, 0},         // armour above the damage
        {0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // New units for each case, so the health lost in one row does not carry over into the
        // next.
        Unit source, victim;
        victim.setHealthCurrent(20);
        source.effects()->damage = c.damage;
        victim.effects()->armor = c.armor;
        // applyDamage returns the health that is left. For the second row that is 20 - (10 - 3) x
        // 0.5 = 16.5. In the third row 2 - 5 is negative and counts as 0, so the victim stays at
        // 20 instead of gaining 3.
        EXPECT_FLOAT_EQ(victim.applyDamage(&source, c.rate), 20 - c.expected) << c.damage << " " << c.armor;
    }
}

// Both entry points check the damager themselves, so a caller that uses applyEffects without
// computeDamage is stopped as well. fatalMessage hands back the text of the failed check, which is
// matched on the file and the condition.
TEST(Damage, AHitWithoutASourceIsAProgrammingError) {
    Unit victim;
    std::string message = fatalMessage([&] { victim.effects()->computeDamage(nullptr); });
    EXPECT_NE(message.find("Classes/game/effects"), std::string::npos) << message;
    EXPECT_NE(message.find("damager"), std::string::npos) << message;
    message = fatalMessage([&] { victim.effects()->applyEffects(nullptr); });
    EXPECT_NE(message.find("damager"), std::string::npos) << message;
}

// Each kind alone, and all three at once: the time is the product rate x time,
// the resistance divides only the rate.
TEST(DamageOverTime, EachKindAgainstItsResistance) {
    struct Case {
        const char* name;
        float fire[2], ice[2], electro[2];  // rate, time
        float resist[3];                    // fire, ice, electro
        float rate, time;
    };
    const Case cases[] = {
        {"fire", {2, 3}, {0, 0}, {0, 0}, {2, 1, 1}, 3, 6},  // the worked example
        {"ice", {0, 0}, {1, 2}, {0, 0}, {1, 4, 1}, 0.5f, 2},
        {"electro", {0, 0}, {0, 0}, {3, 1}, {1, 1, 0.5f}, 6, 3},
        {"fire resisted by ice", {2, 3}, {0, 0}, {0, 0}, {1, 4, 4}, 6, 6},
        {"all three", {2, 3}, {1, 2}, {3, 1}, {2, 4, 0.5f}, 3 + 0.5f + 6, 6 + 2 + 3},
        {"negative rate", {-2, 3}, {0, 0}, {0, 0}, {1, 1, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        // A victim keeps the strongest rate it has received, so reusing one across rows would let
        // an earlier, larger rate hide a wrong result.
        Unit source, victim;
        mlEffect& d = *source.effects();
        d.fireRate = c.fire[0];
        d.fireTime = c.fire[1];
        d.iceRate = c.ice[0];
        d.iceTime = c.ice[1];
        d.electroRate = c.electro[0];
        d.electroTime = c.electro[1];
        victim.effects()->fireResist = c.resist[0];
        victim.effects()->iceResist = c.resist[1];
        victim.effects()->electroResist = c.resist[2];
        victim.applyDamage(&source);
        // For the row with all three kinds, fire gives 2 x 3 / 2 = 3, ice 1 x 2 / 4 = 0.5 and
        // electricity 3 x 1 / 0.5 = 6, and the rates add up to 9.5 per second.
        EXPECT_FLOAT_EQ(victim.effects()->extendedDamageRate, c.rate) << c.name;
        // The times add up too, without any resistance: 6 + 2 + 3 = 11 seconds for all three
        // kinds. With a rate of -2 the product is -6, and neither the time nor the rate may drop
        // below 0.
        EXPECT_FLOAT_EQ(victim.effects()->extendedDamageTimeLeft, c.time) << c.name;
    }
}

// A resistance of 0 makes its own kind infinite; a kind the damager lacks adds
// nothing, however the victim resists it.
TEST(DamageOverTime, AZeroResistanceMakesOnlyItsOwnKindInfinite) {
    struct Case {
        const char* name;
        float fire[2], ice[2];  // damager's rate and time
        float fireResist, iceResist;
        bool infinite;
        float rate;  // when finite
    };
    const Case cases[] = {
        {"fire against fire 0", {2, 3}, {0, 0}, 0, 1, true, 0},
        {"ice against ice 0", {0, 0}, {1, 2}, 1, 0, true, 0},
        {"fire against ice 0", {2, 3}, {0, 0}, 1, 0, false, 6},
        {"nothing against both 0", {0, 0}, {0, 0}, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        Unit source, victim;
        source.effects()->fireRate = c.fire[0];
        source.effects()->fireTime = c.fire[1];
        source.effects()->iceRate = c.ice[0];
        source.effects()->iceTime = c.ice[1];
        source.setName("tower");
        // The fields are set directly because load() would turn a resistance of 0 into 1. A zero
        // can therefore reach the division only from code.
        victim.effects()->fireResist = c.fireResist;
        victim.effects()->iceResist = c.iceResist;
        // Enough health that a finite burn cannot kill in the short step below: 6 per second for
        // 0.01 s takes 0.06.
        victim.setHealthCurrent(1e6f);
        victim.applyDamage(&source);
        float rate = victim.effects()->extendedDamageRate;
        // Dividing a missing kind by a zero resistance would be 0 / 0, which is NaN and would
        // spoil the whole sum. The rows without fire or ice show that such a kind has to be left
        // out before the division.
        EXPECT_FALSE(std::isnan(rate)) << c.name;
        if (c.infinite) {
            EXPECT_TRUE(std::isinf(rate)) << c.name;
            // The burn lasts 6 or 2 seconds in the infinite rows, so the timer is still running
            // after this step and the infinite rate takes effect.
            victim.update(0.01f);
            EXPECT_EQ(victim.deaths, 1) << c.name << ": the next step burns it out";
        } else {
            EXPECT_FLOAT_EQ(rate, c.rate) << c.name;
            victim.update(0.01f);
            EXPECT_EQ(victim.deaths, 0) << c.name;
        }
    }
}

// The damage over time is booked to the hit that set the rate in force.
TEST(DamageOverTime, TheSourceIsTheHitThatSetTheRateInForce) {
    Unit strong, weak, equal, victim;
    strong.setName("strong");
    strong.effects()->fireRate = 2;
    strong.effects()->fireTime = 3;  // rate 6
    weak.setName("weak");
    weak.effects()->iceRate = 1;
    weak.effects()->iceTime = 1;  // rate 1
    equal.setName("equal");
    equal.effects()->fireRate = 3;
    equal.effects()->fireTime = 2;  // rate 6 again
    // Before any hit there is no source, and an empty name stands for that.
    EXPECT_EQ(victim.effects()->extendedDamageSource, "");
    victim.applyDamage(&weak);
    EXPECT_EQ(victim.effects()->extendedDamageSource, "weak");
    victim.applyDamage(&strong);
    EXPECT_EQ(victim.effects()->extendedDamageSource, "strong") << "a stronger rate takes over";
    victim.applyDamage(&weak);
    // The equal hit also reaches 3 x 2 = 6. The comparison has to be strict, or the latest of
    // several equal hits would take the credit from the one that set the rate.
    victim.applyDamage(&equal);
    EXPECT_EQ(victim.effects()->extendedDamageSource, "strong") << "neither a weaker nor an equal rate";
    victim.effects()->clear();
    EXPECT_EQ(victim.effects()->extendedDamageSource, "");
}

TEST(DamageOverTime, BurnsEachFrameUntilTheTimeRunsOutAndCanKill) {
    Unit source, victim;
    source.effects()->fireRate = 2;
    source.effects()->fireTime = 3;
    victim.effects()->fireResist = 2;
    victim.setHealthCurrent(100);
    victim.applyDamage(&source);  // 3 per second for 6 seconds

    // The timer counts down before the damage is due, so the frame in which the
    // time runs out burns no more: 23 frames of a quarter second.
    for (int frame = 0; frame < 30; ++frame) {
        // Thirty frames make 7.5 seconds, longer than the 6 second burn, so the loop also covers
        // frames after the end.
        victim.update(0.25f);
    }
    // Six seconds are 24 frames of 3 x 0.25 = 0.75 damage. The 24th brings the timer to 0 and
    // takes nothing, which leaves 100 - 17.25 = 82.75.
    EXPECT_FLOAT_EQ(victim.getHealthCurrent(), 100 - 23 * 0.75f);
    EXPECT_FLOAT_EQ(victim.effects()->extendedDamageTimeLeft, 0);
    // The rate is still 3 here, so it is the timer alone that ends the damage. Code that looks at
    // the rate to tell whether a unit burns would be wrong.
    EXPECT_FLOAT_EQ(victim.effects()->computeExtendedDamage(1), 0);
    EXPECT_FLOAT_EQ(victim.effects()->extendedDamageRate, 3) << "the rate stays for the next hit";

    Unit weak;
    weak.setHealthCurrent(1);
    weak.setMoveVelocity(100);
    // With a route and a speed of 100 the unit would cover 25 units in the coming frame if it were
    // still allowed to move.
    weak.setRoute({{1000, 0}});
    weak.applyDamage(&source);  // 6 per second
    // Without the halving resistance the burn takes 6 x 0.25 = 1.5, more than the single point of
    // health. The burn must be settled before the movement for the position below to stay 0.
    weak.update(0.25f);
    EXPECT_EQ(weak.deaths, 1);
    EXPECT_FLOAT_EQ(weak.getPosition().x, 0) << "a unit killed by its burn does not walk on";
}

TEST(DamageOverTime, ANewHitLengthensAndRaisesButNeverWeakens) {
    Unit strong, weak, victim;
    strong.effects()->fireRate = 2;
    strong.effects()->fireTime = 3;  // rate 6 for 6 s
    weak.effects()->fireRate = 1;
    weak.effects()->fireTime = 1;  // rate 1 for 1 s
    victim.applyDamage(&strong);
    victim.update(1);
    victim.applyDamage(&weak);
    // One second has passed, so 5 of the 6 seconds are left. The weak hit offers 1 second at rate
    // 1, and the larger value is kept in both cases: neither is overwritten or added up.
    EXPECT_FLOAT_EQ(victim.effects()->extendedDamageTimeLeft, 5);
    EXPECT_FLOAT_EQ(victim.effects()->extendedDamageRate, 6);
}

TEST(Slowing, AFreezeSlowsForItsTimeAndOnlyEverDeepens) {
    Unit ice, weakIce, mild, victim;
    ice.effects()->velocityRate = 0.5f;
    ice.effects()->velocityTime = 2;
    weakIce.effects()->velocityRate = 0.8f;
    weakIce.effects()->velocityTime = 1;
    mild.effects()->velocityRate = 0.8f;
    mild.effects()->velocityTime = 3;
    victim.setMoveVelocity(100);

    victim.applyDamage(&ice);
    // The speed set on the unit stays 100 and the factor is applied when it is asked for, 100 x
    // 0.5 = 50, so nothing has to be restored when the slowing ends.
    EXPECT_FLOAT_EQ(victim.computeMoveVelocity(0), 50);
    victim.applyDamage(&weakIce);  // neither shorter nor weaker
    EXPECT_FLOAT_EQ(victim.effects()->velocityMoveTimeLeft, 2);
    EXPECT_FLOAT_EQ(victim.computeMoveVelocity(0), 50);

    victim.setRoute({{1000, 0}});
    // The timer goes from 2 to 1 before the step is taken, so the slowing still holds for this
    // one.
    victim.update(1);  // slowed step: 50 units
    EXPECT_FLOAT_EQ(victim.getPosition().x, 50);
    // Here the timer goes from 1 to 0 first, and the whole step is walked at full speed: 50 + 100
    // = 150.
    victim.update(1);  // the slowing ran out before this step
    EXPECT_FLOAT_EQ(victim.getPosition().x, 150);
    // The factor outlives its time, just as the burn rate does, and has no effect until a new hit
    // starts the timer again.
    EXPECT_FLOAT_EQ(victim.effects()->velocityMoveRate, 0.5f);

    // A milder freeze renews the time, at the factor already reached.
    victim.applyDamage(&mild);
    // The smaller factor wins, 0.5 against 0.8, although the earlier slowing had already ended.
    // That gives 50 rather than 80.
    EXPECT_FLOAT_EQ(victim.computeMoveVelocity(0), 50);
}

TEST(Slowing, ASpeedFactorBelowZeroStopsTheUnitButNeverReversesIt) {
    Unit source, victim;
    source.effects()->velocityRate = -1;
    source.effects()->velocityTime = 1;
    victim.setMoveVelocity(100);
    victim.setRoute({{1000, 0}});
    victim.applyDamage(&source);
    // The factor is limited to 0 when the hit is applied. Left at -1 it would turn the speed of
    // 100 into -100 and send the unit backwards along its route.
    EXPECT_FLOAT_EQ(victim.effects()->velocityMoveRate, 0);
    // Half a second is within the slowing time of 1 second, so the unit is still held during this
    // step.
    victim.update(0.5f);
    EXPECT_FLOAT_EQ(victim.getPosition().x, 0);
}

// The speed is worked out for the unit that owns the record, so unlike load() and clear() this
// call needs an owner and stops without one.
TEST(Slowing, TheSpeedOfARecordWithoutOwnerIsAProgrammingError) {
    mlEffect effect(nullptr);
    std::string message = fatalMessage([&] { effect.computeMoveVelocity(); });
    EXPECT_NE(message.find("m_object"), std::string::npos) << message;
}
