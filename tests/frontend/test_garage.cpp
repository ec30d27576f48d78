// The garage: what each column shows for a balance and a level, what a purchase
// costs and keeps, the information dialog, and that a level bought before a
// battle is what that battle's towers are built with.
#include <unistd.h>
#include <filesystem>
#include <string>

#include "FrontEndSupport.h"
#include "consts.h"
#include "engine/platform/KeyValueStore.h"
#include "game/effects.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "scenes/GameGS.h"
#include "scenes/GameMenu.h"
#include "scenes/Garage.h"
#include "scenes/LevelPackIslands.h"
#include "scenes/Map2.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/TowerInfo.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

namespace {

// The order is that of the garage's columns: a position here is the index given to getIndicator,
// as 4 for tesla and 5 for laser. The names also end the store keys "tower_upgradelevel_...".
const char* const kTowers[] = {"ackack", "flaregun", "nitrogen", "firegun", "tesla", "laser"};

// Counts a column's bars by their tag, so its other children do not matter. The count equals the
// upgrade level shown, 0 to 4.
int bars(GarageIndicator* indicator) {
    int count = 0;
    for (eng::Node* child : indicator->getChildren()) {
        count += child->getTag() == GarageIndicator::kTagBar ? 1 : 0;
    }
    return count;
}

// Sets the one balance that all columns share. The tests call it before the garage opens, so the
// columns first appear with this amount.
void setCrystals(int value) {
    mlSinglton<ScoreCounter>::shared().setMoney(kMoneyCrystals, value, true);
}

}  // namespace

// Drives the garage through real taps: openShop reaches it from the main menu, openInfo raises a
// column's dialog, and upgradeItem finds the button that buys. Each helper can return null when
// its screen or dialog did not appear, so the tests check the result before they use it.
class GarageTest : public FrontEnd {
protected:
    // The shop opened from the map's "Garage" button.
    Garage2* openShop() {
        launch();
        playToMap();
        tapNode(map()->getHudMenu()->getChildByTag(1));
        // The outcome of the wait is not checked here; if the garage has not come after 60 frames,
        // the return below gives null and the caller's assertion fails.
        stepUntil([this] { return running<Garage2>() != nullptr; }, 60);
        return running<Garage2>();
    }
    // The info button of a column, then its dialog fully grown.
    TowerInfo* openInfo(Garage2* garage, int column) {
        tapNode(garage->getIndicator(column)->getInfoButton());
        // The dialog grows into place over several frames, and a tap on its button has to wait for
        // that.
        step(40);
        return garage->getDialog();
    }
    // The buying button is the first child of the upgrade menu. Without a menu the result is null.
    MenuItemImageWithText* upgradeItem(Garage2* garage) {
        GameMenu* menu = garage->getUpgradeMenu();
        return menu ? dynamic_cast<MenuItemImageWithText*>(menu->getChildren()[0]) : nullptr;
    }
};

TEST_F(GarageTest, ColumnsShowLevelsAndCostsAndABuyChargesAndRefreshesAll) {
    // Seven crystals pay for one first level at 5 but not for a second, so a single purchase must
    // turn off the plus button in all six columns.
    setCrystals(7);
    Garage2* garage = openShop();
    ASSERT_NE(garage, nullptr);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(kTowers[k]);
        GarageIndicator* indicator = garage->getIndicator(k);
        EXPECT_EQ(indicator->getTag(), k);
        EXPECT_EQ(bars(indicator), 0);
        // The label reads balance/price of the next level.
        EXPECT_EQ(indicator->getCostLabel()->getString(), "7/5");
        EXPECT_TRUE(indicator->getAddButton()->isEnabled());
    }

    // The plus button opens the dialog; its "Upgrade" buys.
    tapNode(garage->getIndicator(0)->getAddButton());
    step(40);
    ASSERT_NE(garage->getDialog(), nullptr);
    ASSERT_NE(upgradeItem(garage), nullptr);
    EXPECT_TRUE(upgradeItem(garage)->isEnabled());
    tapNode(upgradeItem(garage));
    step(40);
    EXPECT_EQ(garage->getDialog(), nullptr) << "the dialog closes after a purchase";
    EXPECT_EQ(mlSinglton<ScoreCounter>::shared().getMoney(kMoneyCrystals), 2);
    EXPECT_EQ(UserData::tower_upgradeLevel("ackack"), 1);
    EXPECT_EQ(bars(garage->getIndicator(0)), 1);
    // 7 - 5 leaves 2, and the step from level 1 to 2 costs 10.
    EXPECT_EQ(garage->getIndicator(0)->getCostLabel()->getString(), "2/10");
    EXPECT_FALSE(garage->getIndicator(0)->getAddButton()->isEnabled());
    // The other towers keep level 0 and price 5, but their labels must follow the shared balance
    // from 7 to 2.
    for (int k = 1; k < 6; ++k) {
        SCOPED_TRACE(kTowers[k]);
        EXPECT_EQ(garage->getIndicator(k)->getCostLabel()->getString(), "2/5");
        EXPECT_FALSE(garage->getIndicator(k)->getAddButton()->isEnabled());
        EXPECT_EQ(UserData::tower_upgradeLevel(kTowers[k]), 0);
    }
}

