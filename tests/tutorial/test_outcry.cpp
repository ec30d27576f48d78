// Shouts on the real battle screen with the shipped data: when the timer fires,
// whom it picks, the cloud with its text, how it follows its unit and leaves
// with it, how long it lasts and that it waits while the battle is paused.
#include <cstdlib>
#include <set>

#include "BattleScreenSupport.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "game/creep.h"
#include "game/outcry.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "support/Language.h"

namespace {

OutcryTimer& timer() {
    return mlSinglton<OutcryTimer>::shared();
}

// Looks the pause up by the key and the target the timer is scheduled under; both must match. The
// scheduler answers -1 when nothing is planned, which the tests read as "stopped".
float scheduledInterval() {
    return eng::Engine::shared().getScheduler().getInterval("OutcryTimer::tick", &timer());
}

class Shouts : public BattleScreen {
protected:
    // Level 1 has no tutorial; without the first tap no wave comes, so the
    // field holds only what a test puts there.
    void SetUp() override {
        // A fixed seed makes the draws from this generator repeat from run to run.
        srand48(1313);
        start(1);
        timer().set(15, 20);
    }

    // Lists the clouds now on the objects node, without owning them. A cloud that has left the
    // node is missing here, so the tests can see it has gone without touching its pointer.
    std::vector<Outcry*> clouds() {
        std::vector<Outcry*> found;
        for (eng::Node* child : scene()->getObjectsNode()->getChildren()) {
            if (auto* outcry = dynamic_cast<Outcry*>(child)) {
                found.push_back(outcry);
            }
        }
        return found;
    }

    // Ticks until the unit shouts; the side is a coin toss, so a few ticks do it.
    Outcry* shoutOf(mlObject* unit) {
        // Calling tick directly with 0 lets no battle time pass, so clouds already up do not age
        // during the search. With one unit on the field a fair coin misses it 64 times running
        // with a chance of 2^-64; null therefore means a real failure.
        for (int i = 0; i < 64; ++i) {
            timer().tick(0);
            for (Outcry* outcry : clouds()) {
                if (outcry->getUnit() == unit) {
                    return outcry;
                }
            }
        }
        return nullptr;
    }

    mlTower* buildTower() {
        Towerplace* place = scene()->getTowerPlaces().front();
        // The place has to be marked first, since createTower is given only a kind and no
        // position.
        scene()->markTowerPlaceOnLocation(place->getPosition());
        setMoney(1000);
        return board()->createTower("ackack");
    }
};

}  // namespace

TEST_F(Shouts, ThePauseBetweenShoutsLiesWithinTheBounds) {
    struct Case {
        float left, right;
    };
    // An ordinary range, one whose bounds are equal, and one that starts below a second.
    for (const Case& c : {Case{15, 20}, Case{30, 30}, Case{0.5f, 2}}) {
        timer().set(c.left, c.right);
        float lowest = 1e9f, highest = -1;
        for (int i = 0; i < 200; ++i) {
            // The pause is drawn when the timer starts, so each sample needs a stop and a new
            // start.
            timer().stop();
            timer().start();
            lowest = std::min(lowest, scheduledInterval());
            highest = std::max(highest, scheduledInterval());
        }
        EXPECT_GE(lowest, c.left) << c.left << ".." << c.right;
        if (c.left < c.right) {
            // The lower bound can be drawn, the upper one cannot. With equal bounds there is no
            // such gap, and every draw must be exactly 30.
            EXPECT_LT(highest, c.right) << c.left << ".." << c.right;
            // For 15 to 20 the 200 draws must spread over more than 2.5 seconds, which a constant
            // pause would fail.
            EXPECT_GT(highest - lowest, (c.right - c.left) / 2) << "the pause is drawn anew each time";
        } else {
            EXPECT_EQ(highest, c.right);
        }
    }
    // A tick draws the next pause the same way.
    timer().set(15, 20);
    for (int i = 0; i < 20; ++i) {
        timer().tick(0);
        EXPECT_GE(scheduledInterval(), 15.f);
        EXPECT_LT(scheduledInterval(), 20.f);
    }
    timer().stop();
    EXPECT_EQ(scheduledInterval(), -1.f);
}

