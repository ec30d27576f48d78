/*
 * Reads a level file and the creep and tower catalogues and answers with the first problem found,
 * or with a playable verdict. Control goes from the level's root numbers to its routes, slots and
 * waves, and last to the tower catalogue, so a good level is still refused over a bad tower file.
 * The route pass records which layers have a route, and the wave pass, which must follow it, tests
 * each creep against that record. What a creep is comes from Catalogue, which joins the class
 * registry with the creep file. The helpers return an empty string for "no problem"; callers add
 * the file and element.
 */
#include "game/LevelCheck.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <vector>

#include "consts.h"
#include "engine/platform/FileService.h"
#include "game/creep.h"
#include "game/creeptypes.h"
#include "game/factory.h"
#include "game/gameboard.h"
#include "game/unitconsts.h"
#include "support/DataBounds.h"
#include "support/DataFile.h"
#include "support/support.h"

namespace {

// Both paths serve twice: to load the file and, at the start of a reason, to tell the reader which
// file to correct.
const char* const kCreepCatalogue = "ini/creeps.xml";
const char* const kTowerCatalogue = "ini/towers.xml";

// Numbers of a tower definition's level element, with what each may be.
struct TowerNumber {
    // The child element of a level that holds the number in its "value" attribute. Add a row to
    // kTowerNumbers to have a further number checked; the loop in checkTowerCatalogue needs no
    // change.
    const char* name;
    const DataBound* bound;
};
const TowerNumber kTowerNumbers[] = {
    {"delayoneshoot", &bounds::kTowerDelay},      {"radiusdamage", &bounds::kTowerRadius},
    {"anglevelocity", &bounds::kAngleVelocity},   {"damagerate", &bounds::kDamageRate},
    {"delayshots", &bounds::kTowerDelay},         {"chargetime", &bounds::kTowerDelay},
    {"durationRelaxation", &bounds::kTowerDelay}, {"durationCocking", &bounds::kTowerDelay},
    {"timeshoot", &bounds::kTowerDelay},          {"countshotssimultaneously", &bounds::kShots},
};

std::string quoted(const std::string& text) {
    return quotedDataText(text);
}

// Gives each reason the same shape, "file: element: what". Texts that already carry their file,
// such as CreepKind::problem, are returned without it, or the file would be named twice.
LevelVerdict refuse(const std::string& file, const std::string& element, const std::string& what) {
    return {false, file + ": " + element + ": " + what};
}

// A catalogue parameter (creeps.xml): an attribute or a "param" value.
std::string paramProblem(const std::string& key, const std::string& text, const DataBound& bound) {
    // The parsed number is thrown away: only the yes or no of readBounded and its explanation
    // matter here, since the loaders read the text again for themselves.
    double value = 0;
    std::string why;
    return readBounded(text, bound, value, why) ? "" : key + " " + why;
}

// The attribute `name` checked against its bound: empty when absent (the loader's
// default applies) or sensible, else the name, the text and why.
std::string boundProblem(const pugi::xml_node& node, const char* name, const DataBound& bound) {
    // A null node yields a null attribute, so callers may pass the result of child() without
    // testing it. empty() here means that the attribute is absent; an attribute written as "" is
    // present and still goes to readBounded.
    pugi::xml_attribute attribute = node.attribute(name);
    return attribute.empty() ? "" : paramProblem(name, attribute.value(), bound);
}

using NamedBound = std::pair<const char*, const DataBound&>;

// The first of `node`'s attributes in `table` outside its bound; empty when all are in.
std::string firstBoundProblem(const pugi::xml_node& node, std::initializer_list<NamedBound> table) {
    // Table order decides which problem is reported when several attributes are out of bounds,
    // because the first one ends the search.
    for (const auto& [name, bound] : table) {
        if (std::string problem = boundProblem(node, name, bound); !problem.empty()) {
            return problem;
        }
    }
    return "";
}

// An attribute read as the loaders read it, with its text kept for the reason.
struct Number {
    bool present = false;
    double value = 0;
    std::string text;
};

Number readNumber(const pugi::xml_attribute& attribute) {
    Number n;
    n.present = !attribute.empty();
    n.text = attribute.as_string();
    n.value = attribute.as_double(0.0);
    return n;
}

// Empty is accepted because an absent attribute reads as empty text, and a wave may leave its
// route type out. The comparison is exact, so "Fly" is refused.
bool isRouteTypeWord(const std::string& text) {
    return text.empty() || text == "normal" || text == "fly" || text == "mix";
}

bool isRouteSubTypeWord(const std::string& text) {
    return text.empty() || text == "random" || text == "main" || text == "left" || text == "right";
}

// Tests each attribute of the "positive" and "negative" children as a number, whatever its name,
// so a new effect is covered without a change here. A missing "effects" element, or a missing half
// of it, has no attributes to walk and passes.
std::string checkEffects(const pugi::xml_node& effects) {
    for (const char* part : {"positive", "negative"}) {
        for (pugi::xml_attribute a = effects.child(part).first_attribute(); a; a = a.next_attribute()) {
            std::string name = a.name();
            // This attribute is the one exception to the numeric rule, so its text is not put to
            // kEffectValue.
            if (name == "isCanStoppedMove") {
                continue;
            }
            double value = 0;
            std::string why;
            if (!readBounded(a.value(), bounds::kEffectValue, value, why)) {
                return std::string("effects/") + part + " " + name + " " + why;
            }
        }
    }
    return "";
}

// What the check needs to know of one creep id.
struct CreepKind {
    bool known = false;   // registered and a creep
    bool squad = false;   // brings two companions of kIdInfantrySecond
    bool listed = false;  // has an entry in the creep catalogue
    UnitLayer layer = UnitLayer::ground;
    std::string problem;  // a broken catalogue value, with its element
};

// Answers what a creep id stands for, from two sources: the factory says whether the class exists
// and what it derives from, the creep file gives the layer and the numbers. Each id is worked out
// once, on the first question about it.
class Catalogue {
public:
    Catalogue() {
        // The factory must know the unit classes before kind() asks it; otherwise every creep
        // would come out as unknown.
        GameBoard::registerUnitClasses();
        std::string why;
        // A file that fails to load is not reported from here. The root stays null, no id is ever
        // listed, and the level check then refuses the first registered creep for having no
        // catalogue entry.
        if (loadDataXml(m_doc, kCreepCatalogue, why)) {
            m_root = m_doc.child("creeps");
        }
    }