// Levels an edited store holds outside 0 to 4 show as the nearest end, and a
// purchase over a stored -3 buys level 1 instead of stopping the game.
TEST_F(GarageTest, StoredLevelsOutOfRangeShowWithinItAndStillBuy) {
    // Written under the raw keys, as an edited store file would hold them.
    eng::KeyValueStore::shared().setIntegerForKey("tower_upgradelevel_ackack", -3);
    eng::KeyValueStore::shared().setIntegerForKey("tower_upgradelevel_laser", 9);
    setCrystals(7);
    Garage2* garage = openShop();
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(bars(garage->getIndicator(0)), 0);
    EXPECT_EQ(garage->getIndicator(0)->getCostLabel()->getString(), "7/5");
    const int laser = 5;
    // Ties the column number to the table, so a reordered table fails here and not in a puzzling
    // way below.
    ASSERT_STREQ(kTowers[laser], "laser");
    EXPECT_EQ(bars(garage->getIndicator(laser)), 4);
    EXPECT_FALSE(garage->getIndicator(laser)->getAddButton()->isEnabled()) << "at the top already";

    ASSERT_NE(openInfo(garage, 0), nullptr);
    ASSERT_NE(upgradeItem(garage), nullptr);
    tapNode(upgradeItem(garage));
    step(40);
    // The stored -3 counts as level 0: the purchase costs 5, leaves 2 of 7 crystals and stores 1,
    // not -2.
    EXPECT_EQ(eng::KeyValueStore::shared().getIntegerForKey("tower_upgradelevel_ackack"), 1);
    EXPECT_EQ(mlSinglton<ScoreCounter>::shared().getMoney(kMoneyCrystals), 2);
    EXPECT_EQ(bars(garage->getIndicator(0)), 1);
}

// Exactly the cost buys; one crystal short does not, and nothing is charged.
TEST_F(GarageTest, APurchaseNeedsTheWholeCost) {
    struct Case {
        int level;
        int crystals;
        bool buys;
    };
    // Levels 0 to 3 are each tried with the exact price and with one crystal less. Level 4 is the
    // top, so even 100 crystals buy nothing.
    const Case cases[] = {{0, 5, true},   {0, 4, false}, {1, 10, true},  {1, 9, false},  {2, 15, true},
                          {2, 14, false}, {3, 20, true}, {3, 19, false}, {4, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.crystals) + " crystals");
        // Each case starts from an empty store; otherwise the level and balance of the case before
        // would carry over.
        eng::KeyValueStore::shared().openInMemory();
        // With a second argument this call stores the level; with the name alone, as further down,
        // it reads it.
        UserData::tower_upgradeLevel("tesla", c.level);
        setCrystals(c.crystals);
        Garage2* garage = openShop();
        ASSERT_NE(garage, nullptr);
        GarageIndicator* indicator = garage->getIndicator(4);
        EXPECT_EQ(indicator->getAddButton()->isEnabled(), c.buys);
        EXPECT_EQ(bars(indicator), c.level);
        ASSERT_NE(openInfo(garage, 4), nullptr);
        ASSERT_NE(upgradeItem(garage), nullptr);
        EXPECT_EQ(upgradeItem(garage)->isEnabled(), c.buys);
        // Even asked directly, a purchase the balance does not cover does nothing.
        garage->callback_add(4);
        step();
        // Indexed by the level held before the purchase. For {2, 15} the price is costs[2] = 15,
        // which leaves level 3 and 0 crystals. The last entry only fills the place of level 4,
        // where nothing is bought.
        const int costs[] = {5, 10, 15, 20, 0};
        EXPECT_EQ(UserData::tower_upgradeLevel("tesla"), c.buys ? c.level + 1 : c.level);
        EXPECT_EQ(mlSinglton<ScoreCounter>::shared().getMoney(kMoneyCrystals),
                  c.buys ? c.crystals - costs[c.level] : c.crystals);
        // Called by hand because the next case launches the program again. The framework calls it
        // once more after the test, so it has to bear being repeated.
        TearDown();
    }
}

