// The infantry squad: a leader on the main lane and two companions on the side
// lanes, with the reward and health the wave scheduler gives the leader.
#include <gtest/gtest.h>

#include <cmath>

#include "UnitsTestSupport.h"
#include "consts.h"
#include "game/creeptypes.h"
#include "support/ScoreCounter.h"

namespace {

class Squad : public UnitsBattleTest {
protected:
    // A level whose only wave is one entry, released 1 s after a 1 s announcement.
    void loadOneEntryWave(const std::string& entry) {
        // The three lanes end at different heights, 100 for main, 140 for left and 60 for right,
        // so a creep's lane can be read from the last point of its route.
        writeLevel(0,
                   "<map healths='20'><routes>"
                   "<route name='0'><main><point x='100' y='100'/><point x='900' y='100'/></main>"
                   "<left><point x='100' y='140'/><point x='900' y='140'/></left>"
                   "<right><point x='100' y='60'/><point x='900' y='60'/></right></route>"
                   "</routes><towerplaces/><waves defaultdelayonewave='1'><wave>" +
                       entry + "</wave></waves></map>");
        board()->loadLevel(0);
    }
    void runUntilCreeps() {
        board()->startGame();
        // Stops in the first frame that has creeps, before they have walked far. The limit of 100
        // frames keeps a wave that releases nothing from hanging the test, so callers have to
        // check the number of creeps themselves.
        for (int frame = 0; frame < 100 && board()->getCreeps().empty(); ++frame) {
            step();
        }
    }
    // Companions are of another class and fail the cast, so this finds the leader wherever it
    // stands in the list. It returns null once the leader is gone.
    Infantry* leader() const {
        for (mlCreep* creep : board()->getCreeps()) {
            if (auto* infantry = dynamic_cast<Infantry*>(creep)) {
                return infantry;
            }
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(Squad, AnInfantryEntryPutsThreeCreepsOnTheThreeLanesOfItsRoute) {
    loadOneEntryWave("<creep name='infantry' score='10' healthrate='1.5' delay='1' routesubtype='random'/>");
    runUntilCreeps();
    ASSERT_EQ(board()->getCreeps().size(), 3u);
    Infantry* infantry = leader();
    ASSERT_NE(infantry, nullptr);
    ASSERT_NE(infantry->getLeft(), nullptr);
    ASSERT_NE(infantry->getRight(), nullptr);
    EXPECT_EQ(infantry->getLeft()->getName(), "infantrysecond");
    EXPECT_EQ(infantry->getRight()->getName(), "infantrysecond");
    // The leader comes last in the list, so the first creep on the board must not be taken for it.
    EXPECT_EQ(board()->getCreeps()[0], infantry->getLeft()) << "companions join the board first";
    EXPECT_EQ(board()->getCreeps()[1], infantry->getRight());

    // Whatever lane the wave drew, the leader walks the main one.
    EXPECT_EQ(infantry->getRouteSubType(), RouteSubType::main);
    EXPECT_EQ(infantry->getLeft()->getRouteSubType(), RouteSubType::left);
    EXPECT_EQ(infantry->getRight()->getRouteSubType(), RouteSubType::right);
    EXPECT_FLOAT_EQ(infantry->getRoute().back().y, 100);
    EXPECT_FLOAT_EQ(infantry->getLeft()->getRoute().back().y, 140);
    EXPECT_FLOAT_EQ(infantry->getRight()->getRoute().back().y, 60);

    // The scheduler rewards and scales the leader; the squad shares both.
    for (mlCreep* creep : board()->getCreeps()) {
        EXPECT_EQ(creep->getCost(), 10u);
        EXPECT_FLOAT_EQ(creep->getHealthTotal(), 60);  // the leader's 40 x 1.5
        EXPECT_FLOAT_EQ(creep->getHealthCurrent(), 60);
    }
}

TEST_F(Squad, TheLeaderResolvesARandomRouteApartFromItsCompanions) {
    writeLevel(0,
               "<map><routes>"
               "<route name='0'><main><point x='0' y='0'/></main><left><point x='0' y='10'/></left>"
               "<right><point x='0' y='20'/></right></route>"
               "<route name='1'><main><point x='0' y='100'/></main><left><point x='0' y='110'/></left>"
               "<right><point x='0' y='120'/></right></route>"
               "</routes><towerplaces/><waves/></map>");
    board()->loadLevel(0);
    bool apart = false;
    // With two routes the members can draw the same one by chance, so a single squad proves
    // nothing. The loop ends at the first squad that is split, and forty matching squads in a row
    // would mean that they share one draw.
    for (int i = 0; i < 40 && !apart; ++i) {
        auto* infantry = static_cast<Infantry*>(board()->createCreep(kIdInfantry, RouteSubType::random, -1));
        // The heights encode both choices: the hundreds give the route, and the rest gives the
        // lane, 0 for main, 10 for left and 20 for right. A creep at 120 is on the right lane of
        // route 1.
        float route = std::floor(infantry->getPositionY() / 100);
        apart = route != std::floor(infantry->getLeft()->getPositionY() / 100) ||
                route != std::floor(infantry->getRight()->getPositionY() / 100);
        EXPECT_EQ(static_cast<int>(infantry->getPositionY()) % 100, 0) << "the leader is on a main lane";
        EXPECT_EQ(static_cast<int>(infantry->getLeft()->getPositionY()) % 100, 10);
        EXPECT_EQ(static_cast<int>(infantry->getRight()->getPositionY()) % 100, 20);
    }
    EXPECT_TRUE(apart);
}

TEST_F(Squad, EachMemberIsACreepOfItsOwn) {
    loadOneEntryWave("<creep name='infantry' score='10' healthrate='1' delay='1'/>");
    runUntilCreeps();
    ASSERT_EQ(board()->getCreeps().size(), 3u);
    ScoreCounter& score = mlSinglton<ScoreCounter>::shared();
    Infantry* infantry = leader();
    // Fetched while the leader is alive, because the companion is followed further after the
    // leader has been killed.
    InfantrySecond* left = infantry->getLeft();
    int money = score.getMoney(kMoneyBattle);

    // Killing the leader pays once and leaves its companions walking.
    infantry->onDamage(1000);
    EXPECT_EQ(score.getMoney(kMoneyBattle), money + 10);
    ASSERT_EQ(board()->getCreeps().size(), 2u);
    float x = left->getPositionX();
    board()->update(0.5f);
    EXPECT_GT(left->getPositionX(), x);

    // A companion reaching the base costs one health on its own.
    int health = score.getMoney(kMoneyHealth);
    // The route is cut down to its last point and the creep placed one unit before it, so the next
    // update takes it into the base.
    left->setRoute({{900, 140}});
    left->setLocation(eng::Point(899, 140));
    board()->update(0.5f);
    EXPECT_EQ(score.getMoney(kMoneyHealth), health - 1);
    EXPECT_EQ(left->getParent(), nullptr);

    // The other one pays the squad's reward when killed.
    infantry->getRight()->onDamage(1000);
    // Ten for the leader and ten for this companion. The one that reached the base earned nothing,
    // or the sum would be 30.
    EXPECT_EQ(score.getMoney(kMoneyBattle), money + 20);
    EXPECT_TRUE(board()->getCreeps().empty());
}

TEST_F(Squad, RewardAndHealthReachCompanionsOnlyThroughTheLeader) {
    // The wave is left empty because only the routes are needed. The squad is created directly, so
    // no scheduler changes its reward or health first.
    loadOneEntryWave("");
    auto* infantry = static_cast<Infantry*>(board()->createCreep(kIdInfantry, RouteSubType::main, 0));
    infantry->setCost(7);
    // Setting the total also fills the current health, for the companions too, so a squad scaled
    // by the scheduler starts unhurt.
    infantry->setHealthTotal(33);
    for (InfantrySecond* companion : {infantry->getLeft(), infantry->getRight()}) {
        EXPECT_EQ(companion->getCost(), 7u);
        EXPECT_FLOAT_EQ(companion->getHealthTotal(), 33);
        EXPECT_FLOAT_EQ(companion->getHealthCurrent(), 33);
    }
    // A companion's own changes stay its own.
    infantry->getLeft()->setCost(1);
    EXPECT_EQ(infantry->getCost(), 7u);
    EXPECT_EQ(infantry->getRight()->getCost(), 7u);
}
