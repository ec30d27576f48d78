// The board's registries, its per-frame update, buying and selling, targeting,
// the end-of-level rules and clear().
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "BoardTestSupport.h"
#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "game/WaveGenerator.h"
#include "game/towerplace.h"
#include "scenes/StatisticsWindow.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

namespace {

// Drives a headless battle scene through the board's public calls and checks what the board, the
// shared score counter, the wave scheduler, the key-value store and the sound recorder hold
// afterwards. A test that needs a level writes or installs its file first, loads it by index, and
// then places towers, creeps, bullets or plain updaters by hand. The score counter and the
// scheduler are shared singletons, so balances are set just before the step that depends on them.
// Units are reference counted: the board's lists and the autorelease pool keep them alive, which
// is why some tests drain the pool before they count live objects.
ScoreCounter& score() {
    return mlSinglton<ScoreCounter>::shared();
}

WaveGenerator& waves() {
    return mlSinglton<WaveGenerator>::shared();
}

// Adds level and lookup helpers to the battle fixture. It overrides neither SetUp nor TearDown, so
// the base versions also run around every test.
class Board : public BattleTest {
protected:
    // A new battle scene, for table cases that each need a board of their own.
    void restart() {
        // Tears down the scene that is already running before building the next one. The calls
        // stay paired: the first TearDown here answers the test runner's SetUp, and the runner's
        // final TearDown answers the last SetUp made here.
        BattleTest::TearDown();
        BattleTest::SetUp();
    }
    // A level with one ground and one air route and the given root attributes.
    void loadSmallLevel(int index, const std::string& rootAttributes, const std::string& waves = "") {
        // The file has to exist before loadLevel, which looks it up by index. The root attributes
        // are pasted in unchanged, so callers quote values with single quotes. The level has no
        // tower places, so tests that build must add a slot of their own, and no waves unless the
        // caller passes some.
        writeLevel(index,
                   "<map " + rootAttributes +
                       "><routes>"
                       "<route name='0'><main><point x='0' y='0'/><point x='1000' y='0'/></main></route>"
                       "<route name='1' type='fly'><main><point x='0' y='500'/></main></route>"
                       "</routes><towerplaces/><waves>" +
                       waves + "</waves></map>");
        board()->loadLevel(index);
    }
    // Compares addresses only, so an equal but different object does not count.
    bool contains(const std::vector<mlObject*>& list, const mlObject* object) {
        return std::find(list.begin(), list.end(), object) != list.end();
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// End of the level

TEST_F(Board, VictoryStarsFollowTheThresholdsAndAreStored) {
    // One victory: the star attributes of the level file, the health left at the end, and the
    // stars this should give.
    struct Case {
        const char* stars;  // root attributes
        int health;
        int expected;
    };
    // A threshold counts as reached when health equals it. With 3, 6 and 9, health 5 passes only
    // the first and gives one star, 9 passes all three, and 2 passes none.
    const Case cases[] = {
        {"star1='3' star2='6' star3='9'", 5, 1},
        {"star1='3' star2='6' star3='9'", 9, 3},
        {"star1='3' star2='6' star3='9'", 2, 0},
        {"star1='1' star2='1' star3='1'", 1, 3},
        {"", 1, 3},  // a file without star attributes: every victory gives three stars
    };
    // The index rises with each case, from 20 to 24, so the stored score and completion key read
    // below cannot be left over from an earlier case.
    int index = 20;
    for (const Case& c : cases) {
        restart();
        loadSmallLevel(index, std::string(c.stars) + " healths='" + std::to_string(c.health) + "'");
        board()->onFinishWaves();  // no creep on the field: the game ends now

        // Names the case in a failure message, since the checks below run on the same lines for
        // every row.
        SCOPED_TRACE(std::string(c.stars) + " health " + std::to_string(c.health));
        EXPECT_TRUE(board()->getGameFinished());
        EXPECT_EQ(board()->getStatistics().healthLeft, c.health);
        EXPECT_EQ(board()->getStatistics().stars, c.expected);
        EXPECT_EQ(UserData::level_getScoresByIndex(index), c.expected);
        EXPECT_EQ(eng::KeyValueStore::shared().getStringForKey("level_" + std::to_string(index) + "complite"),
                  "compliteyes");
        ASSERT_NE(scene()->getStatisticWindow(), nullptr);
        // Compares addresses: the window must point at the board's own statistics, and a copy with
        // equal values would fail here.
        EXPECT_EQ(scene()->getStatisticWindow()->getParams(), &board()->getStatistics());
        ++index;
    }
}

// A loss through health: the level starts with one health point and a wave of three creeps still
// to come, and a single escape ends it.
TEST_F(Board, HealthZeroLosesAtOnceWithWavesLeftAndStoresNothing) {
    loadSmallLevel(7, "healths='1'",
                   "<wave defaultname='walker' defaulthealthrate='1' defaultscore='5' "
                   "defaultdelay='1' count='3'/>");
    mlCreep* creep = addCreep("walker", eng::Point(10, 0), 4);
    // The creep still has 4 health, so its removal counts as an escape and takes the only health
    // point: 1 - 1 = 0.
    board()->removeCreep(creep);  // alive: it reached the base

    EXPECT_EQ(score().getMoney(kMoneyHealth), 0);
    EXPECT_TRUE(board()->getGameFinished());
    // Shows that the end came from health alone and not from the scheduler running out of waves.
    EXPECT_FALSE(waves().getWaves().empty()) << "waves were still to come";
    EXPECT_EQ(board()->getStatistics().healthLeft, 0);
    // The star count is filled in on a loss too, so it does not tell a victory from a defeat. What
    // marks the defeat is that nothing is stored.
    EXPECT_EQ(board()->getStatistics().stars, 3) << "computed from the zero thresholds";
    // Asks whether the key exists instead of reading a value, because a stored zero would be a
    // write as well.
    EXPECT_FALSE(eng::KeyValueStore::shared().hasKey("level_7score"));
    EXPECT_FALSE(eng::KeyValueStore::shared().hasKey("level_7complite"));
    EXPECT_EQ(UserData::level_getCountPassed(), 0);
    ASSERT_NE(scene()->getStatisticWindow(), nullptr);

    board()->onFinishGame();  // a second end changes nothing
    const auto& shown = scene()->getInterfaceNode()->getChildren();
    // The interface node holds other children too, so result windows are picked out by type.
    const auto windows = std::count_if(shown.begin(), shown.end(), [](eng::Node* child) {
        return dynamic_cast<StatisticsWindow*>(child) != nullptr;
    });
    EXPECT_EQ(windows, 1) << "one result window, however often the level ends";
}

// Damage is summed under the name of its source, and the largest sum wins when the level ends.
TEST_F(Board, BestTowerIsTheLargestDamageWithTiesToTheLastName) {
    struct Hit {
        const char* source;
        float damage;
    };
    struct Case {
        std::vector<Hit> hits;
        std::string best;
    };
    // The first two rows hold the same tie in both hit orders, so the name decides and not who hit
    // first. In the third, tesla's 2 + 3 = 5 beats the single 4 of ackack, which shows that hits
    // are added up.
    const std::vector<Case> cases = {
        {{{"ackack", 5}, {"laser", 5}}, "laser"},
        {{{"laser", 5}, {"ackack", 5}}, "laser"},
        {{{"tesla", 2}, {"ackack", 4}, {"tesla", 3}}, "tesla"},
        {{{"laser", 7}, {"ackack", 3}}, "laser"},
        {{{"", 50}}, ""},  // damage without a name is not counted
        {{}, ""},
    };
    for (const Case& c : cases) {
        restart();
        loadSmallLevel(30, "healths='3'");
        TestUpdater* target = TestUpdater::create("target");
        for (const Hit& hit : c.hits) {
            // A plain updater serves as the source, as only its name matters for the sum.
            board()->onDamage(target, TestUpdater::create(hit.source), hit.damage);
        }
        // The best tower is read only after the level has ended, when the statistics are filled
        // in.
        board()->onFinishWaves();
        EXPECT_EQ(board()->getStatistics().bestTower, c.best) << c.hits.size() << " hits";
    }
}

// Whether a removed creep was killed or got through is decided by its health at the moment of
// removal: zero or less pays its cost, anything above takes one health point.
TEST_F(Board, ExactlyZeroHealthIsAKillAnyPositiveHealthAnEscape) {
    struct Case {
        float health;
        bool killed;
    };
    const Case cases[] = {{0.f, true}, {-3.f, true}, {0.01f, false}, {5.f, false}};
    for (const Case& c : cases) {
        restart();
        loadSmallLevel(1, "startscore='10' healths='5'");
        TestUpdater* watcher = TestUpdater::create("watcher");
        board()->addObjectOnUpdate(watcher);
        // Enough for the test tower, which costs 100. The balance is set to 10 again after the
        // purchase, so the amounts checked below start from a known value.
        score().setMoney(kMoneyBattle, 100, false);
        mlTower* tower = buildTower(eng::Point(40, 40));
        ASSERT_NE(tower, nullptr);
        score().setMoney(kMoneyBattle, 10, false);
        mlCreep* creep = addCreep("tankette", eng::Point(50, 0), c.health);
        creep->setCost(7);
        tower->setTarget(creep);
        // Keeps the creep valid for the checks whatever the board does with its own reference. The
        // release at the end of the loop body balances it, and no ASSERT stands between the two
        // that could return early and leak the creep.
        creep->retain();

        board()->removeCreep(creep);
        SCOPED_TRACE("health " + std::to_string(c.health));
        // A kill adds the cost of 7 to the balance of 10, and an escape leaves the balance alone
        // but lowers health from 5 to 4.
        EXPECT_EQ(score().getMoney(kMoneyBattle), c.killed ? 17 : 10);
        EXPECT_EQ(board()->getStatistics().moneyEarned, c.killed ? 7 : 0);
        EXPECT_EQ(score().getMoney(kMoneyHealth), c.killed ? 5 : 4);
        EXPECT_TRUE(board()->getCreeps().empty());
        EXPECT_TRUE(contains(board()->getRemovedObjects(), creep));
        EXPECT_EQ(creep->getParent(), nullptr) << "taken out of the scene";
        // The tower was aiming at this creep, so removal has to clear the target or the tower
        // would go on aiming at a unit that has left the field.
        EXPECT_EQ(tower->getTarget(), nullptr);
        // Registered updaters are told of the removal exactly once, for a kill as well as for an
        // escape.
        EXPECT_EQ(watcher->removedCreeps, std::vector<mlCreep*>{creep});
        // The field is empty now, but the waves were never reported as finished, so the level goes
        // on.
        EXPECT_FALSE(board()->getGameFinished());
        creep->release();
    }
}

// Removing the same creep twice must cost health only once: 2 becomes 1 and stays there. The level
// then ends when the waves are reported finished, as the field is empty.
TEST_F(Board, RemovingAnUnknownCreepStillChecksTheEndOfTheGame) {
    loadSmallLevel(1, "healths='2'");
    mlCreep* stranger = addCreep("walker", eng::Point(), 3);
    board()->removeCreep(stranger);
    ASSERT_EQ(score().getMoney(kMoneyHealth), 1);
    board()->removeCreep(stranger);  // no longer registered
    EXPECT_EQ(score().getMoney(kMoneyHealth), 1);
    EXPECT_FALSE(board()->getGameFinished());
    board()->onFinishWaves();
    EXPECT_TRUE(board()->getGameFinished());
}

// ---------------------------------------------------------------------------
// Per-frame update

TEST_F(Board, UpdateRunsBulletsTowersCreepsThenObjectsOverCopies) {
    // The starting score is exactly the price of the test tower built below.
    loadSmallLevel(2, "startscore='100' healths='5'");
    TestBullet* bullet = TestBullet::create();
    bullet->setName("b");
    bullet->setLifeAlways(true);  // it sits on the creeps: keep it alive through its hits
    board()->addBullet(bullet);
    auto* tower = static_cast<TestTower*>(buildTower(eng::Point(300, 300)));
    ASSERT_NE(tower, nullptr);
    // The casts rely on the test kinds being registered with the class registry, so that the
    // board's own creation path returns them.
    auto* first = static_cast<TestCreep*>(addCreep("walker", eng::Point(0, 0), 5));
    auto* second = static_cast<TestCreep*>(addCreep("tankette", eng::Point(0, 0), 5));
    TestUpdater* keeper = TestUpdater::create("keeper");
    TestUpdater* leaver = TestUpdater::create("leaver");
    board()->addObjectOnUpdate(keeper);
    board()->addObjectOnUpdate(leaver);
    eng::AutoreleasePool::shared().drain();  // from here on only the board holds the units
    // Taken after the drain, so it counts the two updaters that the board itself holds, keeper and
    // leaver.
    int updatersBefore = TestUpdater::s_alive;

    // Units removed by an earlier unit of the same step are still updated from the copy.
    first->onUpdate = [&] { board()->removeCreep(second); };
    keeper->onUpdate = [&] { board()->removeObjectFromUpdate(leaver); };
    tower->onUpdate = [&] { board()->addObjectOnUpdate(TestUpdater::create("late")); };
    journal().clear();
    // One step in which the hooks change the board's lists while it walks them: the tower adds an
    // updater, the first creep removes the second, and keeper removes leaver.
    board()->update(1.f / 45);

    // "late" joined during the towers' step, before the update list was copied.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"bullet:b", "tower:testgun", "creep:walker", "creep:tankette",
                                        "updater:keeper", "updater:leaver", "updater:late"}));
    EXPECT_EQ(board()->getCreeps().size(), 1u);
    EXPECT_TRUE(contains(board()->getRemovedObjects(), second));
    // Lets go of the pool's references, so that an updater the board has dropped is really freed.
    // The count then balances: two, less leaver, plus late.
    eng::AutoreleasePool::shared().drain();
    EXPECT_EQ(TestUpdater::s_alive, updatersBefore) << "leaver freed once the step was over, late added";
    EXPECT_EQ(board()->getObjectsOnUpdate().size(), 2u);

