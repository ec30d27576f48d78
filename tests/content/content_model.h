#pragma once
// The data files read into plain structures, resolved the way the game resolves them
// (wave defaults, route words). Reading records format faults in `problems`.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "content_files.h"

namespace content {

using Problems = std::vector<std::string>;

struct Creep {
    std::string name;
    std::string directory;
    std::string layer;  // "normal" or "fly" as written
    std::string body;
    std::string sound;
    float health = 0;
    float radius = 0;
    float speed = 0;
    float armor = 0;
    float fireResist = 1, iceResist = 1, electroResist = 1;
    bool hasEffects = false;
    bool fly() const { return layer == "fly"; }
};

struct TowerLevel {
    pugi::xml_node node;  // the level element (kept alive by Catalogue::docs)
    float radius = 0;
    float damage = 0;
    bool ground = true;
    bool air = true;
};

struct Tower {
    std::string name;
    std::string images;
    std::string ini;
    std::vector<std::string> costTexts;
    std::vector<unsigned> costs;
    float sell = 0;
    std::vector<int> ratings;  // damage, firerate, radius
    std::string fileName;      // "name" of the definition file
    int maxLevel = 0;
    std::vector<TowerLevel> levels;  // levels[0] is level 1; missing levels have a null node
};

struct Catalogue {
    std::map<std::string, Creep> creeps;
    std::map<std::string, Tower> towers;
    std::vector<std::string> creepOrder;
    std::vector<std::shared_ptr<pugi::xml_document>> docs;
};

// The 16 creep ids and 6 tower kinds the game registers.
const std::vector<std::string>& creepIds();
const std::vector<std::string>& towerKinds();

void readCreeps(const pugi::xml_document& doc, Catalogue& cat, Problems& problems);
// Reads towers.xml and the definition files it names (paths under `root`).
void readTowers(const pugi::xml_document& doc, const std::string& root, Catalogue& cat, Problems& problems);

struct Route {
    int name = 0;
    std::string type;          // as written
    bool fly = false;          // exactly "fly"
    std::vector<Pt> lanes[3];  // main, left, right
};

struct Entry {
    std::string name;
    float healthRate = 0;
    unsigned score = 0;
    float delay = 0;
    int lane = -1;  // -1 random, 0 main, 1 left, 2 right
    int routeIndex = 0;
};

struct Wave {
    std::string routeType;  // "normal", "fly" or "mix" after reading ("" reads as normal)
    std::vector<Entry> entries;
};

struct Decoration {
    std::string element;
    std::string kind;   // letters before the first digit
    std::string frame;  // creep-sheet frame it shows
    Pt at;
};

struct TutorialEvent {
    std::string text;
    std::string arrow;
    bool closed = false;
};

struct Level {
    int index = 0;
    int money = 0;
    int health = 0;
    int stars[3] = {0, 0, 0};
    std::string exclude;
    float waveDelay = 0;
    std::vector<Route> routes;  // file order
    std::vector<Pt> slots;
    std::vector<Wave> waves;
    std::map<std::string, TutorialEvent> tutorial;
    std::vector<Decoration> decorations;
};

// Reads a level root element. Missing parts, words the game asserts on and waves the game
// cannot build are problems.
Level readLevel(const pugi::xml_node& root, int index, Problems& problems);

// Route word tables of the level format; false for a word the game rejects.
bool laneFromWord(const std::string& word, int& lane);
bool routeTypeWord(const std::string& word);

}  // namespace content