TEST_F(GarageTest, TheTopLevelShowsMaxAndCannotBeBought) {
    // One step below the top with exactly the last price, so the purchase shows the label change
    // from "20/20" to "max".
    UserData::tower_upgradeLevel("laser", 3);
    setCrystals(20);
    Garage2* garage = openShop();
    ASSERT_NE(garage, nullptr);
    GarageIndicator* laser = garage->getIndicator(5);
    EXPECT_EQ(laser->getCostLabel()->getString(), "20/20");
    ASSERT_NE(openInfo(garage, 5), nullptr);
    tapNode(upgradeItem(garage));
    step(40);
    EXPECT_EQ(UserData::tower_upgradeLevel("laser"), 4);
    EXPECT_EQ(laser->getCostLabel()->getString(), "max");
    EXPECT_EQ(bars(laser), 4);
    EXPECT_FALSE(laser->getAddButton()->isEnabled());

    TowerInfo* dialog = openInfo(garage, 5);
    ASSERT_NE(dialog, nullptr);
    // The text is looked for among all labels that are direct children of the dialog, so the test
    // does not depend on their order.
    bool readsMax = false;
    for (eng::Node* child : dialog->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child)) {
            readsMax = readsMax || label->getString() == "Max level";
        }
    }
    EXPECT_TRUE(readsMax) << "the dialog reads the localised MaxLevel";
    EXPECT_FALSE(upgradeItem(garage)->isEnabled());
}

// The dialog dims the shop and freezes its columns until it closes.
TEST_F(GarageTest, TheInfoDialogDimsAndFreezesTheColumnsUntilItCloses) {
    // With no crystals nothing can be bought, yet the information dialog must still open.
    setCrystals(0);
    Garage2* garage = openShop();
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(garage->getDimmer()->getOpacity(), 0);
    TowerInfo* dialog = openInfo(garage, 2);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(garage->getDimmer()->getOpacity(), Garage2::kDimmed);
    EXPECT_EQ(dialog->getLocalZOrder(), 9);
    for (int k = 0; k < 6; ++k) {
        EXPECT_FALSE(garage->getIndicator(k)->isRunning()) << k;
    }
    // A tap on another column's info button does nothing while the dialog is up.
    tapNode(garage->getIndicator(3)->getInfoButton());
    step(5);
    // Comparing the pointer shows that the dialog was neither closed nor replaced by one for
    // column 3.
    EXPECT_EQ(garage->getDialog(), dialog);
    dialog->close(nullptr);
    step(40);
    EXPECT_EQ(garage->getDialog(), nullptr);
    EXPECT_EQ(garage->getDimmer()->getOpacity(), 0);
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(garage->getIndicator(k)->isRunning()) << k;
    }
}

// A purchase is written out at once and is there after a restart.
TEST_F(GarageTest, APurchaseSurvivesARestartOfTheProgram) {
    // This test needs a real file, since the in-memory store has nothing to read back. The process
    // id keeps runs at the same time apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("isleguard_garage_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    ASSERT_TRUE(store.open((dir / "store.xml").string()));
    setCrystals(12);
    Garage2* garage = openShop();
    ASSERT_NE(garage, nullptr);
    ASSERT_NE(openInfo(garage, 1), nullptr);
    tapNode(upgradeItem(garage));
    step(10);
    // Checked before TearDown, so that the purchase itself must have written the store and not the
    // closing of the program.
    EXPECT_FALSE(store.hasUnflushedChanges());
    TearDown();

    store.simulateRestart();
    EXPECT_EQ(UserData::tower_upgradeLevel("flaregun"), 1);
    // The balance is read under its raw key: 12 crystals less the first price of 5.
    EXPECT_EQ(store.getIntegerForKey("score1", 0), 7);
    garage = openShop();
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(bars(garage->getIndicator(1)), 1);
    EXPECT_EQ(garage->getIndicator(1)->getCostLabel()->getString(), "7/10");
    TearDown();
    // The store is shared by the whole test program, so it is taken off the file before the folder
    // is deleted.
    store.openInMemory();
    std::filesystem::remove_all(dir);
}