    journal().clear();
    // Without this the tower would add another "late" in the next step. The hooks also refer to
    // local variables of this test, so they must not run after it has returned.
    tower->onUpdate = nullptr;
    keeper->onUpdate = nullptr;
    first->onUpdate = nullptr;
    // The second step shows the effect of the removals: tankette and leaver, still updated from
    // the copies before, are gone from the order.
    board()->update(1.f / 45);
    EXPECT_EQ(journal(), (std::vector<std::string>{"bullet:b", "tower:testgun", "creep:walker",
                                                   "updater:keeper", "updater:late"}));
}

TEST_F(Board, ObjectsOnUpdateAreRegisteredOnceEach) {
    TestUpdater* object = TestUpdater::create("x");
    // Null is a fatal error here, and the fatal handler of the tests turns it into an exception.
    EXPECT_THROW(board()->addObjectOnUpdate(nullptr), FatalError);
    board()->addObjectOnUpdate(object);
    board()->removeObjectFromUpdate(object);
    board()->removeObjectFromUpdate(object);  // not registered any more: ignored
    EXPECT_TRUE(board()->getObjectsOnUpdate().empty());

    TestBullet* bullet = TestBullet::create();
    board()->addBullet(bullet);
    // addBullet sets the tag itself, as the test never does.
    EXPECT_EQ(bullet->getTag(), kTagBullet);
    EXPECT_TRUE(board()->isBullet(bullet));
    EXPECT_FALSE(board()->isCreep(bullet));
    EXPECT_FALSE(board()->isTower(nullptr));
    // The message is checked as well as the exception, so a plain EXPECT_THROW is not enough. It
    // has to contain the text of the board's own condition, which means that rewording that
    // condition, or renaming m_bullets, breaks this test.
    try {
        board()->addBullet(bullet);
        ADD_FAILURE() << "a bullet was registered twice";
    } catch (const FatalError& error) {
        EXPECT_NE(std::string(error.what())
                      .find("std::find(m_bullets.begin(), m_bullets.end(), bullet) == m_bullets.end()"),
                  std::string::npos);
    }
    board()->removeBullet(bullet);
    // The second removal is ignored, so the list of removed objects holds the bullet once and not
    // twice.
    board()->removeBullet(bullet);
    EXPECT_TRUE(board()->getBullets().empty());
    EXPECT_EQ(board()->getRemovedObjects().size(), 1u);
}

