// The tower card: its parts, the rating bars, and opening and closing.
#include "ScreensTestSupport.h"
#include "consts.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "resources.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/TowerInfo.h"

namespace {

// The fixture reaches into a card through its node tree: the finders pick parts out by type or
// picture name, and tests then index the results, so they depend on the order of the children. The
// closed call back leaves its traces in the members below for a test to read afterwards.
class Card : public ScreensTest {
protected:
    // The text has to be longer than one line of 560 units, because Parts expects the label to
    // wrap. All three params are filled in, and Parts expects three bars.
    static TowerInfo::Def def(float damage = 7.5f) {
        TowerInfo::Def d;
        d.text = "A gun against everything that flies, with a long description that wraps over lines.";
        d.title = "Ack-ack";
        d.image = kPlistGamescene + "ackack.png";
        d.params[0] = {"Damage", damage, 10};
        d.params[1] = {"Firerate", 3, 10};
        d.params[2] = {"Radius", 10, 10};
        return d;
    }
    // The card comes back unopened, at scale 0; a test that wants it open calls appearance()
    // itself. The call back holds the fixture's `this` and reads the scale at the moment of
    // closing, which shows whether the shrinking had ended by then.
    TowerInfo* addCard(bool showParams = true) {
        TowerInfo* card = TowerInfo::create(def(), showParams);
        EXPECT_NE(card, nullptr);
        card->setPosition(eng::Point(512, 384));
        host()->addChild(card, 999999);
        card->setCallbackOnClosed([this](TowerInfo* sender) {
            ++m_closed;
            m_closedSender = sender;
            m_scaleWhenClosed = sender->getScale();
        });
        return card;
    }
    // Looks at direct children only and keeps their order. The cast also accepts derived types, so
    // asking for MenuItem finds the close button that Parts asks for as MenuItemSprite.
    template <class T>
    static std::vector<T*> childrenOf(eng::Node* node) {
        std::vector<T*> found;
        for (eng::Node* child : node->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child)) {
                found.push_back(t);
            }
        }
        return found;
    }
    // The rating groups: plain nodes holding the bar.
    static std::vector<eng::Node*> indicators(TowerInfo* card) {
        std::vector<eng::Node*> found;
        for (eng::Node* child : card->getChildren()) {
            // Bars have no type of their own to look for, so they are found by exclusion. A new
            // direct child that is neither sprite, label nor menu would be counted as a bar and
            // upset the count of three.
            if (!dynamic_cast<eng::Sprite*>(child) && !dynamic_cast<eng::Label*>(child) &&
                !dynamic_cast<eng::Menu*>(child)) {
                found.push_back(child);
            }
        }
        return found;
    }
    static std::vector<eng::Sprite*> segments(eng::Node* indicator) {
        std::vector<eng::Sprite*> found;
        for (eng::Sprite* sprite : childrenOf<eng::Sprite>(indicator)) {
            // Goes by picture name so that any other sprite inside the bar is not counted as a
            // segment.
            if (sprite->getResourceName() == kPlistGamescene + "indicator_entity.png") {
                found.push_back(sprite);
            }
        }
        return found;
    }

    // A count rather than a flag, so that a second call for the same closing shows.
    int m_closed = 0;
    TowerInfo* m_closedSender = nullptr;
    // Starts at -1, which cannot be mistaken for the 0 expected at the end of the shrinking.
    float m_scaleWhenClosed = -1;
};

