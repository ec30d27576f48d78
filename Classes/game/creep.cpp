/*
 * Reads creep data from XML into a catalogue keyed by creep name, then builds and drives single
 * creeps from it. A creep needs its name before init(), which looks up its stats and effect
 * template; start() then picks a route and puts the creep at its first point. Later moves pass
 * through setPosition(), which carries the skin, shadow and health bar along, since these are
 * positioned separately from the creep. For the same reason onRemoveFromParent() detaches each of
 * them, while the creep's references last until its destructor.
 */
#include "game/creep.h"

#include <pugixml.hpp>

#include "consts.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "game/BattleView.h"
#include "game/Particles.h"
#include "game/effects.h"
#include "game/gameboard.h"
#include "game/unitconsts.h"
#include "resources.h"
#include "support/Assert.h"
#include "support/AudioEngine.h"
#include "support/DataFile.h"
#include "support/support.h"

static const int kZOrderHealthIndicator = 100000;

mlCreepFactory::~mlCreepFactory() {
    for (auto& entry : m_effects) {
        delete entry.second;
    }
}

void mlCreepFactory::load(const std::string& file) {
    pugi::xml_document doc;
    std::string why;
    if (!loadDataXml(doc, file, why)) {
        eng::log("%s: %s", file.c_str(), why.c_str());
    }
    pugi::xml_node creeps = doc.child("creeps");
    for (pugi::xml_node creep = creeps.first_child(); creep; creep = creep.next_sibling()) {
        std::string name = creep.attribute("name").as_string();
        auto& params = m_params[name];
        // Every entry has a template; a missing "effects" child gives the defaults.
        // The first template of a name stays.
        if (m_effects.find(name) == m_effects.end()) {
            // The template has no owner; it only serves as a source for copyFrom() in
            // mlCreep::init().
            auto* effect = new mlEffect(nullptr);
            effect->load(creep.child("effects"));
            m_effects[name] = effect;
        }
        for (pugi::xml_attribute attribute = creep.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            // emplace leaves an existing key alone, so earlier files win over later ones, and an
            // attribute wins over a "param" child with the same key: 10 as attribute and 20 as
            // child gives 10.
            params.emplace(attribute.name(), attribute.as_string());
        }
        for (pugi::xml_node param = creep.child("param"); param; param = param.next_sibling("param")) {
            std::string key = param.attribute("name").as_string();
            if (!key.empty()) {
                params.emplace(key, param.attribute("value").as_string());
            }
        }
    }
}

// A missing creep, a missing key and a stored empty value all look the same to the caller.
std::string mlCreepFactory::getParam(const std::string& creep, const std::string& key) const {
    auto i = m_params.find(creep);
    if (i == m_params.end()) {
        return std::string();
    }
    auto j = i->second.find(key);
    return j == i->second.end() ? std::string() : j->second;
}

mlEffect* mlCreepFactory::getEffect(const std::string& creep) const {
    auto i = m_effects.find(creep);
    return i == m_effects.end() ? nullptr : i->second;
}

mlCreep::mlCreep() = default;

// Drops the references only; taking the nodes off their parents is the job of
// onRemoveFromParent().
mlCreep::~mlCreep() {
    setSkin(nullptr);
    setShadow(nullptr);
    if (m_healthIndicator) {
        m_healthIndicator->release();
    }
}

bool mlCreep::init(const std::string&) {
    const mlCreepFactory& catalogue = mlSinglton<mlCreepFactory>::shared();
    const std::string& name = getName();
    mlEffect* effect = catalogue.getEffect(name);
    ML_ASSERT(effect);
    // Copies the values but keeps this creep as owner, so timers and rates that change in battle
    // never touch the shared template.
    effects()->copyFrom(*effect);
    float health = strToFloat(catalogue.getParam(name, kCreepParamHealth));
    setHealthTotal(health);
    setHealthCurrent(health);
    setRadiusBody(strToFloat(catalogue.getParam(name, kCreepParamBodyRadius)) * DesignScale);
    setMoveVelocity(strToFloat(catalogue.getParam(name, kCreepParamVelocityMove)) * DesignScale);
    std::string layer = catalogue.getParam(name, kCreepParamUnitLayer);
    // Any other text leaves the layer as it was; the body type below works the same way.
    if (layer == "normal") {
        setUnitLayer(UnitLayer::ground);
    } else if (layer == "fly") {
        setUnitLayer(UnitLayer::air);
    }
    std::string body = catalogue.getParam(name, kCreepParamBodyType);
    if (body == "meat") {
        setBodyType(BodyType::meat);
    } else if (body == "equipment") {
        setBodyType(BodyType::equipment);
    }
    // A repeated init() reuses the bar instead of leaking a second reference.
    if (!m_healthIndicator) {
        m_healthIndicator = IndicatorNode::create();
        m_healthIndicator->retain();
    }
    BattleView* scene = BattleView::current();
    if (scene && !m_healthIndicator->getParent()) {
        scene->addObject(m_healthIndicator, kZOrderHealthIndicator);
    }
    return true;
}

