/*
 * Picks the next single move of a battle from the slots, the money, the roads and a tutorial hint
 * if one is up. The hint is asked first; only when it neither gives a move nor holds the bot back
 * are building and then upgrading tried. Both of these refuse on cheap tests before doing
 * geometry, and keep worked-out figures in mutable members that are rebuilt when a revision number
 * from the controls or a tower's own values differ. A move is handed back through a reference, and
 * nothing here carries it out. The end of the code maps a name to a bot.
 */
#include "app/sim/GreedyBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <pugixml.hpp>

#include "app/sim/BattleControls.h"
#include "engine/platform/FileService.h"
#include "game/gameboard.h"
#include "game/tower.h"
#include "game/tutorial.h"
#include "scenes/Tutorial.h"

namespace sim {

namespace {

// Projects p onto the line through a and b, then clamps the foot to the segment. For a (0,0), b
// (10,0) and p (13,4), t is 1.3, clamped to 1, so the result is the distance to b, which is 5.
float distanceToSegment(const eng::Point& p, const eng::Point& a, const eng::Point& b) {
    eng::Point ab = b - a;
    float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    // Without this a segment of no length would divide by zero. distanceToRoutes passes one for
    // the last point of a lane.
    if (lengthSquared <= 0.f) {
        return p.distance(a);
    }
    float t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared;
    t = std::fmax(0.f, std::fmin(1.f, t));
    return p.distance(a + ab * t);
}

// Length of the segment a-b inside the circle.
float segmentLengthWithin(const eng::Point& center, float radius, const eng::Point& a, const eng::Point& b) {
    // Solves for the two places where the line crosses the circle, with t running from 0 at a to 1
    // at b. For center (0,0), radius 5, a (-10,0) and b (10,0), qa is 400, qb -400 and qc 75, the
    // root is 200, t1 is 0.25 and t2 0.75, so half of the 20 units lie inside: 10.
    eng::Point d = b - a;
    eng::Point f = a - center;
    float qa = d.x * d.x + d.y * d.y;
    if (qa <= 0.f) {
        return 0.f;
    }
    float qb = 2.f * (f.x * d.x + f.y * d.y);
    float qc = f.x * f.x + f.y * f.y - radius * radius;
    float discriminant = qb * qb - 4.f * qa * qc;
    // Below zero the line misses the circle, at zero it only touches it; neither leaves a length
    // inside.
    if (discriminant <= 0.f) {
        return 0.f;
    }
    float root = std::sqrt(discriminant);
    // Clamping to 0 and 1 makes an end that lies inside the circle count from that end. A circle
    // wholly beyond one end leaves t2 no greater than t1, hence 0.
    float t1 = std::fmax(0.f, (-qb - root) / (2.f * qa));
    float t2 = std::fmin(1.f, (-qb + root) / (2.f * qa));
    return t2 > t1 ? (t2 - t1) * std::sqrt(qa) : 0.f;
}

// Distances and lengths closer than this count as equal, so that float noise
// never decides between two slots: the earlier one does.
const float kTie = 0.5f;

// A hint's arrow points at what lies within a tap's reach of it.
const float kHintReach = 50.f;

// The three ratings are added unweighted, so a point of range counts as much as a point of damage.
int rating(const std::string& id) {
    const mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
    return info.getDamage(id) + info.getFirerate(id) + info.getRadius(id);
}

// The bound is written as i + 1 because size() - 1 would wrap around for an empty route.
float routeLength(const Route& route) {
    float length = 0.f;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        length += route[i].distance(route[i + 1]);
    }
    return length;
}

}  // namespace

// With no lane points the result stays the largest float, which chooseSlot never accepts as
// nearer, so it then finds no slot.
float GreedyBot::distanceToRoutes(const eng::Point& point, const std::vector<TripleRoute>& routes) {
    float best = std::numeric_limits<float>::max();
    for (const TripleRoute& route : routes) {
        for (size_t i = 0; i < route.main.size(); ++i) {
            const eng::Point& a = route.main[i];
            // The last point is paired with itself, so a lane of a single point still has a
            // distance.
            const eng::Point& b = i + 1 < route.main.size() ? route.main[i + 1] : a;
            best = std::fmin(best, distanceToSegment(point, a, b));
        }
    }
    return best;
}

