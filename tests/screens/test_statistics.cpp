// The result card: its parts for victory and defeat, the entrance and the buttons.
#include <functional>

#include "ScreensTestSupport.h"
#include "consts.h"
#include "engine/actions/ActionInstant.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "resources.h"
#include "scenes/MenuItemImageWithText.h"
#include "scenes/StatisticsWindow.h"
#include "support/ImageManager.h"

namespace {

// Searches depth first and adds each match before looking below it, so results come in the order
// of the children lists. The starting node itself is not tested, and the vector is added to
// without being cleared.
void collect(eng::Node* node, const std::function<bool(eng::Node*)>& match, std::vector<eng::Node*>& out) {
    for (eng::Node* child : node->getChildren()) {
        if (match(child)) {
            out.push_back(child);
        }
        collect(child, match, out);
    }
}

class Results : public ScreensTest {
protected:
    // Shows a card over the host scene with fixed earnings and a health total of 20; the tests
    // vary the stars, the health left and the tower. It does not start the entrance, so the card
    // can be examined in its finished layout until a test calls appearance().
    StatisticsWindow* open(int stars, int healthLeft, const std::string& bestTower = "ackack") {
        m_params = StatisticsWindow::InitParams();
        m_params.crystals = 7;
        m_params.moneyEarned = 340;
        m_params.moneySpent = 120;
        m_params.healthLeft = healthLeft;
        m_params.healthTotal = 20;
        m_params.stars = stars;
        m_params.bestTower = bestTower;
        m_params.frame.size = eng::Size(1366, 768);
        // The battle is never added to the host scene. It is given to the window as the subject of
        // the photo, with a single sprite in it, so the drawing can be counted exactly.
        eng::Node* battle = eng::Node::create();
        eng::Sprite* field = ImageManager::sprite(kPathGameInterfacePanel);
        field->setPosition(eng::Point(600, 300));
        battle->addChild(field);
        m_field = field;

        StatisticsWindow* window = StatisticsWindow::create(&m_params, battle, 2.f);
        // EXPECT and not ASSERT, because the fatal checks return without a value and cannot be
        // used in a function that returns one.
        EXPECT_NE(window, nullptr);
        window->setPosition(eng::Point(512, 384));
        host()->addChild(window, 9999);
        return window;
    }
    std::vector<eng::Node*> find(eng::Node* root, const std::function<bool(eng::Node*)>& match) {
        std::vector<eng::Node*> found;
        collect(root, match, found);
        return found;
    }
    // Finds the one label under the root with exactly this text. None or several count as a
    // failure; with none the result is null, with several it is the first.
    eng::Label* label(eng::Node* root, const std::string& text) {
        auto found = find(root, [&](eng::Node* n) {
            auto* l = dynamic_cast<eng::Label*>(n);
            return l && l->getString() == text;
        });
        EXPECT_EQ(found.size(), 1u) << text;
        return found.empty() ? nullptr : static_cast<eng::Label*>(found.front());
    }
    // Matches on the resource name, so it finds sprites by the picture they show, wherever they
    // sit in the tree.
    std::vector<eng::Node*> sprites(eng::Node* root, const std::string& resource) {
        return find(root, [&](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            return s && s->getResourceName() == resource;
        });
    }