void mlCreep::start(RouteSubType subtype, unsigned int routeIndex) {
    setRouteSubType(subtype);
    GameBoard* board = BattleView::current() ? BattleView::current()->getGameBoard() : nullptr;
    if (!board) {
        return;
    }
    // All bits set asks for a random route. The count check also prevents a modulo by zero; with 5
    // routes, a random 13 gives index 3.
    if (routeIndex == static_cast<unsigned>(-1) && board->getRoutesCount() > 0) {
        routeIndex = static_cast<unsigned>(mlRandom() % board->getRoutesCount());
    }
    Route route = board->getRandomRoute(getUnitLayer(), static_cast<int>(routeIndex), getRouteSubType());
    setRoute(route);
    if (!route.empty()) {
        setLocation(route.front());
    }
    std::string sound = mlSinglton<mlCreepFactory>::shared().getParam(getName(), "soundmove");
    // Looped, so the id is kept to let the sound be stopped later; -1 means nothing is playing.
    int id = mlSinglton<AudioEngine>::shared().playEffect(kPathSound + sound, true);
    if (id != -1) {
        addLoopedSound(id);
    }
}

void mlCreep::onRemoveFromParent() {
    stopAllActions();
    if (m_healthIndicator) {
        m_healthIndicator->removeFromParent();
    }
    if (m_skin) {
        m_skin->removeFromParent();
    }
    if (m_shadow) {
        m_shadow->removeFromParent();
    }
}

eng::Point mlCreep::getLocation() const {
    return getPosition();
}

void mlCreep::setLocation(const eng::Point& position) {
    setPosition(position);
}

void mlCreep::setPosition(const eng::Vec2& position) {
    // Must come before the node moves, because the direction is the step from the old position:
    // (10,10) to (13,10) gives (3,0). Afterwards the difference would be zero.
    setDirection(getDirectionByVector(position - getPosition()));
    eng::Node::setPosition(position);
    if (m_skin) {
        m_skin->setPosition(position);
    }
    if (m_healthIndicator) {
        m_healthIndicator->setPosition(position + m_indicatorPosition);
    }
    if (m_shadow) {
        m_shadow->setPosition(position + m_shadowPosition);
    }
}

// Turns the skin alone, whereas onRotate() turns the shadow too.
void mlCreep::setRotation(float degrees) {
    if (m_skin) {
        m_skin->setRotation(degrees);
    }
}

float mlCreep::getRotation() const {
    return m_skin ? m_skin->getRotation() : 0.f;
}

// The board may drop its reference here, so a caller that still reads the creep afterwards must
// hold its own, as mlBullet::update() does.
void mlCreep::death() {
    if (BattleView* scene = BattleView::current()) {
        scene->getGameBoard()->removeCreep(this);
    }
}

float mlCreep::onDamage(float damage) {
    if (m_healthIndicator) {
        // A creep without health in the catalogue shows an empty bar, not a broken one.
        float total = getHealthTotal();
        // Runs before the base class handles the hit, so the damage is subtracted here: 60 of 100
        // health and a hit of 15 shows 0.45.
        m_healthIndicator->setProgress(total != 0.f ? (getHealthCurrent() - damage) / total : 0.f);
    }
    return mlObject::onDamage(damage);
}

void mlCreep::onRotate(float degrees) {
    if (m_skin) {
        m_skin->setRotation(degrees);
    }
    if (m_shadow) {
        m_shadow->setRotation(degrees);
    }
}

void mlCreep::onMove(const eng::Point& position) {
    setLocation(position);
}

void mlCreep::onFinishRoute() {
    death();
}

// Retaining the new node before releasing the old one keeps it alive when both are the same;
// setShadow() relies on the same order.
void mlCreep::setSkin(eng::Node* skin) {
    if (skin) {
        skin->retain();
    }
    if (m_skin) {
        m_skin->release();
    }
    m_skin = skin;
}

void mlCreep::setShadow(eng::Node* shadow) {
    if (shadow) {
        shadow->retain();
    }
    if (m_shadow) {
        m_shadow->release();
    }
    m_shadow = shadow;
}