TEST_F(Card, Parts) {
    TowerInfo* card = addCard();
    EXPECT_FLOAT_EQ(card->getScale(), 0.f);
    EXPECT_FALSE(card->isRunning());
    EXPECT_FALSE(static_cast<IDialog*>(card)->isRunning());

    auto sprites = childrenOf<eng::Sprite>(card);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->getResourceName(), "images/GameScene/tower_info_bg.png");
    // The negative order draws the background beneath whatever sits at order 0 or above.
    EXPECT_EQ(sprites[0]->getLocalZOrder(), -1);
    EXPECT_EQ(sprites[1]->getResourceName(), kPlistGamescene + "ackack.png");
    EXPECT_EQ(sprites[1]->getPosition(), eng::Point(-170, 0));
    EXPECT_EQ(sprites[1]->getNumberOfRunningActions(), 1u);  // breathing

    auto labels = childrenOf<eng::Label>(card);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "Ack-ack");
    EXPECT_EQ(labels[0]->getFontName(), kFontButtons);
    EXPECT_EQ(labels[0]->getPosition(), eng::Point(65, 180));
    EXPECT_EQ(labels[1]->getFontName(), kFontArial);
    EXPECT_FLOAT_EQ(labels[1]->getMaxLineWidth(), 560);
    EXPECT_GT(labels[1]->getLineCount(), 1u);
    // The anchor is the middle of the top edge, so the description hangs from y = -105 and further
    // lines grow downwards instead of into the bars.
    EXPECT_EQ(labels[1]->getAnchorPoint(), eng::Point(0.5f, 1));
    EXPECT_EQ(labels[1]->getPosition(), eng::Point(0, -105));

    auto menus = childrenOf<eng::Menu>(card);
    ASSERT_EQ(menus.size(), 1u);
    auto items = childrenOf<eng::MenuItemSprite>(menus[0]);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->getPosition(), eng::Point(320, 235));
    EXPECT_FLOAT_EQ(items[0]->getSelectedImage()->getScale(), 0.8f);
    EXPECT_EQ(items[0]->getSelectedImage()->getPosition(), eng::Point(7, 7));
    EXPECT_EQ(static_cast<eng::Sprite*>(items[0]->getNormalImage())->getResourceName(), kPathButtonClose);

    auto bars = indicators(card);
    ASSERT_EQ(bars.size(), 3u);
    // The bars stand in one column, each 75 units below the one before.
    const eng::Point positions[] = {{-20, 70}, {-20, -5}, {-20, -80}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bars[i]->getPosition(), positions[i]);
    }

    // Without params only the bars go; the title, the description and the close button's menu
    // stay.
    TowerInfo* plain = TowerInfo::create(def(), false);
    EXPECT_TRUE(indicators(plain).empty());
    EXPECT_EQ(childrenOf<eng::Label>(plain).size(), 2u);
    EXPECT_EQ(childrenOf<eng::Menu>(plain).size(), 1u);
}

TEST_F(Card, LayoutFollowsTheLayoutScale) {
    // The scale is set before create(), and the numbers below are those of Parts doubled: the
    // title's (65, 180) becomes (130, 360) and the wrapping width 560 becomes 1120.
    DesignScale = 2;
    TowerInfo* card = TowerInfo::create(def(), true);
    auto labels = childrenOf<eng::Label>(card);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getPosition(), eng::Point(130, 360));
    EXPECT_EQ(labels[1]->getPosition(), eng::Point(0, -210));
    EXPECT_FLOAT_EQ(labels[1]->getMaxLineWidth(), 1120);
    EXPECT_EQ(childrenOf<eng::Sprite>(card)[1]->getPosition(), eng::Point(-340, 0));
    eng::MenuItem* close = childrenOf<eng::MenuItem>(childrenOf<eng::Menu>(card)[0])[0];
    EXPECT_EQ(close->getPosition(), eng::Point(640, 470));
    EXPECT_EQ(indicators(card)[2]->getPosition(), eng::Point(-40, -160));
    // The first segment has no segment widths in its x, only the left margin of 5, so it shows the
    // margin alone being doubled.
    eng::Sprite* first = segments(indicators(card)[0]).front();
    EXPECT_EQ(first->getPosition(), eng::Point(10, 0));
}

