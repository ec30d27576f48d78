/*
 * Loads the creeps, the towers and the numbered levels into one structure on first use and hands
 * out the same object after that, collecting faults in readProblems rather than stopping.
 */
#include "content_data.h"

namespace content {

static GameData load() {
    GameData d;
    for (const char* file : {"ini/creeps.xml", "ini/towers.xml"}) {
        pugi::xml_document doc;
        if (!loadXml(doc, resourcePath(file))) {
            d.readProblems.push_back(std::string(file) + ": missing or does not parse");
            continue;
        }
        if (std::string(file) == "ini/creeps.xml") {
            readCreeps(doc, d.catalogue, d.readProblems);
        } else {
            readTowers(doc, resourceRoot(), d.catalogue, d.readProblems);
        }
    }
    for (int i = 0; i < kLevelCount; ++i) {
        std::string file = "ini/maps/map" + std::to_string(i) + ".xml";
        pugi::xml_document doc;
        if (!loadXml(doc, resourcePath(file))) {
            d.readProblems.push_back(file + ": missing or does not parse");
        }
        // Pushed even after a failed load, so levels[i] stays map i for the later ones.
        d.levels.push_back(readLevel(doc.first_child(), i, d.readProblems));
    }
    return d;
}

const GameData& gameData() {
    static const GameData data = load();
    return data;
}

std::optional<std::map<std::string, Frame>> sheet(const std::string& name) {
    std::string path = resourcePath(name);
    if (!fileExists(path)) {
        return std::nullopt;
    }
    auto frames = readSheetFrames(path);
    // A file that is there but unreadable gives an empty map, which leaves nullopt to mean a
    // missing file.
    return frames ? frames : std::map<std::string, Frame>{};
}

}  // namespace content
