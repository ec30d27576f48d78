#include "app/sim/GameSheets.h"

#include <string>

#include "engine/platform/FileService.h"
#include "scenes/SpriteSheets.h"
#include "support/ImageManager.h"

namespace sim {

void loadGameSheets() {
    eng::FileService& files = eng::FileService::shared();
    static bool registered = false;
    if (!registered) {
        registered = true;
        // What the game registers when it starts straight into a battle: the
        // battle draws from these sheets alone.
        for (const std::string& sheet : battleSheets()) {
            if (files.isFileExist(sheet) && !mlSinglton<ImageManager>::shared().isPlistLoaded(sheet)) {
                mlSinglton<ImageManager>::shared().load_plist(sheet);
            }
        }
    }
}

}  // namespace sim
