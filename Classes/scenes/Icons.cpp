/*
 * Builds small animated icons and the panel that groups them for the battle's health, money, wave
 * and crystal counts. The money, heart and cartridge icons start moving as they are created, while
 * the wave icon waits for runOnce. ScoresNode reads ScoreCounter in updateScores and WaveGenerator
 * in updateWaves, so its labels change only when those are called. Its crystal group pops up on a
 * change and then fades. Icon stands apart from the panel: a picture with a text that can drift up
 * and fade.
 */
#include "scenes/Icons.h"

#include <algorithm>

#include "consts.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/render/ProgressFromTo.h"
#include "game/WaveGenerator.h"
#include "resources.h"
#include "scenes/MenuItemImageWithText.h"
#include "support/Assert.h"
#include "support/ImageManager.h"
#include "support/Language.h"
#include "support/ScoreCounter.h"
#include "support/support.h"

// The frame of a full name, or null: an icon without its art stays an empty
// sprite rather than stopping the game.
static eng::SpriteFrame* frameNamed(const std::string& name) {
    return mlSinglton<ImageManager>::shared().spriteFrame(name);
}

// Stands in an empty sprite for missing art, so callers use the result and its size without a null
// test.
static eng::Sprite* spriteOrEmpty(const std::string& name) {
    eng::Sprite* sprite = createSpriteIfExists(name);
    return sprite ? sprite : eng::Sprite::create();
}

// --- Icon ------------------------------------------------------------------------------------

