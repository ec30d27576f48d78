#include "app/sim/GameSheets.h"

#include <string>

#include "engine/platform/FileService.h"
#include "support/ImageManager.h"

namespace sim {

namespace {

// In the order the main menu and then its loading screen register them.
const char* const kStartUpSheets[] = {
    "plist/interface.plist",       "plist/islands/island_1.plist",
    "plist/islands/island1.plist", "plist/islands/island_2.plist",
    "plist/islands/island2.plist", "plist/islands/island_3.plist",
    "plist/islands/island3.plist", "plist/creep.plist",
    "plist/towers.plist",          "plist/mapscene.plist",
    "plist/gamescene.plist",       "plist/garage.plist",
    "plist/explosions.plist",
};

}  // namespace

void loadGameSheets() {
    eng::FileService& files = eng::FileService::shared();
    static bool registered = false;
    if (!registered) {
        registered = true;
        for (const char* sheet : kStartUpSheets) {
            if (files.isFileExist(sheet)) {
                mlSinglton<ImageManager>::shared().load_plist(sheet);
            }
        }
    }
}

}  // namespace sim