// Lanes are summed one by one, so road shared by two routes counts twice.
float GreedyBot::routeLengthWithin(const eng::Point& center, float radius,
                                   const std::vector<TripleRoute>& routes) {
    float length = 0.f;
    for (const TripleRoute& route : routes) {
        for (size_t i = 0; i + 1 < route.main.size(); ++i) {
            length += segmentLengthWithin(center, radius, route.main[i], route.main[i + 1]);
        }
    }
    return length;
}

// The returned reference stays valid while the cache grows, since std::map does not move its
// elements on insertion.
const GreedyBot::Layers& GreedyBot::layersOf(const std::string& id) const {
    auto known = m_layers.find(id);
    if (known != m_layers.end()) {
        return known->second;
    }
    // What the build panel's info tells a player: the layers of the first level.
    pugi::xml_document doc;
    std::string path = mlSinglton<mlTowersInfo>::shared().getDirectoryIni(id);
    doc.load_file(eng::FileService::shared().fullPathForFilename(path).c_str());
    // pugixml answers a missing node or attribute with an empty handle, so an unreadable file
    // leads to both layers being true.
    pugi::xml_node level = doc.first_child().child("level1");
    // Absent or blank means yes. Only a value that is there and that as_bool reads as false, such
    // as "0" or "false", switches a layer off.
    auto flag = [&](const char* name) {
        pugi::xml_attribute value = level.child(name).attribute("value");
        return value.empty() || std::string(value.value()).empty() || value.as_bool();
    };
    Layers layers{flag("iscanshootbynormaltarget"), flag("iscanshootbyflytarget")};
    return m_layers.emplace(id, layers).first->second;
}

// With ratings adding up to 12, 300 units of ground road and 100 of air route, a kind that hits
// only ground scores 12 * 300 / 400 = 9.
float GreedyBot::score(const std::string& id, const std::vector<TripleRoute>& routes) const {
    float total = 0.f;
    float reached = 0.f;
    const Layers& layers = layersOf(id);
    for (const TripleRoute& route : routes) {
        float length = routeLength(route.main);
        total += length;
        if (route.type == RouteType::fly ? layers.air : layers.ground) {
            reached += length;
        }
    }
    // Without any road the bare rating stands, which also avoids dividing by zero.
    float share = total > 0.f ? reached / total : 1.f;
    return static_cast<float>(rating(id)) * share;
}

bool GreedyBot::next(const BattleControls& controls, PlanAction& action) {
    // One look at the slots serves both rules: nothing changes in between.
    const std::vector<BattleControls::SlotView>& views = controls.getSlotViews();
    // A false from followHint has two meanings, and this flag tells them apart: hold still, or go
    // on by the ordinary rules.
    bool waiting = false;
    if (followHint(controls, views, action, waiting)) {
        return true;
    }
    if (waiting) {
        return false;
    }
    // The second rule is asked only when the first finds nothing to build.
    return chooseBuild(controls, views, action) || chooseUpgrade(controls, views, action);
}

bool GreedyBot::followHint(const BattleControls& controls, const std::vector<BattleControls::SlotView>& views,
                           PlanAction& action, bool& waiting) const {
    const Tutorial* hint = controls.getBoard()->getTutorialManager().getCurrentEvent();
    if (!hint) {
        return false;
    }
    if (hint->isClosing()) {
        // Until its report the script may still change what the panel offers.
        waiting = true;
        return false;
    }
    // Clears whatever an earlier use of the action left behind, so no old slot or name travels
    // with the answer to the hint.
    action = PlanAction();
    if (hint->isClosable()) {
        action.verb = PlanVerb::closeHint;
        action.tower = hint->getEventName();
        return true;
    }
    // From here a plain false means wait, until the end of the method takes it back.
    waiting = true;
    const eng::Point& arrow = hint->getArrow();
    const long long money = controls.getMoney();
    for (size_t i = 0; i < views.size(); ++i) {
        if (arrow.distance(controls.getSlotPosition(i)) >= kHintReach) {
            continue;
        }
        // Once the slot is selected this test fails and the search moves on to the buy buttons, so
        // selecting and building come from separate calls.
        if (views[i].free && !controls.isSlotSelected(i)) {
            action.verb = PlanVerb::select;
            action.slot = static_cast<int>(i);
            return true;
        }
        // A tower at its top level, or one whose upgrade is too dear, ends the search with waiting
        // still set.
        if (const mlTower* tower = views[i].tower) {
            unsigned cost = BattleControls::getUpgradeCost(*tower);
            if (tower->getLevel() < tower->getMaxLevel() && static_cast<long long>(cost) <= money) {
                action.verb = PlanVerb::upgrade;
                action.slot = static_cast<int>(i);
                return true;
            }
            return false;
        }
    }
    for (const std::string& id : controls.getCatalogue()) {
        eng::Point button;
        if (!controls.getBuyButtonPoint(id, button) || arrow.distance(button) >= kHintReach) {
            continue;
        }
        // The script offers it with the hint; the panel shows it from its next refresh.
        if (!controls.whyKindUnavailable(id).empty()) {
            return false;
        }
        int slot = controls.getSelectedSlot();
        // The sign is tested first, since casting -1 to size_t would index far outside views.
        if (slot < 0 || !views[static_cast<size_t>(slot)].free) {
            slot = chooseSlot(controls, views);
        }
        if (slot >= 0 && static_cast<long long>(mlSinglton<mlTowersInfo>::shared().getCost(id, 1)) <= money) {
            action.verb = PlanVerb::build;
            action.slot = slot;
            action.tower = id;
            return true;
        }
        return false;
    }
    // A hint asking for what the bot cannot see: it goes on by the rules.
    waiting = false;
    return false;
}