TEST_F(Shouts, TheFirstTapStartsTheTimerAtFifteenToTwentySeconds) {
    tap(eng::Point(512, 384));
    EXPECT_EQ(timer().getLeft(), 15.f);
    EXPECT_EQ(timer().getRight(), 20.f);
    EXPECT_GE(scheduledInterval(), 15.f);
    EXPECT_LT(scheduledInterval(), 20.f);
}

TEST_F(Shouts, AnEmptyFieldShowsNothingAndWaitsForTheNextShout) {
    ASSERT_TRUE(board()->getCreeps().empty());
    ASSERT_TRUE(board()->getTowers().empty());
    timer().set(15, 20);
    // Enough ticks for the coin to fall on both sides, so the empty creep list and the empty tower
    // list are both tried.
    for (int i = 0; i < 16; ++i) {
        timer().tick(0);
    }
    step(2);
    EXPECT_TRUE(clouds().empty());
    EXPECT_GE(scheduledInterval(), 15.f) << "the next shout is still planned";
}

TEST_F(Shouts, TheCloudSaysOneOfTheShoutTextsAboveItsUnit) {
    mlTower* tower = buildTower();
    ASSERT_NE(tower, nullptr);
    const Language& language = mlSinglton<Language>::shared();
    std::set<std::string> texts;
    for (int n = 0; n < 4; ++n) {
        // Taken through the language table, so the comparison holds in whatever language is set.
        texts.insert(language.string("outcry" + std::to_string(n)));
    }
    std::set<std::string> heard;
    // A given text out of four stays unheard in 40 fair draws with a chance of 0.75^40, about one
    // in 100,000.
    for (int i = 0; i < 40; ++i) {
        Outcry* outcry = shoutOf(tower);
        ASSERT_NE(outcry, nullptr);
        EXPECT_EQ(outcry->getPosition(), tower->getPosition());
        EXPECT_EQ(outcry->getLocalZOrder(), 100000);
        ASSERT_NE(outcry->getCloud(), nullptr);
        EXPECT_GT(outcry->getCloud()->getContentSize().width, 0) << "the cloud's frame is missing";
        EXPECT_EQ(outcry->getCloud()->getAnchorPoint(), eng::Point(0, 0));
        eng::Label* label = outcry->getLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(texts.count(label->getString())) << label->getString();
        EXPECT_EQ(label->getColor(), eng::Color3B::BLACK);
        // Cloud and text keep their size in pixels whatever the view's scale.
        const float k = eng::Engine::shared().getScaleX();
        const eng::Size cloud = outcry->getCloud()->getContentSize();
        EXPECT_FLOAT_EQ(outcry->getCloud()->getScale(), 1 / k);
        EXPECT_FLOAT_EQ(label->getScale(), 1 / k);
        // The cloud hangs from its lower left corner at scale 1/k, so its middle lies at half its
        // size divided by k. With k = 2 and a cloud 100 wide, the label sits at x 25.
        EXPECT_EQ(label->getPosition(), eng::Point(cloud.width / 2 / k, cloud.height / 2 / k));
        EXPECT_LE(label->getContentSize().width, cloud.width) << "the text stays inside its cloud";
        EXPECT_LE(label->getContentSize().height, cloud.height) << "the text stays inside its cloud";
        heard.insert(label->getString());
        // Otherwise the next round would find this cloud again and hear the same text.
        outcry->removeFromParent();
    }
    EXPECT_EQ(heard, texts) << "every text is used";
}

