// Rules for creeps.xml, towers.xml and the tower definition files.
#include <algorithm>

#include "content_rules.h"

namespace content {

// Checks the creep and tower catalogues and collects a line for each broken rule instead of
// stopping at the first. checkCreeps and checkTowers are the entry points; checkTower handles one
// tower, passes each level's effects to checkEffectPairs, and sends the ackack and flaregun on to
// checkGunLevels. The checks share only the Problems list they append to. An entry with an unknown
// id gets one line and is skipped, because the later rules depend on its kind.
static bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Searching from position 0 can match only at the start, so rotorplane1 counts as air, while plane
// must match exactly.
static bool isAir(const std::string& id) {
    return id.rfind("rotorplane", 0) == 0 || id == "plane";
}
static bool isMeat(const std::string& id) {
    return id == "infantry" || id == "infantrysecond" || id == "marine" || id == "beret";
}

Problems checkCreeps(const Catalogue& cat) {
    Problems p;
    const auto& ids = creepIds();
    for (auto& [name, c] : cat.creeps) {
        std::string at = "creeps.xml: " + name;
        if (std::find(ids.begin(), ids.end(), name) == ids.end()) {
            p.push_back(at + ": not a creep id the game registers");
            continue;
        }
        // impliedFrames appends file names to the directory as plain text, so without the slash
        // tank1 and base.png would join into tank1base.png. Emptiness is tested first because
        // back() on an empty string is undefined.
        if (c.directory.empty() || c.directory.back() != '/') {
            p.push_back(at + ": directory '" + c.directory + "' must end with '/'");
        }
        if (c.health <= 0 || c.radius <= 0 || c.speed <= 0) {
            p.push_back(at + ": health, bodyradius and velocitymove must be above 0");
        }
        if (!c.hasEffects) {
            p.push_back(at + ": no <effects> element");
        }
        if (c.fireResist <= 0 || c.iceResist <= 0 || c.electroResist <= 0) {
            p.push_back(at + ": resistances must be above 0");
        }
        // Layer and body must repeat what the id implies: plane needs fly and equipment, marine
        // needs normal and meat.
        if (c.layer != (isAir(name) ? "fly" : "normal")) {
            p.push_back(at + ": unitlayer '" + c.layer + "' does not match the kind");
        }
        if (c.body != (isMeat(name) ? "meat" : "equipment")) {
            p.push_back(at + ": bodytype '" + c.body + "' does not match the kind");
        }
        if (!c.sound.empty() && !endsWith(c.sound, ".ogg")) {
            p.push_back(at + ": soundmove '" + c.sound + "' must name an .ogg file");
        }
    }
    if (cat.creeps.count("infantry") && !cat.creeps.count("infantrysecond")) {
        p.push_back("creeps.xml: infantry needs infantrysecond for its squad");
    }
    return p;
}

// A missing element or value attribute gives the fallback, so with the default of 0 an absent
// setting fails the above-0 tests. A null level node is tolerated, because pugixml then returns
// empty handles.
static float value(pugi::xml_node level, const char* setting, float fallback = 0) {
    auto s = level.child(setting);
    return s ? s.attribute("value").as_float(fallback) : fallback;
}

// An effect rate without a time (or the other way round) does nothing and is a slip.
static void checkEffectPairs(pugi::xml_node positive, const std::string& at, Problems& p) {
    // Absent attributes read as 0, so a pair passes when both are above 0 or neither is: fireRate
    // 2 with no fireTime is reported, a level with no effects passes.
    for (auto [rate, time] :
         {std::pair{"fireRate", "fireTime"}, {"iceRate", "iceTime"}, {"electroRate", "electroTime"}}) {
        float r = positive.attribute(rate).as_float();
        float t = positive.attribute(time).as_float();
        if ((r > 0) != (t > 0)) {
            p.push_back(at + ": " + rate + " and " + time + " must both be set");
        }
    }
    // Speed has 1 as its neutral value, so an absent rate means no slowing and needs no time,
    // while 0.5 does.
    if (positive.attribute("velocityRate").as_float(1) < 1 &&
        positive.attribute("velocityTime").as_float() <= 0) {
        p.push_back(at + ": a slowing velocityRate needs a velocityTime above 0");
    }
}

static void checkGunLevels(const Tower& t, Problems& p) {
    float delayShots = 0;
    for (size_t i = 0; i < t.levels.size(); ++i) {
        auto node = t.levels[i].node;
        std::string at = t.ini + " level" + std::to_string(i + 1);
        delayShots = value(node, "delayshots", delayShots);  // later levels inherit it
        if (t.name == "ackack" && delayShots <= 0) {
            p.push_back(at + ": delayshots must be above 0 (it times the shell flight)");
        }
        auto count = node.child("countshotssimultaneously");
        if (count && count.attribute("value").as_int() < 1) {
            p.push_back(at + ": countshotssimultaneously must be at least 1");
        }
        int guns = 0;
        // Counts bulletpos0, bulletpos1 and so on up to the first absent number. A malformed point
        // still counts, so it is not reported as a gap too.
        while (node.child(("bulletpos" + std::to_string(guns)).c_str())) {
            auto text = node.child(("bulletpos" + std::to_string(guns)).c_str()).attribute("value").value();
            if (!parsePoint(text)) {
                p.push_back(at + ": bulletpos" + std::to_string(guns) + " '" + text + "' is not XxY");
            }
            ++guns;
        }
        // guns is now the first absent number, so anything found just beyond it shows a gap: with
        // 0, 1 and 3 present, guns is 2 and 3 is reported. The search covers the next seven
        // numbers.
        for (int n = guns + 1; n < guns + 8; ++n) {
            if (node.child(("bulletpos" + std::to_string(n)).c_str())) {
                p.push_back(at + ": bulletpos numbers have a gap before " + std::to_string(n));
            }
        }
    }
}

static void checkTower(const Tower& t, Problems& p) {
    std::string at = "towers.xml: " + t.name;
    if (t.images.empty() || t.images.back() != '/') {
        p.push_back(at + ": images '" + t.images + "' must end with '/'");
    }
    for (auto& c : t.costTexts) {
        // strtoul alone would take 12x as 12, hence the test of the whole text before it; the
        // second test rejects zero.
        if (!isUnsignedNumber(c) || std::strtoul(c.c_str(), nullptr, 10) == 0) {
            p.push_back(at + ": cost piece '" + c + "' is not a positive number");
        }
    }
    if (t.sell < 0 || t.sell > 1) {
        p.push_back(at + ": sell rate must lie in 0..1");
    }
    for (int r : t.ratings) {
        if (r < 0 || r > 10) {
            p.push_back(at + ": ratings must be 0..10");
        }
    }
    if (t.fileName != t.name) {
        p.push_back(t.ini + ": name '" + t.fileName + "' differs from the catalogue name " + t.name);
    }
    if (t.maxLevel < 1) {
        p.push_back(t.ini + ": maxlevel must be at least 1");
    }
    if (static_cast<int>(t.costs.size()) < t.maxLevel) {
        p.push_back(at + ": " + std::to_string(t.costs.size()) + " prices for " + std::to_string(t.maxLevel) +
                    " levels");
    }
    for (size_t i = 0; i < t.levels.size(); ++i) {
        auto node = t.levels[i].node;
        std::string lv = t.ini + " level" + std::to_string(i + 1);
        // An absent level gets one line; reading on would add misleading complaints about its
        // settings.
        if (!node) {
            p.push_back(lv + ": missing");
            continue;
        }
        if (t.levels[i].radius <= 0) {
            p.push_back(lv + ": radiusdamage must be above 0");
        }
        float angle = value(node, "anglevelocity");
        if (t.name != "tesla" && (angle <= 0 || angle > 20)) {
            p.push_back(lv + ": anglevelocity must be above 0 and at most 20");
        }
        if ((t.name == "laser" || t.name == "nitrogen") && value(node, "delayoneshoot") <= 0) {
            p.push_back(lv + ": delayoneshoot must be above 0");
        }
        if (t.name == "laser" && value(node, "timeshoot") <= 0) {
            p.push_back(lv + ": timeshoot must be above 0");
        }
        // These two hit with their full effect on every frame, about 45 times a second.
        if ((t.name == "firegun" || t.name == "tesla") && t.levels[i].damage > 5) {
            p.push_back(lv + ": per-frame damage above 5 is far too strong");
        }
        if (!t.levels[i].ground && !t.levels[i].air) {
            p.push_back(lv + ": the tower can hit neither ground nor air");
        }
        checkEffectPairs(node.child("effects").child("positive"), lv, p);
    }
    if (t.name == "ackack" || t.name == "flaregun") {
        checkGunLevels(t, p);
    }
}

// Compares in both directions: each kind must have an entry, and each entry must be a kind.
Problems checkTowers(const Catalogue& cat) {
    Problems p;
    for (auto& kind : towerKinds()) {
        if (!cat.towers.count(kind)) {
            p.push_back("towers.xml: tower kind " + kind + " missing");
        }
    }
    for (auto& [name, t] : cat.towers) {
        const auto& kinds = towerKinds();
        if (std::find(kinds.begin(), kinds.end(), name) == kinds.end()) {
            p.push_back("towers.xml: '" + name + "' is not a tower kind");
            continue;
        }
        checkTower(t, p);
    }
    if (cat.towers.count("laser") && cat.towers.at("laser").maxLevel > 5) {
        p.push_back("laser: more than 5 levels");
    }
    return p;
}

}  // namespace content