TEST_F(Card, RatingBarsRoundSegmentsUpAndShowTheTruncatedValue) {
    // 7.5 of 10 tells the two roundings apart: eight segments, but the number 7. The last case has
    // a maximum of 0 and must give an empty bar, with the number still shown, instead of a
    // division by zero.
    struct Case {
        float value, max;
        size_t segments;
        const char* number;
    } cases[] = {{7.5f, 10, 8, "7"}, {3, 10, 3, "3"}, {10, 10, 10, "10"}, {0, 10, 0, "0"}, {4, 0, 0, "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        eng::Node* bar = TowerInfo::createIndicator({"Damage", c.value, c.max});
        // The segments are counted straight after creation, without a parent or a frame, so they
        // must exist from the start even though they are still hidden.
        EXPECT_EQ(segments(bar).size(), c.segments);
        auto labels = childrenOf<eng::Label>(bar);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->getString(), c.number);
        EXPECT_EQ(labels[1]->getString(), "Damage");
    }

    eng::Node* bar = TowerInfo::createIndicator({"Damage", 3, 10});
    // This bar joins the scene because its segments are animated, and the animation is followed
    // over time below.
    host()->addChild(bar);
    const eng::Size barSize = frameSize(kPlistGamescene + "indicator_bg.png");
    const float width = frameSize(kPlistGamescene + "indicator_entity.png").width;
    auto labels = childrenOf<eng::Label>(bar);
    EXPECT_EQ(labels[0]->getPosition(), eng::Point(barSize.width + 20, 0));
    EXPECT_EQ(labels[1]->getPosition(), eng::Point(10.5f, barSize.height / 2 + 12));
    EXPECT_EQ(labels[1]->getAnchorPoint(), eng::Point(0, 0.5f));
    auto rising = segments(bar);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rising[i]->getPosition(), eng::Point(5 + width * static_cast<float>(i), 0));
        EXPECT_EQ(rising[i]->getLocalZOrder(), 1);
        EXPECT_FALSE(rising[i]->isVisible());
        EXPECT_FLOAT_EQ(rising[i]->getScaleY(), 0.f);
    }
    // They rise from left to right: visible from 0.5, 0.6, 0.7 s, full 0.2 s later.
    seconds(0.5f);
    // One more step goes past the 0.5 s mark where the first segment is due, yet stays short of
    // the second one's 0.6 s.
    step();
    EXPECT_TRUE(rising[0]->isVisible());
    EXPECT_FALSE(rising[1]->isVisible());
    // The last of the three is full at 0.7 + 0.2 = 0.9 s, well within the 1.5 s passed by now.
    seconds(1.f);
    for (eng::Sprite* segment : rising) {
        EXPECT_TRUE(segment->isVisible());
        EXPECT_FLOAT_EQ(segment->getScaleY(), 1.f);
    }
}

TEST_F(Card, OpensAndClosesWithTheClosedCallBackExactlyOnce) {
    TowerInfo* card = addCard();
    // Closing takes the card off its parent, so this reference keeps it alive for the checks that
    // follow.
    eng::RefPtr<TowerInfo> keep(card);
    card->appearance();
    EXPECT_TRUE(card->isRunning());
    seconds(0.5f);
    EXPECT_FLOAT_EQ(card->getScale(), 1.f);

    eng::MenuItem* close = childrenOf<eng::MenuItem>(childrenOf<eng::Menu>(card)[0])[0];
    tap(worldCentre(close));
    // The card stops counting as running when the closing starts, not when it ends.
    EXPECT_FALSE(card->isRunning());
    tap(worldCentre(close));  // while it shrinks
    // Neither the second tap nor this direct call may restart the shrinking or add another call
    // back.
    card->disappearance();
    seconds(0.125f);  // about 0.31 s after the first tap
    EXPECT_EQ(m_closed, 0);
    EXPECT_NE(card->getParent(), nullptr);
    // Now about 0.44 s have passed since the first tap, so the closing has to end between 0.31 and
    // 0.44 s after it.
    seconds(0.125f);
    EXPECT_EQ(m_closed, 1);
    EXPECT_EQ(m_closedSender, card);
    EXPECT_FLOAT_EQ(m_scaleWhenClosed, 0.f);
    EXPECT_EQ(card->getParent(), nullptr);
    // The extra second gives a late second call back the time to show up.
    seconds(1.f);
    EXPECT_EQ(m_closed, 1);
}

// With no call back set, the end of the closing must not try to call one. The card is also told to
// close one step into its opening, so the closing has to take over from an unfinished animation.
TEST_F(Card, ClosingWithoutCallBackOnlyRemovesTheCard) {
    TowerInfo* card = TowerInfo::create(def(), true);
    host()->addChild(card);
    eng::RefPtr<TowerInfo> keep(card);
    card->appearance();
    step();
    card->disappearance();
    seconds(0.5f);
    EXPECT_EQ(card->getParent(), nullptr);
}

}  // namespace
