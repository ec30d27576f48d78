// Rules for the island location files, the language files and the frames the data names.
#include <algorithm>
#include <cctype>

#include "content_rules.h"

namespace content {

// Checks the island location points and the language files, and works out which text keys and
// picture frames the data relies on. The language side runs in steps: readLanguageIndex gives the
// table paths, requiredTextKeys collects the keys, and checkLanguageTables compares loaded tables
// with those keys and with each other. The frame side derives names instead of testing them:
// impliedFrames joins the lists from creepFiles and towerFiles with the directories in the
// catalogue, sheet by sheet.
Problems checkLocations(const pugi::xml_document& doc, int island, std::optional<Frame> picture) {
    Problems p;
    std::string at = "location" + std::to_string(island) + ".xml";
    auto root = doc.document_element();
    if (std::string(root.name()) != "locations") {
        p.push_back(at + ": document element must be <locations>");
        return p;
    }
    std::vector<Pt> points;
    for (auto l = root.child("location"); l; l = l.next_sibling("location")) {
        // A point that does not parse is left out, so it also lowers the count tested against 9.
        auto pt = parsePoint(l.attribute("point").value());
        if (!pt) {
            p.push_back(at + ": point '" + std::string(l.attribute("point").value()) + "' is not XxY");
            continue;
        }
        points.push_back(*pt);
    }
    if (points.size() != 9) {
        p.push_back(at + ": " + std::to_string(points.size()) + " locations, exactly 9 wanted");
    }
    // Without the art, a page of the campaign map bounds the island picture.
    Frame size = picture.value_or(Frame{683, 768});
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].x < 0 || points[i].y < 0 || points[i].x > size.width || points[i].y > size.height) {
            p.push_back(at + ": location " + std::to_string(i + 1) + " lies outside the island picture");
        }
        // Each pair is compared once; points exactly 80 apart pass.
        for (size_t j = i + 1; j < points.size(); ++j) {
            if (distance(points[i], points[j]) < 80) {
                p.push_back(at + ": locations " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                            " overlap");
            }
        }
    }
    return p;
}

LanguageFiles readLanguageIndex(const pugi::xml_document& doc, Problems& problems) {
    LanguageFiles out;
    auto languages = doc.document_element().child("languages");
    if (!languages) {
        problems.push_back("lang.xml: no <languages> element under the top element");
        return out;
    }
    out.defaultId = languages.attribute("default").value();
    // Each child element gives one table through its first attribute: the attribute's name is the
    // id and its value is the path. Text and comments between elements are skipped, and a repeated
    // id keeps the last path.
    for (auto l : languages.children()) {
        auto a = l.first_attribute();
        if (l.type() == pugi::node_element && a) {
            out.paths[a.name()] = a.value();
        }
    }
    for (const char* id : {"en", "ru"}) {
        if (!out.paths.count(id)) {
            problems.push_back(std::string("lang.xml: no ") + id + " table");
        }
    }
    if (!out.paths.count(out.defaultId)) {
        problems.push_back("lang.xml: default '" + out.defaultId + "' names no table");
    }
    return out;
}

// Letters (Latin and Cyrillic), digits and the few signs every font draws.
static bool drawable(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // char may be signed. The unsigned copy keeps UTF-8 bytes from 0x80 up from turning
        // negative, which isalnum does not accept and which would pass the ASCII test below.
        unsigned char c = text[i];
        if (c < 0x80) {
            if (!std::isalnum(c) && std::string(" \n%+/:.,!?-#()").find(char(c)) == std::string::npos) {
                return false;
            }
            ++i;
            continue;
        }
        // Only two-byte sequences can hold the Cyrillic letters allowed below. Longer ones, such
        // as a curly quote or a long dash, are refused, as is a lead byte with nothing after it.
        if ((c & 0xE0) != 0xC0 || i + 1 >= text.size()) {
            return false;
        }
        // Joins the low 5 bits of the first byte with the low 6 of the second: for 0xD0 0x9F, 0x10
        // shifted gives 0x400, and adding 0x1F makes 0x41F.
        unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
        // 0x410 to 0x44F is the Russian alphabet without the letter yo, whose capital and small
        // forms lie outside that range at 0x401 and 0x451.
        if (!(cp >= 0x410 && cp <= 0x44F) && cp != 0x401 && cp != 0x451) {
            return false;
        }
        i += 2;
    }
    return true;
}

