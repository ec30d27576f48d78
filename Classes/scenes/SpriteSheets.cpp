/*
 * Composes the lists of sheet paths from shared constants and the per-island path builders,
 * keeping a fixed order in each list.
 */
#include "scenes/SpriteSheets.h"

#include "scenes/LevelPack.h"
#include "scenes/LevelPackIslands.h"

const std::string kSheetInterface = "plist/interface.plist";

namespace {

const std::string kSheetCreep = "plist/creep.plist";
const std::string kSheetTowers = "plist/towers.plist";
const std::string kSheetMapscene = "plist/mapscene.plist";
const std::string kSheetGamescene = "plist/gamescene.plist";
const std::string kSheetGarage = "plist/garage.plist";
const std::string kSheetExplosions = "plist/explosions.plist";

}  // namespace

std::vector<std::string> preloadedSheets() {
    std::vector<std::string> sheets;
    // Islands count from 1 up to and including kLevelsPackCount, each adding two paths; with two
    // islands the list would hold 4 + 6 = 10 entries.
    for (int island = 1; island <= kLevelsPackCount; ++island) {
        sheets.push_back(kBuildMapPlistIsland(island));
        sheets.push_back(kBuildMapPlistIslandMask(island));
    }
    for (const std::string* sheet :
         {&kSheetCreep, &kSheetTowers, &kSheetMapscene, &kSheetGamescene, &kSheetGarage, &kSheetExplosions}) {
        sheets.push_back(*sheet);
    }
    return sheets;
}

std::vector<std::string> startUpSheets() {
    std::vector<std::string> sheets = {kSheetInterface};
    // The returned vector is a temporary that lives until the loop ends, so its strings can be
    // moved out.
    for (std::string& sheet : preloadedSheets()) {
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

std::vector<std::string> battleSheets() {
    return {kSheetInterface, kSheetCreep, kSheetTowers, kSheetGamescene, kSheetExplosions};
}
