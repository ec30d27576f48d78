// The hint dialog of the first level's tutorial on the real battle screen: its
// pictures and texts, which hints a tap on the cloud closes, when the board
// hears of it, and the whole chain of hints closed by touches while the waves
// go on.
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

    // The kinds the build panel admits now (the level's own exclusions and the
    // tutorial's), whether or not the money covers them.
    std::set<std::string> admitted() {
        std::set<std::string> kinds;
        for (const std::string& kind : panel()->getSlotTowers()) {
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
        step(static_cast<int>(5.f / kDt));  // the card and its buttons have arrived
        const eng::Rect parts[] = {worldBox(hint->getCloud()), worldBox(hint->getGeneral())};
        for (eng::MenuItem* button : {static_cast<eng::MenuItem*>(card->getCloseButton()),
                                      static_cast<eng::MenuItem*>(card->getRestartButton())}) {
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
            EXPECT_EQ(hint->getItemAt(centreOf(button)), nullptr);
            EXPECT_EQ(card->getMenu()->getItemAt(centreOf(button)), button);
        }
    }
    // A node's box in design coordinates, rotation included (the box around its corners).
    static eng::Rect worldBox(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        const eng::Point corners[] = {eng::Point(0, 0), eng::Point(size.width, 0), eng::Point(0, size.height),
                                      eng::Point(size.width, size.height)};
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
    unsigned upgradeCost(const eng::Point& slot) {
        mlTower* tower = towerAt(slot);
        return mlSinglton<mlTowersInfo>::shared().getCost(tower->getName(), tower->getLevel() + 1);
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

// The whole first level by the taps the hints ask for, from the first tap to
// the results card; at every hint the panel admits exactly the kinds of that step.
TEST_F(TutorialDialog, TheFirstLevelPlaysThroughItsHintsToTheResultsCard) {
    srand48(13);
    using Kinds = std::set<std::string>;
    const Kinds none;
    startFirstLevel();
    EXPECT_EQ(admitted(), none);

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
    ASSERT_TRUE(stepUntil([&] { return current() == nullptr; }, 1.f));
    EXPECT_EQ(admitted(), none);

    ASSERT_TRUE(waitForEvent("collectgold150", 120.f)) << "money " << money();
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
        ASSERT_TRUE(stepUntil([&] { return money() >= static_cast<int>(upgradeCost(kLaserSlot)); }, 120.f))
            << "money " << money() << " for laser level " << level;
        upgrade(kLaserSlot);
    }
    EXPECT_EQ(towerAt(kLaserSlot)->getLevel(), 3);
    EXPECT_EQ(towerAt(kLaserSlot)->getMaxLevel(), 4);
    ASSERT_TRUE(stepUntil([&] { return current() == nullptr; }, 1.f)) << "level 3 closes the hint";

    ASSERT_TRUE(waitForEvent("waverotorplanes", 300.f));
    EXPECT_FALSE(waves().isRunning());
    EXPECT_EQ(admitted(), none);
    tapCloud(current());

    ASSERT_TRUE(waitForEvent("buyflaregun", 1.f));
    EXPECT_FALSE(waves().isRunning());
    EXPECT_EQ(admitted(), Kinds{"flaregun"});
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
    EXPECT_TRUE(board()->getWavesFinished()) << "the level was lost";
    EXPECT_GE(mlSinglton<ScoreCounter>::shared().getMoney(kMoneyHealth), 1);
    ASSERT_NE(scene()->getStatisticWindow(), nullptr);
    ASSERT_EQ(currentName(), "finishgame");
    std::vector<std::string> left;
    for (const auto& [name, info] : board()->getTutorialManager().getEvents()) {
        left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{"failedgame"});
    expectCardButtonsFree();
    // Three stars: the card offers only "Close", which leaves the battle.
    ASSERT_EQ(board()->getStatistics().stars, 3);
    tap(centreOf(scene()->getStatisticWindow()->getCloseButton()));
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
                EXPECT_GE(boxes[0].getMinY(), boxes[1].getMaxY()) << "the text clears the close line";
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

// The pause screen shows the battle's picture, hint and all, under its buttons:
// none of its buttons may lie across the hint.
TEST_F(TutorialDialog, ThePauseMenuLeavesTheHintFree) {
    startFirstLevel();
    step(16);
    const eng::Rect parts[] = {worldBox(current()->getCloud()), worldBox(current()->getGeneral())};
    for (bool shortMenu : {true, false}) {
        SCOPED_TRACE(shortMenu ? "pause button" : "settings button");
        GameGS* battle = scene();
        battle->menuPause(shortMenu);
        step(static_cast<int>(2.f / kDt));
        GamePauseGS* pause = nullptr;
        for (eng::Node* child : eng::Engine::shared().getRunningScene()->getChildren()) {
            pause = pause ? pause : dynamic_cast<GamePauseGS*>(child);
        }
        ASSERT_NE(pause, nullptr);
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
        EXPECT_GT(buttons, 0u);
        pause->resume();
        step(static_cast<int>(1.f / kDt));
        ASSERT_EQ(scene(), battle);
    }
}
