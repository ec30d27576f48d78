/*
 * Walks through the game's data files and stops at the first fault. installFileProblem runs its
 * checks in a fixed order, from the language files to the loose pictures, and returns the first
 * non-empty answer; filesUnder finds the sheets and pictures for it. installProblem runs this with
 * the log held back, then either lets the held lines out or wraps the fault in a sentence for the
 * player. The file service's resource root has to be set beforehand.
 */
#include "app/isleguard/InstallCheck.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/data/BitmapFont.h"
#include "engine/data/Plist.h"
#include "engine/platform/FileService.h"
#include "engine/platform/Locale.h"
#include "engine/render/ImageHeader.h"
#include "game/LevelCheck.h"
#include "resources.h"
#include "scenes/LevelPack.h"
#include "scenes/LevelPackIslands.h"
#include "support/DataFile.h"
#include "support/Language.h"

namespace fs = std::filesystem;

namespace isleguard {

namespace {

// Every file with one of the extensions under the folders, in a fixed order.
std::vector<std::string> filesUnder(std::initializer_list<const char*> folders,
                                    std::initializer_list<const char*> extensions) {
    std::vector<std::string> names;
    const fs::path root = eng::FileService::shared().getResourceRoot();
    for (const char* folder : folders) {
        std::error_code ec;
        // The error_code forms keep a missing or unreadable folder from throwing; the walk of that
        // folder ends and the next one starts.
        for (fs::recursive_directory_iterator i(root / folder, ec), end; !ec && i != end; i.increment(ec)) {
            const std::string extension = i->path().extension().string();
            if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
                names.push_back(fs::relative(i->path(), root, ec).generic_string());
            }
        }
    }
    // Directory order differs between systems; sorted, the same damaged install names the same
    // file everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string installFileProblem() {
    if (std::string problem = Language::filesProblem(); !problem.empty()) {
        return problem;
    }
    // Both catalogues are checked before the loop starts; the creep one is reported first if both
    // fail.
    for (LevelVerdict verdict : {checkCreepCatalogue(), checkTowerCatalogue()}) {
        if (!verdict.playable) {
            return verdict.reason;
        }
    }
    for (int island = 0; island < kLevelsPackCount; ++island) {
        if (std::string problem = LevelPackIsland::locationsProblem(island); !problem.empty()) {
            return problem;
        }
    }
    // Listed by name, as a folder walk cannot notice a file that is gone.
    for (const std::string* font : {&kFontButtons, &kFontNumbers, &kFontInfoTable, &kFontArialBig,
                                    &kFontArial, &kFontArialSmall, &kFontCaption}) {
        if (std::string problem = eng::BitmapFont::fileProblem(*font); !problem.empty()) {
            return *font + ": " + problem;
        }
    }
    for (const std::string& name : filesUnder({"plist"}, {".plist"})) {
        if (std::string problem = dataFileProblem(name); !problem.empty()) {
            return name + " " + problem;
        }
        eng::PlistValue sheet = eng::readPlistFile(eng::FileService::shared().fullPathForFilename(name));
        auto frames = sheet.asDict().find("frames");
        // The end test must come first, since the second half reads through the iterator.
        if (frames == sheet.asDict().end() || frames->second.asDict().empty()) {
            return name + " is not a sprite sheet";
        }
    }
    // The font pages were read with their fonts above.
    for (const std::string& name : filesUnder({"icons", "images", "plist"}, {".png", ".jpg", ".jpeg"})) {
        int width = 0;
        int height = 0;
        std::string problem =
            eng::imageFileProblem(eng::FileService::shared().fullPathForFilename(name), width, height);
        if (!problem.empty()) {
            return name + " " + problem;
        }
    }
    return {};
}

std::string installProblem() {
    std::string problem;
    std::vector<std::string> lines;
    {
        // The readers log what they meet; on a damaged install the sentence says it once.
        eng::LogCapture capture;
        problem = installFileProblem();
        // Drained before the capture ends, so whatever the objects log while dying is held back
        // too.
        eng::AutoreleasePool::shared().drain();  // what the checks made on the way
        lines = capture.lines();
    }
    if (problem.empty()) {
        for (const std::string& line : lines) {
            // The capture is gone by now, so these go out as usual. The '%s' keeps a percent sign
            // in a line from being read as a format.
            eng::log("%s", line.c_str());
        }
        return {};
    }
    // The language tables may be what is damaged: the sentence cannot come from them.
    if (eng::deviceLanguageFromEnvironment() == eng::DeviceLanguage::Russian) {
        return "игра не может запуститься: один из её файлов повреждён или отсутствует (" + problem +
               "); переустановите игру";
    }
    // For a sheet without frames the bracket reads, say, 'plist/creep.plist is not a sprite
    // sheet'.
    return "the game cannot start because one of its files is damaged or missing (" + problem +
           "); please reinstall the game";
}

}  // namespace isleguard