    // The returned reference points into m_kinds. Inserting into a std::map leaves references to
    // other elements valid, so a caller may keep one kind while asking for another, as the squad
    // test does. A vector or an unordered container with values moved on growth would not allow
    // that.
    const CreepKind& kind(const std::string& id) {
        auto found = m_kinds.find(id);
        if (found != m_kinds.end()) {
            return found->second;
        }
        CreepKind& k = m_kinds[id];
        mlFactory& factory = mlSinglton<mlFactory>::shared();
        // The empty id, which a nameless entry in a wave without a default name produces, stays
        // unknown without reaching the factory.
        if (!id.empty() && factory.isRegistered(id)) {
            mlObject* object = factory.buildRaw(id);
            // The class is learnt from a built object, so a registered id that is not a creep,
            // such as a tower's, stays unknown. The same test with Infantry also holds for classes
            // derived from it.
            k.known = dynamic_cast<mlCreep*>(object) != nullptr;
            k.squad = dynamic_cast<Infantry*>(object) != nullptr;
        }
        // The catalogue keeps the first value of a name, from attributes then params.
        std::map<std::string, std::string> params;
        // Every entry with this name adds to the parameters, not just the first. As emplace never
        // overwrites, a value given as an attribute wins over a "param" of the same name in that
        // entry, and an earlier entry wins over a later one.
        for (pugi::xml_node creep = m_root.first_child(); creep; creep = creep.next_sibling()) {
            if (id != creep.attribute("name").as_string()) {
                continue;
            }
            k.listed = true;
            for (pugi::xml_attribute a = creep.first_attribute(); a; a = a.next_attribute()) {
                params.emplace(a.name(), a.as_string());
            }
            for (pugi::xml_node p = creep.child("param"); p; p = p.next_sibling("param")) {
                std::string key = p.attribute("name").as_string();
                if (!key.empty()) {
                    params.emplace(key, p.attribute("value").as_string());
                }
            }
        }
        // Unlike the parameters, effects are not merged: the first entry with the name is tested
        // and the loop stops, even when that entry has no effects.
        for (pugi::xml_node creep = m_root.first_child(); creep && k.problem.empty();
             creep = creep.next_sibling()) {
            if (id == creep.attribute("name").as_string()) {
                std::string effects = checkEffects(creep.child("effects"));
                if (!effects.empty()) {
                    k.problem = std::string(kCreepCatalogue) + ": creep " + quoted(id) + " " + effects;
                }
                break;  // the first entry of a name gives the effects
            }
        }
        // A missing layer reads as empty text and so counts as ground; only the exact word "fly"
        // gives air.
        k.layer = params[kCreepParamUnitLayer] == "fly" ? UnitLayer::air : UnitLayer::ground;
        const std::pair<const std::string&, const DataBound&> numbers[] = {
            {kCreepParamHealth, bounds::kCreepHealth},
            {kCreepParamBodyRadius, bounds::kCreepBodyRadius},
            {kCreepParamVelocityMove, bounds::kCreepSpeed},
        };
        for (const auto& [key, bound] : numbers) {
            // operator[] supplies empty text for a missing parameter, which is then put to the
            // bound. This differs from boundProblem, where an absent value passes. For an id that
            // has no entry, each of these texts is empty, so callers look at listed before
            // problem.
            std::string problem = paramProblem(key, params[key], bound);
            // Keeps the first problem: a bad effect comes before the numbers, and these follow the
            // order of the table.
            if (!problem.empty() && k.problem.empty()) {
                k.problem = std::string(kCreepCatalogue) + ": creep " + quoted(id) + " " + problem;
            }
        }
        return k;
    }

private:
    pugi::xml_document m_doc;
    // A handle into m_doc, not a copy, so the document has to live as long as the catalogue. Null
    // when the file could not be loaded.
    pugi::xml_node m_root;
    std::map<std::string, CreepKind> m_kinds;
};

// Waves are numbered from 1 in reasons: the second wave is "waves/wave[2]".
std::string describeWave(unsigned number) {
    return "waves/wave[" + std::to_string(number) + "]";
}

// Points of one lane: numbers inside the field's limits, enough of them, and a bounded walk.
// `minimum` is 0 for the slots, which may be none.
std::string checkLane(const pugi::xml_node& lane, unsigned minimum) {
    // Counts elements only, so other nodes between the points neither use up the limit nor shift
    // the number given in a reason.
    unsigned points = 0;
    double length = 0;
    double px = 0, py = 0;
    for (pugi::xml_node point = lane.first_child(); point; point = point.next_sibling()) {
        if (point.type() != pugi::node_element) {
            continue;
        }
        // Tested before the point is read, so an oversized lane stops at the first point beyond
        // the limit. Exactly kMaxLanePoints points still pass.
        if (++points > bounds::kMaxLanePoints) {
            return "has more than " + std::to_string(bounds::kMaxLanePoints) + " points";
        }
        for (const char* axis : {"x", "y"}) {
            std::string problem = boundProblem(point, axis, bounds::kCoordinate);
            if (!problem.empty()) {
                return "point " + std::to_string(points) + " " + problem;
            }
        }
        // A missing coordinate has passed the bound test and is read as 0 here.
        double x = point.attribute("x").as_float(0.f);
        double y = point.attribute("y").as_float(0.f);
        // The first point has no predecessor, so it adds nothing. Points (0,0), (3,4) and (3,10)
        // give 5 + 6 = 11.
        if (points > 1) {
            length += std::hypot(x - px, y - py);
        }
        px = x;
        py = y;
    }
    if (points == 0 && minimum > 0) {
        return "has no points";
    }
    if (points < minimum) {
        return "has only " + std::to_string(points) + " point: a creep on it would be at the base at once";
    }
    // The sum is tested after the walk. Slots go through this function too, so the distances
    // between them, in file order, must stay under the same limit.
    if (length > bounds::kMaxLaneLength) {
        return "is " + std::to_string(static_cast<long long>(length)) + " long, more than " +
               std::to_string(static_cast<long long>(bounds::kMaxLaneLength));
    }
    return "";
}

}  // namespace

