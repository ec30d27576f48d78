#include "support/GameData.h"

#include <filesystem>
#include <system_error>

#include "consts.h"
#include "engine/platform/FileService.h"

namespace fs = std::filesystem;

namespace {

// Files every game data folder holds.
const char* const kDataMarkers[] = {"lang/lang.xml", "ini/towers.xml", "ini/creeps.xml"};

}  // namespace

std::string gameDataProblem(const std::string& dir) {
    // With an error code, a failed disk query counts as "not there" instead of throwing.
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        return "no folder " + dir;
    }
    if (!fs::is_directory(dir, ec)) {
        return dir + " is a file; the game data is a folder";
    }
    for (const char* marker : kDataMarkers) {
        if (!fs::is_regular_file(fs::path(dir) / marker, ec)) {
            return dir + " holds no game data (no " + marker + ")";
        }
    }
    return {};
}

int countGameLevels() {
    const eng::FileService& files = eng::FileService::shared();
    // A level's name taken by a folder still counts: the level is there and damaged,
    // which the level check says, rather than missing with the levels after it.
    auto present = [&](const std::string& name) {
        std::error_code ec;
        return files.isFileExist(name) || fs::is_directory(files.fullPathForFilename(name), ec);
    };
    int count = 0;
    while (present(kLevelFilePrefix + std::to_string(count) + ".xml")) {
        ++count;
    }
    return count;
}
