// The build panel and the tower ring: which buttons they offer for the money,
// the selection, the level's exclusions and the tower's level.
#include "BattleScreenSupport.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "scenes/TowerInfo.h"

namespace {

// Looks for the fragment inside each recorded path, so callers leave out the folder and the
// extension. A short fragment also matches longer names: "game_tower_buy" is found in
// "game_tower_buy_cancel". Sounds count from the recorder's last clear(), so a test about one tap
// clears it first.
bool played(eng::HeadlessBackend& backend, const std::string& sound) {
    for (const std::string& path : backend.recordingSound().playedEffectPaths()) {
        if (path.find(sound) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Each kind has two buttons on the same panel, the plain one and a twin with "_un" added to its
// key. Only the plain one showing alone counts as available; both shown or both hidden gives
// false.
bool available(MenuCreateTower* panel, const std::string& kind) {
    return panel->getTowerButton(kind)->isVisible() && !panel->getTowerButton(kind + "_un")->isVisible();
}

TEST_F(BattleScreen, TheBuildPanelLightsAKindForASelectedSlotAllowedMoneyAndPrice) {
    start(1);  // excludes nitrogen, firegun and tesla
    tap(eng::Point(512, 384));
    const std::vector<std::string> kinds = {"ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"};
    ASSERT_EQ(panel()->getSlotTowers(), kinds);
    EXPECT_EQ(panel()->getSlotPositions()[0], eng::Point(1124, 561));
    EXPECT_EQ(panel()->getSlotPositions()[5], eng::Point(1266, 227));
    // The price comes from the catalogue, so the label and the money limits below follow it when
    // the catalogue changes.
    const unsigned ackack = mlSinglton<mlTowersInfo>::shared().getCost("ackack", 1);
    EXPECT_EQ(panel()->getCostLabel("ackack")->getString(), std::to_string(ackack));
    EXPECT_EQ(panel()->getCostLabel("ackack_un")->getOpacity(), 128);

    // Money is plentiful here, so the missing slot is the only thing that can keep an allowed kind
    // dark.
    setMoney(100000);
    step();
    for (const std::string& kind : kinds) {
        EXPECT_FALSE(available(panel(), kind)) << kind << ": no slot selected";
    }

    tap(scene()->getTowerPlaces()[0]->getPosition());
    step();
    // With a slot selected and money to spare, what still separates the kinds is the level's
    // exclusion list.
    for (const std::string& kind : kinds) {
        bool excluded = kind == "nitrogen" || kind == "firegun" || kind == "tesla";
        EXPECT_EQ(available(panel(), kind), !excluded) << kind;
    }

    // The money test is money < price: exactly the price is enough.
    setMoney(static_cast<int>(ackack));
    step();
    EXPECT_TRUE(available(panel(), "ackack"));
    setMoney(static_cast<int>(ackack) - 1);
    step();
    EXPECT_FALSE(available(panel(), "ackack"));

    // The tutorial's restrictions come and go; a second addition changes nothing.
    setMoney(100000);
    panel()->addExludedTower("laser");
    panel()->addExludedTower("laser");
    step();
    EXPECT_FALSE(available(panel(), "laser"));
    // One removal undoes both additions: the exclusions are a set of names, not a count.
    panel()->removeExludedTower("laser");
    step();
    EXPECT_TRUE(available(panel(), "laser"));

    // The unavailable button only says no.
    m_backend.recordingSound().clear();
    // The slot is still selected and money is ample, so the level's exclusion alone decides. The
    // cancel sound shows that the tap arrived, and the empty tower list that it bought nothing.
    tap(worldPosition(panel()->getTowerButton("tesla_un")));
    EXPECT_TRUE(played(m_backend, "game_tower_buy_cancel"));
    EXPECT_TRUE(board()->getTowers().empty());
}

TEST_F(BattleScreen, AnInfoCardHoldsTheFieldUntilItsCloseButtonClosedIt) {
    start(1);
    tap(eng::Point(512, 384));
    panel()->showInfo(nullptr, "laser");
    IDialog* card = scene()->getDialog();
    ASSERT_NE(card, nullptr);
    // The scene hands out its dialog as an IDialog; the cast reaches the node behind it, whose
    // parent and depth are checked next.
    auto* node = dynamic_cast<TowerInfo*>(card);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), scene());
    EXPECT_EQ(node->getLocalZOrder(), 999999);
    step(10);

    const eng::Point slot = scene()->getTowerPlaces()[0]->getPosition();
    tap(slot);
    EXPECT_EQ(scene()->getSelectedTowerPlaces(), nullptr) << "the card takes the tap";
    node->close(nullptr);
    step(20);
    // The same point was refused while the card was open, so the selection below can only come
    // from the card being closed.
    tap(slot);  // releases the closed card and acts
    EXPECT_EQ(scene()->getDialog(), nullptr);
    EXPECT_NE(scene()->getSelectedTowerPlaces(), nullptr);
}

TEST_F(BattleScreen, TheRingOffersWhatTheTowerAndTheLevelAllow) {
    start(1);
    tap(eng::Point(512, 384));
    // createTower() builds on the selected slot and returns null without one, so the slot is
    // marked before the call.
    scene()->markTowerPlaceOnLocation(scene()->getTowerPlaces()[0]->getPosition());
    mlTower* tower = board()->createTower("ackack");
    ASSERT_NE(tower, nullptr);
    // Asks the ring anew at each call, so the same lambda serves after every change of money or
    // level.
    auto shown = [this](int index) { return ring()->getButton(index)->isVisible(); };

    // With no money the upgrade is out of reach, while selling does not depend on money.
    setMoney(0);
    scene()->onClickByObject(tower);
    step(3);
    EXPECT_FALSE(shown(MenuInfoTower::kButtonUpgrade));
    EXPECT_TRUE(shown(MenuInfoTower::kButtonUpgradeDim)) << "too poor: the dim button";
    EXPECT_TRUE(shown(MenuInfoTower::kButtonSell));
    EXPECT_FALSE(shown(MenuInfoTower::kButtonSellConfirm));
    // Compared with the tower's own answer, so the check holds for kinds with and without a flag.
    EXPECT_EQ(shown(MenuInfoTower::kButtonFlag), tower->useFlag());
    setMoney(100000);
    step();
    EXPECT_TRUE(shown(MenuInfoTower::kButtonUpgrade)) << "follows the money while shown";

    // At the top level neither upgrade button shows; sell and close remain.
    tower->setLevel(tower->getMaxLevel());
    // Money is still 100000, so it is the level and not the price that hides the upgrade buttons.
    step();
    EXPECT_FALSE(shown(MenuInfoTower::kButtonUpgrade));
    EXPECT_FALSE(shown(MenuInfoTower::kButtonUpgradeDim));
    EXPECT_TRUE(shown(MenuInfoTower::kButtonSell));
    EXPECT_TRUE(shown(MenuInfoTower::kButtonBackground));
    tap(worldPosition(ring()->getButton(MenuInfoTower::kButtonBackground)));
    step(3);
    // A closed ring has no parent but can still be asked. The tower count below shows that closing
    // sold nothing.
    EXPECT_EQ(ring()->getParent(), nullptr);
    EXPECT_EQ(board()->getTowers().size(), 1u);
}

TEST_F(BattleScreen, TheFirstLevelSellsNothing) {
    start(0);
    EXPECT_TRUE(ring()->getSellDisabled());
    // The tutorial manager is emptied before the first tap, so no tutorial takes part in the taps
    // and steps below.
    board()->getTutorialManager().clear();
    tap(eng::Point(512, 384));
    scene()->markTowerPlaceOnLocation(scene()->getTowerPlaces()[0]->getPosition());
    mlTower* tower = board()->createTower("ackack");
    ASSERT_NE(tower, nullptr);
    scene()->onClickByObject(tower);
    step(3);
    // Both stages of a sale stay hidden, the sell button and its confirmation.
    EXPECT_FALSE(ring()->getButton(MenuInfoTower::kButtonSell)->isVisible());
    EXPECT_FALSE(ring()->getButton(MenuInfoTower::kButtonSellConfirm)->isVisible());
}

}  // namespace
