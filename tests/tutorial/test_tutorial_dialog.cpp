// The hint dialog of the first level's tutorial on the real battle screen: its
// pictures and texts, which hints a tap on the cloud closes, when the board
// hears of it, and the whole chain of hints closed by touches while the waves
// go on.
#include <array>
#include <functional>
#include <set>

#include <pugixml.hpp>
#include "BattleScreenSupport.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "game/WaveGenerator.h"
#include "game/tower.h"
#include "game/towerplace.h"
#include "game/tutorial.h"
#include "scenes/GameMenu.h"
#include "scenes/GamePauseScene.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/StatisticsWindow.h"
#include "scenes/Tutorial.h"
#include "support/Language.h"
#include "support/ScoreCounter.h"

namespace {

WaveGenerator& waves() {
    return mlSinglton<WaveGenerator>::shared();
}

class TutorialDialog : public BattleScreen {
protected:
    // Null between hints. A hint leaves the scene once it has reported, so a test that looks at it
    // later retains it first.
    Tutorial* current() { return board()->getTutorialManager().getCurrentEvent(); }
    // An empty name means that no hint is up.
    std::string currentName() { return current() ? current()->getEventName() : ""; }

    // Searches the scene instead of asking the manager, so it also finds a dialog that is still
    // shown after the manager has let go of it.
    std::vector<Tutorial*> dialogs() {
        std::vector<Tutorial*> found;
        for (eng::Node* child : scene()->getInterfaceNode()->getChildren()) {
            if (auto* dialog = dynamic_cast<Tutorial*>(child)) {
                found.push_back(dialog);
            }
        }
        return found;
    }

    // Steps until the condition holds; false when it has not within the time.
    bool stepUntil(const std::function<bool()>& condition, float seconds) {
        // The condition is tested before each step, so one that already holds costs no battle
        // time. One second makes 16 steps, and the check after the loop sees the result of the
        // last.
        for (float t = 0; t < seconds; t += kDt) {
            if (condition()) {
                return true;
            }
            step();
        }
        return condition();
    }
    bool waitForEvent(const std::string& name, float seconds) {
        return stepUntil([&] { return currentName() == name; }, seconds);
    }

    static eng::Point centreOf(eng::Node* node) {
        // The bounding box is in the parent's coordinates, so the parent converts the centre. A
        // node without a parent has its box taken as it stands.
        const eng::Rect box = node->getBoundingBox();
        eng::Point local(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
    }
    void tapCloud(Tutorial* dialog) { tap(centreOf(dialog->getCloud())); }

    // The dialog's one sprite child that is not the general.
    static eng::Sprite* arrowOf(Tutorial* dialog) {
        // Children of other classes give null in the cast and are passed over. A second arrow is
        // reported but does not end the search.
        eng::Sprite* arrow = nullptr;
        for (eng::Node* child : dialog->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && sprite != dialog->getGeneral()) {
                EXPECT_EQ(arrow, nullptr) << "one arrow only";
                arrow = sprite;
            }
        }
        return arrow;
    }

    void startFirstLevel() {
        start(0);
        tap(eng::Point(512, 384));  // "Tap to continue"
        ASSERT_EQ(currentName(), "startgame");
    }
    // On to the helicopters' hint with the money held under 150, so that the
    // laser's hint never comes.
    void playToTheHelicopters() {
        ASSERT_NO_FATAL_FAILURE(playToTheWaves());
        tapCloud(current());
        ASSERT_TRUE(stepUntil(
            [&] {
                setMoney(std::min(money(), 100));
                return currentName() == "waverotorplanes";
            },
            300.f))
            << "wave " << waves().getWaveIndex();
    }
    // The opening hints answered at once, up to "startwave" and the first wave.
    void playToTheWaves() {
        startFirstLevel();
        tap(kGunSlot);
        ASSERT_TRUE(waitForEvent("selectplace", 1.f));
        buy(kGunSlot, "ackack");
        ASSERT_TRUE(waitForEvent("selectackack", 1.f));
        upgrade(kGunSlot);
        upgrade(kGunSlot);
        ASSERT_TRUE(waitForEvent("startwave", 1.f));
    }

    // Taps the slot, then the panel's button of kind, the way the player buys;
    // the frame after the purchase lasts `frame`.
    void buy(const eng::Point& slot, const std::string& kind, float frame = kDt) {
        tap(slot);
        step(2);
        eng::MenuItem* button = panel()->getTowerButton(kind);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << kind << " is not offered";
        tapFor(worldPosition(button), frame);
    }
    // A tap, then one frame of the given length.
    static void tapFor(const eng::Point& point, float frame) {
        eng::Engine::shared().queueTouch(eng::TouchPhase::Began, 0, point);
        eng::Engine::shared().queueTouch(eng::TouchPhase::Ended, 0, point);
        eng::Engine::shared().stepFrame(frame);
    }
    // Opens the tower's ring; its button of that index.
    eng::MenuItem* openRing(const eng::Point& slot, int index) {
        tap(slot);
        step(4);
        return ring()->getButton(index);
    }
    // Opens the tower's ring and taps its upgrade button.
    void upgrade(const eng::Point& slot) {
        eng::MenuItem* button = openRing(slot, MenuInfoTower::kButtonUpgrade);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << "the upgrade is not offered";
        tap(worldPosition(button));
        step(4);
    }
    mlTower* towerAt(const eng::Point& slot) {
        for (mlTower* tower : board()->getTowers()) {
            if (tower->getPosition() == slot) {
                return tower;
            }
        }
        return nullptr;
    }