// The size must exceed 4, so a bare .png is not a frame key. checkLanguageTables spares these keys
// the drawable test, which a sign such as the underscore would fail.
static bool isFrameKey(const std::string& key) {
    return key.size() > 4 && key.compare(key.size() - 4, 4, ".png") == 0;
}

Problems checkLanguageTables(const std::map<std::string, std::map<std::string, std::string>>& tables,
                             const std::set<std::string>& keys) {
    Problems p;
    for (auto& [id, table] : tables) {
        for (auto& key : keys) {
            auto i = table.find(key);
            if (i == table.end() || i->second.empty()) {
                p.push_back(id + ": no text for key '" + key + "'");
            }
        }
        for (auto& [key, text] : table) {
            if (!isFrameKey(key) && !drawable(text)) {
                p.push_back(id + ": text of '" + key + "' has characters the fonts do not draw");
            }
            // Each table takes its turn as the outer one, so a key present in just one language is
            // found whichever that is. A key in en but not in ru is reported under ru.
            for (auto& [other, otherTable] : tables) {
                if (other != id && !otherTable.count(key)) {
                    p.push_back(other + ": key '" + key + "' of " + id + " is missing");
                }
            }
        }
    }
    return p;
}

std::set<std::string> requiredTextKeys(const std::vector<Level>& levels) {
    std::set<std::string> keys = {"Exit",
                                  "Resume",
                                  "Restart",
                                  "Back",
                                  "Close",
                                  "Cancel",
                                  "Buy",
                                  "Game",
                                  "Garage",
                                  "Tap to continue",
                                  "Tap for close",
                                  "Congratulations",
                                  "Bad luck",
                                  "Scored",
                                  "Spent",
                                  "Greatest damage",
                                  "garage_desc",
                                  "map_desc",
                                  "level_not_playable",
                                  "Wave",
                                  "Levels",
                                  "Location",
                                  "Pause",
                                  "Damage",
                                  "Firerate",
                                  "Radius",
                                  "Upgrade",
                                  "Of radius",
                                  "Of firerate",
                                  "Of damage",
                                  "MaxLevel",
                                  "button_main_play_normal.png",
                                  "button_main_play_selected.png"};
    for (int i = 0; i < 3; ++i) {
        keys.insert("Island" + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) {
        keys.insert("outcry" + std::to_string(i));
    }
    for (auto& kind : towerKinds()) {
        keys.insert(kind + "_name");
        keys.insert(kind + "_desc");
    }
    for (auto& level : levels) {
        // Scripts of all the given levels are read, not just the first level's. An event without a
        // key is skipped so that no empty key is demanded of the tables.
        for (auto& [name, ev] : level.tutorial) {
            if (!ev.text.empty()) {
                keys.insert(ev.text);
            }
        }
    }
    return keys;
}

// Picks the list by exact id or by prefix, so tank1 and tank2 share one list. An unknown id gives
// an empty list and so implies no frames.
static std::vector<std::string> creepFiles(const std::string& id) {
    if (id == "infantry" || id == "infantrysecond" || id == "marine" || id == "beret") {
        return {"shadow.png", "move1.png", "move2.png", "move3.png", "move5.png", "move6.png"};
    }
    if (id.rfind("car", 0) == 0) {
        return {"car.png"};
    }
    if (id.rfind("tank", 0) == 0) {
        return {"base.png", "turret.png", "track0.png", "track1.png", "shadow.png"};
    }
    if (id.rfind("rotorplane", 0) == 0) {
        return {"body.png", "airscrew.png", "airscrew_glow.png", "shadow.png"};
    }
    if (id == "plane") {
        return {"airplain.png", "vint.png", "shadow.png"};
    }
    return {};
}

// Goes through the levels for pictures that carry the level number, then adds those the kind
// shares across levels. A flaregun with 3 levels gets 24 anim names plus carriage and racket, 26
// in all.
static std::vector<std::string> towerFiles(const std::string& kind, int maxLevel) {
    std::vector<std::string> f;
    auto n = [](int v) { return std::to_string(v); };
    for (int lv = 1; lv <= maxLevel; ++lv) {
        if (kind == "ackack" || kind == "firegun") {
            f.push_back("turret" + n(lv) + ".png");
        } else if (kind == "flaregun") {
            for (int i = 1; i <= 8; ++i)
                f.push_back("anim" + n(lv) + "_" + n(i) + ".png");
        } else if (kind == "laser") {
            f.push_back("turret_base" + n(lv) + ".png");
            f.push_back("turret_gun" + n(lv) + ".png");
            f.push_back("laser" + n(lv) + "_0.png");
            f.push_back("laser" + n(lv) + "_1.png");
            // Levels 1 to 3 have four indicator pictures, 0 to 3; from level 4 there are seven, 0
            // to 6.
            for (int i = 0; i <= (lv <= 3 ? 3 : 6); ++i)
                f.push_back("indicator/" + n(lv) + "_" + n(i) + ".png");
        } else if (kind == "nitrogen" || kind == "tesla") {
            f.push_back("carriage" + n(lv) + ".png");
            if (kind == "nitrogen")
                f.push_back("turret" + n(lv) + ".png");
        }
    }
    if (kind == "ackack") {
        f.insert(f.end(), {"carriage.png", "shoot.png", "bullet.png", "light123.png"});
        // A picture that belongs to higher levels is asked for only when the tower reaches them,
        // so a gun capped at level 3 needs no light45.png.
        if (maxLevel >= 4)
            f.push_back("light45.png");
    } else if (kind == "flaregun") {
        f.insert(f.end(), {"carriage.png", "racket.png"});
    } else if (kind == "firegun") {
        f.push_back("carriage.png");
    } else if (kind == "laser") {
        f.insert(f.end(), {"carriage.png", "shine.png", "turret_flap.png"});
    } else if (kind == "nitrogen") {
        f.push_back("shadow.png");
        for (int i = 1; i <= 11; ++i)
            f.push_back("animation/circle0_" + n(i) + ".png");
        if (maxLevel >= 5)
            f.insert(f.end(), {"animation/circle5_1.png", "animation/circle5_2.png"});
    } else if (kind == "tesla") {
        for (int i = 0; i <= 4; ++i)
            f.push_back("amperage" + n(i) + ".png");
        if (maxLevel >= 3)
            f.push_back("circlesmall.png");
        if (maxLevel >= 4)
            f.push_back("circlebig.png");
    }
    return f;
}

std::map<std::string, std::set<std::string>> impliedFrames(const Catalogue& cat,
                                                           const std::vector<Level>& levels,
                                                           const std::set<std::string>& playButtonFrames) {
    std::map<std::string, std::set<std::string>> out;
    // This reference stays valid while more sheets are added, since std::map does not move its
    // elements. operator[] also creates the entry, so the sheet is in the result even with no
    // frames.
    auto& creep = out["plist/creep.plist"];
    for (auto& [id, c] : cat.creeps) {
        for (auto& f : creepFiles(id))
            creep.insert(c.directory + f);
    }
    for (auto& level : levels) {
        // Decorations take their frames from the creep sheet as well.
        for (auto& d : level.decorations)
            creep.insert(d.frame);
    }
    auto& towers = out["plist/towers.plist"];
    auto& interface = out["plist/interface.plist"];
    auto& gamescene = out["plist/gamescene.plist"];
    for (auto& [kind, t] : cat.towers) {
        for (auto& f : towerFiles(kind, t.maxLevel))
            towers.insert(t.images + f);
        // Icon names carry no directory, unlike the tower pictures above, and the plain icon is
        // needed in two sheets.
        interface.insert(kind + ".png");
        interface.insert(kind + "_un.png");
        gamescene.insert(kind + ".png");
    }
    interface.insert(playButtonFrames.begin(), playButtonFrames.end());
    return out;
}

}  // namespace content
