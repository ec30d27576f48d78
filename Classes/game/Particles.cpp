/*
 * Draws the battle's small effects: two flames, a smoke trail, thrown debris and a health bar. The
 * flames and the smoke are engine particle systems sharing one sheet frame, which must exist,
 * while debris and bars fall back to an empty sprite. Debris pieces and their shadows live in the
 * battle view's unit layer, not under the Fragment that moves them, so that node holds references
 * and removes them itself. Smoke and debris skip their movement when the engine reports that
 * frames are not seen.
 */
#include "game/Particles.h"

#include <cmath>
#include <string>

#include "consts.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Engine.h"
#include "game/BattleView.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/ImageManager.h"
#include "support/support.h"

float IndicatorWidth = 30.f;

static const float kPi = 3.14159265358979f;

// The flame and the smoke cannot be drawn without this frame.
static eng::SpriteFrame* fireFrame() {
    eng::SpriteFrame* frame = mlSinglton<ImageManager>::shared().spriteFrame(kPlistCreep + "fire.png");
    ML_ASSERT(frame && frame->getTexture());
    return frame;
}

// A sprite of a sheet frame, or an empty one when the art lacks it: a missing
// picture must not stop the battle.
static eng::Sprite* frameSprite(const std::string& name) {
    if (eng::SpriteFrame* frame = mlSinglton<ImageManager>::shared().spriteFrame(name)) {
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    return eng::Sprite::create();
}

// ---------------------------------------------------------------------------
// Rocket flame

ParticleRacketFire* ParticleRacketFire::create(int count) {
    // A failed init gives up the reference made by new and returns null, so a caller has to test
    // the result. On success the reference is autoreleased, and the flame lasts only if something
    // else retains it.
    auto* fire = new ParticleRacketFire();
    if (!fire->initWithTotalParticles(count)) {
        fire->release();
        return nullptr;
    }
    fire->autorelease();
    return fire;
}

bool ParticleRacketFire::initWithTotalParticles(int count) {
    // The base sets its own look first; every value below replaces one of its settings, so this
    // call must stay at the top.
    if (!eng::ParticleFire::initWithTotalParticles(count)) {
        return false;
    }
    setDuration(kDurationInfinity);
    setEmitterMode(Mode::Radius);
    setGravity(eng::Vec2(0.f, 0.f));
    setSpeed(0.f);
    setSpeedVar(0.f);
    setRadialAccel(0.f);
    setRadialAccelVar(0.f);
    setAngle(45.f);
    setAngleVar(0.f);
    setLife(0.1f);
    setLifeVar(0.02f);
    setStartSize(25.f);
    setStartSizeVar(5.f);
    setEndSize(kStartSizeEqualToEndSize);
    // Life has to be set before this line, which reads it back. With 20 particles and a life of
    // 0.1 s the rate is 200 a second, enough to replace each particle as it dies.
    setEmissionRate(static_cast<float>(count) / getLife());
    setStartColor({0.76f, 0.25f, 0.12f, 1.f});
    setStartColorVar({0.f, 0.f, 0.f, 0.f});
    setEndColor({0.f, 0.f, 0.f, 1.f});
    setEndColorVar({0.f, 0.f, 0.f, 0.f});
    setSpriteFrame(fireFrame());
    setBlendAdditive(true);
    setPositionType(PositionType::Relative);
    return true;
}

// ---------------------------------------------------------------------------
// Flamethrower flame

ParticleFiregunFire* ParticleFiregunFire::create(int count) {
    auto* fire = new ParticleFiregunFire();
    if (!fire->initWithTotalParticles(count)) {
        fire->release();
        return nullptr;
    }
    fire->autorelease();
    return fire;
}

bool ParticleFiregunFire::initWithTotalParticles(int count) {
    if (!eng::ParticleSystem::initWithTotalParticles(count)) {
        return false;
    }
    setDuration(kDurationInfinity);
    setEmitterMode(Mode::Gravity);
    setGravity(eng::Vec2(0.f, 200.f));
    // At about 355 units a second for 0.1 s a particle gets some 35 units away, so speed and life
    // together set the reach of the flame.
    setSpeed(355.f);
    setSpeedVar(5.f);
    setRadialAccel(0.f);
    setRadialAccelVar(0.f);
    setTangentialAccel(0.f);
    setTangentialAccelVar(0.f);
    setAngle(0.f);
    setAngleVar(25.f);
    setPosVar(eng::Vec2(0.f, 0.f));
    setLife(0.1f);
    setLifeVar(0.01f);
    setStartSize(20.f);
    setStartSizeVar(5.f);
    setEndSize(kStartSizeEqualToEndSize);
    // Half the rate that would keep every particle alive: a thin, flickering spray.
    setEmissionRate(static_cast<float>(count) / getLife() / 2.f);
    setStartColor({0.5f, 0.1f, 0.f, 1.f});
    setStartColorVar({0.01f, 0.f, 0.f, 0.1f});
    setEndColor({0.2f, 0.f, 0.f, 1.f});
    setEndColorVar({0.f, 0.f, 0.f, 0.f});
    setSpriteFrame(fireFrame());
    setBlendAdditive(true);
    return true;
}

// ---------------------------------------------------------------------------
// Smoke trail

Smoke* Smoke::createSmoke(eng::Node* target, const eng::Point& offset, float size) {
    auto* smoke = new Smoke(target, offset, size);
    smoke->autorelease();
    return smoke;
}

Smoke::Smoke(eng::Node* target, const eng::Point& offset, float size) : m_target(target), offset(offset) {
    init();
    if (m_target) {
        // The smoke outlasts its target and keeps asking it whether it is running, so it holds a
        // reference until its own destructor.
        m_target->retain();
    }
    lifeLeft = 1.f;
    eng::SpriteFrame* frame = fireFrame();
    emitter = eng::ParticleSmoke::create();
    emitter->setSpriteFrame(frame);
    // Particle sizes are of the whole picture, before the sheet trimmed it.
    float width = frame->getOriginalSize().width;
    // A 64 unit wide picture and a size of 16 give a scale of 0.25; a picture without width keeps
    // scale 1 instead of dividing by zero.
    emitter->setScale(width > 0.f ? size / width : 1.f);
    addChild(emitter);
    scheduleUpdate();
}

Smoke::~Smoke() {
    if (m_target) {
        m_target->release();
    }
}

// Follows the target while it runs. Once it has stopped, the emitter is made transparent and
// lifeLeft, which starts at 1, runs down for a second before the node removes itself.
void Smoke::update(float dt) {
    ML_ASSERT(m_target);
    if (m_target->isRunning()) {
        // 20 units behind the rocket along its heading; where an unseen emitter
        // stands does not matter, as it emits nothing.
        if (!eng::Engine::shared().areFramesUnseen()) {
            // Node rotation is clockwise in degrees, hence the minus sign. A rotation of 90 gives
            // the heading (0, -1), and subtracting 20 times that puts the smoke 20 units above the
            // rocket.
            float r = -m_target->getRotation() * kPi / 180.f;
            emitter->setPosition(m_target->getPosition() - eng::Point(std::cos(r), std::sin(r)) * 20.f);
        }
    } else {
        lifeLeft -= dt;
        emitter->setOpacity(0);
    }
    if (lifeLeft < 0.f) {
        unscheduleAllCallbacks();
        // Removal comes last because it may drop the final reference to this node; no member may
        // be touched after it.
        removeFromParent();
    }
}

// ---------------------------------------------------------------------------
// Debris

static const std::vector<std::string>& fragmentFrames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int i = 1; i <= 9; ++i) {
            list.push_back(kPlistCreep + "fragments/fragment" + std::to_string(i) + ".png");
        }
        return list;
    }();
    return names;
}

