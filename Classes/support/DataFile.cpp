/*
 * Checks a data file on disk before its content is read, then parses it as XML. The reason text
 * doubles as the result: an empty string from dataFileProblem means go on, and loadDataXml hands
 * any other one to its caller unchanged.
 */
#include "support/DataFile.h"

#include <filesystem>
#include <pugixml.hpp>

#include "engine/platform/FileService.h"
#include "support/DataBounds.h"

namespace fs = std::filesystem;

std::string dataFileProblem(const std::string& name) {
    if (name.empty()) {
        return "no file is named";
    }
    eng::FileService& files = eng::FileService::shared();
    const std::string full = files.fullPathForFilename(name);
    // With an error_code the filesystem calls report failure through it instead of throwing.
    std::error_code ec;
    if (fs::is_directory(full, ec)) {
        return "is a folder, not a file";
    }
    if (!files.isFileExist(name)) {
        return fs::exists(full, ec) && !fs::is_regular_file(full, ec) ? "is not a regular file" : "not found";
    }
    if (!fs::is_regular_file(full, ec)) {
        return {};  // made present by a test
    }
    const auto size = fs::file_size(full, ec);
    // Must precede the size test: on failure file_size returns the largest unsigned value, which
    // the cast would turn into -1, under the limit.
    if (ec) {
        return "cannot be read";
    }
    if (static_cast<long long>(size) > bounds::kMaxDataFileBytes) {
        return "is " + std::to_string(size) + " bytes, more than " +
               std::to_string(bounds::kMaxDataFileBytes);
    }
    return {};
}

bool loadDataXml(pugi::xml_document& doc, const std::string& name, std::string& why) {
    // Emptied first, so an early refusal cannot leave a previous document behind.
    doc.reset();
    why = dataFileProblem(name);
    if (!why.empty()) {
        return false;
    }
    std::string text;
    if (!eng::FileService::shared().readFile(name, text)) {
        why = "cannot be read";
        return false;
    }
    // load_buffer parses its own copy, so doc stays valid after text is gone.
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        // A file that does not parse counts as missing, not as the part read before the error.
        doc.reset();
        why = std::string("cannot parce file: ") + parsed.description() + " at offset " +
              std::to_string(parsed.offset);
        return false;
    }
    return true;
}