// ---------------------------------------------------------------------------
// Buying, upgrading and selling

TEST_F(Board, BuyingWithExactlyThePriceSucceedsAndTakesTheSlot) {
    // The balance equals the price of 100, so a check for strictly more money than the price would
    // refuse this purchase.
    loadSmallLevel(3, "startscore='100' healths='5'");
    mlTower* tower = buildTower(eng::Point(200, 200));
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(score().getMoney(kMoneyBattle), 0);
    EXPECT_EQ(board()->getStatistics().moneySpent, 100);
    EXPECT_EQ(tower->getName(), "testgun");
    EXPECT_EQ(tower->getPosition(), eng::Point(200, 200));
    EXPECT_EQ(tower->getTag(), kTagTower);
    EXPECT_TRUE(board()->isTower(tower));
    EXPECT_EQ(tower->getParent(), scene()->getObjectsNode());
    EXPECT_EQ(tower->getLocalZOrder(), kZOrderTower);
    EXPECT_FLOAT_EQ(tower->getRadiusDamage(), 100.f) << "level 1 of its definition file";
    // The purchase uses up the slot and clears the selection, so a second tower cannot be put on
    // the same place.
    EXPECT_TRUE(scene()->getTowerPlaces().empty());
    EXPECT_EQ(scene()->getSelectedTowerPlaces(), nullptr);
}

