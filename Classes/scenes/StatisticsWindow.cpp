/*
 * Builds the card shown after a battle and times its parts. initWithParams hangs everything except
 * the shade on m_bg, so the whole card tilts, pops up and shrinks as one node, and ends by
 * queueing a staggered entrance for the parts. The caller then attaches the button callbacks and
 * calls appearance, which darkens the background and shows the card; disappearance shrinks it
 * again. Missing pictures or labels mostly leave gaps in the card instead of stopping its
 * creation.
 */
#include "scenes/StatisticsWindow.h"

#include <algorithm>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Engine.h"
#include "resources.h"
#include "scenes/Icons.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/AudioEngine.h"
#include "support/ImageManager.h"
#include "support/Language.h"
#include "support/support.h"

static const std::string kPathStatWinBG = "images/statwin/bg.png";
static const std::string kPathStatWinFrame0 = "images/statwin/frame0.png";
static const std::string kPathStatWinFrame0Top = "images/statwin/frame0_top.png";
static const std::string kPathStatWinFrame1 = "images/statwin/frame1.png";

static std::string text(const std::string& key) {
    return mlSinglton<Language>::shared().string(key);
}

// Blends linearly between the limits: for -5 and 5, a random value of 0.5 gives 0 degrees. The
// small random tilts make the parts look laid down by hand.
static float randomAngle(float from, float to) {
    return from + (to - from) * mlRandomFloat();
}

// The card and the shade must exist for the window to work; without their art
// they are empty sprites.
static eng::Sprite* spriteOrEmpty(const std::string& name) {
    eng::Sprite* sprite = createSpriteIfExists(name);
    return sprite ? sprite : eng::Sprite::create();
}

// Lets the layout measure labels that may be null.
static eng::Size sizeOf(const eng::Node* node) {
    return node ? node->getContentSize() : eng::Size();
}

// A node of the icon's size times its scale, holding the icon at that scale.
static eng::Node* createHolder(eng::Node* icon, float scale) {
    eng::Node* holder = eng::Node::create();
    icon->setScale(scale);
    // The holder takes the scaled size, so rows can measure it directly: a 40 by 20 icon at 1.5
    // gives a 60 by 30 holder. The position then follows the icon's anchor, so a centred icon goes
    // to (30, 15) and fills the holder whatever its anchor is.
    const eng::Size size = icon->getContentSize() * scale;
    holder->setContentSize(size);
    icon->setPosition(
        eng::Point(icon->getAnchorPoint().x * size.width, icon->getAnchorPoint().y * size.height));
    holder->addChild(icon);
    return holder;
}

// An icon holder followed by its text, centred on the row's position.
static eng::Node* createRow(eng::Node* holder, eng::Label* label) {
    eng::Node* row = eng::Node::create();
    row->setAnchorPoint(eng::Point(0.5f, 0.5f));
    const eng::Size holderSize = sizeOf(holder);
    const eng::Size textSize = sizeOf(label);
    // Widths add up and the taller part sets the height: a 60 by 30 holder with a 100 by 40 text
    // makes a 160 by 40 row, and the label starts at x 60 at half height, y 20.
    row->setContentSize(
        eng::Size(holderSize.width + textSize.width, std::max(holderSize.height, textSize.height)));
    holder->setAnchorPoint(eng::Point(0, 0));
    holder->setPosition(eng::Point(0, 0));
    row->addChild(holder);
    if (label) {
        label->setAnchorPoint(eng::Point(0, 0.5f));
        label->setPosition(eng::Point(holderSize.width, row->getContentSize().height / 2));
        row->addChild(label);
    }
    return row;
}

StatisticsWindow* StatisticsWindow::create(InitParams* params, eng::Node* node, float timeFactor) {
    auto* window = new StatisticsWindow();
    if (!window->initWithParams(params, node, timeFactor)) {
        window->release();
        return nullptr;
    }
    window->autorelease();
    return window;
}

