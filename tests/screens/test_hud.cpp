// The battle's counter panel and its icons.
#include <pugixml.hpp>

#include "ScreensTestSupport.h"
#include "consts.h"
#include "engine/actions/ActionInstant.h"
#include "game/WaveGenerator.h"
#include "resources.h"
#include "scenes/Icons.h"
#include "support/ImageManager.h"
#include "support/ScoreCounter.h"

namespace {

// Checks the counter panel as a whole and its icons alone. The panel copies its numbers from the
// shared score counter and wave generator when updateScores or updateWaves is called, so tests set
// the source first, update, and then step frames to follow the animations. Most timings are
// counted in frames of 1/16 s from the moment the node or its action was started.
class Hud : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ScoreCounter& scores = mlSinglton<ScoreCounter>::shared();
        // The counter is one object for the whole process. A value left by an earlier test would
        // differ from the panel's first "0" and set off the crystal pop-up.
        scores.setMoney(kMoneyBattle, 0, false);
        scores.setMoney(kMoneyCrystals, 0, false);
        scores.setMoney(kMoneyHealth, 0, false);
    }
    ScoresNode* addPanel() {
        ScoresNode* panel = ScoresNode::create();
        host()->addChild(panel);
        return panel;
    }
};

TEST_F(Hud, PanelLayout) {
    ScoresNode* panel = addPanel();
    EXPECT_EQ(panel->getContentSize(), frameSize(kFrameInfomainBG));
    EXPECT_EQ(panel->getAnchorPoint(), eng::Point(0.5f, 0.5f));

    // The crystal group hangs below the panel and is placed relative to its shadow: label at (80,
    // -32), cartridges at (60, -32).
    const eng::Point shadow(75, -32);
    struct Case {
        const char* what;
        eng::Node* node;
        eng::Point position;
        int z;
    } cases[] = {
        {"shadow", panel->getCrystalShadow(), shadow, -1},
        {"health", panel->getHealthLabel(), {80, 34}, 1},
        {"money", panel->getMoneyLabel(), {190, 34}, 1},
        {"wave", panel->getWaveLabel(), {350, 34}, 1},
        {"crystals", panel->getCrystalLabel(), shadow + eng::Point(5, 0), 1},
        {"heart", panel->getHeartIcon(), {18, 10}, 0},
        {"coin", panel->getMoneyIcon(), {130, 34}, 0},
        {"arrow", panel->getWaveIcon(), {250, 34}, 0},
        {"cartridges", panel->getCartridgeIcon(), shadow - eng::Point(15, 0), 0},
    };
    // The order in depth matters where parts overlap: shadow at the back, icons in between,
    // numbers in front.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->getParent(), panel);
        EXPECT_EQ(c.node->getPosition(), c.position);
        EXPECT_EQ(c.node->getLocalZOrder(), c.z);
    }
    EXPECT_EQ(panel->getCrystalLabel()->getString(), "0");
    // Anchored at its left edge, so more digits grow away from the cartridges.
    EXPECT_EQ(panel->getCrystalLabel()->getAnchorPoint(), eng::Point(0, 0.5f));
    EXPECT_EQ(panel->getHealthLabel()->getFontName(), kFontInfoTable);
    EXPECT_EQ(panel->getCrystalShadow()->getResourceName(), kPlistInterface + "shadow128x64.png");
    auto* background = dynamic_cast<eng::Sprite*>(panel->getChildren().front());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getResourceName(), kFrameInfomainBG);
    EXPECT_EQ(background->getAnchorPoint(), eng::Point(0, 0));
    EXPECT_EQ(panel->getCartridgeIcon()->getCartridges().size(), 3u);
}

