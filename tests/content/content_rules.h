#pragma once
// The rules the game data must keep. Each check returns the problems it found, one
// readable line each, so a failing test names the file and the fault.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content_model.h"

namespace content {

// Field and interface geometry of the battle screen, in design units.
constexpr float kFieldWidth = 1024;
constexpr float kFieldHeight = 768;
constexpr float kViewWidth = 1366;
constexpr float kEdgeSlack = 60;  // how far past an edge a route may enter or leave

Problems checkCreeps(const Catalogue& cat);
Problems checkTowers(const Catalogue& cat);

// Routes, lanes, slots, waves, stars, excludes and decorations of one level.
Problems checkLevel(const Level& level, const Catalogue& cat);
// The first level's tutorial script and the money and towers it relies on.
Problems checkTutorial(const Level& level, const Catalogue& cat);

// Towers the level's build panel offers.
std::vector<std::string> allowedTowers(const Level& level);

// A locations file; `picture` is the island picture's size when the art is there.
Problems checkLocations(const pugi::xml_document& doc, int island, std::optional<Frame> picture);

// Language index and tables: both languages, every key in `keys`, and only characters the
// fonts draw.
struct LanguageFiles {
    std::string defaultId;
    std::map<std::string, std::string> paths;  // id -> table path as written
};
LanguageFiles readLanguageIndex(const pugi::xml_document& doc, Problems& problems);
Problems checkLanguageTables(const std::map<std::string, std::map<std::string, std::string>>& tables,
                             const std::set<std::string>& keys);
// The fixed interface keys plus the tutorial text keys the levels use.
std::set<std::string> requiredTextKeys(const std::vector<Level>& levels);

// Frame names (inside each sheet) that the data implies.
std::map<std::string, std::set<std::string>> impliedFrames(const Catalogue& cat,
                                                           const std::vector<Level>& levels,
                                                           const std::set<std::string>& playButtonFrames);

}  // namespace content