TEST_F(Board, BuyingWithoutMoneyOrWithoutASlotChangesNothing) {
    // One short of the price of 100. The refused purchase leaves its slot in place, and the end of
    // this test selects that slot again.
    loadSmallLevel(3, "startscore='99' healths='5'");
    EXPECT_EQ(buildTower(eng::Point(200, 200)), nullptr);
    EXPECT_EQ(score().getMoney(kMoneyBattle), 99);
    EXPECT_EQ(scene()->getTowerPlaces().size(), 1u);
    EXPECT_TRUE(board()->getTowers().empty());
    EXPECT_EQ(board()->getStatistics().moneySpent, 0);

    score().setMoney(kMoneyBattle, 1000, false);
    // There is no slot near this point, so marking it clears the selection, and createTower must
    // fail although there is money enough.
    scene()->markTowerPlaceOnLocation(eng::Point(900, 900));  // nothing selected
    eng::LogCapture log;
    EXPECT_EQ(board()->createTower("testgun"), nullptr);
    // Compares the whole log, so wording, order and the two rule lines are all fixed by this test.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"------------------------------------------",
                                                     "createTower2: location for tower not found",
                                                     "------------------------------------------"}));
    EXPECT_EQ(score().getMoney(kMoneyBattle), 1000);

    // Selects a free slot again, so the next refusal can only come from the unknown kind.
    scene()->markTowerPlaceOnLocation(eng::Point(200, 200));
    EXPECT_EQ(board()->createTower("unknowntower"), nullptr) << "a kind the catalogue lacks costs too much";
}