bool StatisticsWindow::initWithParams(InitParams* params, eng::Node* node, float timeFactor) {
    if (!eng::Node::init() || !params) {
        return false;
    }
    // Stored before createMenu runs, because that method reads the star count from it; m_bg must
    // exist by then too, as the menu becomes its child.
    m_params = params;
    const float ds = DesignScale;

    m_bg = spriteOrEmpty(kPathStatWinBG);
    addChild(m_bg, 0);
    createMenu();
    m_bg->setRotation(randomAngle(-5, 5));

    const eng::Size view = eng::Engine::shared().getVisibleSize();
    m_shade = spriteOrEmpty(kImageSquare);
    // The shade belongs to the window and not to the card, so it neither tilts nor scales with it.
    // It starts fully transparent, and appearance fades it in.
    m_shade->setScale(2 * view.width, view.height);
    m_shade->setColor(eng::Color3B::BLACK);
    m_shade->setOpacity(0);
    addChild(m_shade, -1);

    // The picture is taken here, during creation, so the node must still look the way it should
    // appear in the photo.
    eng::Node* photo = createSnapshot(node, params->frame);
    photo->setRotation(-randomAngle(0, 10));
    photo->setPosition(eng::Point(180, 340) * ds);
    m_bg->addChild(photo);
    m_photo = photo;

    eng::Node* tower = createTowericon(params->bestTower);
    tower->setRotation(randomAngle(0, 10));
    tower->setPosition(eng::Point(170, 150) * ds);
    m_bg->addChild(tower);
    m_towerIcon = tower;

    eng::Node* stars = createStarsNode(params->stars);
    stars->setPosition(eng::Point(520, 90) * ds);
    m_bg->addChild(stars);
    m_stars = stars;

    // Less than one health left counts as a defeat: 0 gives the bad luck title, 1 already the
    // congratulations.
    eng::Label* title = eng::Label::createWithBMFont(kFontButtons, params->healthLeft < 1
                                                                       ? text(kTextBadLuck) + "..."
                                                                       : text(kTextCongratulations) + "!!!");
    if (title) {
        title->setRotation(randomAngle(1, 5));
        title->setPosition(eng::Point(520, 440) * ds);
        m_bg->addChild(title);
    }
    m_title = title;

    // The order is crystals, health, money earned, money spent. The holders below use the same
    // indexes, and runEntrance pairs texts and holders by them.
    eng::Label* texts[4] = {
        eng::Label::createWithBMFont(kFontButtons, "+" + intToStr(params->crystals)),
        eng::Label::createWithBMFont(kFontButtons,
                                     intToStr(params->healthLeft) + "/" + intToStr(params->healthTotal)),
        eng::Label::createWithBMFont(kFontButtons, text(kTextScored) + ": " + intToStr(params->moneyEarned)),
        eng::Label::createWithBMFont(kFontButtons, text(kTextSpent) + ": " + intToStr(params->moneySpent)),
    };

    CartridgeIcon* cartridges = CartridgeIcon::create(3);
    eng::Node* cartridgeHolder = createHolder(cartridges, 1.5f);
    // Must come after createHolder, which places the icon itself and would overwrite this offset.
    cartridges->setPosition(eng::Point(-40, 25));
    cartridges->runAlways();
    eng::Node* holders[4] = {cartridgeHolder, createHolder(HeartIcon::create(), 2.f),
                             createHolder(MoneyIcon::create(), 1.5f),
                             createHolder(MoneyIcon::create(), 1.5f)};

    eng::Node* crystalRow = createRow(holders[0], texts[0]);
    crystalRow->setRotation(-randomAngle(1, 5));
    crystalRow->setPosition(eng::Point(500, 370) * ds);
    m_bg->addChild(crystalRow);
    m_crystalRow = crystalRow;

    eng::Node* healthRow = createRow(holders[1], texts[1]);
    healthRow->setRotation(randomAngle(1, 5));
    healthRow->setPosition(eng::Point(500, 290) * ds);
    m_bg->addChild(healthRow);
    m_healthRow = healthRow;

    eng::Node* moneyBox = eng::Node::create();
    moneyBox->setAnchorPoint(eng::Point(0.5f, 0.5f));
    const float holderWidth = sizeOf(holders[2]).width;
    // Both money lines share one box, as wide as the wider line and twice as high as the first
    // text, so they tilt together.
    moneyBox->setContentSize(eng::Size(
        std::max(holderWidth + sizeOf(texts[2]).width, sizeOf(holders[3]).width + sizeOf(texts[3]).width),
        2 * sizeOf(texts[2]).height));
    const float boxHeight = moneyBox->getContentSize().height;
    // The lines sit at the middle of the upper and lower halves: in a box 80 high, at 60 and 20.
    const float lineY[2] = {boxHeight * 3 / 4, boxHeight / 4};
    for (int line = 0; line < 2; ++line) {
        eng::Node* holder = holders[2 + line];
        holder->setAnchorPoint(eng::Point(0, 0.5f));
        holder->setPosition(eng::Point(0, lineY[line]));
        moneyBox->addChild(holder);
        if (eng::Label* label = texts[2 + line]) {
            label->setAnchorPoint(eng::Point(0, 0.5f));
            label->setPosition(eng::Point(sizeOf(holder).width + 25, lineY[line]));
            moneyBox->addChild(label);
        }
    }
    moneyBox->setRotation(-randomAngle(1, 5));
    moneyBox->setPosition(eng::Point(520, 190) * ds);
    m_bg->addChild(moneyBox);
    m_moneyBox = moneyBox;

    // Comes last because it animates the finished parts, including the buttons made in createMenu.
    runEntrance(title, texts, holders, photo, tower, stars, timeFactor);
    return true;
}

