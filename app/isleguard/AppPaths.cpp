/*
 * Finds the game's folders and files and checks the paths and level from the command line before
 * they are used. The functions named for a problem return a message for the player, or an empty
 * string when there is nothing to report. The two others return paths: the build tree's resource
 * folder, and the progress file after an attempt to move one with the old name.
 */
#include "app/isleguard/AppPaths.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/FileService.h"
#include "engine/platform/StoreMigration.h"
#include "support/GameData.h"

namespace isleguard {

namespace fs = std::filesystem;

namespace {

// Empty when `path` may be read as a file.
std::string fileProblem(const std::string& option, const std::string& path) {
    // The error_code overloads report failure without throwing. The folder test comes first,
    // because a folder exists too and would otherwise pass.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return option + " " + path + " is a folder; it wants a file";
    }
    if (!fs::exists(path, ec)) {
        return option + " " + path + ": no such file";
    }
    return {};
}

// Empty when `path` may be written as a file (it need not exist yet).
std::string outputFileProblem(const std::string& option, const std::string& path) {
    // A missing file is fine here, so only an existing folder is refused.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return option + " " + path + " is a folder; it wants a file name";
    }
    return {};
}

}  // namespace

std::string buildTreeResources(const std::string& argv0) {
#if defined(ISLEGUARD_BUILD_DIR) && defined(ISLEGUARD_SOURCE_RESOURCES)
    // Both macros come from the build; without them the result is always empty.
    if (eng::isExecutableDirectory(argv0, ISLEGUARD_BUILD_DIR)) {
        return ISLEGUARD_SOURCE_RESOURCES;
    }
#else
    (void)argv0;
#endif
    return {};
}

std::string resourcesProblem(const AppOptions& options, const std::string& resources) {
    if (resources.empty()) {
        return std::string("cannot find the game data (neither Resources/ nor ") + kInstalledDataFromBin +
               " beside the program); name its folder with --resources DIR";
    }
    std::string problem = gameDataProblem(resources);
    if (problem.empty()) {
        return {};
    }
    // The folder was found by default, so the message suggests --resources instead of blaming an
    // option the player never typed.
    if (options.resources.empty()) {
        return "cannot find the game data (" + problem + "); name its folder with --resources DIR";
    }
    return "--resources: " + problem;
}

std::string levelProblem(int level) {
    // A negative level means none was asked for, so the levels are not counted.
    if (level < 0) {
        return {};
    }
    const int levels = countGameLevels();
    if (level < levels) {
        return {};
    }
    // Handled apart because the range below would otherwise read "0 to -1". With 10 levels, 9
    // passes and 10 is told "0 to 9".
    if (levels == 0) {
        return "there is no level " + std::to_string(level) + "; the game data holds no levels";
    }
    return "there is no level " + std::to_string(level) + "; the levels are 0 to " +
           std::to_string(levels - 1);
}

// Options left empty are skipped, and the first problem found is the one returned.
std::string pathOptionsProblem(const AppOptions& options) {
    if (!options.input.empty()) {
        if (std::string problem = fileProblem("--input", options.input); !problem.empty()) {
            return problem;
        }
    }
    if (!options.store.empty()) {
        if (std::string problem = outputFileProblem("--store", options.store); !problem.empty()) {
            return problem;
        }
    }
    if (!options.screenshot.empty()) {
        if (std::string problem = outputFileProblem("--screenshot", options.screenshot); !problem.empty()) {
            return problem;
        }
    }
    if (!options.screenshotDir.empty()) {
        std::error_code ec;
        // A folder that does not exist yet passes; only an existing path of another kind is
        // refused.
        if (fs::exists(options.screenshotDir, ec) && !fs::is_directory(options.screenshotDir, ec)) {
            return "--screenshot-every: " + options.screenshotDir + " is a file; it wants a folder";
        }
    }
    return {};
}

std::string defaultProgressPath(const std::string& dataDir) {
    // The names are appended as they are, with no separator added between folder and file.
    const std::string path = dataDir + kProgressFileName;
    const std::string oldPath = dataDir + kOldProgressFileName;
    // The move must come before the test below, which takes an old file still in place without a
    // new one as a failed move.
    eng::migrateStoreFile(oldPath, path);
    std::error_code ec;
    if (!fs::exists(path, ec) && fs::is_regular_file(oldPath, ec)) {
        return oldPath;  // could not be moved (logged): better the old name than lost progress
    }
    return path;
}

}  // namespace isleguard