    // The window keeps a pointer to this and not a copy, so it has to outlive the window. Each
    // open() writes it anew, also for a card that is still up.
    StatisticsWindow::InitParams m_params;
    eng::Sprite* m_field = nullptr;
    // Counts how often an action handed to disappearance() has run.
    int m_finals = 0;
};

TEST_F(Results, CardForVictoryAndDefeat) {
    // Restart is offered for anything short of three stars, and the title turns to bad luck only
    // at zero.
    struct Case {
        int stars, health;
        bool restart;
        const char* title;
    } cases[] = {
        {3, 18, false, "Congratulations!!!"},
        {2, 9, true, "Congratulations!!!"},
        {1, 1, true, "Congratulations!!!"},
        {0, 0, true, "Bad luck..."},
    };
    const std::string* starFrames[] = {&kPathStar1, &kPathStar2, &kPathStar3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        StatisticsWindow* window = open(c.stars, c.health);
        EXPECT_EQ(window->getParams(), &m_params);
        eng::Sprite* card = window->getBG();
        EXPECT_EQ(card->getResourceName(), "images/statwin/bg.png");
        // Only a range is checked for the tilt, with -5 allowed and 5 not; the title's tilt below
        // is treated in the same way.
        EXPECT_GE(card->getRotation(), -5.f);
        EXPECT_LT(card->getRotation(), 5.f);
        EXPECT_EQ(window->getMenu()->getParent(), card);
        EXPECT_EQ(window->getMenu()->getLocalZOrder(), 1);

        ASSERT_NE(window->getCloseButton(), nullptr);
        EXPECT_EQ(window->getCloseButton()->getPosition(), eng::Point(650, 20));
        EXPECT_EQ(window->getCloseButton()->getLabelNormal()->getString(), "Close");
        if (c.restart) {
            ASSERT_NE(window->getRestartButton(), nullptr);
            EXPECT_EQ(window->getRestartButton()->getPosition(), eng::Point(400, 20));
            EXPECT_EQ(window->getRestartButton()->getLabelNormal()->getString(), "Restart");
        } else {
            EXPECT_EQ(window->getRestartButton(), nullptr);
            // With three stars the restart button is not merely hidden: the menu holds Close
            // alone.
            EXPECT_EQ(window->getMenu()->getChildrenCount(), 1u);
        }

        eng::Label* title = label(card, c.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getPosition(), eng::Point(520, 440));
        EXPECT_GE(title->getRotation(), 1.f);
        EXPECT_LT(title->getRotation(), 5.f);

        // Every star of the row shows the frame of the count won.
        size_t shown = 0;
        // With two stars, the frame for two must appear twice, at -85 and 0 with tags 1 and 2,
        // while the frames for one and three must not appear at all. The place at 85 stays empty.
        for (int n = 1; n <= 3; ++n) {
            auto found = sprites(card, *starFrames[n - 1]);
            shown += found.size();
            if (n != c.stars) {
                EXPECT_TRUE(found.empty());
                continue;
            }
            const float x[] = {-85, 0, 85};
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(found[i]->getTag(), i + 1);
                EXPECT_EQ(found[i]->getPosition(), eng::Point(x[i], 0));
                EXPECT_EQ(found[i]->getParent()->getPosition(), eng::Point(520, 90));
            }
        }
        // For a defeat the loop above only checks that each frame is missing, and the sum is 0.
        EXPECT_EQ(shown, static_cast<size_t>(c.stars));

        EXPECT_NE(label(card, "+7"), nullptr);
        EXPECT_NE(label(card, std::to_string(c.health) + "/20"), nullptr);
        EXPECT_NE(label(card, "Scored: 340"), nullptr);
        EXPECT_NE(label(card, "Spent: 120"), nullptr);
        // Taken away before the next pass, which rewrites the parameters this card points to.
        window->removeFromParent();
    }
}