    // The kinds the build panel admits now (the level's own exclusions and the
    // tutorial's), whether or not the money covers them.
    std::set<std::string> admitted() {
        std::set<std::string> kinds;
        for (const std::string& kind : panel()->getSlotTowers()) {
            // The panel may have slots without a kind, given as empty names. The level's list and
            // the panel's own exclusions are separate, so both are asked.
            if (!kind.empty() && !panel()->isExcluded(kind) && !isLevelExcluded(kind)) {
                kinds.insert(kind);
            }
        }
        return kinds;
    }
    bool isLevelExcluded(const std::string& kind) {
        const auto& excluded = scene()->getExcludedTowers();
        return std::find(excluded.begin(), excluded.end(), kind) != excluded.end();
    }
    // The kinds whose buy button is lit for the selected slot.
    std::set<std::string> offered() {
        std::set<std::string> kinds;
        for (const std::string& kind : panel()->getSlotTowers()) {
            eng::MenuItem* button = kind.empty() ? nullptr : panel()->getTowerButton(kind);
            // Goes by what the player can see, so a kind that is admitted but too expensive can be
            // missing here.
            if (button && button->isVisible()) {
                kinds.insert(kind);
            }
        }
        return kinds;
    }
    // The closing hint over the results card leaves the card's buttons free: no
    // part of it lies over them, and a touch there is not the hint's.
    void expectCardButtonsFree() {
        StatisticsWindow* card = scene()->getStatisticWindow();
        ASSERT_NE(card, nullptr);
        Tutorial* hint = current();
        ASSERT_NE(hint, nullptr);
        EXPECT_GT(hint->getLocalZOrder(), card->getLocalZOrder()) << "the hint is shown over the card";
        EXPECT_EQ(hint->getParent(), card->getParent());
        // 80 steps. The boxes are measured only afterwards, because they would be wrong while the
        // card is still moving.
        step(static_cast<int>(5.f / kDt));  // the card and its buttons have arrived
        const eng::Rect parts[] = {worldBox(hint->getCloud()), worldBox(hint->getGeneral())};
        for (eng::MenuItem* button : {static_cast<eng::MenuItem*>(card->getCloseButton()),
                                      static_cast<eng::MenuItem*>(card->getRestartButton())}) {
            // The restart button is absent after a win with three stars.
            if (!button) {
                continue;
            }
            const eng::Rect box = worldBox(button);
            for (const eng::Rect& part : parts) {
                EXPECT_FALSE(part.intersectsRect(box))
                    << "hint part at " << part.origin.x << "," << part.origin.y << " " << part.size.width
                    << "x" << part.size.height << " covers a button at " << box.origin.x << ","
                    << box.origin.y;
            }
            // Lying apart on the screen is not enough: the hint takes touches as well. The point
            // must belong to no item of the hint and must reach the card's own button.
            EXPECT_EQ(hint->getItemAt(centreOf(button)), nullptr);
            EXPECT_EQ(card->getMenu()->getItemAt(centreOf(button)), button);
        }
    }
    // A node's box in design coordinates, rotation included (the box around its corners).
    static eng::Rect worldBox(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        const eng::Point corners[] = {eng::Point(0, 0), eng::Point(size.width, 0), eng::Point(0, size.height),
                                      eng::Point(size.width, size.height)};
        // The extremes start reversed, so the first corner replaces all four. A square with side
        // 10 turned by 45 degrees ends up with a box about 14.1 wide.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const eng::Point& corner : corners) {
            const eng::Point p = node->convertToWorldSpace(corner);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        return eng::Rect(minX, minY, maxX - minX, maxY - minY);
    }
    // Price of the level after the present one: for a laser at level 2 it asks for level 3. There
    // must be a tower on the slot.
    unsigned upgradeCost(const eng::Point& slot) {
        mlTower* tower = towerAt(slot);
        return mlSinglton<mlTowersInfo>::shared().getCost(tower->getName(), tower->getLevel() + 1);
    }

    // Slots of the first level's map. They serve as tap points and as keys for towerAt, so they
    // have to equal the map's coordinates exactly.
    const eng::Point kGunSlot{780, 310};
    const eng::Point kLaserSlot{180, 420};
    const eng::Point kRocketSlot{600, 390};
};

}  // namespace

TEST_F(TutorialDialog, TheFirstHintShowsTheGeneralTheCloudTheTextAndTheArrow) {
    startFirstLevel();
    Tutorial* dialog = current();
    ASSERT_EQ(dialogs(), std::vector<Tutorial*>{dialog});
    EXPECT_EQ(dialog->getLocalZOrder(), 9999999);
    EXPECT_EQ(dialog->getPosition(), eng::Point(0, 0));
    EXPECT_EQ(dialog->getManager(), &board()->getTutorialManager());

    eng::Sprite* general = dialog->getGeneral();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->getParent(), dialog);
    EXPECT_EQ(general->getAnchorPoint(), eng::Point(0, 0));
    EXPECT_EQ(general->getPosition(), eng::Point(0, 0));
    EXPECT_GT(general->getContentSize().width, 0) << "the general's frame is missing";

    eng::MenuItemSprite* cloud = dialog->getCloud();
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getParent(), dialog);
    EXPECT_EQ(cloud->getAnchorPoint(), eng::Point(0, 0));
    // The cloud starts 10 to the right of the general, whatever the width of his picture.
    EXPECT_EQ(cloud->getPosition(), eng::Point(general->getContentSize().width + 10, 0));
    eng::Node* cloudImage = cloud->getNormalImage();
    const eng::Size cloudSize = cloudImage->getContentSize();
    EXPECT_GT(cloudSize.width, 100) << "the cloud's frame is missing";

    eng::Label* message = dialog->getMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getParent(), cloudImage);
    EXPECT_EQ(message->getLocalZOrder(), 1);
    EXPECT_EQ(message->getString(), mlSinglton<Language>::shared().string("tut_startgame"));
    EXPECT_NE(message->getString(), "tut_startgame") << "the key was not translated";
    // 30 less than the cloud leaves 15 on either side, as the text is centred.
    EXPECT_EQ(message->getMaxLineWidth(), cloudSize.width - 30);
    EXPECT_EQ(message->getAlignment(), eng::TextAlignment::Center);
    EXPECT_GT(message->getLineCount(), 1u) << "a long hint wraps inside the cloud";
    EXPECT_EQ(message->getPosition(), eng::Point(cloudSize.width / 2, cloudSize.height / 2 + 15));

    eng::Sprite* arrow = arrowOf(dialog);
    ASSERT_NE(arrow, nullptr);
    // An anchor beyond 1 puts the whole picture to one side of its point. Unrotated and 40 wide,
    // the arrow would reach from 60 to 20 left of its position.
    EXPECT_EQ(arrow->getAnchorPoint(), eng::Point(1.5f, 0.5f));
    EXPECT_EQ(arrow->getPosition().y, 310) << "the level's arrow point";
    // The arrow is already moving when the test first sees it, so x is only bounded, while y,
    // which the bobbing leaves alone, is exact.
    EXPECT_GE(arrow->getPosition().x, 779.f);
    EXPECT_LE(arrow->getPosition().x, 800.f);

    EXPECT_FALSE(dialog->isClosable());
    EXPECT_EQ(dialog->getCloseHint(), nullptr) << "only a closable hint says how to close it";

    // Everything fades in from nothing; the arrow bobs 15 to the right and back.
    EXPECT_LT(cloudImage->getOpacity(), 255);
    EXPECT_LT(message->getOpacity(), 255);
    EXPECT_LT(general->getOpacity(), 255);
    EXPECT_LT(arrow->getOpacity(), 255);
    float leftmost = arrow->getPosition().x;
    float rightmost = leftmost;
    // Two seconds, enough for the fade in to end and for the arrow to reach both ends of its path.
    for (int i = 0; i < 32; ++i) {
        step();
        leftmost = std::min(leftmost, arrow->getPosition().x);
        rightmost = std::max(rightmost, arrow->getPosition().x);
        EXPECT_EQ(arrow->getPosition().y, 310);
    }
    EXPECT_EQ(cloudImage->getOpacity(), 255);
    EXPECT_EQ(message->getOpacity(), 255);
    EXPECT_EQ(general->getOpacity(), 255);
    EXPECT_EQ(arrow->getOpacity(), 255);
    // The path runs from 780 to 795. The steps need not hit its ends exactly, so each end is
    // checked with some room.
    EXPECT_GE(leftmost, 778.f) << "it bobs from the point to the right";
    EXPECT_LT(leftmost, 785.f);
    EXPECT_GT(rightmost, 794.f);
    EXPECT_LT(rightmost, 800.f);
}

TEST_F(TutorialDialog, AHintThatWaitsForThePlayerIgnoresTapsOnItsCloud) {
    startFirstLevel();
    Tutorial* dialog = current();
    // A second for the fade in, so that an opacity of 255 further down means no fade out has
    // begun.
    step(16);
    tapCloud(dialog);
    step(16);
    EXPECT_EQ(current(), dialog);
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(dialog->getCloud()->getNormalImage()->getOpacity(), 255);
    EXPECT_FALSE(waves().isRunning());
}

