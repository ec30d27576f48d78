/*
 * Makes a random unit shout at random intervals. OutcryTimer::start schedules a tick, which picks
 * a creep or tower, adds an Outcry to the scene and restarts the timer with a new pause. From then
 * on the cloud runs by itself: its update follows the unit, and its actions fade and remove it.
 */
#include "game/outcry.h"

#include "consts.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "game/BattleView.h"
#include "game/creep.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/ImageManager.h"
#include "support/Language.h"
#include "support/support.h"

// start and stop must use the same key and target, or the callback would not be found.
static const char* const kOutcryKey = "OutcryTimer::tick";
// Above every unit, marker and effect of the field.
static const int kZOrderOutcry = 100000;

OutcryTimer::~OutcryTimer() {
    // The scheduler does not retain its targets; it is gone by now at process exit.
}

void OutcryTimer::set(float left, float right) {
    m_left = left;
    m_right = right;
    ML_ASSERT(m_left <= m_right);
}

void OutcryTimer::start() {
    // With limits 10 and 20, a draw of 0.25 gives 12.5 seconds; equal limits give a fixed pause.
    float interval = m_left + mlRandomFloat() * (m_right - m_left);
    eng::Engine::shared().getScheduler().schedule([this](float dt) { tick(dt); }, this, interval, kOutcryKey);
}

void OutcryTimer::stop() {
    eng::Engine::shared().getScheduler().unschedule(kOutcryKey, this);
}

void OutcryTimer::tick(float) {
    BattleView* scene = BattleView::current();
    if (!scene) {
        // Without a battle the timer ends here and needs a new start call.
        stop();
        return;
    }
    GameBoard* board = scene->getGameBoard();
    long a = mlRandom();
    mlObject* unit = nullptr;
    // Parity picks the side, even for creeps and odd for towers. If that side is empty there is no
    // shout this round.
    if (a % 2 == 0 && !board->getCreeps().empty()) {
        unit = board->getCreeps()[static_cast<size_t>(mlRandom()) % board->getCreeps().size()];
    } else if (a % 2 == 1 && !board->getTowers().empty()) {
        unit = board->getTowers()[static_cast<size_t>(mlRandom()) % board->getTowers().size()];
    }
    if (unit) {
        // The text comes from the same draw as the side: a shout is decoration and
        // must not move the battle's random sequence on.
        if (Outcry* outcry = Outcry::create(unit, a / 2)) {
            outcry->setPosition(unit->getPosition());
            scene->addObject(outcry, kZOrderOutcry);
        }
    }
    // Restarting draws a fresh pause; the running schedule would repeat the old interval.
    stop();
    start();
}

// ---------------------------------------------------------------------------

Outcry* Outcry::create(mlObject* unit, long textIndex) {
    auto* outcry = new Outcry();
    if (!outcry->initWithUnit(unit, textIndex)) {
        // A failed cloud is released directly; a good one is autoreleased, so the scene must
        // retain it.
        outcry->release();
        return nullptr;
    }
    outcry->autorelease();
    return outcry;
}

bool Outcry::initWithUnit(mlObject* unit, long textIndex) {
    if (!unit || !eng::Node::init()) {
        return false;
    }
    m_unit = unit;
    m_unit->retain();

    const float k = eng::Engine::shared().getScaleX() > 0 ? eng::Engine::shared().getScaleX() : 1.f;
    const float s = DesignScale;
    const std::string text =
        mlSinglton<Language>::shared().string("outcry" + intToStr(static_cast<int>(textIndex % 4)));

    m_cloud = createSpriteIfExists(kPathOutcryCloud);
    if (!m_cloud) {
        // An empty sprite keeps the later uses of m_cloud valid when the picture is missing.
        m_cloud = eng::Sprite::create();
    }
    m_cloud->setAnchorPoint(eng::Point(0, 0));
    // The label position divides by the same s * k, which centres it: at s * k = 3, a 300 wide
    // picture shows 100 wide and the label sits at 50.
    m_cloud->setScale(1 / (s * k));
    addChild(m_cloud, -1);
    const eng::Size cloud = m_cloud->getContentSize();

    // The wrap width leaves out k because the label itself is scaled by 1 / k; the text takes half
    // the drawn cloud.
    m_label =
        eng::Label::createWithBMFont(kFontArialSmall, text, eng::TextAlignment::Center, cloud.width / 2 / s);
    if (m_label) {
        m_label->setColor(eng::Color3B::BLACK);
        m_label->setScale(1 / k);
        m_label->setPosition(eng::Point(cloud.width / 2 / (s * k), cloud.height / 2 / (s * k)));
        addChild(m_label);
    }

    // Builds a separate action for the cloud and for the label.
    auto fade = [] {
        return eng::Sequence::create(eng::DelayTime::create(kShowTime), eng::FadeTo::create(kFadeTime, 0));
    };
    m_cloud->runAction(fade());
    if (m_label) {
        m_label->runAction(fade());
    }
    // Waits for both phases, 4 + 1 seconds, so the node goes only after the fade.
    runAction(
        eng::Sequence::create(eng::DelayTime::create(kShowTime + kFadeTime), eng::RemoveSelf::create()));
    return true;
}

Outcry::~Outcry() {
    if (m_unit) {
        m_unit->release();
    }
}

void Outcry::onEnter() {
    eng::Node::onEnter();
    if (m_unit) {
        scheduleUpdate();
    }
}

void Outcry::onExit() {
    eng::Node::onExit();
    if (m_unit) {
        unscheduleUpdate();
    }
}

void Outcry::update(float) {
    if (!m_unit) {
        return;
    }
    // A unit that has left the field takes its shout with it.
    if (!m_unit->getParent()) {
        removeFromParent();
        // Removal may have dropped the last reference to this cloud, so nothing may touch it
        // afterwards.
        return;
    }
    setPosition(m_unit->getPosition());
}
