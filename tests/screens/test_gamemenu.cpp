// The button column: stacking and alignment, deferred call-backs, enabling.
#include "ScreensTestSupport.h"
#include "consts.h"
#include "resources.h"
#include "scenes/GameMenu.h"
#include "scenes/MenuItemImageWithText.h"

namespace {

// Builds a column of three buttons and logs each call-back as its index and sender. The index
// given by the order of pushing ties everything together: it is the child's tag, its place counted
// from the bottom and the key to its call-back, so the tests look buttons up by tag and compare
// that with what was logged.
class Column : public ScreensTest {
protected:
    // Three buttons of different sizes, bottom first.
    GameMenu* addColumn(GameMenu::Align align) {
        GameMenu* menu = GameMenu::create(align);
        host()->addChild(menu);
        for (int i = 0; i < 3; ++i) {
            // The lambda copies i, so each button reports its own index and not the loop's last
            // value.
            menu->push("b" + std::to_string(i), kFrames[i][0], kFrames[i][1], false,
                       [this, i](eng::Node* sender) {
                           m_calls.push_back({i, sender});
                       });
        }
        return menu;
    }
    MenuItemImageWithText* item(GameMenu* menu, int index) {
        // Gives null for an index without a child, or when the child is not a button.
        return dynamic_cast<MenuItemImageWithText*>(menu->getChildByTag(index));
    }

    const std::string kFrames[3][2] = {{kPathButtonMenuNormal, kPathButtonMenuSelect},
                                       {kPathButtonSoundOnN, kPathButtonSoundOnS},
                                       {kPathButtonClose, kPathButtonClose}};
    std::vector<std::pair<int, eng::Node*>> m_calls;
};

TEST_F(Column, StacksFromTheBottomWithItsAlignment) {
    const float visibleWidth = 1366;
    for (GameMenu::Align align : {GameMenu::left, GameMenu::right, GameMenu::center}) {
        SCOPED_TRACE(align);
        GameMenu* menu = addColumn(align);
        EXPECT_EQ(menu->getPosition(), eng::Point(0, 0));
        // Tracks where the next box must begin: 10 for the first, 10 + h0 + 15 for the second, and
        // so on with each button's own height.
        float bottom = 10;  // borderBottom
        for (int i = 0; i < 3; ++i) {
            MenuItemImageWithText* button = item(menu, i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getLocalZOrder(), 0);
            const eng::Size size = frameSize(kFrames[i][0]);
            const eng::Rect box = button->getBoundingBox();
            EXPECT_FLOAT_EQ(box.getMinY(), bottom);
            bottom += size.height + 15;  // spaceY
            switch (align) {
                case GameMenu::left:
                    EXPECT_FLOAT_EQ(box.getMinX(), 20);  // borderX
                    break;
                case GameMenu::right:
                    EXPECT_FLOAT_EQ(box.getMaxX(), visibleWidth - 20);
                    break;
                case GameMenu::center:
                    EXPECT_FLOAT_EQ(box.getMidX(), visibleWidth / 2);
                    break;
            }
        }
        // Clears the host for the next alignment, so that columns do not pile up.
        menu->removeFromParent();
    }
}

TEST_F(Column, SpacingFollowsTheLayoutScale) {
    // Has to be set before create, because the spacings are read right after it, all at twice
    // their normal values: 10, 15, 20, 10 and 10.
    DesignScale = 2;
    GameMenu* menu = GameMenu::create(GameMenu::left);
    EXPECT_FLOAT_EQ(menu->getSpaceX(), 20);
    EXPECT_FLOAT_EQ(menu->getSpaceY(), 30);
    EXPECT_FLOAT_EQ(menu->getBorderX(), 40);
    EXPECT_FLOAT_EQ(menu->getBorderY(), 20);
    EXPECT_FLOAT_EQ(menu->getBorderBottom(), 20);
    // The setters take final values. 30 and 25 are used as given and not multiplied by the layout
    // scale.
    menu->setBorderBottom(30);
    menu->setSpaceY(25);
    menu->push("a", false, nullptr);
    menu->push("b", false, nullptr);
    const float h = frameSize(kPathButtonMenuNormal).height;
    // Positions are centres: the border, the whole first button, the gap, then half of the second.
    EXPECT_FLOAT_EQ(item(menu, 1)->getPositionY(), 30 + h + 25 + h / 2);
}

TEST_F(Column, PositionOfAnItemNotYetPushedIsAProgrammingError) {
    GameMenu* menu = addColumn(GameMenu::center);
    // Three buttons have the indices 0 to 2, so 3 is the first one out of range.
    const std::string message = fatalMessage([&] { menu->getPositionForItem(3); });
    EXPECT_NE(message.find("Classes/scenes/GameMenu"), std::string::npos) << message;
    EXPECT_NE(message.find("index < getChildren().size()"), std::string::npos) << message;
}

TEST_F(Column, ACallBackRunsAfterTheClickAsAnActionOfItsButton) {
    GameMenu* menu = addColumn(GameMenu::center);
    MenuItemImageWithText* second = item(menu, 1);
    // Bypasses touch handling. The click sounds immediately, while the call-back waits as an
    // action for the next frame, so it may replace or remove the menu without doing so inside the
    // touch.
    second->activate();
    EXPECT_EQ(played(kSoundButtonClick), 1);
    EXPECT_TRUE(m_calls.empty());  // not inside the touch
    step();
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].first, 1);
    EXPECT_EQ(m_calls[0].second, second);

    // A real tap on the top button, and a second tap: one call each.
    m_calls.clear();
    for (int k = 0; k < 2; ++k) {
        tap(worldCentre(item(menu, 2)));
        // Lets the deferred call-back run before the next tap.
        step();
    }
    ASSERT_EQ(m_calls.size(), 2u);
    EXPECT_EQ(m_calls[0].first, 2);
    EXPECT_EQ(m_calls[1].first, 2);
    // The sounds were not cleared with the calls: one from activate and two from the taps.
    EXPECT_EQ(played(kSoundButtonClick), 3);
}