TEST_F(Shouts, TheCloudFollowsAWalkingCreepAndGoesWhenTheCreepGoes) {
    tap(eng::Point(512, 384));  // the battle runs, so creeps walk
    mlCreep* creep = board()->createCreep("infantry", RouteSubType::main, 0);
    ASSERT_NE(creep, nullptr);
    // Keeps the creep alive past its removal, because its parent and its address are still needed
    // below.
    creep->retain();
    Outcry* outcry = shoutOf(creep);
    ASSERT_NE(outcry, nullptr);
    // Only the shout already found should be there from now on.
    timer().stop();
    const eng::Point from = creep->getPosition();
    for (int i = 0; i < 16; ++i) {
        step();
        // Equal after every single step, so the cloud must take the position the creep has at the
        // end of the step, not the one before.
        EXPECT_EQ(outcry->getPosition(), creep->getPosition());
    }
    EXPECT_GT(creep->getPosition().distance(from), 5.f) << "the creep walked";

    board()->removeCreep(creep);
    // A removed creep may stay on the field for a while; it gets up to 64 steps, four seconds, to
    // leave.
    for (int i = 0; i < 64 && creep->getParent(); ++i) {
        step();
    }
    ASSERT_EQ(creep->getParent(), nullptr);
    step();
    // The shout was not retained and may be destroyed by now, so the clouds still on the field are
    // searched instead of asking it.
    for (Outcry* other : clouds()) {
        EXPECT_NE(other->getUnit(), creep) << "the shout left with its creep";
    }
    creep->release();
}

TEST_F(Shouts, ACloudShowsFourSecondsFadesForOneAndIsGone) {
    mlTower* tower = buildTower();
    Outcry* outcry = shoutOf(tower);
    ASSERT_NE(outcry, nullptr);
    timer().stop();  // no other shout in the way
    step(63);        // 3.94 s
    EXPECT_EQ(outcry->getCloud()->getOpacity(), 255);
    EXPECT_EQ(outcry->getLabel()->getOpacity(), 255);
    // 72 steps are 4.5 s, the middle of the fade: an even fade gives about 127, well inside the
    // bounds.
    step(9);  // 4.5 s
    EXPECT_LT(outcry->getCloud()->getOpacity(), 200);
    EXPECT_GT(outcry->getCloud()->getOpacity(), 50);
    EXPECT_EQ(outcry->getLabel()->getOpacity(), outcry->getCloud()->getOpacity());
    step(9);  // 5.06 s
    EXPECT_TRUE(clouds().empty());
}

TEST_F(Shouts, ShoutsStandStillWhileTheBattleIsPaused) {
    mlTower* tower = buildTower();
    Outcry* outcry = shoutOf(tower);
    ASSERT_NE(outcry, nullptr);
    // The cloud is looked at after it has left the field, so the test needs its own reference.
    outcry->retain();
    // 68 steps, a quarter of the way into the fade: a partial opacity shows both a fade that goes
    // on and one that starts over.
    step(static_cast<int>(4.25f / kDt));
    const uint8_t opacity = outcry->getCloud()->getOpacity();
    ASSERT_LT(opacity, 255) << "fading";

    scene()->menuPause(true);
    step(2);
    ASSERT_NE(eng::Engine::shared().getRunningScene(), scene()->getParent());
    EXPECT_EQ(scheduledInterval(), -1.f) << "no shout is planned while paused";
    // Longer than the longest pause of 20 seconds, so a timer left running would have shouted at
    // least once.
    step(static_cast<int>(30 / kDt));
    EXPECT_EQ(outcry->getCloud()->getOpacity(), opacity);
    EXPECT_EQ(outcry->getParent(), scene()->getObjectsNode());
    EXPECT_EQ(clouds(), std::vector<Outcry*>{outcry}) << "nobody shouted during the pause";

    eng::Engine::shared().popScene();
    step(2);
    EXPECT_GE(scheduledInterval(), 15.f) << "the timer runs again";
    EXPECT_LT(outcry->getCloud()->getOpacity(), opacity);
    // 68 steps before the pause and 2 + 16 after it make 86, or 5.375 s, past the full 5 seconds
    // only if the time before the pause was kept.
    step(static_cast<int>(1 / kDt));
    EXPECT_EQ(outcry->getParent(), nullptr) << "the rest of its time ran after the pause";
    outcry->release();
}