Fragment* Fragment::create(const eng::Point& centre, int count, float flightTime, float minDistance,
                           float maxDistance, float extra) {
    auto* fragment = new Fragment(centre, count, flightTime, minDistance, maxDistance, extra);
    fragment->autorelease();
    return fragment;
}

// Fills parts, flights, pieces and shadows in step, so one index means the same fragment in all
// four. With distances from 20 to 60, a random value of 0.5 gives 40, and a flight time of 0.5 s
// then gives a speed of 80.
Fragment::Fragment(const eng::Point& centre, int count, float flightTime, float minDistance,
                   float maxDistance, float extra) {
    init();
    BattleView* scene = BattleView::current();
    for (int i = 0; i < count; ++i) {
        Part part;
        part.start = centre;
        part.distance = minDistance + (maxDistance - minDistance) * mlRandomFloat();
        part.maxDistance = maxDistance;
        part.angle = 2.f * kPi * mlRandomFloat();
        part.speed = flightTime > 0.f ? part.distance / flightTime : 0.f;
        part.extra = extra;
        parts.push_back(part);
        flights.push_back({eng::Point(std::cos(part.angle), std::sin(part.angle)), heightGainOf(part)});

        // The 9 must match the length of the list in fragmentFrames, whose valid indices are 0 to
        // 8.
        const std::string& name = fragmentFrames()[static_cast<size_t>(mlRandom() % 9)];
        eng::Sprite* piece = frameSprite(name);
        piece->retain();
        piece->setPosition(centre);
        pieces.push_back(piece);

        eng::Sprite* shadow = frameSprite(name);
        shadow->retain();
        shadow->setColor(eng::Color3B{0, 0, 0});
        shadow->setOpacity(128);
        shadow->setPosition(centre);
        shadows.push_back(shadow);

        if (scene) {
            // The shadow goes one step below its piece. Without a running view neither is shown,
            // but both are still held here and released in the destructor.
            scene->addObject(piece, 99999);
            scene->addObject(shadow, 99998);
        }
    }
    inFlight = count;
}

Fragment::~Fragment() {
    for (size_t i = 0; i < shadows.size(); ++i) {
        dropShadow(i);
    }
    for (eng::Sprite* piece : pieces) {
        piece->removeFromParent();
        piece->release();
    }
}

