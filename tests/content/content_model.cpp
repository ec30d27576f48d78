/*
 * Turns parsed creep, tower and level documents into plain structures, filling in defaults on the
 * way. Faults in the data go as text into the caller's Problems list, and reading goes on where it
 * can. Each tower names a further definition file, whose document stays in the catalogue because
 * the level nodes point into it. For a level, readLevel drives readRoutes, readLane and readWave,
 * and the lane numbers that laneFromWord gives to wave entries index the lanes that readRoutes
 * stores.
 */
#include "content_model.h"

#include <cctype>
#include <memory>

namespace content {

const std::vector<std::string>& creepIds() {
    static const std::vector<std::string> ids = {
        "infantry", "infantrysecond", "marine", "beret", "rotorplane0", "rotorplane1", "rotorplane2", "car0",
        "car1",     "car2",           "tank",   "tank0", "tank1",       "tank2",       "plane"};
    return ids;
}

const std::vector<std::string>& towerKinds() {
    static const std::vector<std::string> kinds = {"ackack",   "flaregun", "laser",
                                                   "nitrogen", "firegun",  "tesla"};
    return kinds;
}

static float resist(pugi::xml_node positive, const char* name) {
    // The fallback of 1 applies when the attribute, or the whole positive element, is absent;
    // armor falls back to 0 instead.
    return positive.attribute(name).as_float(1.0f);
}

void readCreeps(const pugi::xml_document& doc, Catalogue& cat, Problems& problems) {
    auto root = doc.document_element();
    if (std::string(root.name()) != "creeps") {
        problems.push_back("creeps.xml: document element is <" + std::string(root.name()) +
                           ">, not <creeps>");
        return;
    }
    for (auto e : root.children()) {
        if (e.type() != pugi::node_element) {
            continue;
        }
        Creep c;
        c.name = e.attribute("name").value();
        // The duplicate test comes before anything is stored, so creepOrder holds each name once,
        // in file order.
        if (cat.creeps.count(c.name)) {
            problems.push_back("creeps.xml: creep " + c.name + " appears twice; the first wins");
            continue;
        }
        c.directory = e.attribute("directory").value();
        c.layer = e.attribute("unitlayer").value();
        c.body = e.attribute("bodytype").value();
        c.sound = e.attribute("soundmove").value();
        c.health = e.attribute("health").as_float();
        c.radius = e.attribute("bodyradius").as_float();
        c.speed = e.attribute("velocitymove").as_float();
        auto effects = e.child("effects");
        c.hasEffects = bool(effects);
        auto positive = effects.child("positive");
        c.armor = positive.attribute("armor").as_float();
        c.fireResist = resist(positive, "fireResist");
        c.iceResist = resist(positive, "iceResist");
        c.electroResist = resist(positive, "electroResist");
        cat.creepOrder.push_back(c.name);
        cat.creeps[c.name] = c;
    }
}

void readTowers(const pugi::xml_document& doc, const std::string& root, Catalogue& cat, Problems& problems) {
    for (auto e : doc.document_element().children()) {
        if (e.type() != pugi::node_element) {
            continue;
        }
        Tower t;
        t.name = e.attribute("name").value();
        if (cat.towers.count(t.name)) {
            problems.push_back("towers.xml: tower " + t.name + " appears twice; the first wins");
            continue;
        }
        t.images = e.attribute("images").value();
        t.ini = e.attribute("ini").value();
        t.costTexts = splitList(e.child("cost").attribute("value").value());
        // costs runs parallel to costTexts. strtoul gives 0 for a piece that does not begin with a
        // number and ignores what follows the digits, so "100,7x" reads as 100 and 7, while the
        // raw pieces stay in costTexts.
        for (auto& c : t.costTexts) {
            t.costs.push_back(static_cast<unsigned>(std::strtoul(c.c_str(), nullptr, 10)));
        }
        t.sell = e.child("sell").attribute("value").as_float();
        auto info = e.child("infotower");
        for (const char* r : {"damage", "firerate", "radius"}) {
            // -1 marks a rating that is not given, which keeps it apart from a written 0.
            t.ratings.push_back(info.child(r).attribute("value").as_int(-1));
        }
        auto file = std::make_shared<pugi::xml_document>();
        std::string path = root + "/" + t.ini;
        // On failure the tower is still stored further down, with maxLevel 0 and no levels.
        if (t.ini.empty() || !file->load_file(path.c_str())) {
            problems.push_back("towers.xml: " + t.name + " definition file '" + t.ini +
                               "' missing or unreadable");
        } else {
            // A node is only a handle into its document, so the document has to live as long as
            // the levels built from it.
            cat.docs.push_back(file);
            auto def = file->document_element();
            t.fileName = def.attribute("name").value();
            t.maxLevel = def.attribute("maxlevel").as_int(0);
            bool ground = true;
            bool air = true;
            // maxlevel decides how many entries there are, not the elements found: with maxlevel 3
            // and no level2 element, levels[1] has a null node, zero radius and damage, and both
            // target flags true.
            for (int n = 1; n <= t.maxLevel; ++n) {
                TowerLevel lv;
                lv.node = def.child(("level" + std::to_string(n)).c_str());
                lv.radius = lv.node.child("radiusdamage").attribute("value").as_float();
                lv.damage = lv.node.child("effects").child("positive").attribute("damage").as_float();
                // Absent or empty reads as true, like the game's reader.
                auto g = lv.node.child("iscanshootbynormaltarget").attribute("value");
                auto a = lv.node.child("iscanshootbyflytarget").attribute("value");
                ground = g && *g.value() ? g.as_bool() : true;
                air = a && *a.value() ? a.as_bool() : true;
                lv.ground = ground;
                lv.air = air;
                t.levels.push_back(lv);
            }
        }
        cat.towers[t.name] = t;
    }
}

// The numbers match the index into Route::lanes, with -1 for no fixed lane. An unknown word leaves
// lane as the caller had it, so both uses in readWave keep the -1 of a new Entry.
bool laneFromWord(const std::string& word, int& lane) {
    static const std::map<std::string, int> words = {
        {"", -1}, {"random", -1}, {"main", 0}, {"left", 1}, {"right", 2}};
    auto i = words.find(word);
    if (i == words.end()) {
        return false;
    }
    lane = i->second;
    return true;
}

bool routeTypeWord(const std::string& word) {
    return word.empty() || word == "normal" || word == "fly" || word == "mix";
}

// Serves route lanes and tower places alike, as both are lists of elements with x and y. The
// element name is not looked at, and an absent coordinate reads as 0.
static std::vector<Pt> readLane(pugi::xml_node lane) {
    std::vector<Pt> out;
    for (auto p : lane.children()) {
        if (p.type() == pugi::node_element) {
            out.push_back(Pt{p.attribute("x").as_float(), p.attribute("y").as_float()});
        }
    }
    return out;
}

static void readRoutes(pugi::xml_node routes, Level& level, const std::string& where, Problems& problems) {
    for (auto r : routes.children()) {
        if (r.type() != pugi::node_element) {
            continue;
        }
        Route route;
        route.name = r.attribute("name").as_int(0);
        // The comparison runs over routes already read, so the later of two equal names is
        // reported, yet it is still added to the level. Routes without a name read as 0 and clash
        // with each other too.
        for (auto& other : level.routes) {
            if (other.name == route.name) {
                problems.push_back(where + ": duplicate route name " + std::to_string(route.name));
            }
        }
        route.type = r.attribute("type").value();
        route.fly = route.type == "fly";
        route.lanes[0] = readLane(r.child("main"));
        route.lanes[1] = readLane(r.child("left"));
        route.lanes[2] = readLane(r.child("right"));
        level.routes.push_back(route);
    }
}

// Builds a wave in one of two ways: a nonzero count repeats the default entry and ignores the
// child elements, otherwise each child element becomes an entry that borrows what it lacks from
// the defaults. The wave is added to the level even when it has faults, so later waves keep their
// position.
static void readWave(pugi::xml_node w, int number, Level& level, const std::string& where,
                     Problems& problems) {
    std::string at = where + " wave " + std::to_string(number);
    Wave wave;
    std::string type = w.attribute("routetype").value();
    if (!routeTypeWord(type)) {
        problems.push_back(at + ": routetype '" + type + "' is not normal, fly or mix");
    }
    wave.routeType = type.empty() ? "normal" : type;
    Entry d;
    d.name = w.attribute("defaultname").value();
    d.healthRate = w.attribute("defaulthealthrate").as_float();
    d.score = static_cast<unsigned>(w.attribute("defaultscore").as_float());
    d.delay = w.attribute("defaultdelay").as_float();
    std::string dlane = w.attribute("defaultroutesubtype").value();
    if (!laneFromWord(dlane, d.lane)) {
        problems.push_back(at + ": defaultroutesubtype '" + dlane + "' is not a lane word");
    }
    d.routeIndex = w.attribute("defaultrouteindex").as_int();
    int count = w.attribute("count").as_int();
    // A count of 3 with default name "tank" and delay 2 gives three equal tank entries. A negative
    // count also comes this way, adds none and is reported below as having no creeps.
    if (count != 0) {
        if (d.name.empty() || d.healthRate == 0 || d.score == 0 || d.delay == 0) {
            problems.push_back(at + ": a counted wave needs a default name, health rate, score and delay");
        }
        for (int i = 0; i < count; ++i) {
            wave.entries.push_back(d);
        }
    } else {
        for (auto c : w.children()) {
            if (c.type() != pugi::node_element) {
                continue;
            }
            Entry e;
            e.name = c.attribute("name").value();
            if (e.name.empty())
                e.name = d.name;
            // In these numeric fields 0 means not given, so a written 0 cannot override a default:
            // with a default delay of 2, an entry with delay 0 gets 2.
            e.healthRate = c.attribute("healthrate").as_float();
            if (e.healthRate == 0)
                e.healthRate = d.healthRate;
            e.score = static_cast<unsigned>(c.attribute("score").as_int());
            if (e.score == 0)
                e.score = d.score;
            e.delay = c.attribute("delay").as_float();
            if (e.delay == 0)
                e.delay = d.delay;
            std::string lane = c.attribute("routesubtype").value();
            if (!laneFromWord(lane, e.lane)) {
                problems.push_back(at + ": routesubtype '" + lane + "' is not a lane word");
            }
            // "random" and an absent word both give -1 and so take the wave's default lane; an
            // entry stays random only if that default is -1 as well.
            if (e.lane == -1)
                e.lane = d.lane;
            e.routeIndex = c.attribute("routeindex").as_int();
            if (e.routeIndex == 0)
                e.routeIndex = d.routeIndex;
            wave.entries.push_back(e);
        }
    }
    if (wave.entries.empty()) {
        problems.push_back(at + ": no creeps");
    }
    level.waves.push_back(wave);
}

static std::string letters(const std::string& name) {
    size_t i = 0;
    // isdigit needs a value in the unsigned char range, hence the cast; a name without digits is
    // returned whole.
    while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) {
        ++i;
    }
    return name.substr(0, i);
}