LevelVerdict checkLevel(int index) {
    const std::string file = kLevelFilePrefix + intToStr(index) + ".xml";
    // Tested before loading, so a negative index gets its own reason instead of one about a file
    // that cannot be read.
    if (index < 0) {
        return refuse(file, "level", "index " + intToStr(index) + " is negative");
    }
    pugi::xml_document doc;
    std::string why;
    if (!loadDataXml(doc, file, why)) {
        return refuse(file, "file", why);
    }
    return checkLevelDocument(doc.document_element(), file);
}

LevelVerdict checkLevelDocument(const pugi::xml_node& root, const std::string& file) {
    // The null test comes first because a null root would otherwise pass the number tests as if
    // its attributes were merely absent.
    if (!root) {
        return refuse(file, "file", "cannot parce file: no root element");
    }
    if (std::string problem = firstBoundProblem(root, {{"startscore", bounds::kStartScore},
                                                       {"healths", bounds::kHealths},
                                                       {"star1", bounds::kStar},
                                                       {"star2", bounds::kStar},
                                                       {"star3", bounds::kStar}});
        !problem.empty()) {
        return refuse(file, root.name(), problem);
    }

    // Routes as the board keeps them: the first of each index, "fly" or ground.
    std::set<int> indices;
    // Index 0 is ground and 1 is air, the same mapping that the wave pass uses to look up a
    // creep's layer.
    bool haveRoute[2] = {false, false};
    for (pugi::xml_node route = root.child("routes").first_child(); route; route = route.next_sibling()) {
        if (route.type() != pugi::node_element) {
            continue;
        }
        std::string badIndex = boundProblem(route, "name", bounds::kRouteIndex);
        if (!badIndex.empty()) {
            return refuse(file, "routes/" + std::string(route.name()), badIndex);
        }
        // A route without a name counts as index 0, so a second nameless route is a duplicate of
        // the first.
        int index = route.attribute("name").as_int(0);
        // A duplicate gives nothing to haveRoute either. With a ground route 1 followed by a "fly"
        // route 1, the level has no air route, and a flying creep in a wave is refused.
        if (!indices.insert(index).second) {
            continue;  // dropped by the loader, with its own log line
        }
        std::string element = "routes/" + std::string(route.name()) + "[name " + intToStr(index) + "]";
        // A lane that is left out is a null node with no points, so it is refused like an empty
        // one while kMinLanePoints is above 0.
        for (const char* lane : {"main", "left", "right"}) {
            std::string problem = checkLane(route.child(lane), bounds::kMinLanePoints);
            if (!problem.empty()) {
                return refuse(file, element + "/" + lane, problem);
            }
        }
        bool fly = std::string(route.attribute("type").as_string()) == "fly";
        haveRoute[fly ? 1 : 0] = true;
    }
    std::string problem = checkLane(root.child("towerplaces"), 0);
    if (!problem.empty()) {
        return refuse(file, "towerplaces", problem);
    }

    // A level without this element gets through the loop with number at 0 and is refused after it.
    pugi::xml_node waves = root.child("waves");
    std::string badDelay = boundProblem(waves, "defaultdelayonewave", bounds::kWaveDelay);
    if (!badDelay.empty()) {
        return refuse(file, "waves", badDelay);
    }
    // One catalogue serves the whole wave pass, so the creep file is loaded once and a creep that
    // returns in many waves is worked out once.
    Catalogue catalogue;
    unsigned number = 0;
    for (pugi::xml_node wave = waves.child("wave"); wave; wave = wave.next_sibling("wave")) {
        if (++number > bounds::kMaxWaves) {
            return refuse(file, "waves", "has more than " + std::to_string(bounds::kMaxWaves) + " waves");
        }
        const std::string element = describeWave(number);
        std::string type = wave.attribute("routetype").as_string();
        if (!isRouteTypeWord(type)) {
            return refuse(file, element, "routetype " + quoted(type) + " is not normal, fly or mix");
        }
        std::string dsub = wave.attribute("defaultroutesubtype").as_string();
        if (!isRouteSubTypeWord(dsub)) {
            return refuse(file, element,
                          "defaultroutesubtype " + quoted(dsub) + " is not main, left, right or random");
        }
        // These bounds must hold before the same attributes are converted below, notably count,
        // whose int conversion relies on it.
        if (std::string problem = firstBoundProblem(wave, {{"defaulthealthrate", bounds::kHealthRate},
                                                           {"defaultscore", bounds::kReward},
                                                           {"defaultdelay", bounds::kEntryDelay},
                                                           {"defaultrouteindex", bounds::kRouteIndex},
                                                           {"count", bounds::kWaveCount}});
            !problem.empty()) {
            return refuse(file, element, problem);
        }
        std::string dname = wave.attribute("defaultname").as_string();
        double dscore = wave.attribute("defaultscore").as_float(0.f);

        // The entries the wave loader will make: name, reward.
        struct Entry {
            std::string name;
            double score;
            std::string element;
        };
        std::vector<Entry> entries;
        Number count = readNumber(wave.attribute("count"));
        int counted = wave.attribute("count").as_int(0);  // within its bound, checked above
        // A non-zero count makes the wave out of the defaults alone. Its copies are alike, so one
        // entry stands for them, and child elements of such a wave are not examined.
        if (counted != 0) {
            for (const char* name : {"defaulthealthrate", "defaultscore", "defaultdelay"}) {
                // Absent and 0 are the same here, since both read as 0: count="5" without a
                // defaultdelay is refused.
                if (wave.attribute(name).as_float(0.f) == 0.f) {
                    return refuse(file, element,
                                  "count " + quoted(count.text) + " needs a " + name + " other than 0, not " +
                                      quoted(wave.attribute(name).as_string()));
                }
            }
            if (dname.empty()) {
                return refuse(file, element, "count " + quoted(count.text) + " needs a defaultname");
            }
            entries.push_back({dname, dscore, element});
        } else {
            unsigned line = 0;
            for (pugi::xml_node entry = wave.first_child(); entry; entry = entry.next_sibling()) {
                if (entry.type() != pugi::node_element) {
                    continue;
                }
                ++line;
                // Places the entry by its position among the wave's elements: the third one of the
                // second wave is "waves/wave[2]/", its tag, then "[3]".
                std::string where = element + "/" + entry.name() + "[" + std::to_string(line) + "]";
                std::string sub = entry.attribute("routesubtype").as_string();
                if (!isRouteSubTypeWord(sub)) {
                    return refuse(file, where,
                                  "routesubtype " + quoted(sub) + " is not main, left, right or random");
                }
                if (std::string problem = firstBoundProblem(entry, {{"healthrate", bounds::kHealthRate},
                                                                    {"delay", bounds::kEntryDelay},
                                                                    {"score", bounds::kReward},
                                                                    {"routeindex", bounds::kRouteIndex}});
                    !problem.empty()) {
                    return refuse(file, where, problem);
                }
                std::string name = entry.attribute("name").as_string();
                // The loader keeps an entry's score as a float too.
                double score = static_cast<float>(entry.attribute("score").as_int(0));
                // An empty name and a score of 0 both mean "take the wave's default". If the
                // default name is empty as well, the entry is refused below as not being a creep
                // kind.
                entries.push_back({name.empty() ? dname : name, score == 0 ? dscore : score, where});
            }
            if (entries.empty()) {
                return refuse(file, element, "sends no creep: it has no entries and no count");
            }
        }
        for (const Entry& entry : entries) {
            // Repeats the range test because the scores have passed through float, which can round
            // them up. 2147483647 becomes 2147483648 as a float and is refused here, although its
            // text lay within 0..2147483647.
            if (entry.score < 0 || entry.score > bounds::kReward.max) {
                return refuse(file, entry.element,
                              "score " + std::to_string(static_cast<long long>(entry.score)) +
                                  " is outside 0..2147483647");
            }
            // The tests below go from the basic to the particular: a registered creep, a catalogue
            // entry, sound values, then a route. Reversing the middle two could blame a number
            // when the entire entry is absent.
            const CreepKind& kind = catalogue.kind(entry.name);
            if (!kind.known) {
                return refuse(file, entry.element, "creep " + quoted(entry.name) + " is not a creep kind");
            }
            if (!kind.listed) {
                return refuse(file, entry.element,
                              "creep " + quoted(entry.name) + " has no entry in " + kCreepCatalogue);
            }
            if (!kind.problem.empty()) {
                // The problem already names the creep file and the creep, so it becomes the reason
                // as it stands.
                return {false, kind.problem};
            }
            if (kind.squad) {
                // The companions come with the squad and are not named in the wave, so nothing
                // else here would look at them. Their layer is taken from their own entry and may
                // call for a different route than the leader's.
                const CreepKind& companion = catalogue.kind(kIdInfantrySecond);
                if (!companion.listed) {
                    return refuse(file, entry.element,
                                  "creep " + quoted(entry.name) + " brings " + quoted(kIdInfantrySecond) +
                                      ", which has no entry in " + kCreepCatalogue);
                }
                if (!companion.problem.empty()) {
                    return {false, companion.problem};
                }
                if (!haveRoute[companion.layer == UnitLayer::air ? 1 : 0]) {
                    return refuse(file, entry.element,
                                  "creep " + quoted(entry.name) + " brings " + quoted(kIdInfantrySecond) +
                                      ", which needs a route of its layer and the level has none");
                }
            }
            if (!haveRoute[kind.layer == UnitLayer::air ? 1 : 0]) {
                return refuse(file, entry.element,
                              "creep " + quoted(entry.name) + " needs a " +
                                  (kind.layer == UnitLayer::air ? "\"fly\"" : "ground") +
                                  " route and the level has none");
            }
        }
    }
    if (number == 0) {
        return refuse(file, "waves", "has no wave");
    }
    // The level itself has passed; the verdict now depends on the towers, and a refusal from here
    // names a tower file, not the level.
    return checkTowerCatalogue();
}