float Fragment::computeSizeFragment(const Part& part, const eng::Point& point) {
    return sizeAt(part, heightGainOf(part), point);
}

float Fragment::heightGainOf(const Part& part) {
    // A throw of no length has landed before it started.
    if (!(part.distance > 0.f)) {
        return 1.f;
    }
    // The eighth root of the ratio, plus 1, lets short throws rise a little higher: a throw of the
    // full distance gives 2, and one of 1/256 of it gives 3.
    return std::sqrt(std::sqrt(std::sqrt(part.maxDistance / part.distance))) + 1.f;
}

float Fragment::sizeAt(const Part& part, float heightGain, const eng::Point& point) {
    float t = part.distance > 0.f ? part.start.distance(point) / part.distance : 1.f;
    // An overshoot is clamped to exactly 1, which makes the scale below exactly 1, the value
    // update takes as landed. With a gain of 2 the scale runs from 1 through 1.5 at a quarter of
    // the way to 2 halfway, then back.
    t = std::min(1.f, std::max(0.f, t));
    return (0.5f - std::fabs(0.5f - t)) * heightGain + 1.f;
}

void Fragment::onEnter() {
    eng::Node::onEnter();
    // Debris that has already landed needs no updates when its node enters a scene again.
    if (inFlight > 0) {
        scheduleUpdate();
    }
}

void Fragment::onExit() {
    unscheduleUpdate();
    eng::Node::onExit();
}

void Fragment::dropShadow(size_t i) {
    if (eng::Sprite* shadow = shadows[i]) {
        shadow->removeFromParent();
        shadow->release();
        shadows[i] = nullptr;
    }
}

void Fragment::update(float dt) {
    // The flight only shows (its draws were made when the debris was thrown); a
    // run nobody watches lands the pieces where they are at once, their shadows
    // gone as after a landing, and does not slide them.
    if (eng::Engine::shared().areFramesUnseen()) {
        for (size_t i = 0; i < shadows.size(); ++i) {
            dropShadow(i);
        }
        inFlight = 0;
        unscheduleUpdate();
        return;
    }
    // The shadow falls further from a higher piece, down and to the right.
    static const eng::Point light = eng::Point(10.f, -5.f).getNormalized();
    for (size_t i = 0; i < pieces.size(); ++i) {
        // A null shadow doubles as the mark of a landed piece, so dropShadow is also what ends a
        // flight.
        if (!shadows[i]) {
            continue;
        }
        eng::Sprite* piece = pieces[i];
        eng::Sprite* shadow = shadows[i];
        const Part& part = parts[i];
        const Flight& flight = flights[i];
        const eng::Point& direction = flight.direction;
        eng::Point next = piece->getPosition() + direction * part.speed * dt;
        float scale = sizeAt(part, flight.heightGain, next);
        piece->setScale(scale);
        shadow->setScale(scale);
        // The exact comparison works because sizeAt returns exactly 1 at the end of the throw. The
        // landing step is not applied: the piece stays at its last position and slides on from
        // there.
        if (scale != 1.f) {
            piece->setPosition(next);
            piece->setRotationSkewX(piece->getRotationSkewX() + dt);
            // At scale 2 the shadow lies 20 design units from its piece, and it closes in as the
            // scale falls back to 1.
            shadow->setPosition(next + light * (scale - 1.f) * 20.f * DesignScale);
        } else {
            --inFlight;
            dropShadow(i);
            float slide = 30.f * DesignScale;
            // The slide takes twice as long as it would at flight speed: 30 units at speed 80 last
            // 0.75 s with a design scale of 1.
            float time = part.speed > 0.f ? slide / part.speed * 2.f : 0.f;
            piece->runAction(eng::MoveBy::create(time, direction * slide));
            piece->setLocalZOrder(-9);
        }
    }
    if (inFlight <= 0) {
        unscheduleUpdate();
    }
}

// ---------------------------------------------------------------------------
// Health bar

IndicatorNode* IndicatorNode::create() {
    return eng::createInitialized(new IndicatorNode());
}

bool IndicatorNode::init() {
    if (!eng::Sprite::init()) {
        return false;
    }
    const std::string square = "plist/creep.plist::square.png";
    background = frameSprite(square);
    background->setAnchorPoint(eng::Point(0.f, 0.f));
    background->setScale(IndicatorWidth * DesignScale, 4.f * DesignScale);
    background->setColor(eng::Color3B{220, 0, 0});
    addChild(background, -1);
    foreground = frameSprite(square);
    // Anchored at its left edge, the green bar shrinks towards the left and uncovers the red one
    // behind it.
    foreground->setAnchorPoint(eng::Point(0.f, 0.f));
    foreground->setScale(IndicatorWidth * DesignScale, 4.f * DesignScale);
    foreground->setColor(eng::Color3B{0, 192, 0});
    addChild(foreground, 1);
    return true;
}

// The fraction is not clamped, so it has to lie in 0..1 for the green bar to stay within the red
// one: 0.5 gives 15 of 30 design units.
void IndicatorNode::setProgress(float fraction) {
    foreground->setScaleX(IndicatorWidth * fraction * DesignScale);
}