Icon* Icon::create(const std::string& image, const std::string& text) {
    auto* icon = new Icon();
    if (!icon->initWithImage(image, text)) {
        icon->release();
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

bool Icon::initWithImage(const std::string& image, const std::string& text) {
    if (!eng::Node::init()) {
        return false;
    }
    m_BG = createSpriteIfExists(image);
    // Unlike the icons below, this one fails without its picture. A missing label is accepted, so
    // later code tests m_label but not m_BG.
    if (!m_BG) {
        return false;
    }
    // Picture and text meet at the node's origin: the picture extends to the right, and the text,
    // anchored at its right end, grows to the left.
    m_BG->setAnchorPoint(eng::Point(0, 0.5f));
    addChild(m_BG);
    m_label = eng::Label::createWithBMFont(kFontInfoTable, text);
    if (m_label) {
        m_label->setAnchorPoint(eng::Point(1, 0.5f));
        addChild(m_label);
    }
    return true;
}

void Icon::setIntegerValue(unsigned value) {
    if (m_label) {
        m_label->setString(std::to_string(value));
    }
}

eng::FiniteTimeAction* Icon::createAndRunDisappearanceEffect(float duration, eng::FiniteTimeAction* final) {
    eng::FiniteTimeAction* move = eng::MoveBy::create(duration, eng::Point(15, 100) * DesignScale);
    // A given final action runs on the icon itself once the move is over; without one the move
    // alone is run and returned.
    eng::FiniteTimeAction* action = final ? eng::Sequence::create(move, final) : move;
    ML_ASSERT(action);
    runAction(action);
    // Half opacity at the usual scale; a large scale must not wrap past opaque.
    const auto opacity = static_cast<uint8_t>(std::min(255.f, 128 * DesignScale));
    // The move on the icon carries both children, but each is faded on its own. At a DesignScale
    // of 1 the target is 128; at 2 the product of 256 is held at 255.
    if (m_label) {
        m_label->runAction(eng::FadeTo::create(duration, opacity));
    }
    m_BG->runAction(eng::FadeTo::create(duration, opacity));
    return action;
}

// --- MoneyIcon -------------------------------------------------------------------------------

// new T, initialisation, autorelease; null (object destroyed) when it fails.
template <class T>
static T* created(T* object, bool (T::*initialise)()) {
    // Settles the reference from new: released on failure, otherwise left to autorelease, so the
    // caller must retain what it wants to keep.
    if (!(object->*initialise)()) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

MoneyIcon* MoneyIcon::create() {
    return created(new MoneyIcon(), &MoneyIcon::initWithAnimation);
}

bool MoneyIcon::initWithAnimation() {
    const std::string prefix = kPathIconMoneyAnimationDirectory;
    bool result = initWithSpriteFrame(frameNamed(prefix + "1.png"));
    ML_ASSERT(result);
    // The frames run up to 4 and back to 1, so each cycle ends on the picture the sprite started
    // with and rests on it during the pause.
    m_animation = createAnimation(prefix, {"1", "2", "3", "4", "3", "2", "1"}, ".png", 0.35f);
    runOnce();
    return true;
}

// Starts an endless loop: the animation, then 5 seconds of rest. It does not stop an earlier loop,
// so a second call would run two at once.
void MoneyIcon::runOnce() {
    if (!m_animation) {
        return;
    }
    runAction(eng::RepeatForever::create(
                  eng::Sequence::create(eng::Animate::create(m_animation.get()), eng::DelayTime::create(5.f)))
                  ->setDecoration(true));
}

// --- HeartIcon -------------------------------------------------------------------------------

HeartIcon* HeartIcon::create() {
    return eng::createInitialized(new HeartIcon());
}

bool HeartIcon::init() {
    if (!eng::Node::init()) {
        return false;
    }
    m_heart = spriteOrEmpty(kPathIconHeart);
    setContentSize(m_heart->getContentSize());
    const eng::Point centre(m_heart->getContentSize().width / 2, m_heart->getContentSize().height / 2);
    m_heart->setPosition(centre);
    addChild(m_heart);

    // Fills from left to right over the heart.
    m_cardiogram = eng::ProgressBar::create(spriteOrEmpty(kPathIconHeartCardiogram));
    m_cardiogram->setAnchorPoint(eng::Point(0.5f, 0.5f));
    m_cardiogram->setPosition(centre - eng::Point(0, 3));
    m_cardiogram->setPercentage(0);
    addChild(m_cardiogram, 1);
    run();
    return true;
}

// The trace takes 2 + 0 + 1 + 0.5 seconds and the heart 0.3 + 0.2 + 3, so a step changed in one
// loop has to be made up in the other. The FadeTo in each round also undoes the FadeOut that ended
// the round before.
void HeartIcon::run() {
    // Both loops last 3.5 s, so the beat and the trace stay in step.
    const float loop = 3.5f;
    // Looks only, so frames nobody sees skip them; the half-transparent trace is
    // a fade of no time rather than a call-back for that reason.
    m_cardiogram->runAction(
        eng::RepeatForever::create(
            eng::Sequence::create(eng::DelayTime::create(2.f), eng::FadeTo::create(0.f, 128),
                                  eng::ProgressFromTo::create(1.f, 0, 100), eng::FadeOut::create(0.5f)))
            ->setDecoration(true));
    // Two beats, to 1.2 and then to 1.1, each going back to 1, so every round starts from the same
    // size.
    m_heart->runAction(
        eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.2f), eng::ScaleTo::create(0.15f, 1.f),
                                  eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.f),
                                  eng::DelayTime::create(loop - 0.3f - 0.2f)))
            ->setDecoration(true));
}

// --- WaveIcon --------------------------------------------------------------------------------

WaveIcon* WaveIcon::create() {
    return created(new WaveIcon(), &WaveIcon::initWithArrow);
}

bool WaveIcon::initWithArrow() {
    bool result = initWithSpriteFrame(frameNamed(kPathIconWave));
    ML_ASSERT(result);
    return true;
}

// After 2 seconds, squeezes the icon to about 0.83 wide by 1.2 high, then the reverse, then
// returns it to 1 by 1. The scales are absolute, so a run cut short leaves no lasting distortion
// once the next one ends.
void WaveIcon::runOnce() {
    stopAllActions();
    const float k = 1.2f;
    runAction(eng::Sequence::create(eng::DelayTime::create(2.f), eng::ScaleTo::create(0.2f, 1 / k, k),
                                    eng::ScaleTo::create(0.2f, k, 1 / k),
                                    eng::ScaleTo::create(0.2f, 1 / k, 1), eng::ScaleTo::create(0.2f, 1, 1)));
}