TEST_F(Results, RowsAndTheirIcons) {
    StatisticsWindow* window = open(2, 9);
    eng::Node* card = window->getBG();
    struct Row {
        const char* text;
        eng::Point position;
        int tiltSign;
    } rows[] = {{"+7", {500, 370}, -1}, {"9/20", {500, 290}, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        eng::Label* text = label(card, r.text);
        eng::Node* row = text->getParent();
        EXPECT_EQ(row->getParent(), card);
        EXPECT_EQ(row->getPosition(), r.position);
        EXPECT_EQ(row->getAnchorPoint(), eng::Point(0.5f, 0.5f));
        // Multiplying by the expected sign turns both rows into one check: a tilt of at least 1
        // degree to the right side. A tilt of -1.5 with sign -1 gives 1.5 and passes, while +1.5
        // would give -1.5 and fail. The small margin allows for rounding.
        EXPECT_GT(row->getRotation() * static_cast<float>(r.tiltSign), 1.f - 1e-4f);
        // The order of the children matters: the icon's holder must come first in the row, since
        // this test reaches it by position.
        eng::Node* holder = row->getChildren().front();
        EXPECT_EQ(text->getAnchorPoint(), eng::Point(0, 0.5f));
        // The text starts where the holder ends and is centred in height. With a holder 80 wide
        // and a text 60 wide, the text sits at x = 80 and the row is 140 wide.
        EXPECT_EQ(text->getPosition(),
                  eng::Point(holder->getContentSize().width, row->getContentSize().height / 2));
        EXPECT_FLOAT_EQ(row->getContentSize().width,
                        holder->getContentSize().width + text->getContentSize().width);
    }
    // The heart's holder is the heart at twice its size.
    eng::Node* heartHolder = label(card, "9/20")->getParent()->getChildren().front();
    EXPECT_EQ(heartHolder->getContentSize(), frameSize(kPathIconHeart) * 2.f);
    // The cartridges sit at (-40, 25) in their holder and keep jolting.
    eng::Node* cartridges = label(card, "+7")->getParent()->getChildren().front()->getChildren().front();
    EXPECT_EQ(cartridges->getPosition(), eng::Point(-40, 25));
    EXPECT_FLOAT_EQ(cartridges->getScale(), 1.5f);
    // The jolt runs from creation, as appearance() has not been called here.
    EXPECT_EQ(cartridges->getNumberOfRunningActions(), 1u);

    eng::Label* earned = label(card, "Scored: 340");
    eng::Label* spent = label(card, "Spent: 120");
    eng::Node* box = earned->getParent();
    ASSERT_EQ(spent->getParent(), box);
    EXPECT_EQ(box->getPosition(), eng::Point(520, 190));
    const float height = box->getContentSize().height;
    // The box is exactly two lines high, and each line is centred in its own half. For lines of 40
    // the box is 80 high, with the earnings at 60 and the spending at 20.
    EXPECT_FLOAT_EQ(height, 2 * earned->getContentSize().height);
    EXPECT_FLOAT_EQ(earned->getPositionY(), height * 3 / 4);
    EXPECT_FLOAT_EQ(spent->getPositionY(), height / 4);
    // The coin is drawn at one and a half times its frame, and the text follows after a gap of 25.
    // A frame 40 wide would put the text at 60 + 25 = 85.
    const eng::Size coin = frameSize(kPathIconMoneyAnimationDirectory + "1.png") * 1.5f;
    EXPECT_FLOAT_EQ(earned->getPositionX(), coin.width + 25);
    EXPECT_LT(box->getRotation(), -1.f + 1e-4f);
}

TEST_F(Results, BestTowerPicture) {
    struct Case {
        std::string tower;
        bool picture;
    } cases[] = {{"ackack", true}, {"", false}, {"nosuchtower", false}};
    // A tower name with no matching picture is not an error: the frame and its caption are still
    // there, and only the picture is left out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tower);
        StatisticsWindow* window = open(1, 3, c.tower);
        auto frames = sprites(window->getBG(), "images/statwin/frame1.png");
        ASSERT_EQ(frames.size(), 1u);
        eng::Node* group = frames[0]->getParent();
        EXPECT_EQ(group->getPosition(), eng::Point(170, 150));
        eng::Label* caption = label(group, "Top damage:");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getPosition(), eng::Point(0, 65));
        // The picture's name is built from the tower's name, so the parameter must match the name
        // of a frame in the interface sheet.
        auto picture = sprites(group, kPlistInterface + c.tower + ".png");
        EXPECT_EQ(picture.size(), c.picture ? 1u : 0u);
        if (c.picture) {
            EXPECT_EQ(picture[0]->getPosition(), eng::Point(0, -20));
            EXPECT_EQ(picture[0]->getLocalZOrder(), 1);
        }
        window->removeFromParent();
    }
}

TEST_F(Results, PhotoOfTheBattleFitsInsideItsFrame) {
    // Creating the window draws the photo, so the recording is emptied first to keep earlier
    // drawing out of it.
    m_backend.headlessRenderer().clearRecording();
    StatisticsWindow* window = open(3, 20);
    auto tops = sprites(window->getBG(), "images/statwin/frame0_top.png");
    ASSERT_EQ(tops.size(), 1u);
    eng::Node* group = tops[0]->getParent();
    EXPECT_EQ(group->getPosition(), eng::Point(180, 340));
    EXPECT_LE(group->getRotation(), 0.f);
    EXPECT_GT(group->getRotation(), -10.f);
    eng::Sprite* photo = nullptr;
    for (eng::Node* child : group->getChildren()) {
        // The photo has no tag or resource name to go by here, so it is picked out by its z-order
        // of 0; the other parts of the group must keep different values.
        if (child->getLocalZOrder() == 0) {
            photo = dynamic_cast<eng::Sprite*>(child);
        }
    }
    ASSERT_NE(photo, nullptr);
    // The picture is shrunk to less than a quarter of its size, where smooth sampling matters.
    EXPECT_TRUE(photo->getTexture()->isSmooth());
    EXPECT_EQ(photo->getContentSize(), eng::Size(1366, 768));
    // The photo must fit 320 by 190 less 8 each way, so 312 by 182. The two factors are worked out
    // separately, about 0.228 and 0.237, so the picture is stretched slightly in height.
    EXPECT_FLOAT_EQ(photo->getScaleX(), (320.f - 8) / 1366);
    EXPECT_FLOAT_EQ(photo->getScaleY(), (190.f - 8) / 768);
    // The battle was drawn into the photo once, where it stood.
    auto batches = m_backend.headlessRenderer().batchesInto(photo->getTexture()->getId());
    ASSERT_EQ(batches.size(), 1u);
    // One quad for the one sprite of the battle; a second would mean that something else was drawn
    // into the photo or that it was drawn twice.
    EXPECT_EQ(batches[0]->quads.size(), 1u);
    // Taking the photo must leave the battle's nodes where they were.
    EXPECT_EQ(m_field->getPosition(), eng::Point(600, 300));
}