TEST_F(Hud, UnchangedCrystalsOnlyRewriteMoneyAndHealth) {
    ScoresNode* panel = addPanel();
    // 40 frames are 2.5 s. The last cartridge starts at 1.4 s and moves for 0.5 s, so all are
    // still from 1.9 s on.
    step(40);  // the cartridges' first jolt is over
    ScoreCounter& scores = mlSinglton<ScoreCounter>::shared();
    scores.setMoney(kMoneyBattle, 340, false);
    scores.setMoney(kMoneyHealth, 17, false);
    // The crystals are still 0, as the label shows, so only the other two numbers may change.
    panel->updateScores();
    EXPECT_EQ(panel->getMoneyLabel()->getString(), "340");
    EXPECT_EQ(panel->getHealthLabel()->getString(), "17");
    EXPECT_EQ(panel->getCrystalLabel()->getString(), "0");
    for (eng::Node* node : {static_cast<eng::Node*>(panel->getCrystalLabel()),
                            static_cast<eng::Node*>(panel->getCrystalShadow()),
                            static_cast<eng::Node*>(panel->getCartridgeIcon())}) {
        // No action and full opacity prove that the pop-up and its fade were not started.
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getOpacity(), 255);
    }
    for (eng::Sprite* cartridge : panel->getCartridgeIcon()->getCartridges()) {
        EXPECT_EQ(cartridge->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(Hud, ChangedCrystalsPopUpForASecondThenFadeOverFive) {
    ScoresNode* panel = addPanel();
    step(40);  // the cartridges' first jolt is over
    mlSinglton<ScoreCounter>::shared().setMoney(kMoneyCrystals, 12, false);
    panel->updateScores();
    eng::Label* label = panel->getCrystalLabel();
    EXPECT_EQ(label->getString(), "12");
    // The label starts from nothing in the same call that changes its text.
    EXPECT_FLOAT_EQ(label->getScale(), 0.f);
    for (eng::Sprite* cartridge : panel->getCartridgeIcon()->getCartridges()) {
        // The first jolt had ended, so this one action can only come from the update.
        EXPECT_EQ(cartridge->getNumberOfRunningActions(), 1u);  // jolting again
    }
    step(2);  // 0.125 s: grown
    EXPECT_FLOAT_EQ(label->getScale(), 1.f);
    // 14 more frames make 1 s since the update, just before the wait ends.
    seconds(0.875f);
    EXPECT_EQ(label->getOpacity(), 255);  // still waiting
    // Now at 3.625 s. After 0.125 s of growing and 1 s of waiting, the five-second fade is half
    // done, at about 127.
    seconds(2.625f);
    EXPECT_GT(label->getOpacity(), 80);
    EXPECT_LT(label->getOpacity(), 180);
    // 6.625 s in all, past the end of the fade at 6.125 s.
    seconds(3.f);
    for (eng::Node* node :
         {static_cast<eng::Node*>(label), static_cast<eng::Node*>(panel->getCrystalShadow())}) {
        EXPECT_EQ(node->getOpacity(), 0);
    }
    // Read from the sprites themselves, since the icon has to hand its opacity on to them.
    for (eng::Sprite* cartridge : panel->getCartridgeIcon()->getCartridges()) {
        EXPECT_EQ(cartridge->getOpacity(), 0);
    }

    // The next change shows the group again.
    mlSinglton<ScoreCounter>::shared().setMoney(kMoneyCrystals, 13, false);
    // The group is fully transparent here, so the update must restore the opacity and not just
    // start another growth.
    panel->updateScores();
    step(2);
    EXPECT_EQ(label->getString(), "13");
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(panel->getCrystalShadow()->getOpacity(), 255);
    EXPECT_EQ(panel->getCartridgeIcon()->getCartridges()[0]->getOpacity(), 255);
}

TEST_F(Hud, WaveCounterShowsIndexOutOfCountAndWobblesTheArrow) {
    pugi::xml_document doc;
    doc.load_string(
        "<waves><wave><creep name='a' healthrate='1' score='1' delay='1'/></wave>"
        "<wave><creep name='a' healthrate='1' score='1' delay='1'/></wave>"
        "<wave><creep name='a' healthrate='1' score='1' delay='1'/></wave></waves>");
    WaveGenerator& waves = mlSinglton<WaveGenerator>::shared();
    // Removes waves that another test may have left in the shared generator, which would change
    // the count of 3.
    waves.clear();
    waves.load(doc.child("waves"));
    // Starting does not yet bring on a wave, so the index shown is 0.
    waves.start();

    ScoresNode* panel = addPanel();
    panel->updateWaves();
    EXPECT_EQ(panel->getWaveLabel()->getString(), "Wave 0/3");
    WaveIcon* arrow = panel->getWaveIcon();
    seconds(2.f);
    EXPECT_FLOAT_EQ(arrow->getScaleX(), 1.f);
    seconds(0.375f);  // late in the second wobble
    EXPECT_GT(arrow->getScaleX(), 1.f);
    EXPECT_LT(arrow->getScaleY(), 1.f);
    // Another wave restarts the wobble rather than stacking a second one.
    panel->updateWaves();
    // The earlier action has to be stopped first, or two would change the same scale.
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 1u);
    seconds(3.f);
    EXPECT_FLOAT_EQ(arrow->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(arrow->getScaleY(), 1.f);
    // Leaves the shared generator empty for later tests.
    waves.clear();
}

TEST_F(Hud, CartridgesAreCentredAndJoltOneAfterAnother) {
    CartridgeIcon* icon = CartridgeIcon::create(3);
    host()->addChild(icon);
    const float h = frameSize(kPathIconCartridge).height;
    const auto& cartridges = icon->getCartridges();
    ASSERT_EQ(cartridges.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The middle cartridge sits on the origin with one a full height below and one above: -h,
        // 0 and h.
        EXPECT_EQ(cartridges[i]->getPosition(), eng::Point(0, h * static_cast<float>(i - 1)));
        EXPECT_EQ(cartridges[i]->getResourceName(), kPathIconCartridge);
    }
    // Jolts start 0.8, 1.1 and 1.4 s after creation.
    const float starts[] = {0.8f, 1.1f, 1.4f};
    // Adding 1/16 is exact in binary, so t does not drift. Each moment is checked before its step,
    // beginning with the state at creation.
    for (float t = 0; t < 2.5f; t += 1.f / 16) {
        for (int i = 0; i < 3; ++i) {
            // Outside its own half second a cartridge must be at rest. The small slack absorbs the
            // rounding of starts such as 0.8.
            if (t < starts[i] - 1e-4f || t > starts[i] + 0.5f + 1e-4f) {
                EXPECT_FLOAT_EQ(cartridges[i]->getPositionX(), 0.f) << "cartridge " << i << " at " << t;
            }
        }
        if (std::abs(t - (starts[2] + 0.25f)) < 1e-4f) {
            EXPECT_GT(cartridges[2]->getPositionX(), 3.f);
        }
        step();
    }
    // The icon passes its opacity on to each cartridge.
    icon->setOpacity(90);
    for (eng::Sprite* cartridge : cartridges) {
        EXPECT_EQ(cartridge->getOpacity(), 90);
    }

    // Forever: a jolt 2.8 s after runAlways and every 2 s after that.
    icon->runAlways();
    // Holds the frames in which the first cartridge leaves its resting place; further frames of
    // the same jolt are not added.
    std::vector<int> joltFrames;
    bool moving = false;
    for (int frame = 1; frame <= 16 * 7; ++frame) {
        step();
        const bool now = cartridges[0]->getPositionX() != 0.f;
        if (now && !moving) {
            joltFrames.push_back(frame);
        }
        moving = now;
    }
    // A start shows in the first frame after it: 2.8 * 16 = 44.8 gives 45, then 32 frames for each
    // 2 s. The fourth, at 8.8 s, lies beyond the 7 s watched.
    EXPECT_EQ(joltFrames, (std::vector<int>{45, 77, 109}));  // 2.8125 s is frame 45
}

TEST_F(Hud, HeartBeatsAndDrawsItsCardiogramEveryThreeAndAHalfSeconds) {
    HeartIcon* heart = HeartIcon::create();
    host()->addChild(heart);
    const eng::Size size = frameSize(kPathIconHeart);
    EXPECT_EQ(heart->getContentSize(), size);
    EXPECT_EQ(heart->getHeart()->getPosition(), eng::Point(size.width / 2, size.height / 2));
    EXPECT_EQ(heart->getCardiogram()->getPosition(), eng::Point(size.width / 2, size.height / 2 - 3));
    EXPECT_EQ(heart->getCardiogram()->getSprite()->getResourceName(), kPathIconHeartCardiogram);

    // The steps of one round add up to 56 frames, exactly 3.5 s, so the second round meets the
    // same phases and proves the repeat.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        step(2);  // 0.125 s
        EXPECT_GT(heart->getHeart()->getScale(), 1.1f);
        // No trace shows while the heart beats: empty at first, faded out later.
        EXPECT_TRUE(heart->getCardiogram()->getPercentage() == 0.f ||
                    heart->getCardiogram()->getOpacity() == 0);
        step(30);  // 2.0 s: the trace starts
        EXPECT_EQ(heart->getCardiogram()->getOpacity(), 128);
        EXPECT_FLOAT_EQ(heart->getHeart()->getScale(), 1.f);
        step(8);  // 2.5 s
        // Half a second into a trace that takes one second to draw.
        EXPECT_NEAR(heart->getCardiogram()->getPercentage(), 50.f, 0.5f);
        step(8);  // 3.0 s
        EXPECT_FLOAT_EQ(heart->getCardiogram()->getPercentage(), 100.f);
        step(8);  // 3.5 s: faded, the next beat begins
        // Faded out within the last half second, so the full trace is gone before it is drawn
        // anew.
        EXPECT_EQ(heart->getCardiogram()->getOpacity(), 0);
    }
}

TEST_F(Hud, CoinSpinsThroughItsFramesThenRests) {
    MoneyIcon* coin = MoneyIcon::create();
    host()->addChild(coin);
    ASSERT_NE(coin->getAnimation(), nullptr);
    // Seven frames of 0.05 s each.
    EXPECT_FLOAT_EQ(coin->getAnimation()->getDuration(), 0.35f);
    const auto& frames = coin->getAnimation()->getFrames();
    const char* order[] = {"1", "2", "3", "4", "3", "2", "1"};
    // Fatal, because the loop below indexes seven entries.
    ASSERT_EQ(frames.size(), 7u);
    // Compares pointers, so the animation must use the very frames that the image manager hands
    // out, not copies.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(frames[i].get(), mlSinglton<ImageManager>::shared().spriteFrame(
                                       kPathIconMoneyAnimationDirectory + order[i] + ".png"));
    }
    // Frame 4 shows in the middle of a spin, frame 1 during the rest, and the spin
    // comes again 5.35 s later.
    auto shows = [&](const char* n) {
        return coin->isFrameDisplayed(
            mlSinglton<ImageManager>::shared().spriteFrame(kPathIconMoneyAnimationDirectory + n + ".png"));
    };
    // 0.1875 / 0.05 = 3.75, which falls in the fourth step of the order, the "4".
    step(3, 0.0625f);  // 0.1875 s
    EXPECT_TRUE(shows("4"));
    seconds(2.f);
    EXPECT_TRUE(shows("1"));
    // Frame 88 in all. 5.5 - 5.35 = 0.15 s, where the fourth step of the new spin begins.
    step(53);  // 5.5 s: 0.15 s into the second spin
    EXPECT_TRUE(shows("4"));
}

