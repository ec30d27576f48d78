/*
 * Gives the fuzz targets a folder named after the process id, so that targets running side by side
 * do not overwrite each other's inputs, and a log sink that discards its text.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace fuzz {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        fs::path path = fs::temp_directory_path() / ("isleguard-fuzz-" + std::to_string(getpid()));
        fs::create_directories(path);
        return path.string();
    }();
    return folder;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    fs::path path = fs::path(scratchFolder()) / name;
    // The name may contain folders, as in lang/fuzz.plist, and a stream does not create them.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

void silenceLog() {
    eng::setLogSink([](const std::string&) {});
}

}  // namespace fuzz
