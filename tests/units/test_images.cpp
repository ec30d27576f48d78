// Sprite sheets under their own names, sprites and frame animations from them,
// and the appearance effects.
#include <gtest/gtest.h>

#include "UnitsTestSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/MenuItem.h"
#include "support/ImageManager.h"

namespace {

class Images : public UnitsBattleTest {
protected:
    ImageManager& images() { return mlSinglton<ImageManager>::shared(); }
    // The whole path must match, so a sound played from another folder does not count. The search
    // covers every effect recorded since the last clear().
    bool played(const std::string& name) {
        for (const std::string& path : sound().playedEffectPaths()) {
            if (path == resourceRoot() + "/audio/sounds_ogg/" + name) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace

TEST_F(Images, ASheetsFramesAreReachedBySheetNameAndFrameName) {
    eng::SpriteFrame* fire = images().spriteFrame("plist/creep.plist::fire.png");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getRect().size, eng::Size(16, 16));
    ASSERT_NE(images().spriteFrame("plist/creep.plist::fragments/fragment9.png"), nullptr);
    // A frame is keyed by sheet path, "::" and frame name together; the bare frame name finds
    // nothing.
    EXPECT_EQ(images().spriteFrame("fire.png"), nullptr);
    EXPECT_EQ(images().textureForPLIST("plist/creep.plist"), fire->getTexture());
    EXPECT_EQ(eng::SpriteFrameCache::shared().getSpriteFrameByName("plist/creep.plist::fire.png"), nullptr)
        << "the engine's shared cache is left alone";

    eng::LogCapture log;
    EXPECT_EQ(images().textureForPLIST("plist/none.plist"), nullptr);
    EXPECT_TRUE(log.contains("texture for plist[plist/none.plist] not found"));
}

// The manager is shared, and a second registration of a sheet is fatal. No other test in the same
// process may therefore load spare.plist first.
TEST_F(Images, ASheetIsRegisteredOnlyOnce) {
    eng::LogCapture log;
    images().load_plist("plist/spare.plist");
    EXPECT_TRUE(log.contains("load " + resourceRoot() + "/plist/spare.plist"));
    EXPECT_TRUE(log.contains("load plist/spare.plist::dot.png"));
    ASSERT_NE(images().spriteFrame("plist/spare.plist::dot.png"), nullptr);
    // The expected text includes the source path and the asserted expression, so renaming `result`
    // in the manager breaks this test.
    std::string message = fatalMessage([&] { images().load_plist("plist/spare.plist"); });
    EXPECT_NE(message.find("Classes/support/ImageManager"), std::string::npos) << message;
    EXPECT_NE(message.find("result.second"), std::string::npos) << message;
}

// Copying the manager compiles but ends in the fatal handler at run time.
TEST_F(Images, ThereIsOneManagerOnly) {
    std::string message = fatalMessage([&] { ImageManager copy(images()); });
    EXPECT_NE(message.find("Classes/support/ImageManager"), std::string::npos) << message;
    EXPECT_NE(message.find("assertion failed: 0"), std::string::npos) << message;
}

TEST_F(Images, SpritesComeFromFramesThenFromImageFiles) {
    eng::Sprite* framed = ImageManager::sprite("plist/creep.plist::car/car.png");
    EXPECT_EQ(framed->getResourceName(), "plist/creep.plist::car/car.png");
    // With no "::" frame behind it, the name is opened as an image file, and the sprite takes the
    // picture's 12 by 10 size.
    eng::Sprite* file = ImageManager::sprite("images/badge.png");
    EXPECT_EQ(file->getContentSize(), eng::Size(12, 10));
}

TEST_F(Images, AMissingPictureIsAnEmptySpriteLoggedOnce) {
    eng::LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* missing = ImageManager::sprite("plist/creep.plist::nothing.png");
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->getContentSize(), eng::Size(0, 0));
    }
    // Three requests for one name leave a single line, so the missing name is remembered after the
    // first. Any unrelated log line inside the loop would fail this count too.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("picture [plist/creep.plist::nothing.png] is missing"));
}

TEST_F(Images, AnimationsSplitTheirDurationOverTheirFrames) {
    // Both ends of the range are included and it may run downwards: 5 to 1 gives five frames,
    // index 0 being 5.png, each lasting 1.0 / 5 = 0.2 s.
    eng::Animation* down = createAnimation("plist/creep.plist::count/", 5, 1, ".png", 1.0f);
    ASSERT_NE(down, nullptr);
    ASSERT_EQ(down->getFrames().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(down->getFrames()[i]->getName(),
                  "plist/creep.plist::count/" + std::to_string(5 - i) + ".png");
    }
    EXPECT_FLOAT_EQ(down->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(down->getLoops(), 1u);
    // Equal ends still give one frame, not an empty animation.
    eng::Animation* one = createAnimation("plist/creep.plist::count/", 3, 3, ".png", 0.5f);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getFrames().size(), 1u);

    // Plain image files serve as whole-texture frames.
    eng::Animation* mixed = createAnimation({"images/badge.png", "plist/creep.plist::fire.png"}, 0.4f);
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->getFrames()[0]->getRect().size, eng::Size(12, 10));
    EXPECT_FLOAT_EQ(mixed->getDelayPerUnit(), 0.2f);

    eng::LogCapture log;
    // Frame 1 exists, but one missing frame makes the whole result null, and the log names that
    // frame.
    EXPECT_EQ(createAnimation("plist/creep.plist::count/", {"1", "9"}, ".png", 1.f), nullptr);
    EXPECT_TRUE(log.contains("cannot create animation. Path [plist/creep.plist::count/9.png]."));
}