TEST_F(Hud, IconPopUpFloatsAwayAndRunsItsFinalAction) {
    EXPECT_EQ(Icon::create(kPlistInterface + "nothing.png", "1"), nullptr);
    Icon* icon = Icon::create(kPlistInterface + "money.png", "");
    ASSERT_NE(icon, nullptr);
    icon->setIntegerValue(25);
    EXPECT_EQ(icon->getLabel()->getString(), "25");
    // The number ends and the picture begins at their positions, so a longer number grows to the
    // left, away from the picture.
    EXPECT_EQ(icon->getLabel()->getAnchorPoint(), eng::Point(1, 0.5f));
    EXPECT_EQ(icon->getBG()->getAnchorPoint(), eng::Point(0, 0.5f));
    icon->setPosition(eng::Point(100, 100));
    host()->addChild(icon);

    // RemoveSelf makes the parent let go of the icon. Without this reference the reads after the
    // removal could hit a destroyed object.
    eng::RefPtr<Icon> keep(icon);
    icon->createAndRunDisappearanceEffect(0.5f, eng::RemoveSelf::create());
    seconds(0.25f);
    // Half the time gives half the way: y from 100 to 200 is at 150, and opacity from 255 to 128
    // is at about 191.
    EXPECT_NEAR(icon->getPositionY(), 150.f, 0.01f);
    EXPECT_NEAR(icon->getLabel()->getOpacity(), 191, 1);
    EXPECT_NEAR(icon->getBG()->getOpacity(), 191, 1);
    EXPECT_NE(icon->getParent(), nullptr);
    seconds(0.25f);
    // The final action runs once the movement is complete, so the icon leaves at its end point,
    // moved by (15, 100).
    EXPECT_EQ(icon->getParent(), nullptr);
    EXPECT_EQ(icon->getPosition(), eng::Point(115, 200));

    // Without a final action it stays, at half opacity (128 x DS).
    Icon* stays = Icon::create(kPlistInterface + "money.png", "5");
    host()->addChild(stays);
    stays->createAndRunDisappearanceEffect(0.5f, nullptr);
    // Twice the length of the effect, to show that nothing removes the icon or fades it further
    // afterwards.
    seconds(1.f);
    EXPECT_EQ(stays->getParent(), host());
    EXPECT_EQ(stays->getLabel()->getOpacity(), 128);
    EXPECT_EQ(stays->getBG()->getOpacity(), 128);
}

}  // namespace