// Towers read the garage when they are built: a level bought in the pre-battle
// garage scales that battle's towers (radius, and the positive damage and rate).
TEST_F(GarageTest, ALevelBoughtBeforeABattleScalesThatBattlesTowers) {
    struct Built {
        float radius;
        float damage;
        float fireRate;
    };
    // Plays from the main menu to a battle, buying the given number of levels on the way, and
    // builds one tower there. The store is left alone, so purchases remain for the next call.
    auto battleTower = [this](const std::string& kind, int buyLevels) -> Built {
        launch();
        playToMap();
        tapNode(map()->getGameButton());
        stepUntil([this] { return running<Garage2>() != nullptr; }, 60);
        Garage2* garage = running<Garage2>();
        if (!garage) {
            ADD_FAILURE() << "no pre-battle garage";
            return {};
        }
        int column = 0;
        // Compares text, not pointers, because kind is a std::string. The kind must be one of
        // kTowers, as nothing else ends the search.
        while (kTowers[column] != kind) {
            ++column;
        }
        // The dialog closes after each purchase, so it is opened anew for every level.
        for (int i = 0; i < buyLevels; ++i) {
            openInfo(garage, column);
            tapNode(upgradeItem(garage));
            step(40);
        }
        tapNode(garage->getExitMenu()->getChildren()[0]);
        stepUntil([this] { return running<GameGS>() != nullptr; }, 60);
        GameGS* battle = GameGS::getInstance();
        // createTower is given only the kind, so the place has to be marked first.
        battle->markTowerPlaceOnLocation(battle->getTowerPlaces()[0]->getPosition());
        mlTower* tower = battle->getGameBoard()->createTower(kind);
        if (!tower) {
            ADD_FAILURE() << "no tower";
            return {};
        }
        // The numbers are copied out before TearDown takes the battle down, and the tower must not
        // be used after it.
        Built built{tower->getRadiusDamage(), tower->effects()->damage, tower->effects()->fireRate};
        TearDown();
        return built;
    };
    struct Case {
        const char* kind;
        int levels;
        float radius, damage, rate;
    };
    // The factors expected against a tower without upgrades. Radius and rate gain 0.1 a level,
    // while damage follows its own steps: 1.1, 1.15, 1.2 and 1.3 for levels 1 to 4.
    for (const Case& c : {Case{"ackack", 1, 1.1f, 1.1f, 1.1f}, Case{"flaregun", 2, 1.2f, 1.15f, 1.2f},
                          Case{"ackack", 4, 1.4f, 1.3f, 1.4f}, Case{"laser", 3, 1.3f, 1.2f, 1.3f}}) {
        SCOPED_TRACE(c.kind);
        eng::KeyValueStore::shared().openInMemory();
        setCrystals(0);
        // The plain tower has to be measured first, because levels bought later stay in the store.
        const Built plain = battleTower(c.kind, 0);
        // Enough for the longest case: four levels cost 5 + 10 + 15 + 20 = 50.
        setCrystals(100);
        const Built bought = battleTower(c.kind, c.levels);
        // Shows that the purchases went through, so a wrong factor below is not just a missed tap.
        EXPECT_EQ(UserData::tower_upgradeLevel(c.kind), c.levels);
        EXPECT_FLOAT_EQ(bought.radius, plain.radius * c.radius);
        EXPECT_GT(plain.damage + plain.fireRate, 0.f) << "the kind must have an attack to scale";
        // Only a positive value is scaled; zero or a negative one must come out unchanged.
        EXPECT_FLOAT_EQ(bought.damage, plain.damage > 0 ? plain.damage * c.damage : plain.damage);
        EXPECT_FLOAT_EQ(bought.fireRate, plain.fireRate > 0 ? plain.fireRate * c.rate : plain.fireRate);
    }
}
