// Starting the battle with and without tutorial events, and the script steps the
// board takes when hints open and close.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "game/WaveGenerator.h"
#include "game/outcry.h"
#include "scenes/MenuCreateTower.h"
#include "scenes/Tutorial.h"
#include "support/ScoreCounter.h"

namespace {

// Loads levels with and without tutorial events, starts the battle and follows hints through the
// scene's interface node, the tutorial manager and the build panel's list of excluded towers. An
// open start hint holds back the waves. Player actions are reported to the board by direct calls,
// and time moves only through step(), so a hint that was told to close stays current until enough
// frames have passed.
WaveGenerator& waves() {
    return mlSinglton<WaveGenerator>::shared();
}

class TutorialScript : public BattleTest {
protected:
    // Looks at the children of the interface node, so a hint that is still fading out counts as
    // well. The z-order check inside runs on every call.
    std::vector<Tutorial*> dialogs() {
        std::vector<Tutorial*> found;
        for (eng::Node* child : scene()->getInterfaceNode()->getChildren()) {
            if (auto* dialog = dynamic_cast<Tutorial*>(child)) {
                EXPECT_EQ(dialog->getLocalZOrder(), 9999999);
                found.push_back(dialog);
            }
        }
        return found;
    }
    // The kinds the build panel must not offer (an empty "exclude" adds one empty name).
    std::vector<std::string> excluded() {
        std::vector<std::string> kinds;
        for (const std::string& kind : scene()->getMenuCreateTower()->getExcludedTowers()) {
            if (!kind.empty()) {
                kinds.push_back(kind);
            }
        }
        return kinds;
    }
    // Gives an empty string when no hint is current.
    std::string currentEvent() {
        Tutorial* current = board()->getTutorialManager().getCurrentEvent();
        return current ? current->getEventName() : "";
    }
};

}  // namespace

TEST_F(TutorialScript, WithoutEventsTheWavesStartAtOnce) {
    installLevel("full-level.xml", 0);
    board()->loadLevel(0);
    board()->startGame();
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(waves().isRunning());
    EXPECT_EQ(waves().getWavesCount(), 1u);
    EXPECT_TRUE(scene()->isUpdateScheduled());
    EXPECT_TRUE(scene()->getEnabled());
    EXPECT_FLOAT_EQ(mlSinglton<OutcryTimer>::shared().getLeft(), 15.f);
    EXPECT_FLOAT_EQ(mlSinglton<OutcryTimer>::shared().getRight(), 20.f);
    // The task is found by its name together with its target, so both must match the ones the
    // timer was scheduled with.
    float interval = eng::Engine::shared().getScheduler().getInterval("OutcryTimer::tick",
                                                                      &mlSinglton<OutcryTimer>::shared());
    // The interval lies between the timer's two limits, with 15 included and 20 left out.
    EXPECT_GE(interval, 15.f);
    EXPECT_LT(interval, 20.f);
}

TEST_F(TutorialScript, OnALaterLevelClosingTheStartHintStartsTheWaves) {
    installLevel("tutorial-events.xml", 4);
    board()->loadLevel(4);
    board()->startGame();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(currentEvent(), "startgame");
    EXPECT_EQ(dialogs()[0]->getArrow(), eng::Point(200, 200));
    EXPECT_TRUE(dialogs()[0]->isClosable());
    EXPECT_FALSE(waves().isRunning()) << "the hint holds the waves";
    EXPECT_TRUE(excluded().empty()) << "towers are withdrawn on the first level only";

    // Reporting a selected place closes the start hint, and this step needs no real place.
    board()->tut_onSelectTowerPlace(nullptr);
    step(10);
    EXPECT_EQ(dialogs().size(), 1u) << "still fading out";
    EXPECT_EQ(currentEvent(), "startgame") << "a closing hint stays current";
    // 30 frames in all, about 0.67 seconds, are enough for the fade to end. Only then do the waves
    // start.
    step(20);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(currentEvent(), "");
    EXPECT_TRUE(waves().isRunning());
    EXPECT_EQ(waves().getWavesCount(), 1u);
    EXPECT_TRUE(excluded().empty());
}

// Level index 0 is the one where the script changes what the build panel offers.
TEST_F(TutorialScript, FirstLevelWithdrawsTowersAndReadmitsThemStepByStep) {
    installLevel("tutorial-events.xml", 0);
    board()->loadLevel(0);
    board()->startGame();
    EXPECT_EQ(excluded(), (std::vector<std::string>{"ackack", "flaregun", "laser"}));

    board()->tut_onSelectTowerPlace(nullptr);
    step(30);
    EXPECT_EQ(currentEvent(), "selectplace");
    // Closing the start hint gave ackack back. The waves still wait, as another hint has opened.
    EXPECT_EQ(excluded(), (std::vector<std::string>{"flaregun", "laser"}));
    EXPECT_FALSE(waves().isRunning());

    // The later of two events with one name counts, and each event shows once.
    board()->tut_onColectMoney(149);
    // 149 is one short of what the event asks for, so the hint on screen stays the same.
    EXPECT_EQ(dialogs().size(), 1u);
    // A new hint takes the place of the one still up, which goes without its
    // closing step: the gun stays admitted beside the laser.
    board()->tut_onColectMoney(150);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(currentEvent(), "collectgold150");
    EXPECT_EQ(dialogs()[0]->getText(), "buy a laser");
    EXPECT_EQ(excluded(), (std::vector<std::string>{"flaregun"}));
    // More money reports the event's condition again, but its hint has been shown already.
    board()->tut_onColectMoney(500);
    EXPECT_EQ(dialogs().size(), 1u);
    // Runs well past the time a fade takes, so a late closing step of the replaced hint would show
    // up in the excluded list.
    step(60);
    EXPECT_EQ(currentEvent(), "collectgold150");
    EXPECT_EQ(excluded(), (std::vector<std::string>{"flaregun"})) << "the replaced hint reported nothing";
}
