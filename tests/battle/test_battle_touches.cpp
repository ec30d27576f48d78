// A battle played only by touches, as a player plays it: tap to start, tap a
// slot, tap a buy button, tap the tower, upgrade, sell; money, slots and towers
// are checked after every step.
#include "BattleScreenSupport.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"

namespace {

const int kLevel = 1;  // selling is allowed here, and there is no tutorial

TEST_F(BattleScreen, AWholeRoundOfBuildingUpgradingAndSellingByTouch) {
    start(kLevel);
    const mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
    const size_t slots = scene()->getTowerPlaces().size();
    ASSERT_GT(slots, 2u);
    const int startMoney = money();
    ASSERT_GE(startMoney, static_cast<int>(info.getCost("ackack", 1) + info.getCost("ackack", 2)));

    // The first tap only starts the game, even on a slot.
    const eng::Point slot = scene()->getTowerPlaces()[0]->getPosition();
    ASSERT_FALSE(scene()->getEnabled());
    tap(slot);
    EXPECT_TRUE(scene()->getEnabled());
    EXPECT_TRUE(scene()->isUpdateScheduled());
    EXPECT_EQ(scene()->getSelectedTowerPlaces(), nullptr);
    EXPECT_FALSE(panel()->getActived());

    // A tap on the slot selects it; nothing is bought yet.
    tap(slot + eng::Point(20, 0));
    ASSERT_NE(scene()->getSelectedTowerPlaces(), nullptr);
    EXPECT_EQ(scene()->getSelectedTowerPlaces()->getPosition(), slot);
    EXPECT_TRUE(panel()->getActived());
    EXPECT_EQ(panel()->getClickPoint(), slot);
    EXPECT_EQ(money(), startMoney);
    step();
    eng::MenuItem* buy = panel()->getTowerButton("ackack");
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(buy->isVisible()) << "the panel lights what the money covers once a slot is selected";
    EXPECT_FALSE(panel()->getTowerButton("ackack_un")->isVisible());

    // The buy button builds on the selected slot.
    tap(worldPosition(buy));
    ASSERT_EQ(board()->getTowers().size(), 1u);
    mlTower* tower = board()->getTowers()[0];
    EXPECT_EQ(tower->getName(), "ackack");
    EXPECT_EQ(tower->getPosition(), slot);
    EXPECT_EQ(money(), startMoney - static_cast<int>(info.getCost("ackack", 1)));
    EXPECT_EQ(scene()->getTowerPlaces().size(), slots - 1);
    EXPECT_EQ(scene()->getSelectedTowerPlaces(), nullptr);
    EXPECT_FALSE(panel()->getActived());
    const int afterBuy = money();

    // A tap on the tower opens its ring around it and locks the field.
    tap(slot);
    ASSERT_NE(ring()->getParent(), nullptr);
    EXPECT_EQ(ring()->getObject(), tower);
    EXPECT_FALSE(scene()->getEnabled());
    EXPECT_TRUE(tower->getDrawRadiusDamage());
    step(3);  // the items pop in
    eng::MenuItem* upgrade = ring()->getButton(MenuInfoTower::kButtonUpgrade);
    ASSERT_NE(upgrade, nullptr);
    ASSERT_TRUE(upgrade->isVisible());
    EXPECT_EQ(ring()->getUpgradeLabel()->getString(), std::to_string(info.getCost("ackack", 2)));

    tap(worldPosition(upgrade));
    EXPECT_EQ(tower->getLevel(), 2);
    EXPECT_EQ(money(), afterBuy - static_cast<int>(info.getCost("ackack", 2)));
    step(3);  // the ring pops out and unlocks the field
    EXPECT_EQ(ring()->getParent(), nullptr);
    EXPECT_TRUE(scene()->getEnabled());
    EXPECT_FALSE(tower->getDrawRadiusDamage());
    const int afterUpgrade = money();

    // Selling asks once more; only the confirmation sells.
    tap(slot);
    step(3);
    eng::MenuItem* sell = ring()->getButton(MenuInfoTower::kButtonSell);
    eng::MenuItem* confirm = ring()->getButton(MenuInfoTower::kButtonSellConfirm);
    ASSERT_TRUE(sell && confirm);
    ASSERT_TRUE(sell->isVisible());
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_EQ(ring()->getSellLabel()->getString(), std::to_string(info.getSellCost("ackack", 2)));
    tap(worldPosition(sell));
    EXPECT_FALSE(sell->isVisible());
    EXPECT_TRUE(confirm->isVisible());
    // The confirmation's plate is not blank: it repeats the refund.
    ASSERT_NE(ring()->getSellConfirmLabel(), nullptr);
    EXPECT_EQ(ring()->getSellConfirmLabel()->getParent(), confirm);
    EXPECT_EQ(ring()->getSellConfirmLabel()->getString(), ring()->getSellLabel()->getString());
    EXPECT_EQ(board()->getTowers().size(), 1u);
    step(3);
    tap(worldPosition(confirm));
    EXPECT_TRUE(board()->getTowers().empty());
    EXPECT_EQ(money(), afterUpgrade + static_cast<int>(info.getSellCost("ackack", 2)));
    ASSERT_EQ(scene()->getTowerPlaces().size(), slots) << "the slot is given back";
    EXPECT_EQ(scene()->getTowerPlaces().back()->getPosition(), slot);
    step(3);
    EXPECT_EQ(ring()->getParent(), nullptr);
    EXPECT_TRUE(scene()->getEnabled());
}

TEST_F(BattleScreen, DragsAndTapsOnOtherThingsSelectNothing) {
    start(kLevel);
    tap(eng::Point(512, 384));
    const eng::Point slot = scene()->getTowerPlaces()[1]->getPosition();

    drag(slot + eng::Point(-5, 0), slot + eng::Point(5, 0));  // 10 points: a drag
    EXPECT_EQ(scene()->getSelectedTowerPlaces(), nullptr);
    drag(slot + eng::Point(-4.5f, 0), slot + eng::Point(4.5f, 0));  // under 10: still a tap
    ASSERT_NE(scene()->getSelectedTowerPlaces(), nullptr);

    // A tap far from every slot deselects, and the panel goes dark again.
    tap(eng::Point(5, 5));
    EXPECT_EQ(scene()->getSelectedTowerPlaces(), nullptr);
    step();
    EXPECT_FALSE(panel()->getTowerButton("ackack")->isVisible());
    EXPECT_TRUE(panel()->getTowerButton("ackack_un")->isVisible());
}

TEST_F(BattleScreen, ATowerRingOpensOnlyForATapThatBeganAndEndedOnIt) {
    start(kLevel);
    tap(eng::Point(512, 384));
    const eng::Point a = scene()->getTowerPlaces()[0]->getPosition();
    const eng::Point b = scene()->getTowerPlaces()[1]->getPosition();
    scene()->markTowerPlaceOnLocation(a);
    ASSERT_NE(board()->createTower("ackack"), nullptr);
    scene()->markTowerPlaceOnLocation(b);
    ASSERT_NE(board()->createTower("flaregun"), nullptr);

    // A touch that began before the field took touches has no tower recorded.
    scene()->setEnabled(false);
    eng::Engine::shared().queueTouch(eng::TouchPhase::Began, 3, a);
    step();
    scene()->setEnabled(true);
    eng::Engine::shared().queueTouch(eng::TouchPhase::Ended, 3, a);
    step();
    EXPECT_EQ(ring()->getParent(), nullptr);

    // Began and ended on the same tower, moved up to 9 points: the ring opens.
    eng::Engine::shared().queueTouch(eng::TouchPhase::Began, 4, b);
    eng::Engine::shared().queueTouch(eng::TouchPhase::Ended, 4, b + eng::Point(0, 9));
    step();
    ASSERT_NE(ring()->getParent(), nullptr);
    EXPECT_EQ(ring()->getObject(), board()->getTowers()[1]);

    // Any new touch on the field closes it.
    tap(eng::Point(5, 700));
    step(3);
    EXPECT_EQ(ring()->getParent(), nullptr);
}

TEST_F(BattleScreen, ARingNearTheEdgeStaysInsideTheField) {
    start(kLevel);
    tap(eng::Point(512, 384));
    struct Case {
        eng::Point tower;
        eng::Point ring;
    };
    const Case cases[] = {
        {{10, 10}, {150, 200}},
        {{1000, 760}, {875, 550}},
        {{900, 100}, {875, 200}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(scene()->addTowerPlace(c.tower), nullptr);
        scene()->markTowerPlaceOnLocation(c.tower);
        mlTower* tower = board()->createTower("ackack");
        ASSERT_NE(tower, nullptr);
        ASSERT_EQ(tower->getPosition(), c.tower);
        scene()->onClickByObject(tower);
        EXPECT_EQ(ring()->getPosition(), c.ring) << c.tower.x << "," << c.tower.y;
        ring()->cbClose();
        step(3);
    }
}

}  // namespace