// --- CartridgeIcon ---------------------------------------------------------------------------

CartridgeIcon* CartridgeIcon::create(int count) {
    auto* icon = new CartridgeIcon();
    if (!icon->initWithCount(count)) {
        icon->release();
        return nullptr;
    }
    icon->autorelease();
    icon->runOnce();
    return icon;
}

bool CartridgeIcon::initWithCount(int count) {
    if (!eng::Node::init()) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        eng::Sprite* cartridge = spriteOrEmpty(kPathIconCartridge);
        const float h = cartridge->getContentSize().height;
        // An odd count is centred on the node: with 3 the remainder is 0 and 3 / 2 is 1, giving
        // heights of -h, 0 and h.
        const float first = -h * static_cast<float>((count - 1) % 2 + count / 2);
        cartridge->setPosition(eng::Point(0, first + h * static_cast<float>(i)));
        addChild(cartridge);
        m_cartridges.push_back(cartridge);
    }
    return true;
}

// Shakes a cartridge sideways by +5, -15 and +10, which sum to 0. The moves are relative, so x is
// set to 0 first; otherwise an interrupted or overlapping run would leave a lasting shift.
eng::FiniteTimeAction* CartridgeIcon::createAction(float delay, eng::Node*) {
    return eng::Sequence::create(eng::DelayTime::create(delay + 0.5f),
                                 eng::CallFuncN::create([](eng::Node* target) { target->setPositionX(0); }),
                                 eng::MoveBy::create(0.3f, eng::Point(5, 0)),
                                 eng::MoveBy::create(0.1f, eng::Point(-15, 0)),
                                 eng::MoveBy::create(0.1f, eng::Point(10, 0)));
}

// Cartridges start 0.3 seconds apart: three of them begin to move at 0.8, 1.1 and 1.4 seconds, and
// the last is done at 1.9. The actions run on the cartridges, not on the icon.
void CartridgeIcon::runOnce() {
    for (size_t i = 0; i < m_cartridges.size(); ++i) {
        m_cartridges[i]->runAction(createAction(0.3f * static_cast<float>(i + 1), m_cartridges[i]));
    }
}

// Starts a round every 2 seconds. Three cartridges finish in 1.9 and fit; a fourth would end at
// 2.2, inside the next round.
void CartridgeIcon::runAlways() {
    runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::DelayTime::create(2.f), eng::CallFunc::create([this] { runOnce(); }))));
}

// Hands each value on to the cartridges, so that the fade ScoresNode runs on the icon, and its
// reset to 255, reach the pictures.
void CartridgeIcon::setOpacity(uint8_t opacity) {
    eng::Node::setOpacity(opacity);
    for (eng::Sprite* cartridge : m_cartridges) {
        cartridge->setOpacity(opacity);
    }
}

// --- ScoresNode ------------------------------------------------------------------------------

ScoresNode* ScoresNode::create() {
    return eng::createInitialized(new ScoresNode());
}