// The end-of-level totals stop at the int maximum, as the balances do, rather
// than turning a fortune into a debt on the results card.
TEST_F(Board, EarnedAndSpentTotalsStopAtTheIntMaximum) {
    loadSmallLevel(3, "startscore='10' healths='5'");
    // Two towers for 3,000,000,000 together, past the int maximum of 2,147,483,647. The balance is
    // refilled before each purchase, because what the first one leaves would not pay for the
    // second.
    for (const eng::Point& at : {eng::Point(200, 200), eng::Point(600, 200)}) {
        score().setMoney(kMoneyBattle, INT_MAX, false);
        scene()->addTowerPlace(at);
        scene()->markTowerPlaceOnLocation(at);
        ASSERT_NE(board()->createTower("goldgun"), nullptr);
    }
    EXPECT_EQ(board()->getStatistics().moneySpent, INT_MAX) << "3,000,000,000 spent";

    // The first kill brings the total to 2,000,000,000, which still fits. The second would make
    // 4,000,000,000 and must stop at INT_MAX. Health 0 makes both removals kills.
    for (int kill = 1; kill <= 2; ++kill) {
        mlCreep* creep = addCreep("tankette", eng::Point(50, 0), 0.f);
        creep->setCost(2000000000u);
        board()->removeCreep(creep);
        EXPECT_EQ(board()->getStatistics().moneyEarned, kill == 1 ? 2000000000 : INT_MAX);
    }
    EXPECT_EQ(score().getMoney(kMoneyBattle), INT_MAX);
}