// A later slot must be nearer by more than kTie to win. With distances 40.0, 39.7 and 39.2 the
// second loses to the first, and the third, 0.8 nearer, takes its place.
int GreedyBot::chooseSlot(const BattleControls& controls,
                          const std::vector<BattleControls::SlotView>& views) const {
    const std::vector<TripleRoute>& routes = controls.getBoard()->getCreepsRoutes();
    int slot = -1;
    float nearest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < views.size(); ++i) {
        if (!views[i].free) {
            continue;
        }
        float distance = distanceToRoutes(controls.getSlotPosition(i), routes);
        if (distance < nearest - kTie) {
            nearest = distance;
            slot = static_cast<int>(i);
        }
    }
    return slot;
}

bool GreedyBot::chooseBuild(const BattleControls& controls,
                            const std::vector<BattleControls::SlotView>& views, PlanAction& action) const {
    // Cheap refusals first (asked every frame): no free slot, nothing affordable;
    // the geometry only once something can be built.
    if (std::none_of(views.begin(), views.end(),
                     [](const BattleControls::SlotView& view) { return view.free; })) {
        return false;
    }
    const std::vector<std::string>& kinds = controls.buildableKinds();
    // The flag covers the first call, when the initial revision 0 might match by chance.
    if (!m_kindsKnown || m_kindsRevision != controls.getBuildableRevision()) {
        const mlTowersInfo& info = mlSinglton<mlTowersInfo>::shared();
        m_kindCosts.clear();
        m_cheapestKind = std::numeric_limits<unsigned>::max();
        for (const std::string& id : kinds) {
            m_kindCosts.push_back({id, info.getCost(id, 1)});
            m_cheapestKind = std::min(m_cheapestKind, m_kindCosts.back().cost);
        }
        m_kindsRevision = controls.getBuildableRevision();
        m_kindsKnown = true;
    }
    long long money = controls.getMoney();
    // With no kinds the cheapest cost is still the largest unsigned, which a huge balance could
    // cover; the empty test keeps that case from reaching best->id with best null.
    if (m_kindCosts.empty() || static_cast<long long>(m_cheapestKind) > money) {
        return false;
    }
    // Holds indices into m_kindCosts in their order. The cheapest kind has just passed the money
    // test, so at least one is left.
    m_affordable.clear();
    for (size_t k = 0; k < m_kindCosts.size(); ++k) {
        if (static_cast<long long>(m_kindCosts[k].cost) <= money) {
            m_affordable.push_back(k);
        }
    }
    const std::vector<TripleRoute>& routes = controls.getBoard()->getCreepsRoutes();
    int slot = chooseSlot(controls, views);
    if (slot < 0) {
        return false;
    }
    const KindCost* best = nullptr;
    float bestScore = 0.f;
    for (size_t k : m_affordable) {
        const KindCost& kind = m_kindCosts[k];
        // Say the best so far scores 9.000 at cost 100: a kind with 8.995 at cost 80 is within a
        // hundredth and cheaper, so it wins, and bestScore drops to 8.995.
        float value = score(kind.id, routes);
        // Scores closer than a hundredth count as equal: the cheaper kind wins.
        if (!best || value > bestScore + 0.01f || (value > bestScore - 0.01f && kind.cost < best->cost)) {
            best = &kind;
            bestScore = value;
        }
    }
    action.verb = PlanVerb::build;
    action.slot = slot;
    action.tower = best->id;
    return true;
}