// Every hint here is closed by the action it asks for, never by a tap on its cloud: choosing a
// slot, buying the gun, then upgrading it twice. Each next hint appears only after the previous
// one has faded out and reported, hence the wait of up to a second.
TEST_F(TutorialDialog, TheOpeningHintsCloseByWhatThePlayerDoes) {
    startFirstLevel();
    tap(kGunSlot);
    ASSERT_TRUE(current()->isClosing()) << "selecting a slot closes the first hint";
    ASSERT_TRUE(waitForEvent("selectplace", 1.f));
    buy(kGunSlot, "ackack");
    ASSERT_NE(towerAt(kGunSlot), nullptr);
    ASSERT_TRUE(waitForEvent("selectackack", 1.f));
    upgrade(kGunSlot);
    upgrade(kGunSlot);
    // Two upgrades from level 1. The next hint depends on the gun having reached level 3.
    EXPECT_EQ(towerAt(kGunSlot)->getLevel(), 3);
    ASSERT_TRUE(waitForEvent("startwave", 1.f));
    // The waves start with this hint and do not wait until it is closed.
    EXPECT_TRUE(waves().isRunning());
    EXPECT_TRUE(current()->isClosable());
    ASSERT_NE(current()->getCloseHint(), nullptr);
    EXPECT_EQ(current()->getCloseHint()->getString(), mlSinglton<Language>::shared().string("Tap for close"));
}

TEST_F(TutorialDialog, ATapOnAClosableCloudReportsOnceAfterTheFadeOut) {
    ASSERT_NO_FATAL_FAILURE(playToTheWaves());
    Tutorial* dialog = current();
    eng::Label* hint = dialog->getCloseHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getParent(), dialog->getCloud()->getNormalImage());
    EXPECT_EQ(hint->getAnchorPoint(), eng::Point(0.5f, 0));
    EXPECT_EQ(hint->getPosition(),
              eng::Point(dialog->getCloud()->getNormalImage()->getContentSize().width / 2, 25));
    step(20);
    EXPECT_EQ(hint->getOpacity(), 255);
    float largest = 1.f;
    for (int i = 0; i < 16; ++i) {
        step();
        largest = std::max(largest, hint->getScale());
    }
    EXPECT_GT(largest, 1.03f) << "the close line pulses";

    dialog->retain();
    const eng::Point cloud = centreOf(dialog->getCloud());
    tap(cloud);  // 1/16 s after the tap
    EXPECT_TRUE(dialog->isClosing());
    EXPECT_EQ(dialog->getParent(), scene()->getInterfaceNode());
    step(3);  // 4/16 s: still fading
    EXPECT_GT(dialog->getMessage()->getOpacity(), 0);
    tap(cloud);  // tapped again while it fades
    step(2);     // 7/16 s = 0.4375 s: the message has gone, the cloud not yet
    EXPECT_EQ(dialog->getMessage()->getOpacity(), 0);
    EXPECT_EQ(current(), dialog) << "a closing hint stays current until it reports";
    EXPECT_EQ(dialog->getParent(), scene()->getInterfaceNode());
    step();  // 0.5 s: faded out, not yet reported
    EXPECT_EQ(dialog->getCloud()->getNormalImage()->getOpacity(), 0);
    EXPECT_EQ(dialog->getGeneral()->getOpacity(), 0);
    EXPECT_EQ(dialog->getParent(), scene()->getInterfaceNode());
    step();  // 0.5625 s: reported and gone
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(current(), nullptr);
    step(40);
    EXPECT_TRUE(dialogs().empty()) << "the second tap reported nothing more";
    EXPECT_TRUE(waves().isRunning());
    dialog->release();
}

// The whole first level by the taps the hints ask for, from the first tap to
// the results card; at every hint the panel admits exactly the kinds of that step.
TEST_F(TutorialDialog, TheFirstLevelPlaysThroughItsHintsToTheResultsCard) {
    // Fixes the random draws, so that the battle's course and its income repeat.
    srand48(13);
    using Kinds = std::set<std::string>;
    const Kinds none;
    startFirstLevel();
    EXPECT_EQ(admitted(), none);

    // From here on each hint is left by its own action and the admitted kinds are compared at
    // once, so a step that leaves the wrong tower open fails where it happens.
    tap(kGunSlot);  // "tap an empty slot"
    ASSERT_TRUE(waitForEvent("selectplace", 1.f));
    EXPECT_EQ(admitted(), Kinds{"ackack"});
    step(2);
    EXPECT_EQ(offered(), Kinds{"ackack"}) << "the selected slot offers the gun";
    tap(worldPosition(panel()->getTowerButton("ackack")));
    ASSERT_NE(towerAt(kGunSlot), nullptr);

    ASSERT_TRUE(waitForEvent("selectackack", 1.f));
    EXPECT_EQ(admitted(), none);
    upgrade(kGunSlot);
    upgrade(kGunSlot);
    EXPECT_EQ(towerAt(kGunSlot)->getLevel(), 3);
    EXPECT_EQ(towerAt(kGunSlot)->getMaxLevel(), 3) << "the gun stops at level 3 on this level";

    ASSERT_TRUE(waitForEvent("startwave", 1.f));
    EXPECT_EQ(admitted(), none);
    EXPECT_TRUE(waves().isRunning());
    tapCloud(current());
    // No hint follows directly: the next one waits for money, and until then no kind is admitted.
    ASSERT_TRUE(stepUntil([&] { return current() == nullptr; }, 1.f));
    EXPECT_EQ(admitted(), none);

    // The money comes from the running battle. The 120 seconds are battle time, counted in steps,
    // not real time.
    ASSERT_TRUE(waitForEvent("collectgold150", 120.f)) << "money " << money();
    // The waves stand still until the laser is bought and go on with the hint that follows.
    EXPECT_FALSE(waves().isRunning());
    EXPECT_EQ(admitted(), Kinds{"laser"});
    tap(kLaserSlot);
    step(2);
    EXPECT_EQ(offered(), Kinds{"laser"});
    tap(worldPosition(panel()->getTowerButton("laser")));
    ASSERT_NE(towerAt(kLaserSlot), nullptr);

    ASSERT_TRUE(waitForEvent("buylaser", 1.f));
    EXPECT_TRUE(waves().isRunning());
    EXPECT_EQ(admitted(), none);
    tapCloud(current());

    ASSERT_TRUE(waitForEvent("upglaser", 1.f));
    EXPECT_EQ(admitted(), none);
    for (int level = 2; level <= 3; ++level) {
        // The price is read anew in every check, since it changes with the laser's level. It is
        // unsigned, so it is cast to keep the comparison with money signed.
        ASSERT_TRUE(stepUntil([&] { return money() >= static_cast<int>(upgradeCost(kLaserSlot)); }, 120.f))
            << "money " << money() << " for laser level " << level;
        upgrade(kLaserSlot);
    }
    EXPECT_EQ(towerAt(kLaserSlot)->getLevel(), 3);
    // Level 3 is not the laser's top here, unlike the gun's, so the hint closes at that level and
    // not at the highest one.
    EXPECT_EQ(towerAt(kLaserSlot)->getMaxLevel(), 4);
    ASSERT_TRUE(stepUntil([&] { return current() == nullptr; }, 1.f)) << "level 3 closes the hint";

    ASSERT_TRUE(waitForEvent("waverotorplanes", 300.f));
    EXPECT_FALSE(waves().isRunning());
    EXPECT_EQ(admitted(), none);
    tapCloud(current());

    ASSERT_TRUE(waitForEvent("buyflaregun", 1.f));
    EXPECT_FALSE(waves().isRunning());
    EXPECT_EQ(admitted(), Kinds{"flaregun"});
    // The button is expected to be lit, which takes money as well as admission, so the money is
    // awaited before the slot is tapped.
    ASSERT_TRUE(stepUntil([&] { return money() >= 100; }, 60.f)) << "money " << money();
    tap(kRocketSlot);
    step(2);
    EXPECT_EQ(offered(), Kinds{"flaregun"});
    tap(worldPosition(panel()->getTowerButton("flaregun")));
    ASSERT_NE(towerAt(kRocketSlot), nullptr);

    ASSERT_TRUE(waitForEvent("upgflaregun", 1.f)) << "building the rocket tower closes its hint";
    EXPECT_FALSE(waves().isRunning());
    EXPECT_EQ(admitted(), none);
    // The money left does not bring any tower to its top (the cheapest would be
    // the laser's last level, 4 on this level), so a tap on the cloud lets the
    // waves go on.
    ASSERT_LT(money(), static_cast<int>(upgradeCost(kLaserSlot)));
    tapCloud(current());
    ASSERT_TRUE(stepUntil([&] { return current() == nullptr; }, 1.f));
    EXPECT_TRUE(waves().isRunning()) << "the last hint lets the waves go on";
    EXPECT_EQ(admitted(), none);

    // Victory: the card opens with the closing hint over it, and nothing of the
    // chain is left but the defeat's hint.
    ASSERT_TRUE(stepUntil([&] { return board()->getGameFinished(); }, 600.f))
        << "wave " << waves().getWaveIndex() << " of " << waves().getWavesCount();
    // The end of the game is reached by winning and by losing alike, so this tells the two apart
    // before the card is checked.
    EXPECT_TRUE(board()->getWavesFinished()) << "the level was lost";
    EXPECT_GE(mlSinglton<ScoreCounter>::shared().getMoney(kMoneyHealth), 1);
    ASSERT_NE(scene()->getStatisticWindow(), nullptr);
    ASSERT_EQ(currentName(), "finishgame");
    // An event leaves the manager's list once it has been used, so what remains is what never came
    // up.
    std::vector<std::string> left;
    for (const auto& [name, info] : board()->getTutorialManager().getEvents()) {
        left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{"failedgame"});
    expectCardButtonsFree();
    // Three stars: the card offers only "Close", which leaves the battle.
    ASSERT_EQ(board()->getStatistics().stars, 3);
    tap(centreOf(scene()->getStatisticWindow()->getCloseButton()));
    // Leaving is seen by the battle scene's instance going away, not by the button's state.
    ASSERT_TRUE(stepUntil([&] { return GameGS::getInstance() == nullptr; }, 2.f)) << "Close took the tap";
}