TEST_F(Board, SellingGivesTheSlotBackAndKeepsMoneySpent) {
    // Pays for the tower and its one upgrade exactly: 100 + 150.
    loadSmallLevel(3, "startscore='250' healths='5'");
    mlTower* tower = buildTower(eng::Point(200, 200));
    ASSERT_NE(tower, nullptr);
    board()->upgradeTower(tower);
    ASSERT_EQ(tower->getLevel(), 2);
    EXPECT_EQ(score().getMoney(kMoneyBattle), 0);
    EXPECT_EQ(board()->getStatistics().moneySpent, 250);
    // Neither an upgrade past the highest level nor a null tower may charge anything or count as
    // spending.
    board()->upgradeTower(tower);  // at its highest level
    board()->upgradeTower(nullptr);
    EXPECT_EQ(board()->getStatistics().moneySpent, 250);

    board()->removeTower(tower);
    EXPECT_EQ(score().getMoney(kMoneyBattle), 125) << "half of 100 + 150";
    // The refund goes to the balance only. Money spent is a running total of purchases and does
    // not fall with a sale.
    EXPECT_EQ(board()->getStatistics().moneySpent, 250);
    EXPECT_TRUE(board()->getTowers().empty());
    EXPECT_TRUE(contains(board()->getRemovedObjects(), tower));
    EXPECT_EQ(tower->getParent(), nullptr);
    ASSERT_EQ(scene()->getTowerPlaces().size(), 1u);
    EXPECT_EQ(scene()->getTowerPlaces()[0]->getPosition(), eng::Point(200, 200));

    // The tower can still be passed in because the removed list holds it. A second sale must give
    // neither another refund nor a second slot.
    board()->removeTower(tower);  // no longer standing
    EXPECT_EQ(score().getMoney(kMoneyBattle), 125);
    EXPECT_EQ(scene()->getTowerPlaces().size(), 1u);
}

// ---------------------------------------------------------------------------
// Targeting

