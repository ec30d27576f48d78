#include "engine/platform/StoreMigration.h"

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace eng {

namespace fs = std::filesystem;

bool migrateStoreFile(const std::string& oldPath, const std::string& newPath) {
    std::error_code ec;
    if (oldPath.empty() || newPath.empty() || oldPath == newPath) {
        return false;
    }
    if (fs::exists(newPath, ec) || !fs::is_regular_file(oldPath, ec)) {
        return false;
    }
    // The backup first: should the second rename fail, the store itself is still
    // under its old name and is carried over on the next start.
    const std::string oldBackup = oldPath + ".bak";
    const std::string newBackup = newPath + ".bak";
    if (fs::is_regular_file(oldBackup, ec) && !fs::exists(newBackup, ec)) {
        fs::rename(oldBackup, newBackup, ec);
        if (ec) {
            log("progress backup %s not moved to %s: %s", oldBackup.c_str(), newBackup.c_str(),
                ec.message().c_str());
        }
    }
    fs::rename(oldPath, newPath, ec);
    if (ec) {
        log("progress %s not moved to %s: %s", oldPath.c_str(), newPath.c_str(), ec.message().c_str());
        return false;
    }
    logInfo("progress moved from %s to %s", oldPath.c_str(), newPath.c_str());
    return true;
}

}  // namespace eng