LevelVerdict checkTowerCatalogue() {
    pugi::xml_document doc;
    std::string why;
    if (!loadDataXml(doc, kTowerCatalogue, why)) {
        return refuse(kTowerCatalogue, "file", why);
    }
    std::set<std::string> seen;
    for (pugi::xml_node kind = doc.first_child().first_child(); kind; kind = kind.next_sibling()) {
        if (kind.type() != pugi::node_element) {
            continue;
        }
        std::string name = kind.attribute("name").as_string();
        // The later entry is passed over entirely, so its definition file is not opened either.
        if (!seen.insert(name).second) {
            continue;  // every query answers from the first of a name
        }
        std::string element = std::string(kind.name()) + " " + quoted(name);
        // Missing elements pass here and in the ratings below: child() gives a null node, which
        // boundProblem treats as an absent value.
        std::string problem = boundProblem(kind.child("sell"), "value", bounds::kSellRate);
        if (!problem.empty()) {
            return refuse(kTowerCatalogue, element + "/sell", problem);
        }
        for (const char* rating : {"damage", "firerate", "radius"}) {
            problem = boundProblem(kind.child("infotower").child(rating), "value", bounds::kRating);
            if (!problem.empty()) {
                return refuse(kTowerCatalogue, element + "/infotower/" + rating, problem);
            }
        }
        std::vector<std::string> pieces;
        // The cost attribute holds several prices in one text, and each piece is tested by itself,
        // so a single bad price refuses the tower.
        split(pieces, kind.child("cost").attribute("value").as_string());
        for (const std::string& piece : pieces) {
            double cost = 0;
            // An empty piece is a price of 0, as the catalogue has always read it.
            if (!piece.empty() && !readBounded(piece, bounds::kTowerCost, cost, why)) {
                return refuse(kTowerCatalogue, element + "/cost", "value " + why);
            }
        }
        std::string ini = kind.attribute("ini").as_string();
        // A fresh document for each tower; root and the level nodes below are handles into it and
        // must not be kept beyond this pass of the loop.
        pugi::xml_document definition;
        if (!loadDataXml(definition, ini, why)) {
            return refuse(kTowerCatalogue, element, "definition " + quoted(ini) + " " + why);
        }
        pugi::xml_node root = definition.first_child();
        // Ties the definition to the entry that names it, so an "ini" path that points at another
        // tower's file is caught. From here on, reasons name the definition file.
        if (std::string(root.attribute("name").as_string()) != name) {
            return refuse(ini, root.name(),
                          "name " + quoted(root.attribute("name").as_string()) + " is not the catalogue's " +
                              quoted(name));
        }
        problem = boundProblem(root, "maxlevel", bounds::kMaxLevel);
        if (!problem.empty()) {
            return refuse(ini, root.name(), problem);
        }
        // Each element under the root is treated as a level, whatever its tag. One that holds none
        // of the tested children simply passes.
        for (pugi::xml_node level = root.first_child(); level; level = level.next_sibling()) {
            if (level.type() != pugi::node_element) {
                continue;
            }
            std::string where = std::string(level.name());
            for (const TowerNumber& number : kTowerNumbers) {
                problem = boundProblem(level.child(number.name), "value", *number.bound);
                if (!problem.empty()) {
                    return refuse(ini, where + "/" + number.name, problem);
                }
            }
            unsigned guns = 0;
            for (pugi::xml_node child = level.first_child(); child; child = child.next_sibling()) {
                // rfind with position 0 can match only at the start, which makes it a prefix test:
                // "bulletpos", "bulletpos1" and "bulletpos2" count as three guns.
                guns += std::string(child.name()).rfind(kXmlBulletPos, 0) == 0 ? 1 : 0;
            }
            if (guns > bounds::kMaxGuns) {
                return refuse(ini, where,
                              "has " + std::to_string(guns) + " guns (" + kXmlBulletPos + "), more than " +
                                  std::to_string(bounds::kMaxGuns));
            }
            std::string effects = checkEffects(level.child("effects"));
            if (!effects.empty()) {
                return refuse(ini, where, effects);
            }
        }
    }
    // A file that loads but holds no tower elements would pass the loop untouched, so it is
    // refused here.
    if (seen.empty()) {
        return refuse(kTowerCatalogue, "file", "lists no tower");
    }
    return {true, ""};
}

LevelVerdict checkCreepCatalogue() {
    pugi::xml_document doc;
    std::string why;
    // Loaded here as well as inside Catalogue, because Catalogue keeps a load failure to itself
    // and this check has to report it.
    if (!loadDataXml(doc, kCreepCatalogue, why)) {
        return refuse(kCreepCatalogue, "file", why);
    }
    Catalogue catalogue;
    std::set<std::string> seen;
    for (pugi::xml_node creep = doc.child("creeps").first_child(); creep; creep = creep.next_sibling()) {
        std::string name = creep.attribute("name").as_string();
        // The type is tested first, so nodes that are not elements never enter seen, and a
        // catalogue holding nothing else is still refused as empty.
        if (creep.type() != pugi::node_element || !seen.insert(name).second) {
            continue;
        }
        // Only the values are judged: whether the name is a registered creep is left to the level
        // check, which asks it for the creeps a wave sends.
        const CreepKind& kind = catalogue.kind(name);
        if (!kind.problem.empty()) {
            return {false, kind.problem};
        }
    }
    if (seen.empty()) {
        return refuse(kCreepCatalogue, "creeps", "lists no creep");
    }
    return {true, ""};
}