// A hint still up when the game ends goes with the end, and what closing it
// would have started never comes: nothing opens over the results card, whose
// buttons take taps.
TEST_F(TutorialDialog, AHintLeftAtTheEndGoesWithoutMovingTheScriptOn) {
    struct Case {
        const char* what;
        bool closing;
    };
    for (const Case& c : {Case{"shown", false}, Case{"closing", true}}) {
        SCOPED_TRACE(c.what);
        startFirstLevel();
        step(16);
        Tutorial* leftover = current();
        leftover->retain();
        if (c.closing) {
            tap(kGunSlot);  // the chain would go on to "selectplace"
            ASSERT_TRUE(leftover->isClosing());
        }
        mlSinglton<ScoreCounter>::shared().setMoney(kMoneyHealth, 0, false);
        board()->onFinishGame();
        EXPECT_EQ(leftover->getParent(), nullptr) << "the leftover went at once";
        EXPECT_EQ(currentName(), "failedgame");
        step(static_cast<int>(4.f / kDt));  // the card fills in; the closing report would have come
        EXPECT_EQ(currentName(), "failedgame");
        EXPECT_EQ(board()->getTutorialManager().getEvents().count("selectplace"), 1u)
            << "the chain did not go on";
        ASSERT_EQ(dialogs().size(), 1u);
        leftover->release();

        expectCardButtonsFree();
        ASSERT_NE(scene()->getStatisticWindow()->getRestartButton(), nullptr) << "no stars: Restart is there";
        // Marked, because the new battle screen may well take the lost one's memory.
        scene()->setName("lost battle");
        tap(centreOf(scene()->getStatisticWindow()->getRestartButton()));
        ASSERT_TRUE(stepUntil(
            [&] { return GameGS::getInstance() && GameGS::getInstance()->getName() != "lost battle"; }, 2.f))
            << "Restart took the tap";
        EXPECT_EQ(board()->getCurrentLevelIndex(), 0);
        eng::Engine::shared().shutdown();
    }
}

// The helicopters' hints, reached with the money held under 150 so that the
// laser's hint never comes: each is closed by a tap on its cloud, and the waves
// wait for the last one.
TEST_F(TutorialDialog, TheHelicopterHintsCloseByTapsAndTheWavesGoOn) {
    ASSERT_NO_FATAL_FAILURE(playToTheHelicopters());
    EXPECT_FALSE(waves().isRunning());
    const unsigned wave = waves().getWaveIndex();

    step(16);
    tapCloud(current());
    ASSERT_TRUE(waitForEvent("buyflaregun", 1.f));
    EXPECT_FALSE(waves().isRunning());
    step(16);
    EXPECT_FALSE(waves().isRunning()) << "the hint holds the waves until it is closed";
    tapCloud(current());
    ASSERT_TRUE(waitForEvent("upgflaregun", 1.f));
    EXPECT_FALSE(waves().isRunning());
    step(16);
    tapCloud(current());
    ASSERT_TRUE(stepUntil([&] { return current() == nullptr; }, 1.f));
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(waves().isRunning()) << "the last hint lets the waves go on";
    ASSERT_TRUE(
        stepUntil([&] { return waves().getWaveIndex() > wave || board()->getGameFinished(); }, 120.f));
}

// The gun's hint asks for level 3: one upgrade leaves it up, waiting, with the
// waves held; the second closes it.
TEST_F(TutorialDialog, TheGunsHintStaysUpAfterOneUpgrade) {
    startFirstLevel();
    tap(kGunSlot);
    ASSERT_TRUE(waitForEvent("selectplace", 1.f));
    buy(kGunSlot, "ackack");
    ASSERT_TRUE(waitForEvent("selectackack", 1.f));
    Tutorial* hint = current();
    upgrade(kGunSlot);
    ASSERT_EQ(towerAt(kGunSlot)->getLevel(), 2);
    step(32);
    EXPECT_EQ(current(), hint);
    EXPECT_FALSE(hint->isClosing());
    EXPECT_FALSE(waves().isRunning());
    upgrade(kGunSlot);
    EXPECT_TRUE(hint->isClosing());
    EXPECT_TRUE(waitForEvent("startwave", 1.f));
}

