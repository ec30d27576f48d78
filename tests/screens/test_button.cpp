// The image button: creation, the disabled look, press scaling and breathing.
#include <algorithm>

#include "ScreensTestSupport.h"
#include "engine/ui/Menu.h"
#include "resources.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/ImageManager.h"

namespace {

// Puts one real button into a menu of the host, so that touches travel through the scene to it,
// and records what its call-back receives. The tests drive it by touches, setEnabled and frame
// steps, then read scale, opacity and tagged actions, because these show which animation runs and
// whether a new one replaced the old.
class Button : public ScreensTest {
protected:
    // A button in a menu of the host, centred at (300, 300).
    MenuItemImageWithText* addButton(const std::string& text = "Resume") {
        MenuItemImageWithText* item = MenuItemImageWithText::create(
            kPathButtonMenuNormal, kPathButtonMenuSelect, kFontButtons, text, [this](eng::MenuItem* sender) {
                ++m_clicks;
                m_sender = sender;
            });
        EXPECT_NE(item, nullptr);
        item->setPosition(eng::Point(300, 300));
        eng::Menu* menu = eng::Menu::create(item);
        // With the menu at the origin, the button's position is also the point to touch.
        menu->setPosition(eng::Point(0, 0));
        host()->addChild(menu);
        return item;
    }

    // The smallest and largest scale of the node over the time.
    std::pair<float, float> scaleRange(eng::Node* node, float duration) {
        // Starts from the scale before the first step and then samples once per frame, 40 times
        // for 2.5 s. A peak between two frames is missed, which is why callers compare the low end
        // with a tolerance.
        float low = node->getScale(), high = node->getScale();
        for (int i = 0; i < static_cast<int>(duration * 16); ++i) {
            step();
            low = std::min(low, node->getScale());
            high = std::max(high, node->getScale());
        }
        return {low, high};
    }

