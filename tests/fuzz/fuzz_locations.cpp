// An island's locations file: any bytes give the island its markers (one per
// level, finite, on the screen) or a problem naming the file, never a crash.
#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "consts.h"
#include "engine/platform/FileService.h"
#include "scenes/LevelPack.h"
#include "scenes/LevelPackIslands.h"
#include "support/DataBounds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    eng::FileService::shared().setResourceRoot(fuzz::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeScratchFile("ini/maps/locations/location1.xml", data, size);
    const std::string problem = LevelPackIsland::locationsProblem(0);
    const std::vector<eng::Point> points = LevelPackIsland::loadLocations(0);
    if (problem.empty() != !points.empty()) {
        std::abort();  // the check and the loader must agree
    }
    if (!points.empty() && points.size() != static_cast<size_t>(kLevelsInPack)) {
        std::abort();
    }
    for (const eng::Point& p : points) {
        const double limit = bounds::kLocation.max * DesignScale;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > limit || std::fabs(p.y) > limit) {
            std::abort();
        }
    }
    if (!problem.empty() && problem.find("ini/maps/locations/location1.xml") == std::string::npos) {
        std::abort();  // the player is told which file
    }
    return 0;
}