bool ScoresNode::init() {
    if (!eng::Node::init()) {
        return false;
    }
    eng::Sprite* background = spriteOrEmpty(kFrameInfomainBG);
    background->setAnchorPoint(eng::Point(0, 0));
    background->setPosition(eng::Point(0, 0));
    addChild(background, -1);
    setContentSize(background->getContentSize());
    setAnchorPoint(eng::Point(0.5f, 0.5f));

    // The negative height hangs the crystal group below the panel's bottom edge; its label and
    // cartridges are placed from this point too.
    const eng::Point shadowPosition(75, -32);
    m_crystalShadow = spriteOrEmpty(kPlistInterface + "shadow128x64.png");
    m_crystalShadow->setPosition(shadowPosition);
    addChild(m_crystalShadow, -1);

    auto label = [this](const std::string& text, const eng::Point& position) {
        eng::Label* made = eng::Label::createWithBMFont(kFontInfoTable, text);
        if (made) {
            made->setPosition(position);
            addChild(made, 1);
        }
        return made;
    };
    m_healthLabel = label("", eng::Point(80, 34) * DesignScale);
    m_moneyLabel = label("", eng::Point(190, 34) * DesignScale);
    m_waveLabel = label("", eng::Point(350, 34) * DesignScale);
    // Starts as a number because updateScores reads the text back as the count shown last.
    m_crystalLabel = label("0", shadowPosition + eng::Point(5, 0) * DesignScale);
    if (m_crystalLabel) {
        m_crystalLabel->setAnchorPoint(eng::Point(0, 0.5f));
    }

    m_heartIcon = HeartIcon::create();
    m_heartIcon->setPosition(eng::Point(18, 10) * DesignScale);
    addChild(m_heartIcon, 0);
    m_moneyIcon = MoneyIcon::create();
    m_moneyIcon->setPosition(eng::Point(130, 34) * DesignScale);
    addChild(m_moneyIcon, 0);
    m_waveIcon = WaveIcon::create();
    m_waveIcon->setPosition(eng::Point(250, 34) * DesignScale);
    addChild(m_waveIcon, 0);
    m_cartridgeIcon = CartridgeIcon::create(3);
    m_cartridgeIcon->setPosition(shadowPosition - eng::Point(15, 0) * DesignScale);
    addChild(m_cartridgeIcon, 0);
    return true;
}

// The easing overshoots a little before settling at 1. Only the crystal label is set to 0
// beforehand; the shadow and cartridges are already at full size.
eng::FiniteTimeAction* ScoresNode::createActionAppearanceCrystal(float duration) {
    return eng::EaseBackOut::create(eng::ScaleTo::create(duration, 1.f));
}

eng::FiniteTimeAction* ScoresNode::createActionDisappearanceCrystal(float duration) {
    return eng::FadeOut::create(duration);
}

void ScoresNode::updateScores() {
    const ScoreCounter& scores = mlSinglton<ScoreCounter>::shared();
    // The label's text is the only record of the count shown last. With "7" on it and 7 crystals
    // the pop-up is skipped; with 10 it runs. Money and health are rewritten on every call.
    const int shown = m_crystalLabel ? strToInt(m_crystalLabel->getString()) : 0;
    const int crystals = scores.getMoney(kMoneyCrystals);
    if (m_moneyLabel) {
        m_moneyLabel->setString(intToStr(scores.getMoney(kMoneyBattle)));
    }
    if (m_healthLabel) {
        m_healthLabel->setString(intToStr(scores.getMoney(kMoneyHealth)));
    }
    if (crystals == shown || !m_crystalLabel) {
        return;
    }
    // Lasts 0.1 + 1 + 5 = 6.1 seconds, the same on all three nodes of the group.
    eng::FiniteTimeAction* popUp =
        eng::Sequence::create(createActionAppearanceCrystal(0.1f), eng::DelayTime::create(1.f),
                              createActionDisappearanceCrystal(5.f));
    // The group faded out after its last pop-up: it must be opaque again, and an
    // unfinished pop-up must not fade the new one.
    for (eng::Node* node : {static_cast<eng::Node*>(m_cartridgeIcon), static_cast<eng::Node*>(m_crystalLabel),
                            static_cast<eng::Node*>(m_crystalShadow)}) {
        node->stopAllActions();
        node->setOpacity(255);
    }
    m_crystalLabel->setScale(0);
    m_crystalLabel->setString(intToStr(crystals));
    // A running action belongs to one node, so two nodes get clones and the shadow takes the
    // original.
    m_cartridgeIcon->runAction(popUp->clone());
    m_cartridgeIcon->runOnce();
    m_crystalLabel->runAction(popUp->clone());
    m_crystalShadow->runAction(popUp);
}

void ScoresNode::updateWaves() {
    const WaveGenerator& waves = mlSinglton<WaveGenerator>::shared();
    if (m_waveLabel) {
        m_waveLabel->setString(mlSinglton<Language>::shared().string(kTextWave) + " " +
                               std::to_string(waves.getWaveIndex()) + "/" +
                               std::to_string(waves.getWavesCount()));
    }
    // Restarts the squeeze on every call, whether or not the wave number changed.
    m_waveIcon->runOnce();
}