TEST_F(Board, TargetsMustBeInReachAndOfALayerTheShooterMayHit) {
    // Reach is measured to the edge of a creep's body, and each of the shooter's two permissions
    // opens one layer, ground or air.
    loadSmallLevel(4, "healths='5'");
    TestUpdater* shooter = TestUpdater::create("shooter");
    shooter->setRadiusDamage(50);
    // 55 - 5 = 50, which equals the shooter's radius, so the edge itself is within reach.
    mlCreep* ground = addCreep("walker", eng::Point(55, 0), 5);  // body radius 5: exactly on the edge
    mlCreep* air = addCreep("flyer", eng::Point(0, 30), 5);
    mlCreep* far = addCreep("tankette", eng::Point(55.1f, 0), 5);
    ASSERT_EQ(air->getUnitLayer(), UnitLayer::air);
    ASSERT_EQ(air->getLocalZOrder(), kZOrderCreepAir);
    ASSERT_EQ(ground->getLocalZOrder(), kZOrderCreepGround);

    struct Case {
        bool normal;
        bool fly;
        std::vector<mlObject*> targets;
    };
    const Case cases[] = {
        {true, true, {ground, air}},
        {false, true, {air}},
        {true, false, {ground}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        shooter->setIsCanShootByNormalTarget(c.normal);
        shooter->setIsCanShootByFlyTarget(c.fly);
        std::vector<mlObject*> targets = {far};  // the list is emptied first
        // Results come in the order the creeps were added, not by distance: ground at 55 stands
        // before air at 30.
        board()->getAvailableTargets(targets, shooter);
        EXPECT_EQ(targets, c.targets) << c.normal << c.fly;
    }
    // A missing target is an ordinary "no", while a missing shooter is a fatal error.
    EXPECT_FALSE(board()->checkAvailableTarget(nullptr, shooter));
    EXPECT_THROW(board()->checkAvailableTarget(ground, nullptr), FatalError);

    std::vector<mlObject*> area;
    // Here the distance to the creep's position counts: 55 is inside the radius of 55 and 55.1 is
    // outside.
    board()->getCreepsInArea(area, eng::Point(0, 0), 55);  // bodies do not count here
    EXPECT_EQ(area, (std::vector<mlObject*>{ground, air}));
}

// ---------------------------------------------------------------------------
// Waves

TEST_F(Board, FinishedWaveHoldsTheSchedulerOnlyWhileCreepsRemain) {
    loadSmallLevel(5, "healths='5'");
    // Puts the scheduler into the running state, so that the next check can tell whether
    // onFinishWave stopped it.
    waves().resume();
    board()->onFinishWave();
    EXPECT_TRUE(waves().isRunning()) << "an empty field does not hold the next wave";
    mlCreep* creep = addCreep("walker", eng::Point(), 5);
    // The same call as before, but with a creep on the field it pauses the scheduler.
    board()->onFinishWave();
    EXPECT_FALSE(waves().isRunning());
    // Makes the removal a kill, so no health is lost and nothing but the emptied field changes the
    // scheduler's state.
    creep->setHealthCurrent(0);
    board()->removeCreep(creep);
    EXPECT_TRUE(waves().isRunning()) << "the last creep leaving resumes it";
}

TEST_F(Board, CreepsKilledInTheFrameTheyAppearStillLetTheLevelEnd) {
    installLevel("creeps-die-on-arrival.xml", 6);
    board()->loadLevel(6);
    board()->startGame();
    // At 1/45 second a frame this allows about 6.7 seconds of play. The bound makes a level that
    // never ends fail at the ASSERT below instead of hanging the run.
    for (int frame = 0; frame < 300 && !board()->getGameFinished(); ++frame) {
        step();
    }
    ASSERT_TRUE(board()->getGameFinished());
    EXPECT_EQ(waves().getWaveIndex(), 2u) << "the second wave came";
    EXPECT_EQ(board()->getStatistics().moneyEarned, 14);
    // Health shows that neither creep got through, so the 14 earned comes from kills alone.
    EXPECT_EQ(board()->getStatistics().healthLeft, 10);
    EXPECT_EQ(board()->getStatistics().stars, 3);
    EXPECT_NE(scene()->getStatisticWindow(), nullptr);
    EXPECT_EQ(TestCreep::s_alive, 2) << "both kept on the removed list";
}

// ---------------------------------------------------------------------------
// clear()

TEST_F(Board, ClearReturnsTheBoardToItsEmptyState) {
    // The values differ from those of an empty board, so a field that clear() forgets shows up
    // below.
    loadSmallLevel(8, "startscore='500' healths='9' star1='2' star2='4' star3='6'");
    // Read before any creep is added, so the count after clear() must come back to it.
    int creepsBefore = TestCreep::s_alive;
    ASSERT_NE(buildTower(eng::Point(300, 300)), nullptr);
    addCreep("walker", eng::Point(), 5);
    // Zero health sends this creep to the removed list, so clear() has something to empty there as
    // well.
    mlCreep* gone = addCreep("tankette", eng::Point(), 0);
    board()->removeCreep(gone);
    TestBullet* bullet = TestBullet::create();
    board()->addBullet(bullet);  // never added to the scene by a tower
    board()->addObjectOnUpdate(TestUpdater::create("u"));
    board()->onDamage(gone, TestUpdater::create("ackack"), 3);
    // Health 9 is above the highest threshold of 6, so the statistics hold three stars before
    // clear() runs.
    board()->onFinishGame();
    ASSERT_EQ(board()->getStatistics().stars, 3);
    // Speeds the engine up, so the check of the time scale after clear() proves that it was reset.
    scene()->menuFastModeEnabled(true);
    ASSERT_FLOAT_EQ(eng::Engine::shared().getTimeScale(), 1.95f);

    board()->clear();
    // Units from create() may still be held by the pool, and the live counts below would include
    // them. After this the unit pointers above must not be used.
    eng::AutoreleasePool::shared().drain();

    EXPECT_TRUE(board()->getCreeps().empty());
    EXPECT_TRUE(board()->getTowers().empty());
    EXPECT_TRUE(board()->getBullets().empty());
    EXPECT_TRUE(board()->getObjectsOnUpdate().empty());
    EXPECT_TRUE(board()->getRemovedObjects().empty());
    EXPECT_TRUE(board()->getCreepsRoutes().empty());
    EXPECT_TRUE(board()->getDamageByName().empty());
    EXPECT_TRUE(waves().getWaves().empty());
    const StatisticsWindow::InitParams& stats = board()->getStatistics();
    // One check stands for five counters, each of which should be zero.
    EXPECT_EQ(stats.crystals + stats.moneyEarned + stats.moneySpent + stats.healthLeft + stats.healthTotal,
              0);
    EXPECT_EQ(stats.stars, 3) << "stars keep their value";
    EXPECT_EQ(stats.bestTower, "");
    EXPECT_EQ(stats.frame.origin, eng::Point());
    EXPECT_EQ(stats.frame.size, eng::Engine::shared().getVisibleSize());
    EXPECT_EQ(board()->getCurrentLevelIndex(), -1);
    EXPECT_FALSE(board()->getWavesFinished());
    EXPECT_FALSE(board()->getGameFinished());
    // The thresholds go back to 1 each, not to the 2, 4 and 6 of the level that was loaded.
    EXPECT_EQ(board()->getStar1(), 1);
    EXPECT_EQ(board()->getStar2(), 1);
    EXPECT_EQ(board()->getStar3(), 1);
    EXPECT_TRUE(scene()->getTowerPlaces().empty());
    EXPECT_FLOAT_EQ(eng::Engine::shared().getTimeScale(), 1.f);
    EXPECT_EQ(TestCreep::s_alive, creepsBefore);
    // No leftover reference may keep a tower, bullet or updater alive, not even the one used only
    // as a damage source.
    EXPECT_EQ(TestTower::s_alive, 0);
    EXPECT_EQ(TestBullet::s_alive, 0);
    EXPECT_EQ(TestUpdater::s_alive, 0);
}

// ---------------------------------------------------------------------------
// Sounds

TEST_F(Board, PurchasesSoundAndRemovedCreepsFallSilent) {
    // 150 pays for one tower and leaves 50, so the second attempt is refused and plays the cancel
    // sound.
    loadSmallLevel(9, "startscore='150' healths='5'");
    eng::RecordingSound& sound = m_backend.recordingSound();
    const std::string sounds = resourceRoot() + "/audio/sounds_ogg/";
    // Drops what was recorded while loading, so the list compared below holds purchase sounds
    // only.
    sound.clear();
    ASSERT_NE(buildTower(eng::Point(200, 200)), nullptr);
    EXPECT_EQ(buildTower(eng::Point(400, 200)), nullptr);
    EXPECT_EQ(sound.playedEffectPaths(), (std::vector<std::string>{sounds + "game_tower_buy.ogg",
                                                                   sounds + "game_tower_buy_cancel.ogg"}));

    mlCreep* creep = addCreep("walker", eng::Point(), 5);
    ASSERT_EQ(creep->getLoopedSounds().size(), 1u);
    // The id is copied now because removing the creep empties its set of looped sounds.
    int id = *creep->getLoopedSounds().begin();
    EXPECT_TRUE(sound.isEffectPlaying(id));
    EXPECT_EQ(sound.findEffect(id)->path, sounds + "walk.ogg");
    EXPECT_TRUE(sound.findEffect(id)->loop);
    board()->removeCreep(creep);
    EXPECT_TRUE(sound.isEffectStopped(id));
    EXPECT_TRUE(creep->getLoopedSounds().empty());
}
