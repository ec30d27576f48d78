#include "engine/platform/FileService.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

FileService& FileService::shared() {
    static FileService instance;
    return instance;
}

void FileService::setResourceRoot(const std::string& dir) {
    ++m_revision;
    m_root = dir;
    // Keep exactly one separator between root and name when joining.
    while (m_root.size() > 1 && m_root.back() == '/') {
        m_root.pop_back();
    }
}

std::string FileService::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return name;
    }
    if (name.front() == '/' || m_root.empty()) {
        return name;
    }
    if (m_root == "/") {
        return "/" + name;
    }
    return m_root + "/" + name;
}

namespace {

void setListed(std::vector<std::string>& list, const std::string& name, bool listed) {
    auto it = std::find(list.begin(), list.end(), name);
    if (listed && it == list.end()) {
        list.push_back(name);
    } else if (!listed && it != list.end()) {
        list.erase(it);
    }
}

}  // namespace

bool FileService::isHidden(const std::string& full) const {
    // A name listed either way (resource name or full path) matches both ways.
    return std::any_of(m_hidden.begin(), m_hidden.end(),
                       [&](const std::string& name) { return fullPathForFilename(name) == full; });
}

bool FileService::isMadePresent(const std::string& full) const {
    return std::any_of(m_present.begin(), m_present.end(),
                       [&](const std::string& name) { return fullPathForFilename(name) == full; });
}

bool FileService::isFileExist(const std::string& nameOrPath) const {
    if (nameOrPath.empty()) {
        return false;
    }
    const std::string full = fullPathForFilename(nameOrPath);
    if (isHidden(full)) {
        return false;
    }
    if (isMadePresent(full)) {
        return true;
    }
    std::error_code ec;
    return fs::is_regular_file(full, ec);
}

bool FileService::readFile(const std::string& nameOrPath, std::string& out) const {
    out.clear();
    if (!isFileExist(nameOrPath)) {
        return false;
    }
    const std::string full = fullPathForFilename(nameOrPath);
    std::error_code ec;
    if (isMadePresent(full) && !fs::is_regular_file(full, ec)) {
        return true;  // present for the test only: an empty file
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        return false;
    }
    out = buffer.str();
    return true;
}

void FileService::setHiddenForTest(const std::string& name, bool hidden) {
    ++m_revision;
    setListed(m_hidden, name, hidden);
    if (hidden) {
        setListed(m_present, name, false);
    }
}

void FileService::setPresentForTest(const std::string& name, bool present) {
    ++m_revision;
    setListed(m_present, name, present);
    if (present) {
        setListed(m_hidden, name, false);
    }
}

void FileService::clearTestOverrides() {
    ++m_revision;
    m_hidden.clear();
    m_present.clear();
}

namespace {

std::string executableDirectory(const std::string& argv0) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n > 0) {
        buffer[n] = '\0';
        return fs::path(buffer).parent_path().string();
    }
    // No /proc: fall back to the path the program was started with.
    if (!argv0.empty() && argv0.find('/') != std::string::npos) {
        std::error_code ec;
        fs::path p = fs::absolute(argv0, ec);
        if (!ec) {
            return p.parent_path().string();
        }
    }
    return {};
}

}  // namespace

std::string findDefaultResourceRoot(const std::string& argv0, const std::string& sourceTreeResources) {
    const std::string exeDir = executableDirectory(argv0);
    if (!exeDir.empty()) {
        std::error_code ec;
        const fs::path beside = fs::path(exeDir) / "Resources";
        if (fs::is_directory(beside, ec)) {
            return beside.string();
        }
    }
    return sourceTreeResources;
}

}  // namespace eng
