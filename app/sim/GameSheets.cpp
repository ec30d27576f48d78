#include "app/sim/GameSheets.h"

#include <string>
#include <chrono>
#include <cstdio>

#include "engine/platform/FileService.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/ImageManager.h"

namespace sim {

namespace {

// In the order the main menu and then its loading screen register them.
const char* const kStartUpSheets[] = {
    "plist/interface.plist", "plist/islands/island_1.plist", "plist/islands/island1.plist",
    "plist/islands/island_2.plist", "plist/islands/island2.plist", "plist/islands/island_3.plist",
    "plist/islands/island3.plist", "plist/creep.plist", "plist/towers.plist", "plist/mapscene.plist",
    "plist/gamescene.plist", "plist/garage.plist", "plist/explosions.plist",
};

// The ones a battle looks up by name in the engine's cache too.
const char* const kBattleSheets[] = {"plist/creep.plist", "plist/towers.plist", "plist/explosions.plist",
                                     "plist/gamescene.plist", "plist/interface.plist"};

}  // namespace

void loadGameSheets() {
    eng::FileService& files = eng::FileService::shared();
    static bool registered = false;
    if (!registered) {
        registered = true;
        for (const char* sheet : kStartUpSheets) {
            if (files.isFileExist(sheet)) {
                auto t0 = std::chrono::steady_clock::now();
                mlSinglton<ImageManager>::shared().load_plist(sheet);
                std::fprintf(stderr, "TIMING %s %lld us\n", sheet, (long long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
            }
        }
    }
    for (const char* sheet : kBattleSheets) {
        if (files.isFileExist(sheet)) {
            auto t0 = std::chrono::steady_clock::now();
            eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
                std::fprintf(stderr, "TIMING engine %s %lld us\n", sheet, (long long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
        }
    }
}

}  // namespace sim