TEST_F(Results, EntranceFillsTheCardInOrder) {
    StatisticsWindow* window = open(2, 9);
    window->appearance(nullptr);
    eng::Sprite* card = window->getBG();
    MenuItemImageWithText* close = window->getCloseButton();
    MenuItemImageWithText* restart = window->getRestartButton();
    eng::Label* title = label(card, "Congratulations!!!");
    // No time has passed yet: appearance() puts the parts into their starting state itself, so the
    // finished card cannot flash up before the first step.
    EXPECT_FALSE(card->isVisible());
    EXPECT_FLOAT_EQ(card->getScale(), 0.f);
    EXPECT_EQ(window->getShade()->getOpacity(), 0);
    EXPECT_EQ(window->getShade()->getColor(), eng::Color3B::BLACK);
    EXPECT_FLOAT_EQ(window->getShade()->getScaleX(), 2 * 1366);
    EXPECT_EQ(window->getShade()->getLocalZOrder(), -1);
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FLOAT_EQ(close->getScale(), 0.f);

    seconds(0.5f);
    EXPECT_EQ(window->getShade()->getOpacity(), 192);
    EXPECT_FALSE(card->isVisible());
    seconds(0.5f);
    // This single step adds 0.0625 s, so the later times include it: 0.5 + 0.5 + 0.0625 + 0.25 =
    // 1.3125 s when the title is first checked. Changing one wait moves all the checks after it.
    step();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(played(kSoundStatisticAppearance), 1);
    seconds(0.25f);
    EXPECT_FLOAT_EQ(card->getScale(), 1.f);

    EXPECT_EQ(title->getOpacity(), 0);  // 1.31 s
    seconds(0.5625f);                   // 1.875 s: 1.6 + half of 0.5
    EXPECT_EQ(title->getOpacity(), 255);

    // Close arrives at 3.0 s (two stars), restart at 3.2 s; each disabled until it has.
    seconds(1.0625f);  // 2.9375 s
    EXPECT_FLOAT_EQ(close->getScale(), 0.f);
    EXPECT_FALSE(close->isEnabled());
    seconds(0.5625f);  // 3.5 s
    EXPECT_TRUE(close->isEnabled());
    // The moment is chosen between the two arrivals: Close has had 0.5 s since its start at 3.0 s
    // and is ready, while Restart has had 0.3 s since 3.2 s and is still growing.
    EXPECT_FALSE(restart->isEnabled());
    EXPECT_GT(restart->getScale(), 0.f);
    seconds(0.25f);  // 3.75 s
    EXPECT_TRUE(restart->isEnabled());
    EXPECT_NE(close->getActionByTag(kActionTagMenuItemEnabled), nullptr);

    // The four lines are crystals, health, earned and spent; the caption over the best tower makes
    // no sound of its own. The image count depends on the two stars this test opens with.
    EXPECT_EQ(played(kSoundAppearanceText), 5);   // title and four lines
    EXPECT_EQ(played(kSoundAppearanceImage), 8);  // four icons, photo, tower, two stars
    EXPECT_EQ(played(kSoundButtonAppearance), 2);
}

TEST_F(Results, ButtonsCallBackOnceAndTheCardLeaves) {
    StatisticsWindow* window = open(1, 2);
    // Keeps the window valid for the checks at the end, even if leaving takes it off the host
    // scene.
    eng::RefPtr<StatisticsWindow> keep(window);
    std::vector<eng::MenuItem*> closes, restarts;
    window->setCallBackOnClose([&](eng::MenuItem* sender) {
        closes.push_back(sender);
        // The window does not leave by itself when Close is tapped; the owner's call-back has to
        // ask for it. The action passed along runs as part of leaving and is what m_finals counts.
        window->disappearance(eng::CallFunc::create([&] { ++m_finals; }));
    });
    window->setCallBackOnRestart([&](eng::MenuItem* sender) { restarts.push_back(sender); });
    window->appearance(nullptr);
    // Long enough for both buttons to have arrived; a tap before that would meet a disabled item.
    seconds(4.f);

    // This call-back only notes the sender and leaves the card up, which is why Close can still be
    // tapped afterwards.
    tap(worldCentre(window->getRestartButton()));
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0], window->getRestartButton());

    tap(worldCentre(window->getCloseButton()));
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0], window->getCloseButton());
    // The card is leaving: the buttons no longer answer and a second exit is ignored.
    tap(worldCentre(window->getCloseButton()));
    // The action of an ignored second call is not run either: m_finals would otherwise reach 2.
    window->disappearance(eng::CallFunc::create([&] { ++m_finals; }));
    seconds(0.5f);
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_EQ(m_finals, 1);
    EXPECT_FLOAT_EQ(window->getBG()->getScale(), 0.f);
}

}  // namespace
