// Rules for one level file and for the first level's tutorial.
#include <algorithm>
#include <cmath>

#include "content_rules.h"

namespace content {

namespace {

// Tests one level's routes, slots, waves, money and decorations, and through a separate entry
// point the tutorial script. checkLevel calls the parts in turn and they append to one shared
// list; a part runs even if an earlier one found problems, so the parts guard against short lanes,
// empty waves and unknown names themselves. allowedTowers ties them together: the towers a level
// offers decide how near a slot must be to a road, which creeps can be hit and what the starting
// money must buy.
constexpr float kLaneMin = 10;  // side lane to main lane
constexpr float kLaneMax = 40;
constexpr float kSlotSpacing = 100;  // towers are about 100 x 100
constexpr float kSlotOffRoad = 40;   // slot centre to the nearest lane
constexpr float kTreeClear = 80;     // trees draw over towers

const char* kLaneNames[3] = {"main", "left", "right"};

bool insideField(Pt p) {
    return p.x >= 0 && p.x <= kFieldWidth && p.y >= 0 && p.y <= kFieldHeight;
}
// Accepts x from -60 to 1024 and y from -60 to 828, so the slack applies on the left, at the
// bottom and at the top, but not on the right.
bool nearField(Pt p) {
    return p.x >= -kEdgeSlack && p.x <= kFieldWidth && p.y >= -kEdgeSlack && p.y <= kFieldHeight + kEdgeSlack;
}

std::string str(Pt p) {
    return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
}

void checkRoute(const Route& r, const std::string& at, Problems& p) {
    if (r.type != "normal" && r.type != "fly") {
        p.push_back(at + ": type '" + r.type + "' (only exactly 'fly' is air; write 'normal' for ground)");
    }
    for (int l = 0; l < 3; ++l) {
        const auto& lane = r.lanes[l];
        std::string la = at + " " + kLaneNames[l];
        if (lane.size() < 2) {
            p.push_back(la + ": needs at least 2 points");
            continue;
        }
        for (size_t i = 0; i < lane.size(); ++i) {
            // Only the first and last points may lie in the slack outside the field; those between
            // must be inside it.
            bool end = i == 0 || i + 1 == lane.size();
            if (end ? !nearField(lane[i]) : !insideField(lane[i])) {
                p.push_back(la + ": point " + str(lane[i]) + " outside the field");
            }
        }
    }
    // The side lanes are measured against the main lane and its last point is read below, so a
    // main lane without a segment ends the check.
    if (r.lanes[0].size() < 2) {
        return;
    }
    for (int l = 1; l < 3; ++l) {
        for (auto q : r.lanes[l]) {
            // Measured to the nearest part of the main lane, not point to point, so lanes may have
            // different numbers of points. With the main lane straight up at x 500, a point at x
            // 530 passes at 30 and one at x 545 is reported at 45.
            float d = distanceToPolyline(q, r.lanes[0]);
            if (d < kLaneMin || d > kLaneMax) {
                p.push_back(at + " " + kLaneNames[l] + ": point " + str(q) + " is " + std::to_string(int(d)) +
                            " from the main lane");
                break;
            }
        }
        // A side lane that stops halfway still lies near the main lane and passes the loop above,
        // so the end points are compared too, with 5 units more room.
        if (!r.lanes[l].empty() && distance(r.lanes[l].back(), r.lanes[0].back()) > kLaneMax + 5) {
            p.push_back(at + " " + kLaneNames[l] + ": ends far from the main lane's end");
        }
    }
    if (r.lanes[1].size() >= 2 && r.lanes[2].size() >= 2 &&
        distance(r.lanes[1][0], r.lanes[2][0]) < 2 * kLaneMin) {
        p.push_back(at + ": left and right lanes start on top of each other");
    }
}

// Stays at infinity when the level has no ground route; checkSlots then reports each slot as out
// of reach.
float nearestGround(Pt q, const Level& level, int lane) {
    float best = INFINITY;
    for (auto& r : level.routes) {
        if (!r.fly) {
            best = std::fmin(best, distanceToPolyline(q, r.lanes[lane]));
        }
    }
    return best;
}

float nearestGroundAnyLane(Pt q, const Level& level) {
    return std::fmin(nearestGround(q, level, 0),
                     std::fmin(nearestGround(q, level, 1), nearestGround(q, level, 2)));
}

// Clear of the money, health and crystal counters at the top left, and on the first
// level of the tutorial character and its cloud at the bottom left.
bool reserved(Pt s, int index) {
    // y grows upwards, so above 610 is the top of the field. A slot at (480,650) is refused on
    // each level, one at (600,200) only on level index 0.
    if (s.x < 500 && s.y > 610) {
        return true;
    }
    return index == 0 && s.x < 650 && s.y < 230;
}

void checkSlots(const Level& level, const Catalogue& cat, const std::string& at, Problems& p) {
    if (level.slots.size() < 8 || level.slots.size() > 16) {
        p.push_back(at + ": " + std::to_string(level.slots.size()) + " tower slots (8 to 16 wanted)");
    }
    float reach = INFINITY;  // the shortest level-1 radius on offer
    // Takes the shortest radius so that whichever tower the player puts on a slot can reach a road
    // at level 1. Kinds absent from the catalogue are passed over; if none is left, reach stays
    // infinite and does not limit the distance.
    for (auto& kind : allowedTowers(level)) {
        auto t = cat.towers.find(kind);
        if (t != cat.towers.end() && !t->second.levels.empty()) {
            reach = std::fmin(reach, t->second.levels[0].radius);
        }
    }
    for (size_t i = 0; i < level.slots.size(); ++i) {
        Pt s = level.slots[i];
        std::string sa = at + ": slot " + str(s);
        if (s.x < 40 || s.x > kFieldWidth - 40 || s.y < 40 || s.y > kFieldHeight - 40) {
            p.push_back(sa + " too close to the field's edge");
        }
        if (reserved(s, level.index)) {
            p.push_back(sa + " sits under the interface");
        }
        float road = nearestGroundAnyLane(s, level);
        // With a shortest radius of 150, a distance of 30 is on the road, 40 to just under 150
        // passes, and 150 itself is already out of reach.
        if (road < kSlotOffRoad) {
            p.push_back(sa + " is on the road");
        } else if (road >= reach) {
            p.push_back(sa + " is out of reach of every road");
        }
        for (size_t j = i + 1; j < level.slots.size(); ++j) {
            if (distance(s, level.slots[j]) < kSlotSpacing) {
                p.push_back(sa + " overlaps slot " + str(level.slots[j]));
            }
        }
        for (auto& d : level.decorations) {
            if (d.kind == "tree" && distance(s, d.at) < kTreeClear) {
                p.push_back(sa + " is hidden by tree " + d.element);
            }
        }
    }
}

int layerRoutes(const Level& level, bool fly) {
    return static_cast<int>(
        std::count_if(level.routes.begin(), level.routes.end(), [&](auto& r) { return r.fly == fly; }));
}

// Looks at level 1 only, the state in which a tower is bought. An absent tower gives false, and
// checkMoney relies on that: it calls this before reading its own lookup result.
bool towerHits(const Catalogue& cat, const std::string& kind, bool fly) {
    auto t = cat.towers.find(kind);
    if (t == cat.towers.end() || t->second.levels.empty()) {
        return false;
    }
    return fly ? t->second.levels[0].air : t->second.levels[0].ground;
}

void checkWaves(const Level& level, const Catalogue& cat, const std::string& at, Problems& p) {
    if (level.waves.empty()) {
        p.push_back(at + ": no waves");
    }
    auto allowed = allowedTowers(level);
    int creeps = 0;
    for (size_t w = 0; w < level.waves.size(); ++w) {
        const auto& wave = level.waves[w];
        std::string wa = at + " wave " + std::to_string(w + 1);
        bool ground = false;
        bool air = false;
        for (auto& e : wave.entries) {
            auto c = cat.creeps.find(e.name);
            if (c == cat.creeps.end()) {
                p.push_back(wa + ": creep '" + e.name + "' is not in creeps.xml");
                continue;
            }
            bool fly = c->second.fly();
            (fly ? air : ground) = true;
            // One infantry entry stands for three creeps, so 4 infantry and 2 tanks add up to 14.
            // checkTutorial multiplies the score in the same way.
            creeps += e.name == "infantry" ? 3 : 1;
            if (e.healthRate <= 0 || e.score == 0 || e.delay <= 0) {
                p.push_back(wa + ": " + e.name + " needs a health rate, score and delay above 0");
            }
            // A route index counts within the creep's own layer, not in the whole list: with two
            // ground routes and one air route, an air creep may use only index 0.
            int routes = layerRoutes(level, fly);
            if (routes == 0) {
                p.push_back(wa + ": " + e.name + " has no " + (fly ? "air" : "ground") + " route");
            } else if (e.routeIndex >= routes) {
                p.push_back(wa + ": route index " + std::to_string(e.routeIndex) + " but only " +
                            std::to_string(routes) + " routes of its layer");
            }
        }
        std::string want = ground && air ? "mix" : (air ? "fly" : "normal");
        if (wave.routeType != want) {
            p.push_back(wa + ": routetype " + wave.routeType + " but the creeps make it " + want);
        }
        for (bool fly : {false, true}) {
            if ((fly ? air : ground) && std::none_of(allowed.begin(), allowed.end(),
                                                     [&](auto& k) { return towerHits(cat, k, fly); })) {
                p.push_back(wa + ": no allowed tower can hit its " + (fly ? "air" : "ground") + " creeps");
            }
        }
    }
    if (creeps <= level.health) {
        p.push_back(at + ": " + std::to_string(creeps) + " creeps cannot take " +
                    std::to_string(level.health) + " health, so the level is won without towers");
    }
}

void checkMoney(const Level& level, const Catalogue& cat, const std::string& at, Problems& p) {
    if (level.waves.empty() || level.waves[0].entries.empty()) {
        return;
    }
    // Only the first entry decides the layer, and an unknown creep counts as ground.
    auto c = cat.creeps.find(level.waves[0].entries[0].name);
    bool fly = c != cat.creeps.end() && c->second.fly();
    // Starts at the largest unsigned value, so when no tower qualifies no amount of money is
    // enough and the problem is reported.
    unsigned cheapest = ~0u;
    for (auto& kind : allowedTowers(level)) {
        auto t = cat.towers.find(kind);
        if (towerHits(cat, kind, fly) && !t->second.costs.empty()) {
            cheapest = std::min(cheapest, t->second.costs[0]);
        }
    }
    // The sign is tested before the cast, which would turn -5 into a huge number that seems to buy
    // anything.
    if (level.money < 0 || static_cast<unsigned>(level.money) < cheapest) {
        p.push_back(at + ": startscore " + std::to_string(level.money) +
                    " buys no tower that hits the first wave");
    }
}

}  // namespace

// Keeps the order of towerKinds. An exclude piece that is no tower kind removes nothing here;
// checkLevel reports it.
std::vector<std::string> allowedTowers(const Level& level) {
    std::vector<std::string> out;
    auto ex = level.exclude.empty() ? std::vector<std::string>{} : splitList(level.exclude);
    for (auto& k : towerKinds()) {
        if (std::find(ex.begin(), ex.end(), k) == ex.end()) {
            out.push_back(k);
        }
    }
    return out;
}

Problems checkLevel(const Level& level, const Catalogue& cat) {
    Problems p;
    std::string at = "map" + std::to_string(level.index);
    if (level.health < 1) {
        p.push_back(at + ": healths must be at least 1");
    }
    const int* s = level.stars;
    // Equal thresholds are accepted. Only when the order holds is the third one measured against
    // 60 percent of the health, in whole numbers to avoid rounding: with 20 health, 11 gives 110
    // against 120 and is reported, while 12 passes.
    if (!(1 <= s[0] && s[0] <= s[1] && s[1] <= s[2] && s[2] <= level.health)) {
        p.push_back(at + ": stars " + std::to_string(s[0]) + "/" + std::to_string(s[1]) + "/" +
                    std::to_string(s[2]) + " must ascend from 1 to at most healths " +
                    std::to_string(level.health));
    } else if (s[2] * 10 < level.health * 6) {
        // Thresholds follow what good play keeps on each level, but three stars still
        // ask for most of the base.
        p.push_back(at + ": the third star should ask for most of the health");
    }
    if (!level.exclude.empty()) {
        for (auto& piece : splitList(level.exclude)) {
            const auto& kinds = towerKinds();
            if (std::find(kinds.begin(), kinds.end(), piece) == kinds.end()) {
                p.push_back(at + ": exclude piece '" + piece + "' is not a tower kind");
            }
        }
    }
    for (size_t i = 0; i < level.routes.size(); ++i) {
        checkRoute(level.routes[i], at + " route " + std::to_string(level.routes[i].name), p);
    }
    if (layerRoutes(level, false) == 0) {
        p.push_back(at + ": no ground route");
    }
    checkSlots(level, cat, at, p);
    checkWaves(level, cat, at, p);
    checkMoney(level, cat, at, p);
    if (level.waveDelay < 0) {
        p.push_back(at + ": defaultdelayonewave below 0");
    }
    for (auto& d : level.decorations) {
        // The search begins after the length of kind, so for tree12 it starts at index 4 and a
        // non-digit from there on is reported.
        if (d.kind.empty() || d.element.find_first_not_of("0123456789", d.kind.size()) != std::string::npos) {
            p.push_back(at + ": decoration <" + d.element + "> must be letters then digits");
        }
        if (!insideField(d.at)) {
            p.push_back(at + ": decoration " + d.element + " outside the field");
        }
    }
    return p;
}

Problems checkTutorial(const Level& level, const Catalogue& cat) {
    Problems p;
    std::string at = "map" + std::to_string(level.index) + " tutorial";
    static const char* events[] = {"startgame",      "selectplace", "selectackack", "startwave",
                                   "collectgold150", "buylaser",    "upglaser",     "waverotorplanes",
                                   "buyflaregun",    "upgflaregun"};
    for (const char* e : events) {
        if (!level.tutorial.count(e)) {
            p.push_back(at + ": event " + e + " missing");
        }
    }
    // Nothing but a tap closes these; upgflaregun also holds the waves until it closes.
    for (const char* e :
         {"startwave", "buylaser", "waverotorplanes", "upgflaregun", "finishgame", "failedgame"}) {
        // Absent events pass here: the required ones are already reported above, and finishgame
        // and failedgame are optional.
        auto i = level.tutorial.find(e);
        if (i != level.tutorial.end() && !i->second.closed) {
            p.push_back(at + ": event " + e + " must be closable");
        }
    }
    for (auto& [name, ev] : level.tutorial) {
        if (ev.text.empty()) {
            p.push_back(at + ": event " + name + " has no text key");
        }
        auto arrow = parsePoint(ev.arrow);
        // The arrow may point at the interface beside the field, so x may go up to 1366 rather
        // than 1024. The parse result is tested first because a failed one holds no point to read.
        if (!arrow || arrow->x < 0 || arrow->x > kViewWidth || arrow->y < 0 || arrow->y > kFieldHeight) {
            p.push_back(at + ": event " + name + " arrow '" + ev.arrow + "' is not a point on the screen");
        }
    }
    auto ex = splitList(level.exclude);
    // Sorted so the file may name the three in any order; the list must then match exactly, with
    // no extra piece.
    std::sort(ex.begin(), ex.end());
    if (ex != std::vector<std::string>{"firegun", "nitrogen", "tesla"}) {
        p.push_back(at + ": exclude must be nitrogen,firegun,tesla");
    }
    auto tower = [&](const char* k) -> const Tower* {
        auto i = cat.towers.find(k);
        return i == cat.towers.end() ? nullptr : &i->second;
    };
    const Tower* ackack = tower("ackack");
    const Tower* laser = tower("laser");
    if (!ackack || ackack->maxLevel < 3 || ackack->costs.size() < 3) {
        p.push_back(at + ": the anti-aircraft gun needs 3 levels");
    } else {
        // The first price buys the tower and the next two are its upgrades: prices of 100, 80 and
        // 120 need 300 at the start.
        unsigned three = ackack->costs[0] + ackack->costs[1] + ackack->costs[2];
        if (static_cast<unsigned>(level.money) < three) {
            p.push_back(at + ": startscore does not pay for the gun up to level 3");
        }
        // The gun alone, capped at level 3, meets the ground waves before the laser.
        float damage = ackack->levels[2].damage;
        // A level with no waves yields an empty list here instead of reading waves[0]. Armour
        // equal to the damage already counts as too much.
        for (auto& e : level.waves.empty() ? std::vector<Entry>{} : level.waves[0].entries) {
            auto c = cat.creeps.find(e.name);
            if (c != cat.creeps.end() && c->second.armor >= damage) {
                p.push_back(at + ": " + e.name + " in the first wave is too armoured for the gun");
            }
        }
    }
    if (!laser || laser->maxLevel < 4 || laser->costs.size() < 4 || laser->costs[0] > 150) {
        p.push_back(at + ": the laser needs 4 levels and a price of at most 150");
    }
    // Money the waves before the helicopters can pay, all kills counted.
    long long earned = level.money;
    bool helicopters = false;
    // Adds up the pay wave by wave and stops at the helicopter wave before its own kills are
    // counted. The first wave never qualifies. With helicopters in the third wave, earned is the
    // starting money plus two waves.
    for (size_t w = 0; w < level.waves.size() && !helicopters; ++w) {
        auto& wave = level.waves[w];
        if (w > 0 && !wave.entries.empty() && wave.entries[0].name == "rotorplane1" &&
            wave.routeType != "normal") {
            helicopters = true;
            break;
        }
        for (auto& e : wave.entries) {
            earned += static_cast<long long>(e.score) * (e.name == "infantry" ? 3 : 1);
        }
    }
    if (!helicopters) {
        p.push_back(at + ": no later wave starts with rotorplane1, so waverotorplanes never shows");
    }
    const Tower* flaregun = tower("flaregun");
    // Guards the price reads below. The comparison also means nothing when no helicopter wave ends
    // the count.
    if (helicopters && ackack && laser && flaregun && ackack->costs.size() >= 3 && laser->costs.size() >= 3 &&
        !flaregun->costs.empty()) {
        // The script asks for the gun and the laser at level 3, then a rocket launcher.
        long long asked = 0;
        // With gun prices 100, 80 and 120, laser prices 150, 90 and 110 and a launcher at 200, the
        // script asks 300 + 350 + 200 = 850.
        for (int i = 0; i < 3; ++i)
            asked += ackack->costs[i] + laser->costs[i];
        asked += flaregun->costs[0];
        if (earned < asked) {
            p.push_back(at + ": the waves before the helicopters pay " + std::to_string(earned) +
                        ", the script asks " + std::to_string(asked));
        }
    }
    return p;
}

}  // namespace content