// Whether the towers on the slots differ from the last look: other towers, or a
// level or radius that changed.
bool GreedyBot::upgradesChanged(const BattleControls& controls,
                                const std::vector<BattleControls::SlotView>& views) const {
    // The size test also protects the indexing of m_slotTowers below.
    if (!m_upgradesKnown || m_upgradesRevision != controls.getSlotViewsRevision() ||
        m_slotTowers.size() != views.size()) {
        return true;
    }
    for (size_t i = 0; i < views.size(); ++i) {
        const mlTower* tower = views[i].tower;
        const SlotTower& seen = m_slotTowers[i];
        if (tower && (tower->getLevel() != seen.level || tower->getMaxLevel() != seen.maxLevel ||
                      !(tower->getRadiusDamage() == seen.radius))) {
            return true;
        }
    }
    return false;
}

bool GreedyBot::chooseUpgrade(const BattleControls& controls,
                              const std::vector<BattleControls::SlotView>& views, PlanAction& action) const {
    if (upgradesChanged(controls, views)) {
        const std::vector<TripleRoute>& routes = controls.getBoard()->getCreepsRoutes();
        // One entry per slot, so that entry i belongs to view i; slots without a tower keep the
        // defaults.
        m_slotTowers.assign(views.size(), SlotTower());
        m_upgrades.clear();
        m_cheapestUpgrade = std::numeric_limits<unsigned>::max();
        for (size_t i = 0; i < views.size(); ++i) {
            mlTower* tower = views[i].tower;
            if (!tower) {
                continue;
            }
            // Recorded before the level test, so a tower at its top level is still watched for
            // changes.
            m_slotTowers[i] = {tower, tower->getLevel(), tower->getMaxLevel(), tower->getRadiusDamage()};
            if (tower->getLevel() >= tower->getMaxLevel()) {
                continue;
            }
            Upgrade upgrade;
            upgrade.slot = i;
            upgrade.cost = BattleControls::getUpgradeCost(*tower);
            upgrade.covered = routeLengthWithin(tower->getPosition(), tower->getRadiusDamage(), routes);
            m_upgrades.push_back(upgrade);
            m_cheapestUpgrade = std::min(m_cheapestUpgrade, upgrade.cost);
        }
        m_upgradesRevision = controls.getSlotViewsRevision();
        m_upgradesKnown = true;
    }
    long long money = controls.getMoney();
    if (m_upgrades.empty() || static_cast<long long>(m_cheapestUpgrade) > money) {
        return false;
    }
    int slot = -1;
    // Starting at -1 lets a tower that covers no road be chosen, as 0 is greater than -1 + 0.5.
    float most = -1.f;
    for (const Upgrade& upgrade : m_upgrades) {
        if (static_cast<long long>(upgrade.cost) > money) {
            continue;
        }
        if (upgrade.covered > most + kTie) {
            most = upgrade.covered;
            slot = static_cast<int>(upgrade.slot);
        }
    }
    if (slot < 0) {
        return false;
    }
    action.verb = PlanVerb::upgrade;
    action.slot = slot;
    // An upgrade is told by its slot alone, so a name left in the action is dropped.
    action.tower.clear();
    return true;
}

namespace {

// Refuses every call and leaves the action untouched.
class IdleBot : public SimBot {
public:
    bool next(const BattleControls&, PlanAction&) override { return false; }
};

}  // namespace

// Names must match exactly, case included. Any other name gives null, which the caller has to
// check for.
std::unique_ptr<SimBot> makeBot(const std::string& name) {
    if (name == "greedy") {
        return std::make_unique<GreedyBot>();
    }
    if (name == "none") {
        return std::make_unique<IdleBot>();
    }
    return nullptr;
}

// Written out by hand, so it must be kept in step with the names makeBot compares.
const char* knownBots() {
    return "greedy, none";
}

}  // namespace sim