// A hint that waits for a build or an upgrade the player has made already moves
// on as if it had been made now. The panel offers neither kind before its hint,
// and no finger raises the gun past level 3 in one fade-out, so the board builds
// and upgrades here directly.
TEST_F(TutorialDialog, AHintWhoseAskIsDoneAlreadyMovesOnAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> before;  // brings the game to just before the hint, its ask done
        const char* hint;
        const char* next;
    };
    const Case cases[] = {
        {"the gun built while the first hint fades",
         [&] {
             startFirstLevel();
             tap(kGunSlot);
             ASSERT_TRUE(current()->isClosing());
             ASSERT_NE(board()->createTower("ackack"), nullptr);
         },
         "selectplace", "selectackack"},
        {"the gun raised to level 4 while its build's hint fades",
         [&] {
             startFirstLevel();
             tap(kGunSlot);
             ASSERT_TRUE(waitForEvent("selectplace", 1.f));
             setMoney(1000);
             buy(kGunSlot, "ackack");
             for (int i = 0; i < 3; ++i) {
                 board()->upgradeTower(towerAt(kGunSlot));
             }
             ASSERT_EQ(towerAt(kGunSlot)->getLevel(), 4);
         },
         "selectackack", "startwave"},
        {"a laser standing when the money reaches 150",
         [&] {
             ASSERT_NO_FATAL_FAILURE(playToTheWaves());
             tap(kLaserSlot);
             setMoney(1000);
             ASSERT_NE(board()->createTower("laser"), nullptr);
         },
         "collectgold150", "buylaser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.before());
        ASSERT_TRUE(waitForEvent(c.hint, 120.f));
        eng::RefPtr<Tutorial> hint(current());
        EXPECT_TRUE(hint->isClosing()) << "it waits for what is done";
        // Closed as it starts to fade in, it fades out and stays out.
        eng::Node* parts[] = {hint->getMessage(), hint->getCloud()->getNormalImage(), hint->getGeneral()};
        int lowest[] = {255, 255, 255};
        for (int frame = 0; hint->getParent() && frame < 16; ++frame) {
            step();
            for (int i = 0; i < 3; ++i) {
                EXPECT_LE(static_cast<int>(parts[i]->getOpacity()), lowest[i])
                    << "part " << i << ", frame " << frame;
                lowest[i] = std::min<int>(lowest[i], parts[i]->getOpacity());
            }
        }
        EXPECT_EQ(hint->getParent(), nullptr);
        ASSERT_TRUE(waitForEvent(c.next, 1.f));
        EXPECT_FALSE(current()->isClosing());
        // Closed as its own step closes it: the gun withdrawn again and held at
        // its level, the waves going on after the laser's hint.
        EXPECT_EQ(admitted().count("ackack"), 0u);
        if (mlTower* gun = towerAt(kGunSlot); gun && c.next == std::string("selectackack")) {
            EXPECT_GT(gun->getMaxLevel(), gun->getLevel()) << "the next hint asks for its upgrades";
        } else if (gun) {
            EXPECT_EQ(gun->getMaxLevel(), gun->getLevel());
        }
        EXPECT_EQ(waves().isRunning(), c.next != std::string("selectackack"));
        eng::Engine::shared().shutdown();
    }
}

// The rocket hint closed twice while it fades, by a tap on its cloud and then a
// rocket launcher built within the fade: it goes 0.51 s after the tap, and its
// chain runs once.
TEST_F(TutorialDialog, AHintClosedTwiceWhileItFadesReportsOnce) {
    ASSERT_NO_FATAL_FAILURE(playToTheHelicopters());
    step(16);
    tapCloud(current());
    ASSERT_TRUE(waitForEvent("buyflaregun", 1.f));
    step(16);
    eng::RefPtr<Tutorial> hint(current());
    setMoney(200);
    tapCloud(hint.get());  // the first close, 1/16 s in
    ASSERT_TRUE(hint->isClosing());
    step(2);
    buy(kRocketSlot, "flaregun");  // the second, 0.25 s after the tap
    ASSERT_NE(towerAt(kRocketSlot), nullptr);
    EXPECT_EQ(current(), hint.get()) << "still fading";
    // Seven frames since the tap: gone within three more, 0.51 s after the tap
    // rather than after the build.
    ASSERT_TRUE(stepUntil([&] { return hint->getParent() == nullptr; }, 3 * kDt));
    ASSERT_EQ(currentName(), "upgflaregun");
    Tutorial* next = current();
    step(32);
    EXPECT_EQ(current(), next) << "a second report would have moved the script on";
    EXPECT_EQ(dialogs(), std::vector<Tutorial*>{next});
    EXPECT_FALSE(waves().isRunning()) << "the rocket hints hold the waves";
}

// "collectgold150" holds the waves while creeps are still on the field: no new
// creep comes until the field is clear.
TEST_F(TutorialDialog, TheLaserHintHoldsTheWavesWhileCreepsRemain) {
    ASSERT_NO_FATAL_FAILURE(playToTheWaves());
    tapCloud(current());
    // Money just short of the hint while a crowd walks, so the next kill leaves some behind.
    ASSERT_TRUE(stepUntil([&] { return board()->getCreeps().size() >= 3; }, 120.f));
    setMoney(149);
    ASSERT_TRUE(waitForEvent("collectgold150", 30.f));
    ASSERT_FALSE(board()->getCreeps().empty()) << "the kill left no creep behind";
    const unsigned wave = waves().getWaveIndex();
    size_t creeps = board()->getCreeps().size();
    int held = 0;
    while (!board()->getCreeps().empty() && currentName() == "collectgold150") {
        EXPECT_FALSE(waves().isRunning());
        EXPECT_LE(board()->getCreeps().size(), creeps) << "a new creep came while the hint was up";
        creeps = board()->getCreeps().size();
        EXPECT_EQ(waves().getWaveIndex(), wave);
        step();
        ASSERT_LT(++held, 16 * 120);
    }
    EXPECT_GT(held, 4);
}