// The buttons are made without callbacks; setCallBackOnClose and setCallBackOnRestart supply them
// later. Restart is left out after a full three-star result.
void StatisticsWindow::createMenu() {
    const float ds = DesignScale;
    m_menu = eng::Menu::create();
    m_menu->setPosition(eng::Point(0, 0));
    m_closeButton = MenuItemImageWithText::create(kPathButtonMenuNormal, kPathButtonMenuSelect, kFontButtons,
                                                  text(kTextClose), nullptr);
    if (m_closeButton) {
        m_closeButton->setPosition(eng::Point(650, 20) * ds);
        m_menu->addChild(m_closeButton);
    }
    if (m_params->stars != 3) {
        m_restartButton = MenuItemImageWithText::create(kPathButtonMenuNormal, kPathButtonMenuSelect,
                                                        kFontButtons, text(kTextRestart), nullptr);
        if (m_restartButton) {
            m_restartButton->setPosition(eng::Point(400, 20) * ds);
            m_menu->addChild(m_restartButton);
        }
    }
    m_bg->addChild(m_menu, 1);
}

// Stacks the frame's back at -1, the photo at 0 and the frame's top at 1. Without a node, or with
// an area less than one pixel wide or high, the group holds just the frame.
eng::Node* StatisticsWindow::createSnapshot(eng::Node* node, const eng::Rect& frame) {
    eng::Node* group = eng::Node::create();
    eng::Sprite* bottom = createSpriteIfExists(kPathStatWinFrame0);
    if (bottom) {
        group->addChild(bottom, -1);
    }
    eng::Sprite* top = createSpriteIfExists(kPathStatWinFrame0Top);
    if (top) {
        group->addChild(top, 1);
    }

    const int width = static_cast<int>(frame.size.width);
    const int height = static_cast<int>(frame.size.height);
    eng::RenderTarget* target =
        node && width > 0 && height > 0 ? eng::RenderTarget::create(width, height) : nullptr;
    if (!target) {
        return group;
    }
    // The frame's origin lands on the target's origin.
    const eng::Point position = node->getPosition();
    // With the node at (0, 0) and a frame origin of (100, 50), the node moves to (-100, -50), so
    // the wanted corner is drawn at (0, 0). The caller's own node is being moved, so its position
    // is put back after the drawing.
    node->setPosition(position - frame.origin);
    target->beginWithClear(0, 0, 0, 1);
    target->drawNode(node);
    target->end();
    node->setPosition(position);

    // The reference keeps the sprite alive between leaving the render target and joining the
    // group, when it has no parent to hold it.
    eng::RefPtr<eng::Sprite> photo(target->getSprite());
    photo->removeFromParent();
    photo->getTexture()->setSmooth(true);
    const eng::Size photoSize = photo->getContentSize();
    // Without the frame's art the photo keeps its size.
    const eng::Size frameSize =
        top ? top->getContentSize()
            : eng::Size(photoSize.width + 8 * DesignScale, photoSize.height + 8 * DesignScale);
    // Leaves a margin of 8 design units in total on each axis. At a DesignScale of 1, a frame 200
    // wide leaves 192, so a photo 384 wide is scaled by 0.5. Width and height are fitted
    // separately, so the photo takes the frame's proportions.
    photo->setScale((frameSize.width - 8 * DesignScale) / photoSize.width,
                    (frameSize.height - 8 * DesignScale) / photoSize.height);
    group->addChild(photo.get(), 0);
    return group;
}

eng::Node* StatisticsWindow::createTowericon(const std::string& bestTower) {
    eng::Node* group = eng::Node::create();
    if (eng::Sprite* frame = createSpriteIfExists(kPathStatWinFrame1)) {
        group->addChild(frame, -1);
    }
    // With no best tower, or no picture for it, the frame and caption are still shown.
    if (!bestTower.empty()) {
        if (eng::Sprite* picture = createSpriteIfExists(kPlistInterface + bestTower + ".png")) {
            picture->setPosition(eng::Point(0, -20 * DesignScale));
            group->addChild(picture, 1);
        }
    }
    if (eng::Label* caption = eng::Label::createWithBMFont(kFontArial, text(kTextGreatestDamage) + ":")) {
        caption->setPosition(eng::Point(0, 65 * DesignScale));
        group->addChild(caption, 2);
    }
    return group;
}

