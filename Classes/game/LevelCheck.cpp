/*
 * Decides before play whether a level can run, stopping at the first problem and returning it as
 * the reason. checkLevel finds and parses the level file, then checkLevelDocument walks its
 * routes, slots and waves in that order, because each creep of a wave is matched against the route
 * layers found earlier. Catalogue answers what a creep id is and remembers the answer for the rest
 * of that document. When the level itself passes, the verdict of checkTowerCatalogue becomes the
 * final one.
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
#include "support/support.h"

namespace {

const char* const kCreepCatalogue = "ini/creeps.xml";
const char* const kTowerCatalogue = "ini/towers.xml";

// Level-file numbers of towers that must be finite; other children are texts or flags.
const char* const kTowerNumbers[] = {"delayoneshoot",      "radiusdamage",   "anglevelocity",
                                     "damagerate",         "delayshots",     "chargetime",
                                     "durationRelaxation", "durationCocking"};

std::string quoted(const std::string& text) {
    // Long or binary junk is cut, so a reason stays one readable line.
    std::string shown;
    for (char c : text.substr(0, 40)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters; the cast keeps non-English text from turning into question marks.
        unsigned char u = static_cast<unsigned char>(c);
        shown += u < 0x20 || u == 0x7f ? '?' : c;
    }
    return "\"" + shown + (text.size() > 40 ? "...\"" : "\"");
}

LevelVerdict refuse(const std::string& file, const std::string& element, const std::string& what) {
    return {false, file + ": " + element + ": " + what};
}

// An attribute read as the loaders read it, with its text kept for the reason.
struct Number {
    bool present = false;
    double value = 0;
    std::string text;
};

// A missing attribute and text that is no number both give 0, so "abc" passes the finite checks
// built on this. What those checks catch is infinity, NaN and values too large, such as 1e400,
// which reads as infinity.
Number readNumber(const pugi::xml_attribute& attribute) {
    Number n;
    // empty() asks whether the attribute exists at all, not whether its text is blank.
    n.present = !attribute.empty();
    n.text = attribute.as_string();
    n.value = attribute.as_double(0.0);
    return n;
}

// An empty word means the attribute was left out, which is accepted as the default; any other word
// must match exactly, including case.
bool isRouteTypeWord(const std::string& text) {
    return text.empty() || text == "normal" || text == "fly" || text == "mix";
}

bool isRouteSubTypeWord(const std::string& text) {
    return text.empty() || text == "random" || text == "main" || text == "left" || text == "right";
}

// Returns an empty string when all is well, otherwise a fragment without file or owner, which the
// callers put in front. A node without effects simply has no attributes to walk.
std::string checkEffects(const pugi::xml_node& effects) {
    for (const char* part : {"positive", "negative"}) {
        for (pugi::xml_attribute a = effects.child(part).first_attribute(); a; a = a.next_attribute()) {
            std::string name = a.name();
            // This one attribute is exempt from the number test, so its text may be anything.
            if (name == "isCanStoppedMove") {
                continue;
            }
            // The bound leaves room below the float maximum of about 3.4e38: 1e39 is finite as a
            // double but would become infinite once stored in a float.
            if (!std::isfinite(a.as_double(0.0)) || std::fabs(a.as_double(0.0)) > 1e30) {
                return std::string("effects/") + part + " " + name + " " + quoted(a.value()) +
                       " is not a finite number";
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

// Answers questions about creep ids from two sources: the class registry says whether an id is a
// creep, and the creep catalogue gives its layer and numbers. The parsed document is a member
// because m_root points into it and is read again for every new id.
class Catalogue {
public:
    Catalogue() {
        // Registration has to come before the first call of kind(), which looks ids up in the
        // factory.
        GameBoard::registerUnitClasses();
        std::string path = eng::FileService::shared().fullPathForFilename(kCreepCatalogue);
        // If the file cannot be loaded m_root stays null, the loops in kind() find nothing, and
        // every id is reported as having no catalogue entry.
        if (m_doc.load_file(path.c_str())) {
            m_root = m_doc.child("creeps");
        }
    }

    // Works an id out on its first request and stores the result, unknown ids included. The
    // returned reference stays valid while other ids are added, since a std::map does not move its
    // elements; checkLevelDocument relies on this when it holds a creep and its companion
    // together.
    const CreepKind& kind(const std::string& id) {
        auto found = m_kinds.find(id);
        if (found != m_kinds.end()) {
            return found->second;
        }
        CreepKind& k = m_kinds[id];
        mlFactory& factory = mlSinglton<mlFactory>::shared();
        if (!id.empty() && factory.isRegistered(id)) {
            // An instance is built just to learn its class: the registry can tell that an id
            // exists, but only the cast shows that it is a creep, or an Infantry that brings
            // companions.
            mlObject* object = factory.buildRaw(id);
            k.known = dynamic_cast<mlCreep*>(object) != nullptr;
            k.squad = dynamic_cast<Infantry*>(object) != nullptr;
        }
        // The catalogue keeps the first value of a name, from attributes then params.
        std::map<std::string, std::string> params;
        // Every entry with this name is visited, not just the first. emplace ignores a key already
        // present, so a later entry can add values but cannot replace earlier ones.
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
        // A missing or unfamiliar layer counts as ground. Indexing params with an absent key
        // yields empty text, which the number loop below reads as 0.
        k.layer = params[kCreepParamUnitLayer] == "fly" ? UnitLayer::air : UnitLayer::ground;
        for (const std::string& key : {kCreepParamHealth, kCreepParamBodyRadius, kCreepParamVelocityMove}) {
            const std::string& text = params[key];
            // Read as the catalogue reads it, but in double: a float would already overflow.
            const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
            if (!std::isfinite(value) || std::fabs(value) > 1e30) {
                // A bad number replaces a problem found in the effects, so only one of the two is
                // reported for a creep that has both.
                k.problem = std::string(kCreepCatalogue) + ": creep " + quoted(id) + " " + key + " " +
                            quoted(text) + " is not a finite number";
                break;
            }
        }
        return k;
    }

private:
    pugi::xml_document m_doc;
    pugi::xml_node m_root;
    std::map<std::string, CreepKind> m_kinds;
};

// The number counts from 1, so the first wave shows as waves/wave[1].
std::string describeWave(unsigned number) {
    return "waves/wave[" + std::to_string(number) + "]";
}

// Points of one lane: finite, inside the limits, and a bounded walk.
std::string checkLane(const pugi::xml_node& lane) {
    unsigned points = 0;
    double length = 0;
    double px = 0, py = 0;
    for (pugi::xml_node point = lane.first_child(); point; point = point.next_sibling()) {
        // Text between the tags is also a child node; skipping it keeps the point numbers in the
        // reasons in step with the elements.
        if (point.type() != pugi::node_element) {
            continue;
        }
        // Counting comes before reading, so an oversized lane is given up at point 10001 instead
        // of being walked to its end.
        if (++points > kLevelMaxLanePoints) {
            return "has more than " + std::to_string(kLevelMaxLanePoints) + " points";
        }
        for (const char* axis : {"x", "y"}) {
            Number n = readNumber(point.attribute(axis));
            // NaN needs the isfinite test, as every comparison with it is false and it would slip
            // past the limit. A missing axis reads as 0 and is accepted.
            if (!std::isfinite(n.value) || std::fabs(n.value) > kLevelCoordinateLimit) {
                return "point " + std::to_string(points) + " " + axis + " " + quoted(n.text) +
                       " is outside -" + intToStr(static_cast<int>(kLevelCoordinateLimit)) + ".." +
                       intToStr(static_cast<int>(kLevelCoordinateLimit));
            }
        }
        double x = point.attribute("x").as_float(0.f);
        double y = point.attribute("y").as_float(0.f);
        if (points > 1) {
            length += std::hypot(x - px, y - py);
        }
        px = x;
        py = y;
    }
    if (points == 0) {
        return "has no points";
    }
    // Limiting the coordinates does not limit the walk: 7 points alternating between x -10000 and
    // x 10000 make 6 steps of 20000, or 120000, which is over the limit of 100000.
    if (length > kLevelLaneLengthLimit) {
        return "is " + std::to_string(static_cast<long long>(length)) + " long, more than " +
               std::to_string(static_cast<long long>(kLevelLaneLengthLimit));
    }
    return "";
}

}  // namespace

// The index and the file's existence are tested before parsing, so that a missing file and a
// malformed one give different reasons. The name built here also heads every later reason about
// the level.
LevelVerdict checkLevel(int index) {
    const std::string file = kLevelFilePrefix + intToStr(index) + ".xml";
    if (index < 0) {
        return refuse(file, "level", "index " + intToStr(index) + " is negative");
    }
    eng::FileService& files = eng::FileService::shared();
    if (!files.isFileExist(file)) {
        return refuse(file, "file", "not found");
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(files.fullPathForFilename(file).c_str());
    if (!parsed) {
        return refuse(file, "file",
                      std::string("cannot parce file: ") + parsed.description() + " at offset " +
                          std::to_string(parsed.offset));
    }
    return checkLevelDocument(doc.document_element(), file);
}

LevelVerdict checkLevelDocument(const pugi::xml_node& root, const std::string& file) {
    if (!root) {
        return refuse(file, "file", "cannot parce file: no root element");
    }

    // Routes as the board keeps them: the first of each index, "fly" or ground.
    std::set<int> indices;
    // Slot 0 stands for ground and slot 1 for "fly"; the creep checks below index it the same way
    // from the unit's layer.
    bool haveRoute[2] = {false, false};
    for (pugi::xml_node route = root.child("routes").first_child(); route; route = route.next_sibling()) {
        if (route.type() != pugi::node_element) {
            continue;
        }
        // A missing or non-numeric name reads as 0, so two unnamed routes share index 0 and the
        // second is skipped. A skipped route is neither checked nor counted as a route for its
        // layer.
        int index = route.attribute("name").as_int(0);
        if (!indices.insert(index).second) {
            continue;  // dropped by the loader, with its own log line
        }
        std::string element = "routes/" + std::string(route.name()) + "[name " + intToStr(index) + "]";
        // All three lanes are required in every route that is kept, because a missing one is
        // reported as having no points.
        for (const char* lane : {"main", "left", "right"}) {
            std::string problem = checkLane(route.child(lane));
            if (!problem.empty()) {
                return refuse(file, element + "/" + lane, problem);
            }
        }
        // Only the exact word "fly" makes an air route; any other type, or none, counts as ground.
        bool fly = std::string(route.attribute("type").as_string()) == "fly";
        haveRoute[fly ? 1 : 0] = true;
    }
    std::string problem = checkLane(root.child("towerplaces"));
    // Slots go through the same limits as a lane, but a level without any is allowed. The text
    // compared here must stay identical to the one checkLane returns, or levels without slots
    // would be refused.
    if (!problem.empty() && problem != "has no points") {
        return refuse(file, "towerplaces", problem);
    }

    pugi::xml_node waves = root.child("waves");
    Number waveDelay = readNumber(waves.attribute("defaultdelayonewave"));
    if (!std::isfinite(waveDelay.value) || std::fabs(waveDelay.value) > 1e30) {
        return refuse(file, "waves",
                      "defaultdelayonewave " + quoted(waveDelay.text) + " is not a finite number");
    }
    // One catalogue serves all waves, so the creep file is parsed once and each id is worked out
    // once however often it is sent.
    Catalogue catalogue;
    unsigned number = 0;
    for (pugi::xml_node wave = waves.child("wave"); wave; wave = wave.next_sibling("wave")) {
        ++number;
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
        // These values are tested in double before any float reading below, so a value beyond the
        // float range is refused here under its own name.
        for (const char* name : {"defaulthealthrate", "defaultscore", "defaultdelay"}) {
            Number n = readNumber(wave.attribute(name));
            if (!std::isfinite(n.value) || std::fabs(n.value) > 1e30) {
                return refuse(file, element,
                              std::string(name) + " " + quoted(n.text) + " is not a finite number");
            }
        }
        std::string dname = wave.attribute("defaultname").as_string();
        // Rounding to float can push a score over the limit: 2147483600 becomes 2147483648, which
        // is above 2147483647 and is refused further down.
        double dscore = wave.attribute("defaultscore").as_float(0.f);

        // The entries the wave loader will make: name, reward.
        struct Entry {
            std::string name;
            double score;
            std::string element;
        };
        std::vector<Entry> entries;
        Number count = readNumber(wave.attribute("count"));
        int counted = wave.attribute("count").as_int(0);
        // A count other than 0 makes the wave a run of identical creeps, and its child entries are
        // not looked at. Missing or non-numeric text reads as 0 and leads to the entries instead.
        if (counted != 0) {
            if (counted < 0 || counted > kLevelMaxWaveCount) {
                return refuse(
                    file, element,
                    "count " + quoted(count.text) + " is outside 1.." + intToStr(kLevelMaxWaveCount));
            }
            for (const char* name : {"defaulthealthrate", "defaultscore", "defaultdelay"}) {
                // With a count there are no entries to supply their own values, so each default
                // has to be present and must not round to 0 as a float.
                if (wave.attribute(name).as_float(0.f) == 0.f) {
                    return refuse(file, element,
                                  "count " + quoted(count.text) + " needs a " + name + " other than 0, not " +
                                      quoted(wave.attribute(name).as_string()));
                }
            }
            if (dname.empty()) {
                return refuse(file, element, "count " + quoted(count.text) + " needs a defaultname");
            }
            // One entry stands for the whole run, since all its creeps share the same name and
            // score.
            entries.push_back({dname, dscore, element});
        } else {
            unsigned line = 0;
            for (pugi::xml_node entry = wave.first_child(); entry; entry = entry.next_sibling()) {
                if (entry.type() != pugi::node_element) {
                    continue;
                }
                ++line;
                std::string where = element + "/" + entry.name() + "[" + std::to_string(line) + "]";
                std::string sub = entry.attribute("routesubtype").as_string();
                if (!isRouteSubTypeWord(sub)) {
                    return refuse(file, where,
                                  "routesubtype " + quoted(sub) + " is not main, left, right or random");
                }
                for (const char* name : {"healthrate", "delay"}) {
                    Number n = readNumber(entry.attribute(name));
                    if (!std::isfinite(n.value) || std::fabs(n.value) > 1e30) {
                        return refuse(file, where,
                                      std::string(name) + " " + quoted(n.text) + " is not a finite number");
                    }
                }
                std::string name = entry.attribute("name").as_string();
                // The loader keeps an entry's score as a float too.
                double score = static_cast<float>(entry.attribute("score").as_int(0));
                // A blank name or a score of 0 falls back to the wave's default. With defaultscore
                // 50, an entry with score 0 is checked as 50, so an entry cannot ask for 0 itself.
                entries.push_back({name.empty() ? dname : name, score == 0 ? dscore : score, where});
            }
            if (entries.empty()) {
                return refuse(file, element, "sends no creep: it has no entries and no count");
            }
        }
        for (const Entry& entry : entries) {
            if (entry.score < 0 || entry.score > kLevelMaxReward) {
                return refuse(file, entry.element,
                              "score " + std::to_string(static_cast<long long>(entry.score)) +
                                  " is outside 0..2147483647");
            }
            // The order of the tests matters for the reason given: first whether the id is a
            // creep, then whether it is listed, then its values. The layer used for the route test
            // means something only after these have passed.
            const CreepKind& kind = catalogue.kind(entry.name);
            if (!kind.known) {
                return refuse(file, entry.element, "creep " + quoted(entry.name) + " is not a creep kind");
            }
            if (!kind.listed) {
                return refuse(file, entry.element,
                              "creep " + quoted(entry.name) + " has no entry in " + kCreepCatalogue);
            }
            if (!kind.problem.empty()) {
                // This reason already names the creep catalogue, so it is returned as it is;
                // refuse would wrongly put the level file in front.
                return {false, kind.problem};
            }
            // The companions are units of their own, with their own catalogue entry and layer.
            // They may need a different kind of route from the creep that brings them, so both
            // layers are tested.
            if (kind.squad) {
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
    // Reached with no wave element at all, or without a waves node, since a null node has no
    // children to count.
    if (number == 0) {
        return refuse(file, "waves", "has no wave");
    }
    return checkTowerCatalogue();
}

// Follows each catalogue entry into the definition file it names and checks every level element
// there. Reasons about sale and cost name the catalogue, the others name the definition file.
LevelVerdict checkTowerCatalogue() {
    eng::FileService& files = eng::FileService::shared();
    pugi::xml_document doc;
    if (!doc.load_file(files.fullPathForFilename(kTowerCatalogue).c_str())) {
        return {true, ""};
    }
    for (pugi::xml_node kind = doc.first_child().first_child(); kind; kind = kind.next_sibling()) {
        if (kind.type() != pugi::node_element) {
            continue;
        }
        std::string name = kind.attribute("name").as_string();
        std::string element = std::string(kind.name()) + " " + quoted(name);
        Number sell = readNumber(kind.child("sell").attribute("value"));
        // The value is a share from 0 to 1. A missing one reads as 0 and passes.
        if (!std::isfinite(sell.value) || sell.value < 0 || sell.value > 1) {
            return refuse(kTowerCatalogue, element + "/sell",
                          "value " + quoted(sell.text) + " is outside 0..1");
        }
        std::vector<std::string> pieces;
        split(pieces, kind.child("cost").attribute("value").as_string());
        for (const std::string& piece : pieces) {
            long long cost = std::strtoll(piece.c_str(), nullptr, 10);  // the loader's int, unclipped
            // The wider type keeps a huge cost recognisable: 4294967297 stays above the limit
            // here, where cutting it to 32 bits would leave 1.
            if (cost < 0 || cost > 1000000000) {
                return refuse(kTowerCatalogue, element + "/cost",
                              "value " + quoted(piece) + " is outside 0..1000000000");
            }
        }
        std::string ini = kind.attribute("ini").as_string();
        pugi::xml_document definition;
        if (ini.empty() || !definition.load_file(files.fullPathForFilename(ini).c_str())) {
            continue;  // a missing definition gives a tower of default values
        }
        pugi::xml_node root = definition.first_child();
        for (pugi::xml_node level = root.first_child(); level; level = level.next_sibling()) {
            if (level.type() != pugi::node_element) {
                continue;
            }
            std::string where = std::string(level.name());
            for (const char* number : kTowerNumbers) {
                Number n = readNumber(level.child(number).attribute("value"));
                if (n.present && (!std::isfinite(n.value) || std::fabs(n.value) > 1e30)) {
                    return refuse(ini, where + "/" + number,
                                  "value " + quoted(n.text) + " is not a finite number");
                }
            }
            pugi::xml_attribute shots = level.child("countshotssimultaneously").attribute("value");
            // A missing attribute is accepted, but text that is no number reads as 0 and is
            // refused together with a plain "0".
            if (!shots.empty() && shots.as_uint(1) == 0) {
                return refuse(ini, where + "/countshotssimultaneously",
                              "value " + quoted(shots.as_string()) + " must be at least 1");
            }
            std::string effects = checkEffects(level.child("effects"));
            if (!effects.empty()) {
                return refuse(ini, where, effects);
            }
        }
    }
    return {true, ""};
}