TEST_F(TutorialDialog, AHintClosedWithoutABattleOnlyRemovesItself) {
    // The engine is set up by hand because the fixture's start() would open a battle. The store in
    // memory keeps the test away from saved data.
    eng::KeyValueStore::shared().openInMemory();
    m_backend.setWantsScreenDrawn(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(m_backend);
    engine.setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
    eng::Scene* other = eng::Scene::create();
    engine.runWithScene(other);
    step();
    ASSERT_EQ(GameGS::getInstance(), nullptr);

    // Created without a manager, so on closing there is nobody to report to; the last argument
    // makes the cloud take taps.
    Tutorial* dialog = Tutorial::create("tut_startwave", eng::Point(200, 540), nullptr, true);
    ASSERT_NE(dialog, nullptr);
    other->addChild(dialog);
    step(8);
    tapCloud(dialog);
    EXPECT_TRUE(dialog->isClosing());
    // One second, more than the roughly half second that fading and leaving take.
    step(16);
    EXPECT_TRUE(other->getChildren().empty());
}

// Every hint of the first level, in both languages: the wrapped text and the
// close line lie inside the cloud's body (10 in from its sides) and apart.
TEST_F(TutorialDialog, EveryHintsTextStaysInsideItsCloudInBothLanguages) {
    start(0);
    Language& language = mlSinglton<Language>::shared();
    std::vector<std::pair<std::string, bool>> hints;
    pugi::xml_document level;
    ASSERT_TRUE(level.load_file((std::string(SHIPPED_RESOURCES_DIR) + "/ini/maps/map0.xml").c_str()));
    for (pugi::xml_node event : level.child("map").child("tutorial").children("event")) {
        hints.emplace_back(event.attribute("text").as_string(), event.attribute("closed").as_bool());
    }
    ASSERT_GE(hints.size(), 10u);
    const float kMargin = 10;
    for (const char* id : {"en", "ru"}) {
        language.set(id);
        for (const auto& [key, closable] : hints) {
            SCOPED_TRACE(std::string(id) + " " + key);
            Tutorial* dialog = Tutorial::create(key, eng::Point(512, 384), nullptr, closable);
            ASSERT_NE(dialog, nullptr);
            const eng::Size cloud = dialog->getCloud()->getNormalImage()->getContentSize();
            auto box = [](eng::Label* label) {
                const eng::Size size = label->getContentSize();
                const eng::Point anchor = label->getAnchorPoint();
                const eng::Point at = label->getPosition();
                return eng::Rect(at.x - anchor.x * size.width, at.y - anchor.y * size.height, size.width,
                                 size.height);
            };
            std::vector<eng::Rect> boxes{box(dialog->getMessage())};
            EXPECT_NE(dialog->getMessage()->getString(), key) << "translated";
            if (closable) {
                boxes.push_back(box(dialog->getCloseHint()));
                EXPECT_EQ(dialog->getCloseHint()->getLineCount(), 1u);
                EXPECT_GE(boxes[0].getMinY(), boxes[1].getMaxY() + 4)
                    << "the text stands apart from the close line";
            }
            for (const eng::Rect& b : boxes) {
                EXPECT_GE(b.getMinX(), kMargin);
                EXPECT_LE(b.getMaxX(), cloud.width - kMargin);
                EXPECT_GE(b.getMinY(), kMargin);
                EXPECT_LE(b.getMaxY(), cloud.height - kMargin);
            }
        }
    }
    language.set("en");
}

namespace {

using Quad = std::array<eng::Point, 4>;

// A node's content rectangle in design coordinates, rotations included.
Quad quadOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return {node->convertToWorldSpace(eng::Point(0, 0)), node->convertToWorldSpace(eng::Point(size.width, 0)),
            node->convertToWorldSpace(eng::Point(size.width, size.height)),
            node->convertToWorldSpace(eng::Point(0, size.height))};
}

// Two convex quadrilaterals overlap unless an edge of one separates them.
bool overlap(const Quad& a, const Quad& b) {
    for (const Quad* q : {&a, &b}) {
        for (size_t i = 0; i < 4; ++i) {
            const eng::Point edge = (*q)[(i + 1) % 4] - (*q)[i];
            const eng::Point axis(-edge.y, edge.x);
            float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
            for (const eng::Point& p : a) {
                minA = std::min(minA, p.dot(axis));
                maxA = std::max(maxA, p.dot(axis));
            }
            for (const eng::Point& p : b) {
                minB = std::min(minB, p.dot(axis));
                maxB = std::max(maxB, p.dot(axis));
            }
            if (maxA <= minB || maxB <= minA) {
                return false;
            }
        }
    }
    return true;
}

// Every picture and text under node (itself included) that has a size.
void drawnParts(eng::Node* node, std::vector<eng::Node*>& out) {
    const bool drawn = dynamic_cast<eng::Sprite*>(node) || dynamic_cast<eng::Label*>(node);
    if (drawn && node->getContentSize().width > 0 && node->getContentSize().height > 0) {
        out.push_back(node);
    }
    for (eng::Node* child : node->getChildren()) {
        drawnParts(child, out);
    }
}

}  // namespace

// The closing hint over the result card, won and lost, in both languages: at
// every tilt the card may draw, no part of the hint (the general, the cloud,
// the arrow anywhere on its bob) lies over a text or a plate of the card, the
// arrow points at the stars' row without reaching past the first star's middle,
// and the buttons take their taps.
TEST_F(TutorialDialog, TheClosingHintLeavesTheResultCardReadable) {
    struct Case {
        const char* language;
        bool won;
    };
    for (const Case& c : {Case{"en", true}, Case{"en", false}, Case{"ru", true}, Case{"ru", false}}) {
        SCOPED_TRACE(std::string(c.language) + (c.won ? " victory" : " defeat"));
        start(0);
        mlSinglton<Language>::shared().set(c.language);
        tap(eng::Point(512, 384));
        // A tower that dealt damage, so the card's plate shows its picture.
        tap(kGunSlot);
        ASSERT_TRUE(waitForEvent("selectplace", 1.f));
        buy(kGunSlot, "ackack");
        ASSERT_NE(towerAt(kGunSlot), nullptr);
        board()->onDamage(nullptr, towerAt(kGunSlot), 100);
        mlSinglton<ScoreCounter>::shared().setMoney(kMoneyHealth, c.won ? 20 : 0, false);
        board()->onFinishGame();
        ASSERT_EQ(currentName(), c.won ? "finishgame" : "failedgame");
        expectCardButtonsFree();
        StatisticsWindow* card = scene()->getStatisticWindow();
        Tutorial* hint = current();
        eng::Sprite* arrow = arrowOf(hint);
        ASSERT_NE(arrow, nullptr);
        EXPECT_NE(hint->getMessage()->getString(), "tut_finishgame");

        std::vector<eng::Node*> parts;
        for (eng::Node* part :
             {static_cast<eng::Node*>(card->getTitle()), card->getCrystalRow(), card->getHealthRow(),
              card->getMoneyBox(), card->getPhoto(), card->getTowerIcon()}) {
            if (part) {
                drawnParts(part, parts);
            }
        }
        ASSERT_GT(parts.size(), 8u);
        const float tilts[] = {-5.f, 0.f, 4.99f};
        const float plateTilts[] = {0.f, 9.99f};
        for (float tilt : tilts) {
            for (float plateTilt : plateTilts) {
                card->getBG()->setRotation(tilt);
                card->getTowerIcon()->setRotation(plateTilt);
                card->getPhoto()->setRotation(-plateTilt);
                for (int frame = 0; frame < 16; ++frame) {  // one bob of the arrow
                    step();
                    if (c.won) {
                        eng::Node* first = card->getStars()->getChildByTag(1);
                        ASSERT_NE(first, nullptr);
                        const Quad tip = quadOf(arrow);
                        const Quad star = quadOf(first);
                        EXPECT_LT(std::max(tip[1].x, tip[2].x), (star[0].x + star[2].x) / 2);
                    }
                    for (eng::Node* mine :
                         {static_cast<eng::Node*>(hint->getCloud()->getNormalImage()),
                          static_cast<eng::Node*>(hint->getGeneral()), static_cast<eng::Node*>(arrow)}) {
                        for (eng::Node* part : parts) {
                            ASSERT_FALSE(overlap(quadOf(mine), quadOf(part)))
                                << "card tilt " << tilt << ", plate tilt " << plateTilt << ": the hint's "
                                << (mine == arrow                ? "arrow"
                                    : mine == hint->getGeneral() ? "general"
                                                                 : "cloud")
                                << " covers a part of the card at " << quadOf(part)[0].x << ","
                                << quadOf(part)[0].y;
                        }
                    }
                }
            }
        }
        mlSinglton<Language>::shared().set("en");
        eng::Engine::shared().shutdown();
    }
}