TEST_F(Column, ButtonWithoutCallBackOnlyClicks) {
    GameMenu* menu = GameMenu::create(GameMenu::center);
    host()->addChild(menu);
    MenuItemImageWithText* button = menu->push("x", false, nullptr);
    ASSERT_NE(button, nullptr);
    tap(worldCentre(button));
    step(2);
    EXPECT_EQ(played(kSoundButtonClick), 1);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    // Item 0 has no call-back and item 7 does not exist. Both requests must pass without effect or
    // fatal error.
    menu->runCallbackForItem(0);
    menu->runCallbackForItem(7);
    step();
}

TEST_F(Column, AButtonWithoutArtLeavesNoGap) {
    GameMenu* menu = GameMenu::create(GameMenu::center);
    host()->addChild(menu);
    menu->push("a", false, [this](eng::Node*) { m_calls.push_back({0, nullptr}); });
    EXPECT_EQ(menu->push("lost", kPlistInterface + "missing.png", kPathButtonMenuSelect, false, nullptr),
              nullptr);
    MenuItemImageWithText* second = menu->push("b", false, [this](eng::Node*) {
        m_calls.push_back({1, nullptr});
    });
    ASSERT_NE(second, nullptr);
    // The refused button used up no index, so the next one follows directly in tag, height and
    // call-back.
    EXPECT_EQ(second->getTag(), 1);
    const float h = frameSize(kPathButtonMenuNormal).height;
    // 10 below, the first button, one gap of 15 and half of this button. A hole for the lost one
    // would add another gap.
    EXPECT_FLOAT_EQ(second->getPositionY(), 10 + h + 15 + h / 2);
    second->activate();
    step();
    ASSERT_EQ(m_calls.size(), 1u);
    // Had the failed push still stored its call-back, this button would have run the wrong one or
    // none.
    EXPECT_EQ(m_calls[0].first, 1);
}

TEST_F(Column, EnablingSwitchesEveryItemAndTheMenu) {
    GameMenu* menu = addColumn(GameMenu::center);
    menu->setEnabled(false);
    EXPECT_FALSE(menu->isEnabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(item(menu, i)->isEnabled());
    }
    tap(worldCentre(item(menu, 0)));
    step(2);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(played(kSoundButtonClick), 0);

    menu->setEnabled(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(item(menu, i)->isEnabled());
        // The menu goes through each item's own setEnabled, which is what starts the breathing.
        EXPECT_NE(item(menu, i)->getActionByTag(kActionTagMenuItemEnabled), nullptr);
    }
    tap(worldCentre(item(menu, 0)));
    step();
    EXPECT_EQ(m_calls.size(), 1u);
}

}  // namespace