    int m_clicks = 0;
    eng::MenuItem* m_sender = nullptr;
};

TEST_F(Button, MissingFrameMakesNoButton) {
    const std::string normal = kPathButtonMenuNormal;
    const std::string selected = kPathButtonMenuSelect;
    // Either image missing is enough to refuse the button, and an empty name counts as missing.
    const std::string missing = kPlistInterface + "no_such_frame.png";
    struct Case {
        std::string normal, selected;
    } cases[] = {{missing, selected}, {normal, missing}, {"", selected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normal + " / " + c.selected);
        EXPECT_EQ(MenuItemImageWithText::create(c.normal, c.selected, kFontButtons, "x", nullptr), nullptr);
    }
    // An unknown font leaves only the text out.
    MenuItemImageWithText* item =
        MenuItemImageWithText::create(normal, selected, "fonts/none.fnt", "x", nullptr);
    ASSERT_NE(item, nullptr);
    // Callers that pass a doubtful font must expect a null label on a button that otherwise works.
    EXPECT_EQ(item->getLabelNormal(), nullptr);
}

TEST_F(Button, ImagesAndLabelsAreCentredWithTheirLooks) {
    MenuItemImageWithText* item = addButton("Restart");
    const eng::Size size = frameSize(kPathButtonMenuNormal);
    const eng::Point centre(size.width / 2, size.height / 2);
    EXPECT_EQ(item->getContentSize(), size);

    auto* normal = dynamic_cast<eng::Sprite*>(item->getNormalImage());
    auto* selected = dynamic_cast<eng::Sprite*>(item->getSelectedImage());
    auto* disabled = dynamic_cast<eng::Sprite*>(item->getDisabledImage());
    // All three are dereferenced below, so one failed cast has to end the test.
    ASSERT_TRUE(normal && selected && disabled);
    EXPECT_EQ(normal->getResourceName(), kPathButtonMenuNormal);
    EXPECT_EQ(selected->getResourceName(), kPathButtonMenuSelect);
    // There is no third picture: the disabled look reuses the selected frame and differs by
    // opacity.
    EXPECT_EQ(disabled->getResourceName(), kPathButtonMenuSelect);
    for (eng::Sprite* image : {normal, selected, disabled}) {
        EXPECT_EQ(image->getAnchorPoint(), eng::Point(0.5f, 0.5f));
        EXPECT_EQ(image->getPosition(), centre);
    }

    struct Expected {
        eng::Label* label;
        eng::Node* image;
        eng::Color3B color;
        float scale;
        int opacity;
    } labels[] = {
        {item->getLabelNormal(), normal, eng::Color3B::WHITE, 1.f, 255},
        {item->getLabelSelected(), selected, eng::Color3B{200, 200, 200}, 0.95f, 255},
        {item->getLabelDisabled(), disabled, eng::Color3B::WHITE, 1.f, 64},
    };
    for (const Expected& e : labels) {
        ASSERT_NE(e.label, nullptr);
        // The label hangs below its image rather than below the button, so it is shown, hidden and
        // scaled together with that image.
        EXPECT_EQ(e.label->getParent(), e.image);
        EXPECT_EQ(e.label->getString(), "Restart");
        EXPECT_EQ(e.label->getFontName(), kFontButtons);
        EXPECT_EQ(e.label->getPosition(), centre);
        EXPECT_EQ(e.label->getColor(), e.color);
        EXPECT_FLOAT_EQ(e.label->getScale(), e.scale);
        EXPECT_EQ(e.label->getOpacity(), e.opacity);
    }
}

TEST_F(Button, DisabledShowsTheSelectedFrameAtHalfWithQuarterText) {
    MenuItemImageWithText* item = addButton();
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());
    item->setEnabled(false);
    step();
    eng::Node* shown = item->getShownImage();
    // Must be fatal: the unchecked cast below is valid only if the shown node is the disabled
    // image, which is a sprite.
    ASSERT_EQ(shown, item->getDisabledImage());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_EQ(static_cast<eng::Sprite*>(shown)->getResourceName(), kPathButtonMenuSelect);
    EXPECT_EQ(shown->getOpacity(), 128);
    EXPECT_EQ(item->getLabelDisabled()->getOpacity(), 64);

