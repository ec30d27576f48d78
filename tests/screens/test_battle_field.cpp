// What a battle shows on its field over whole waves, on the shipped level 1:
// each wave announced before its first creep, the rocket launcher's dish
// looking around within its bounds, and shouts from both sides of the field.
#include <algorithm>
#include <set>

#include "BattleScreenSupport.h"
#include "GameTestKit.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "game/WaveGenerator.h"
#include "game/outcry.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "game/towers/flaregun.h"
#include "resources.h"
#include "scenes/MenuCreateTower.h"
#include "support/ScoreCounter.h"

namespace {

const int kTagWaveIcon = 515;  // the battle screen's tag of a wave's creep icons

class BattleField : public BattleScreen {
protected:
    // The battle's set-up makes fatal assertions throw its own error; the other
    // screen tests of this program expect theirs.
    static void TearDownTestSuite() { throwOnFatal(); }

    WaveGenerator& waves() { return mlSinglton<WaveGenerator>::shared(); }

    void startLevel1() {
        start(1);
        tap(eng::Point(512, 384));  // "Tap to continue"
        ASSERT_TRUE(waves().isRunning());
    }
    mlTower* buy(const std::string& kind) {
        const eng::Point slot = scene()->getTowerPlaces().front()->getPosition();
        tap(slot);
        step(2);
        eng::MenuItem* button = panel()->getTowerButton(kind);
        EXPECT_TRUE(button && button->isVisible()) << kind << " is not offered";
        if (!button) {
            return nullptr;
        }
        tap(worldPosition(button));
        for (mlTower* tower : board()->getTowers()) {
            if (tower->getPosition() == slot) {
                return tower;
            }
        }
        return nullptr;
    }
    size_t markersOnField() {
        size_t count = 0;
        for (eng::Node* child : scene()->getObjectsNode()->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && (sprite->getResourceName() == kPathIconRouteMarkerYellow ||
                           sprite->getResourceName() == kPathIconRouteMarkerBlue)) {
                ++count;
            }
        }
        return count;
    }
    size_t waveIcons() {
        size_t count = 0;
        for (eng::Node* child : scene()->getInterfaceNode()->getChildren()) {
            count += child->getTag() == kTagWaveIcon ? 1 : 0;
        }
        return count;
    }
};

}  // namespace

// Every wave of the level shows its route markers and its creep icons before
// its first creep walks on, and the icons are gone once the wave has started.
TEST_F(BattleField, EachWaveIsAnnouncedBeforeItsFirstCreep) {
    srand48(3);
    startLevel1();
    setMoney(5000);  // towers enough to clear every wave
    for (int i = 0; i < 4; ++i) {
        buy("laser");
        buy("ackack");
    }
    const unsigned total = waves().getWavesCount();
    ASSERT_GT(total, 2u);
    unsigned announced = 0, started = 0;
    bool markers = false, icons = false;
    unsigned wavesSeen = board()->getWavesStarted();
    for (int frame = 0; frame < 16 * 900 && !board()->getGameFinished(); ++frame) {
        mlSinglton<ScoreCounter>::shared().setMoney(kMoneyHealth, 20, false);  // every wave comes
        step();
        markers = markers || markersOnField() > 0;
        icons = icons || waveIcons() > 0;
        if (board()->getWavesStarted() != wavesSeen) {
            wavesSeen = board()->getWavesStarted();
            SCOPED_TRACE("wave " + std::to_string(wavesSeen));
            EXPECT_TRUE(markers) << "no route markers before the wave";
            EXPECT_TRUE(icons) << "no creep icons before the wave";
            EXPECT_TRUE(board()->getCreeps().empty()) << "a creep came before the wave was announced";
            announced += markers && icons ? 1 : 0;
            markers = icons = false;
        }
        if (!board()->getCreeps().empty() && started < wavesSeen) {
            started = wavesSeen;
            EXPECT_EQ(waveIcons(), 0u) << "the icons stay once the wave walks";
        }
    }
    EXPECT_TRUE(board()->getWavesFinished());
    EXPECT_EQ(announced, total);
}

// Without a target the launcher's dish turns to random headings, never further
// than 20 degrees either way, and does not stand still.
TEST_F(BattleField, TheRocketLaunchersDishSweepsWithinItsBounds) {
    srand48(5);
    startLevel1();
    setMoney(500);
    auto* launcher = dynamic_cast<mlFlareGun*>(buy("flaregun"));
    ASSERT_NE(launcher, nullptr);
    eng::Sprite* dish = launcher->getRadarDish();
    ASSERT_NE(dish, nullptr);
    float least = 0, most = 0;
    std::set<int> headings;
    for (int frame = 0; frame < 16 * 40; ++frame) {
        step();
        const float r = dish->getRotation();
        least = std::min(least, r);
        most = std::max(most, r);
        headings.insert(static_cast<int>(r));
    }
    EXPECT_GE(least, -20.f);
    EXPECT_LE(most, 20.f);
    EXPECT_GT(most - least, 10.f) << "the dish hardly moved";
    EXPECT_GT(headings.size(), 5u);
}

// With creeps walking and towers standing, shouts come from both: over a run
// of shouts some cloud belongs to a tower and some to a creep.
TEST_F(BattleField, TowersAndCreepsBothShoutWhenTheyShareTheField) {
    srand48(7);
    startLevel1();
    setMoney(500);
    ASSERT_NE(buy("ackack"), nullptr);
    ASSERT_NE(buy("laser"), nullptr);
    for (int frame = 0; frame < 16 * 60 && board()->getCreeps().size() < 2; ++frame) {
        step();
    }
    ASSERT_GE(board()->getCreeps().size(), 2u) << "no creeps came";
    int fromTowers = 0, fromCreeps = 0;
    for (int shout = 0; shout < 40; ++shout) {
        mlSinglton<OutcryTimer>::shared().tick(0);
        for (eng::Node* child : scene()->getObjectsNode()->getChildren()) {
            auto* cloud = dynamic_cast<Outcry*>(child);
            if (!cloud || cloud->getTag() == 1) {
                continue;
            }
            cloud->setTag(1);  // counted
            EXPECT_EQ(cloud->getLocalZOrder(), 100000);
            const bool isTower = board()->isTower(cloud->getUnit());
            fromTowers += isTower ? 1 : 0;
            fromCreeps += isTower ? 0 : 1;
        }
    }
    EXPECT_GT(fromTowers, 0) << "no tower shouted";
    EXPECT_GT(fromCreeps, 0) << "no creep shouted";
    EXPECT_EQ(fromTowers + fromCreeps, 40) << "every shout has a unit while both sides are there";
}