eng::Node* StatisticsWindow::createStarsNode(int stars) {
    eng::Node* group = eng::Node::create();
    const std::string* frames[] = {&kPathStar1, &kPathStar2, &kPathStar3};
    // Out-of-range values are clamped: 5 gives three stars and -1 gives none. With none the loop
    // never runs, so frames is not read at index -1.
    const int count = std::clamp(stars, 0, 3);
    const float x[] = {-85 * DesignScale, 0, 85 * DesignScale};
    for (int i = 0; i < count; ++i) {
        // All the stars use the picture that belongs to the count, so two stars both show
        // kPathStar2, in the left and middle places. The tags 1 to 3 are what runEntrance finds
        // them by.
        if (eng::Sprite* star = createSpriteIfExists(*frames[count - 1])) {
            star->setPosition(eng::Point(x[i], 0));
            group->addChild(star, 0, i + 1);
        }
    }
    return group;
}

void StatisticsWindow::runEntrance(eng::Label* title, eng::Label* const texts[4], eng::Node* const holders[4],
                                   eng::Node* photo, eng::Node* tower, eng::Node* stars, float timeFactor) {
    const float step = 0.1f;
    // The time factor stretches each part's own animation but not the gaps between the starts.
    const float duration = 0.25f * timeFactor;
    // The title starts at 1.6 s, after the card has popped up, which appearance finishes at about
    // 1.2 s. The four rows follow from 1.7 to 2.4 s, each text 0.1 s ahead of its icon, then the
    // photo at 2.6 s and the tower at 2.7 s.
    float t = 1.5f + step;
    Animations::appearanceText(t, duration, title);
    for (int row = 0; row < 4; ++row) {
        t += step;
        Animations::appearanceText(t, duration, texts[row]);
        t += step;
        Animations::appearanceNodeIn1(t, duration, holders[row]);
    }
    t += 2 * step;
    Animations::appearanceNodeIn1(t, duration, photo);
    t += step;
    Animations::appearanceNodeIn1(t, duration, tower);
    for (int tag = 1; tag <= 3; ++tag) {
        // A star that was not made takes up no time: with one star the close button starts at 2.9
        // s, with three at 3.1 s.
        if (eng::Node* star = stars->getChildByTag(tag)) {
            t += step;
            Animations::appearanceNodeIn1(t, duration, star);
        }
    }
    t += step;
    Animations::appearanceButton(t, duration, m_closeButton, true);
    if (m_restartButton) {
        t += 2 * step;
        Animations::appearanceButton(t, duration, m_restartButton, true);
    }
}

void StatisticsWindow::appearance(eng::FiniteTimeAction* final) {
    m_bg->setVisible(false);
    m_bg->setScale(0);
    m_shade->setOpacity(0);
    // The card stays hidden for a second while the shade darkens in the first half of it; the
    // sound plays just as the card starts to grow. The optional final action joins the same
    // sequence, so it runs once the card has reached full size.
    std::vector<eng::FiniteTimeAction*> actions{
        eng::DelayTime::create(1.f), eng::Show::create(), eng::CallFunc::create([] {
            mlSinglton<AudioEngine>::shared().playEffect2(kSoundStatisticAppearance);
        }),
        eng::EaseBackOut::create(eng::ScaleTo::create(0.2f, 1.f))};
    if (final) {
        actions.push_back(final);
    }
    m_bg->runAction(eng::Sequence::createWithVector(actions));
    m_shade->runAction(eng::FadeTo::create(0.5f, 192));
}

void StatisticsWindow::disappearance(eng::FiniteTimeAction* final) {
    // A second call is ignored, and the final action passed with it never runs.
    if (m_leaving) {
        return;
    }
    m_leaving = true;
    m_menu->setEnabled(false);
    // This only shrinks the card; the shade and the window itself stay, so removing them is up to
    // the final action.
    std::vector<eng::FiniteTimeAction*> actions{eng::EaseBackIn::create(eng::ScaleTo::create(0.2f, 0.f))};
    if (final) {
        actions.push_back(final);
    }
    m_bg->runAction(eng::Sequence::createWithVector(actions));
}

void StatisticsWindow::setCallBackOnClose(eng::MenuItem::Callback callback) {
    if (m_closeButton) {
        m_closeButton->setCallback(std::move(callback));
    }
}

void StatisticsWindow::setCallBackOnRestart(eng::MenuItem::Callback callback) {
    // The button is absent after three stars or when its picture is missing, and the callback is
    // then simply dropped.
    if (m_restartButton) {
        m_restartButton->setCallback(std::move(callback));
    }
}