    // A disabled button takes no tap.
    tap(eng::Point(300, 300));
    // Leaves a quarter of a second for a late call-back to show itself before the count is read.
    step(4);
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(Button, PressShrinksBothImagesAndReleaseRestoresThem) {
    MenuItemImageWithText* item = addButton();
    eng::Node* images[] = {item->getNormalImage(), item->getSelectedImage()};

    touch(eng::TouchPhase::Began, eng::Point(300, 300));
    EXPECT_TRUE(item->isSelected());
    for (eng::Node* image : images) {
        EXPECT_NE(image->getActionByTag(kActionTagMenuItemPress), nullptr);
    }
    // A disabled button cannot be pressed, so its image is left out of the scaling.
    EXPECT_EQ(item->getDisabledImage()->getActionByTag(kActionTagMenuItemPress), nullptr);
    // seconds() rounds to whole frames: 0.3 * 16 + 0.5 gives 5 frames, 0.3125 s, by which the
    // shrinking has ended exactly at 0.8.
    seconds(0.3f);
    for (eng::Node* image : images) {
        EXPECT_FLOAT_EQ(image->getScale(), 0.8f);
    }

    // Moving off lets it go; moving back presses again, each replacing the last scaling.
    touch(eng::TouchPhase::Moved, eng::Point(900, 700));
    EXPECT_FALSE(item->isSelected());
    step();
    // One frame after the finger left, the image is already growing back.
    EXPECT_GT(images[0]->getScale(), 0.8f);
    touch(eng::TouchPhase::Moved, eng::Point(300, 300));
    for (eng::Node* image : images) {
        // The press tag lets the new scaling find and stop the one still running. Two at once
        // would pull the scale in opposite directions.
        EXPECT_EQ(image->getNumberOfRunningActions(), 1u);
    }
    touch(eng::TouchPhase::Ended, eng::Point(300, 300));
    // Two presses but one release on the button make a single click.
    EXPECT_EQ(m_clicks, 1);
    EXPECT_EQ(m_sender, item);
    // Rounds down to 3 frames, 0.1875 s, and the growing back must be complete by then.
    seconds(0.2f);
    for (eng::Node* image : images) {
        EXPECT_FLOAT_EQ(image->getScale(), 1.f);
        EXPECT_EQ(image->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(Button, BreathesOnlyAfterAnExplicitEnable) {
    MenuItemImageWithText* item = addButton();
    EXPECT_TRUE(item->isEnabled());
    // A new button is enabled without setEnabled having been called, and only that call starts the
    // breathing.
    EXPECT_EQ(item->getActionByTag(kActionTagMenuItemEnabled), nullptr);
    EXPECT_EQ(scaleRange(item, 2.f), std::make_pair(1.f, 1.f));

    item->setEnabled(true);
    item->setEnabled(true);  // a second enable replaces the breathing, never adds one
    EXPECT_EQ(item->getNumberOfRunningActions(), 1u);
    ASSERT_NE(item->getActionByTag(kActionTagMenuItemEnabled), nullptr);
    auto [low, high] = scaleRange(item, 2.5f);
    // The default strength dips to 0.98, and the tolerance covers a lowest point that falls
    // between two sampled frames.
    EXPECT_NEAR(low, 0.98f, 0.003f);
    EXPECT_FLOAT_EQ(high, 1.f);

    item->setEnabled(false);
    EXPECT_EQ(item->getNumberOfRunningActions(), 0u);
    // Disabling in the middle of a breath also resets the scale; stopping the action alone would
    // leave the button slightly shrunk.
    EXPECT_FLOAT_EQ(item->getScale(), 1.f);
    EXPECT_EQ(scaleRange(item, 1.f), std::make_pair(1.f, 1.f));
}

TEST_F(Button, BreathingDepthFollowsStrength) {
    for (float strength : {1.f, 2.f}) {
        SCOPED_TRACE(strength);
        eng::Node* node = eng::Node::create();
        host()->addChild(node);
        // The action works on any node, so a plain one is used. The expected dip is 0.02 per unit
        // of strength: 0.98 for 1 and 0.96 for 2.
        node->runAction(actionMenuItemEnabled(strength));
        auto [low, high] = scaleRange(node, 2.5f);
        EXPECT_NEAR(low, 1.f - 0.02f * strength, 0.003f);
        EXPECT_FLOAT_EQ(high, 1.f);
    }
}

TEST_F(Button, AppearanceKeepsANeverEnabledButtonHiddenUntilItsMoment) {
    MenuItemImageWithText* item = addButton();
    Animations::appearanceButton(1.f, 0.5f, item, true);
    // Hidden and disabled at once, before any frame has run, so the button never flashes at full
    // size.
    EXPECT_FLOAT_EQ(item->getScale(), 0.f);
    EXPECT_FALSE(item->isEnabled());
    // 12 frames, still short of the 1 s moment. The tap that follows hits the place of an
    // invisible button and has to be ignored.
    seconds(0.75f);
    EXPECT_FLOAT_EQ(item->getScale(), 0.f);
    tap(eng::Point(300, 300));
    EXPECT_EQ(m_clicks, 0);
    seconds(1.f);
    // Enabled again at the end, and through setEnabled, so it breathes.
    EXPECT_TRUE(item->isEnabled());
    EXPECT_NE(item->getActionByTag(kActionTagMenuItemEnabled), nullptr);
    // Not compared with 1, since the breathing may already have taken the scale down towards 0.98.
    EXPECT_GT(item->getScale(), 0.97f);
    EXPECT_EQ(played(kSoundButtonAppearance), 1);
}

}  // namespace