// Animations asked for again (an explosion per kill) are new animations of the
// same frames with their own timing; a list that failed fails again, and names
// that differ only in how they split into prefix and suffix are not confused.
TEST_F(Images, AnAnimationAskedForAgainHasTheSameFramesAndItsOwnTiming) {
    auto names = [](const eng::Animation* animation) {
        std::vector<std::string> list;
        for (const auto& frame : animation->getFrames()) {
            list.push_back(frame->getName());
        }
        return list;
    };
    eng::Animation* first = createAnimation("plist/creep.plist::count/", 1, 3, ".png", 0.3f);
    eng::Animation* again = createAnimation("plist/creep.plist::count/", 1, 3, ".png", 0.6f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(again, nullptr);
    // Separate objects are needed because the delay belongs to the animation: 0.3 / 3 = 0.1 s for
    // the first, 0.6 / 3 = 0.2 s for the second.
    EXPECT_NE(first, again);
    EXPECT_EQ(names(first), names(again));
    EXPECT_FLOAT_EQ(first->getDelayPerUnit(), 0.1f);
    EXPECT_FLOAT_EQ(again->getDelayPerUnit(), 0.2f);

    eng::Animation* listed = createAnimation("plist/creep.plist::count/", {"1", "2", "3"}, ".png", 0.3f);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(names(listed), names(first));
    eng::Animation* reversed = createAnimation("plist/creep.plist::count/", 3, 1, ".png", 0.3f);
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(names(reversed),
              (std::vector<std::string>{"plist/creep.plist::count/3.png", "plist/creep.plist::count/2.png",
                                        "plist/creep.plist::count/1.png"}));
    // Prefix and suffix are joined as plain text, so moving "count/" from the prefix into the name
    // reaches the same frame as before.
    eng::Animation* split = createAnimation("plist/creep.plist::", {"count/1"}, ".png", 0.3f);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(names(split), (std::vector<std::string>{"plist/creep.plist::count/1.png"}));

    for (int attempt = 0; attempt < 2; ++attempt) {
        // A fresh capture for each attempt proves that the second failure logs again, unlike a
        // missing sprite, which is reported once.
        eng::LogCapture log;
        EXPECT_EQ(createAnimation("plist/creep.plist::count/", 8, 9, ".png", 1.f), nullptr);
        EXPECT_TRUE(log.contains("cannot create animation. Path [plist/creep.plist::count/8.png]."))
            << "attempt " << attempt;
    }
}

TEST_F(Images, AnImageAppearsAfterItsDelayShrinkingFromThreeTimesItsSize) {
    eng::Node* node = eng::Node::create();
    scene()->addChild(node);
    bool after = false;
    Animations::appearanceNodeIn1(0.5f, 0.5f, node, eng::CallFunc::create([&] { after = true; }));
    // Tripled scale and hiding are applied by the call itself, before any frame runs.
    EXPECT_FLOAT_EQ(node->getScale(), 3);
    EXPECT_FALSE(node->isVisible());
    step(4, 0.0625f);  // 0.25 s
    EXPECT_FALSE(node->isVisible());
    EXPECT_FALSE(played("appearance_image.ogg"));
    // Ten steps make 0.625 s: past the 0.5 s delay, but short of the end at 1.0 s, so the callback
    // has not run.
    step(6, 0.0625f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(played("appearance_image.ogg"));
    EXPECT_FALSE(after);
    // Eighteen steps make 1.125 s, beyond delay plus duration.
    step(8, 0.0625f);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    EXPECT_TRUE(after);
}

TEST_F(Images, AButtonKeepsItsStateWhileItAppears) {
    // Both states are tried because the effect must restore the earlier one; simply enabling the
    // button at the end would fail the second round.
    for (bool enabled : {true, false}) {
        eng::MenuItem* item = eng::MenuItem::create();
        scene()->addChild(item);
        item->setEnabled(enabled);
        Animations::appearanceButton(0.25f, 0.25f, item, true);
        EXPECT_FLOAT_EQ(item->getScale(), 0);
        EXPECT_FALSE(item->isEnabled()) << "disabled while it grows";
        // 0.625 s covers the 0.25 s delay and 0.25 s of growth.
        step(10, 0.0625f);
        EXPECT_FLOAT_EQ(item->getScale(), 1);
        EXPECT_EQ(item->isEnabled(), enabled);
    }
    EXPECT_TRUE(played("button_in.ogg"));

    // The loop above has already recorded button_in.ogg, so without this the final check would
    // fail.
    sound().clear();
    eng::MenuItem* quiet = eng::MenuItem::create();
    scene()->addChild(quiet);
    Animations::appearanceButtonNoSound(0, 0.25f, quiet, false);
    // With false as the last argument the button can be used while it is still growing.
    EXPECT_TRUE(quiet->isEnabled());
    step(6, 0.0625f);
    EXPECT_FLOAT_EQ(quiet->getScale(), 1);
    EXPECT_FALSE(played("button_in.ogg"));
}

TEST_F(Images, ATextFadesInOverHalfItsTime) {
    eng::Node* label = eng::Node::create();
    scene()->addChild(label);
    Animations::appearanceText(0.25f, 0.5f, label);
    EXPECT_EQ(label->getOpacity(), 0);
    // The delay ends at 0.25 s and the fade takes half of 0.5 s, giving 0.5 s. Eight steps of
    // 0.0625 s add up to that exactly in binary floating point; a step such as 0.1 could fall
    // short.
    step(8, 0.0625f);  // the fade is over at 0.5 s, the shrinking is not
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_NE(label->getScale(), 1.f) << "still shrinking";
    EXPECT_TRUE(played("appearance_text.ogg"));
    // Twelve steps reach 0.75 s, exactly delay plus full duration, with no spare frame.
    step(4, 0.0625f);
    EXPECT_FLOAT_EQ(label->getScale(), 1);
}
