// The hint dialog of the first level's tutorial on the real battle screen: its
// pictures and texts, which hints a tap on the cloud closes, when the board
// hears of it, and the whole chain of hints closed by touches while the waves
// go on.
#include <functional>

#include "BattleScreenSupport.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "game/WaveGenerator.h"
#include "game/tower.h"
#include "game/tutorial.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/MenuInfoTower.h"
#include "scenes/Tutorial.h"
#include "support/Language.h"

namespace {

WaveGenerator& waves() {
    return mlSinglton<WaveGenerator>::shared();
}

class TutorialDialog : public BattleScreen {
protected:
    Tutorial* current() { return board()->getTutorialManager().getCurrentEvent(); }
    std::string currentName() { return current() ? current()->getEventName() : ""; }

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
        const eng::Rect box = node->getBoundingBox();
        eng::Point local(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
    }
    void tapCloud(Tutorial* dialog) { tap(centreOf(dialog->getCloud())); }

    // The dialog's one sprite child that is not the general.
    static eng::Sprite* arrowOf(Tutorial* dialog) {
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

    // Taps the slot, then the panel's button of kind, the way the player buys.
    void buy(const eng::Point& slot, const std::string& kind) {
        tap(slot);
        step(2);
        eng::MenuItem* button = panel()->getTowerButton(kind);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << kind << " is not offered";
        tap(worldPosition(button));
    }
    // Opens the tower's ring and taps its upgrade button.
    void upgrade(const eng::Point& slot) {
        tap(slot);
        step(4);
        eng::MenuItem* button = ring()->getButton(MenuInfoTower::kButtonUpgrade);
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
    EXPECT_EQ(message->getMaxLineWidth(), cloudSize.width - 30);
    EXPECT_EQ(message->getAlignment(), eng::TextAlignment::Center);
    EXPECT_GT(message->getLineCount(), 1u) << "a long hint wraps inside the cloud";
    EXPECT_EQ(message->getPosition(), eng::Point(cloudSize.width / 2, cloudSize.height / 2 + 15));

    eng::Sprite* arrow = arrowOf(dialog);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getAnchorPoint(), eng::Point(1.5f, 0.5f));
    EXPECT_EQ(arrow->getPosition().y, 310) << "the level's arrow point";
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
    EXPECT_GE(leftmost, 778.f) << "it bobs from the point to the right";
    EXPECT_LT(leftmost, 785.f);
    EXPECT_GT(rightmost, 794.f);
    EXPECT_LT(rightmost, 800.f);
}

TEST_F(TutorialDialog, AHintThatWaitsForThePlayerIgnoresTapsOnItsCloud) {
    startFirstLevel();
    Tutorial* dialog = current();
    step(16);
    tapCloud(dialog);
    step(16);
    EXPECT_EQ(current(), dialog);
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(dialog->getCloud()->getNormalImage()->getOpacity(), 255);
    EXPECT_FALSE(waves().isRunning());
}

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
    EXPECT_EQ(towerAt(kGunSlot)->getLevel(), 3);
    ASSERT_TRUE(waitForEvent("startwave", 1.f));
    EXPECT_TRUE(waves().isRunning());
    EXPECT_TRUE(current()->isClosable());
    ASSERT_NE(current()->getCloseHint(), nullptr);
    EXPECT_EQ(current()->getCloseHint()->getString(), mlSinglton<Language>::shared().string("Tap for close"));
}

TEST_F(TutorialDialog, ATapOnAClosableCloudReportsOnceAfterTheFadeOut) {
    startFirstLevel();
    tap(kGunSlot);
    ASSERT_TRUE(waitForEvent("selectplace", 1.f));
    buy(kGunSlot, "ackack");
    ASSERT_TRUE(waitForEvent("selectackack", 1.f));
    upgrade(kGunSlot);
    upgrade(kGunSlot);
    ASSERT_TRUE(waitForEvent("startwave", 1.f));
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

// The whole first level by touches only: every hint is closed by the player and
// the waves run on to the end of the level.
TEST_F(TutorialDialog, TheFirstLevelPlaysThroughItsHintsToTheEnd) {
    startFirstLevel();
    tap(kGunSlot);
    ASSERT_TRUE(waitForEvent("selectplace", 1.f));
    buy(kGunSlot, "ackack");
    ASSERT_TRUE(waitForEvent("selectackack", 1.f));
    upgrade(kGunSlot);
    upgrade(kGunSlot);
    ASSERT_TRUE(waitForEvent("startwave", 1.f));
    tapCloud(current());
    ASSERT_TRUE(stepUntil([&] { return current() == nullptr; }, 1.f));

    // Kills pay until the laser is affordable; the waves wait for it.
    ASSERT_TRUE(waitForEvent("collectgold150", 120.f)) << "money " << money();
    EXPECT_FALSE(waves().isRunning());
    buy(kLaserSlot, "laser");
    ASSERT_NE(towerAt(kLaserSlot), nullptr);
    ASSERT_TRUE(waitForEvent("buylaser", 1.f));
    EXPECT_TRUE(waves().isRunning());
    tapCloud(current());
    ASSERT_TRUE(waitForEvent("upglaser", 1.f));
    tapCloud(current());
    ASSERT_TRUE(stepUntil([&] { return current() == nullptr; }, 1.f));

    // The helicopters' wave stops for its hints; the rocket tower is then offered.
    ASSERT_TRUE(waitForEvent("waverotorplanes", 300.f));
    EXPECT_FALSE(waves().isRunning());
    tapCloud(current());
    ASSERT_TRUE(waitForEvent("buyflaregun", 1.f));
    EXPECT_FALSE(waves().isRunning());
    stepUntil([&] { return money() >= 100; }, 1.f);
    buy(kRocketSlot, "flaregun");
    ASSERT_TRUE(waitForEvent("upgflaregun", 1.f)) << "building the rocket tower closes its hint";
    EXPECT_FALSE(waves().isRunning());
    tapCloud(current());
    ASSERT_TRUE(stepUntil([&] { return current() == nullptr; }, 1.f));
    EXPECT_TRUE(waves().isRunning()) << "the last hint lets the waves go on";

    ASSERT_TRUE(stepUntil([&] { return board()->getGameFinished(); }, 600.f))
        << "wave " << waves().getWaveIndex() << " of " << waves().getWavesCount();
    EXPECT_TRUE(board()->getWavesFinished()) << "the level was lost";
}

// The helicopters' hints, reached with the money held under 150 so that the
// laser's hint never comes: each is closed by a tap on its cloud, and the waves
// wait for the last one.
TEST_F(TutorialDialog, TheHelicopterHintsCloseByTapsAndTheWavesGoOn) {
    startFirstLevel();
    tap(kGunSlot);
    ASSERT_TRUE(waitForEvent("selectplace", 1.f));
    buy(kGunSlot, "ackack");
    ASSERT_TRUE(waitForEvent("selectackack", 1.f));
    upgrade(kGunSlot);
    upgrade(kGunSlot);
    ASSERT_TRUE(waitForEvent("startwave", 1.f));
    tapCloud(current());
    ASSERT_TRUE(stepUntil(
        [&] {
            setMoney(std::min(money(), 100));
            return currentName() == "waverotorplanes";
        },
        300.f))
        << "wave " << waves().getWaveIndex();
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

TEST_F(TutorialDialog, AHintClosedWithoutABattleOnlyRemovesItself) {
    eng::KeyValueStore::shared().openInMemory();
    m_backend.setWantsScreenDrawn(false);
    eng::Engine& engine = eng::Engine::shared();
    engine.install(m_backend);
    engine.setDesignResolution(1366, 768, eng::ResolutionPolicy::ShowAll);
    eng::Scene* other = eng::Scene::create();
    engine.runWithScene(other);
    step();
    ASSERT_EQ(GameGS::getInstance(), nullptr);

    Tutorial* dialog = Tutorial::create("tut_startwave", eng::Point(200, 540), nullptr, true);
    ASSERT_NE(dialog, nullptr);
    other->addChild(dialog);
    step(8);
    tapCloud(dialog);
    EXPECT_TRUE(dialog->isClosing());
    step(16);
    EXPECT_TRUE(other->getChildren().empty());
}