// The pause screen shows the battle's picture, hint and all, under its buttons:
// none of its buttons may lie across the hint.
TEST_F(TutorialDialog, ThePauseMenuLeavesTheHintFree) {
    startFirstLevel();
    step(16);
    // Measured before the pause, while the hint is still on the running scene. The battle stands
    // still meanwhile, so the boxes hold for both rounds.
    const eng::Rect parts[] = {worldBox(current()->getCloud()), worldBox(current()->getGeneral())};
    for (bool shortMenu : {true, false}) {
        SCOPED_TRACE(shortMenu ? "pause button" : "settings button");
        GameGS* battle = scene();
        battle->menuPause(shortMenu);
        // Two seconds for the menu's buttons to reach their places before they are measured.
        step(static_cast<int>(2.f / kDt));
        GamePauseGS* pause = nullptr;
        for (eng::Node* child : eng::Engine::shared().getRunningScene()->getChildren()) {
            // Once found, the pause layer is kept, and later children no longer replace it.
            pause = pause ? pause : dynamic_cast<GamePauseGS*>(child);
        }
        ASSERT_NE(pause, nullptr);
        // The flag given to menuPause decides which of the two menus is up, so the one to measure
        // is chosen by the same flag.
        GameMenu* menu = shortMenu ? pause->getSettingsMenu() : pause->getPauseMenu();
        ASSERT_NE(menu->getParent(), nullptr) << "the menu is shown";
        size_t buttons = 0;
        for (eng::Node* child : menu->getChildren()) {
            if (auto* item = dynamic_cast<eng::MenuItem*>(child)) {
                ++buttons;
                for (const eng::Rect& part : parts) {
                    EXPECT_FALSE(part.intersectsRect(worldBox(item)));
                }
            }
        }
        // A menu without buttons would pass the loop above unchecked.
        EXPECT_GT(buttons, 0u);
        pause->resume();
        step(static_cast<int>(1.f / kDt));
        // The second round needs the same battle with its hint still up, so the resume must bring
        // back this very scene and not a new one.
        ASSERT_EQ(scene(), battle);
    }
}

namespace {

// How a player answers the hints of level 0.
struct Behaviour {
    const char* what;
    float tapAfter = 0;        // seconds before a closable hint's cloud is tapped; < 0: never
    bool otherSlots = false;   // every asked build on a slot the arrow does not point at
    bool eager = false;        // builds whatever is offered and affordable, before it is asked for
    bool fast = false;         // fast mode on from the first tap
    bool trySale = false;      // opens the gun's ring and taps where selling would be
    bool doubleClose = false;  // taps a closable cloud, then at once does what it waits for
    bool upgradeLaser = true;  // upgrades the laser whenever the money covers it
    float waitAfter =
        -1;            // >= 0: a waiting hint's cloud is tapped this long after it shows, answered 1 s later
    int gunEarly = 1;  // the level the gun is raised to while "selectplace" fades, as fast as taps go
    // A hint this player meets with its ask already done when it shows; empty: none is required.
    const char* metEarly = "";
};

class Level0Player : public TutorialDialog {
protected:
    // The slot the player picks for a build: the arrow's (when free and wanted) or another.
    eng::Point pickSlot(bool other, const eng::Point& arrow) {
        Towerplace* found = nullptr;
        for (Towerplace* place : scene()->getTowerPlaces()) {
            const bool isArrow = place->getPosition().distance(arrow) < 1;
            if (!other && isArrow) {
                return place->getPosition();
            }
            if (!found && (!other || !isArrow)) {
                found = place;
            }
        }
        return found ? found->getPosition() : arrow;
    }
    unsigned price(const std::string& kind, int level) {
        return mlSinglton<mlTowersInfo>::shared().getCost(kind, static_cast<unsigned>(level));
    }
    bool income() { return waves().isRunning() || !board()->getCreeps().empty(); }
    bool admittedNow(const std::string& kind) { return admitted().count(kind) == 1; }

    // While a hint waits for a build or an upgrade, what it asks stays within reach:
    // the kind admitted and affordable, or money still coming in.
    void expectReachable() {
        Tutorial* hint = current();
        if (!hint || hint->isClosable() || hint->isClosing()) {
            return;
        }
        const std::string name = hint->getEventName();
        const int cash = money();
        EXPECT_FALSE(askMet(name)) << name << " waits for what is done already";
        if (name == "startgame") {
            EXPECT_FALSE(scene()->getTowerPlaces().empty()) << "no slot left to tap";
        } else if (name == "selectplace" || name == "collectgold150") {
            const std::string kind = name == "selectplace" ? "ackack" : "laser";
            EXPECT_TRUE(admittedNow(kind)) << name << " asks for a " << kind << " the panel withdrew";
            EXPECT_TRUE(cash >= static_cast<int>(price(kind, 1)) || income())
                << name << ": money " << cash << " and none coming in";
        } else if (name == "selectackack") {
            bool within = income();
            for (mlTower* tower : board()->getTowers()) {
                unsigned rest = 0;
                for (int level = tower->getLevel() + 1; level <= 3; ++level) {
                    rest += price(tower->getName(), level);
                }
                within = within || (tower->getName() == "ackack" && cash >= static_cast<int>(rest));
            }
            EXPECT_TRUE(within) << "no gun can reach level 3 with money " << cash;
        }
    }

    // When the hint up now showed first, and whether its ask was done by then.
    void noteHint(float now) {
        Tutorial* hint = current();
        if (hint && hint != m_seen) {
            m_seen = hint;
            m_shownAt = now;
            if (askMet(hint->getEventName())) {
                m_metEarly.insert(hint->getEventName());
            }
        }
    }