Level readLevel(const pugi::xml_node& root, int index, Problems& problems) {
    std::string where = "map" + std::to_string(index);
    Level level;
    level.index = index;
    // A null root gives a level that holds just its index, so the caller can still keep its place
    // in the list.
    if (!root) {
        problems.push_back(where + ": no root element");
        return level;
    }
    level.money = root.attribute("startscore").as_int();
    level.health = root.attribute("healths").as_int();
    level.stars[0] = root.attribute("star1").as_int();
    level.stars[1] = root.attribute("star2").as_int();
    level.stars[2] = root.attribute("star3").as_int();
    level.exclude = root.attribute("exclude").value();
    // A missing part is reported but does not stop the reading, since the loops below simply find
    // no children in an empty node.
    for (const char* part : {"routes", "towerplaces", "waves"}) {
        if (!root.child(part)) {
            problems.push_back(where + ": no <" + part + "> element");
        }
    }
    readRoutes(root.child("routes"), level, where, problems);
    level.slots = readLane(root.child("towerplaces"));
    auto waves = root.child("waves");
    level.waveDelay = waves.attribute("defaultdelayonewave").as_float();
    int number = 0;
    for (auto w = waves.child("wave"); w; w = w.next_sibling("wave")) {
        readWave(w, ++number, level, where, problems);
    }
    for (auto e = root.child("tutorial").child("event"); e; e = e.next_sibling("event")) {
        TutorialEvent ev{e.attribute("text").value(), e.attribute("arrow").value(),
                         e.attribute("closed").as_bool()};
        level.tutorial[e.attribute("event").value()] = ev;
    }
    for (auto d : root.child("decorations").children()) {
        if (d.type() != pugi::node_element) {
            continue;
        }
        Decoration dec;
        dec.element = d.name();
        dec.kind = letters(dec.element);
        std::string digits = dec.element.substr(dec.kind.size());
        // Trees carry their number into the frame name and other kinds drop it: "tree07" gives
        // tree7.png, "tree" gives tree0.png and "bush3" gives bush.png. atoi stops at the first
        // non-digit, so "tree2b" gives tree2.png.
        dec.frame =
            dec.kind == "tree"
                ? "tree" + (digits.empty() ? std::string("0") : std::to_string(std::atoi(digits.c_str()))) +
                      ".png"
                : dec.kind + ".png";
        dec.at = Pt{d.attribute("x").as_float(), d.attribute("y").as_float()};
        level.decorations.push_back(dec);
    }
    return level;
}

}  // namespace content