    // One decision of the player, between two frames.
    void act(const Behaviour& b, float now) {
        noteHint(now);
        if (b.eager) {
            buildWhatIsOffered();
        }
        // The first gun and laser the player has, wherever they were built.
        for (mlTower* tower : board()->getTowers()) {
            if (tower->getName() == "ackack" && !towerAt(m_gun)) {
                m_gun = tower->getPosition();
            } else if (tower->getName() == "laser" && !towerAt(m_laser)) {
                m_laser = tower->getPosition();
            }
        }
        // Held through the taps below, which may close it and take it off the screen.
        eng::RefPtr<Tutorial> held(current());
        Tutorial* hint = held.get();
        const std::string name = hint ? hint->getEventName() : "";
        noteHint(now);  // the eager builds above may have brought it up
        if (hint && !hint->isClosable() && b.waitAfter >= 0) {
            const float since = now - m_shownAt;
            if (since < b.waitAfter) {
                return;
            }
            if (since < b.waitAfter + kDt) {
                tapCloud(hint);
            }
            if (since < b.waitAfter + 1) {
                return;  // answered a second after the tap on its cloud
            }
        }
        if (name == "startgame" && !hint->isClosing()) {
            tap(pickSlot(b.otherSlots, kGunSlot));
        } else if (name == "selectplace" && !hint->isClosing()) {
            // The slot the first tap selected is still marked; buy there.
            const eng::Point slot = pickSlot(b.otherSlots, kGunSlot);
            buy(slot, "ackack", b.gunEarly > 1 ? kGameFrame : kDt);
            m_gun = slot;
            if (b.trySale) {
                trySale(slot);
            }
            raiseWhileFading(hint, slot, b.gunEarly);
        } else if (name == "selectackack" && !hint->isClosing() && towerAt(m_gun) &&
                   towerAt(m_gun)->getLevel() < towerAt(m_gun)->getMaxLevel() &&
                   money() >= static_cast<int>(upgradeCost(m_gun))) {
            upgrade(m_gun);
        } else if (name == "collectgold150" && !hint->isClosing() &&
                   money() >= static_cast<int>(price("laser", 1))) {
            m_laser = pickSlot(b.otherSlots, kLaserSlot);
            buy(m_laser, "laser");
        } else if (name == "buyflaregun" && !hint->isClosing() && b.doubleClose &&
                   money() >= static_cast<int>(price("flaregun", 1))) {
            tapCloud(hint);
            buy(pickSlot(b.otherSlots, kRocketSlot), "flaregun");
        } else if (hint && hint->isClosable() && !hint->isClosing() && now - m_shownAt >= b.tapAfter) {
            tapCloud(hint);
        }
        mlTower* laser = towerAt(m_laser);
        if (b.upgradeLaser && laser && laser->getLevel() < laser->getMaxLevel() &&
            money() >= static_cast<int>(upgradeCost(m_laser))) {
            upgrade(m_laser);
        }
    }
    // What a waiting hint asks is done already: the kind it asks for stands, or
    // stands at the level it asks (the rocket hint's: any tower at its top).
    bool askMet(const std::string& name) {
        for (mlTower* tower : board()->getTowers()) {
            const std::string& kind = tower->getName();
            if ((name == "selectplace" && kind == "ackack") ||
                (name == "collectgold150" && kind == "laser") ||
                (name == "selectackack" && kind == "ackack" && tower->getLevel() >= 3) ||
                (name == "upglaser" && kind == "laser" && tower->getLevel() >= 3) ||
                (name == "buyflaregun" && kind == "flaregun") ||
                (name == "upgflaregun" && tower->getLevel() == tower->getMaxLevel())) {
                return true;
            }
        }
        return false;
    }
    // Upgrades the tower on slot towards level while the answered hint fades out,
    // each tap as soon as the ring takes it, at the game's own frame rate (a quick
    // finger is not held to this test's coarser step): the next hint shows with it done.
    void raiseWhileFading(Tutorial* fading, const eng::Point& slot, int level) {
        while (fading->getParent() && towerAt(slot) && towerAt(slot)->getLevel() < level &&
               money() >= static_cast<int>(upgradeCost(slot))) {
            eng::MenuItem* button = ring()->getButton(MenuInfoTower::kButtonUpgrade);
            if (!ring()->getParent()) {
                tapFor(slot, kGameFrame);
            } else if (ring()->isEnabled() && button && button->isVisible() && button->isEnabled()) {
                tapFor(worldPosition(button), kGameFrame);
            } else {
                eng::Engine::shared().stepFrame(kGameFrame);
            }
        }
    }
    void buildWhatIsOffered() {
        for (const std::string& kind : admitted()) {
            if (money() < static_cast<int>(price(kind, 1)) || scene()->getTowerPlaces().empty()) {
                continue;
            }
            const eng::Point slot = scene()->getTowerPlaces().back()->getPosition();
            tap(slot);
            step(2);
            eng::MenuItem* button = panel()->getTowerButton(kind);
            if (button && button->isVisible()) {
                tap(worldPosition(button));
            }
        }
    }
    // Level 0 sells nothing: the ring shows no sell button, and a tap there sells nothing.
    void trySale(const eng::Point& slot) {
        const size_t towers = board()->getTowers().size();
        const int cash = money();
        eng::MenuItem* sell = openRing(slot, MenuInfoTower::kButtonSell);
        ASSERT_NE(sell, nullptr);
        EXPECT_FALSE(sell->isVisible()) << "the first level offers no sale";
        tap(worldPosition(sell));
        step(4);
        EXPECT_EQ(board()->getTowers().size(), towers);
        EXPECT_EQ(money(), cash);
    }

    Tutorial* m_seen = nullptr;
    float m_shownAt = 0;
    std::set<std::string> m_metEarly;  // the hints shown with their ask already done
    static constexpr float kGameFrame = 1.f / 45;
    eng::Point m_gun{-1000, -1000};
    eng::Point m_laser{-1000, -1000};
};

}  // namespace

// Level 0 played by several kinds of player through the battle screen: each
// game ends, won or lost, within the bound, and whenever a hint waits for a
// build or an upgrade what it asks is within reach.
TEST_F(Level0Player, EveryWayOfAnsweringTheHintsEndsTheGame) {
    const Behaviour behaviours[] = {
        {"every closable hint tapped at once"},
        {"every closable hint tapped late", 25.f},
        // "startwave" is still up when "collectgold150" comes, which takes its place;
        // the laser reaches level 3 under "buylaser", before "upglaser" asks.
        {.what = "closable hints tapped after 70 s", .tapAfter = 70.f, .metEarly = "upglaser"},
        {"each asked step on another slot", 0.f, true},
        {"towers built before they are asked for", 0.f, false, true},
        {"fast mode on", 0.f, false, false, true},
        {"a sale tried and refused", 0.f, false, false, false, true},
        {"the rocket hint tapped and answered in one go", 0.f, false, false, false, false, true},
        {"the laser never upgraded, hints tapped late", 12.f, true, false, true, false, false, false},
        {"eager on other slots, hints tapped after 70 s", 70.f, true, true, true},
        // Taps whatever cloud is up: when "collectgold150" took the place of an
        // untapped "startwave", that tap once reached the hidden cloud below.
        {"every cloud tapped, closable ones after 70 s", 70.f, false, false, false, false, false, true, 1.f},
        // Asks done before their hint shows: the gun raised while "selectplace"
        // fades, once (the next hint still waits for one more) and twice (the
        // next hint waited for good: no money comes in before the waves).
        {.what = "the gun at level 2 before its hint", .gunEarly = 2},
        {.what = "the gun at level 3 before its hint", .gunEarly = 3, .metEarly = "selectackack"},
    };
    const float kBound = 1200.f;  // seconds of game time
    for (const Behaviour& b : behaviours) {
        SCOPED_TRACE(b.what);
        srand48(1);
        m_seen = nullptr;
        m_metEarly.clear();
        m_gun = m_laser = eng::Point(-1000, -1000);
        startFirstLevel();
        if (b.fast) {
            scene()->menuFastModeEnabled(true);
        }
        float now = 0;
        while (!board()->getGameFinished() && now < kBound) {
            act(b, now);
            noteHint(now);
            expectReachable();
            if (HasFailure()) {
                break;
            }
            step();
            now += kDt * eng::Engine::shared().getTimeScale();
        }
        EXPECT_TRUE(board()->getGameFinished())
            << "still playing after " << now << " s: wave " << waves().getWaveIndex() << " of "
            << waves().getWavesCount() << ", hint \"" << currentName() << "\", money " << money();
        if (*b.metEarly) {
            EXPECT_EQ(m_metEarly.count(b.metEarly), 1u)
                << "\"" << b.metEarly << "\" never showed with its ask done";
        }
        eng::Engine::shared().shutdown();
        if (HasFailure()) {
            return;
        }
    }
}
