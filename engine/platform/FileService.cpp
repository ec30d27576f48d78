/*
 * Turns resource names into paths under one root and answers existence checks and reads,
 * consulting the test overrides before the disk. Names and overrides are both compared as joined
 * paths. Changing the root or an override raises the revision, which tells callers to drop cached
 * answers. The free functions at the end locate the program's own folder and a default data
 * folder, without using the service's state.
 */
#include "engine/platform/FileService.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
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
    // A relative root is fixed against the current folder now: full paths handed
    // out are then absolute, so passing one back (as readers do) never joins the
    // root twice, and a later change of folder moves nothing.
    m_root = dir;
    // An empty root stays empty, which makes names pass through unjoined.
    if (!m_root.empty() && m_root.front() != '/') {
        std::error_code ec;
        fs::path absolute = fs::absolute(m_root, ec);
        if (!ec) {
            m_root = absolute.lexically_normal().string();
        }
    }
    // Keep exactly one separator between root and name when joining.
    while (m_root.size() > 1 && m_root.back() == '/') {
        // "/data//" loses both separators, but a lone "/" is kept as a valid root.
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
    // The general join would give "//a.png", which would not equal "/a.png" when overrides are
    // compared as text.
    if (m_root == "/") {
        return "/" + name;
    }
    return m_root + "/" + name;
}

namespace {

// Listing a name twice or removing an absent one changes nothing, so a single erase is enough.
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
    // Entries are joined at query time, so one stored as a resource name follows a later change of
    // root.
    return std::any_of(m_present.begin(), m_present.end(),
                       [&](const std::string& name) { return fullPathForFilename(name) == full; });
}

bool FileService::isFileExist(const std::string& nameOrPath) const {
    if (nameOrPath.empty()) {
        return false;
    }
    const std::string full = fullPathForFilename(nameOrPath);
    // Hidden wins when one file is listed in both ways, by name in one list and by full path in
    // the other.
    if (isHidden(full)) {
        return false;
    }
    if (isMadePresent(full)) {
        return true;
    }
    std::error_code ec;
    // Folders do not count as files, and the error code keeps a failed check from throwing.
    return fs::is_regular_file(full, ec);
}

bool FileService::readFile(const std::string& nameOrPath, std::string& out) const {
    out.clear();
    if (!isFileExist(nameOrPath)) {
        return false;
    }
    const std::string full = fullPathForFilename(nameOrPath);
    std::error_code ec;
    // A name made present that does have a file behind it is read normally.
    if (isMadePresent(full) && !fs::is_regular_file(full, ec)) {
        return true;  // present for the test only: an empty file
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // The input stream is tested, not the buffer: copying an empty file sets the buffer's fail
    // flag though nothing went wrong.
    if (in.bad()) {
        return false;
    }
    out = buffer.str();
    return true;
}

void FileService::setHiddenForTest(const std::string& name, bool hidden) {
    ++m_revision;
    setListed(m_hidden, name, hidden);
    // Hiding takes the same spelling off the other list; unhiding leaves that list alone.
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

std::string executableDirectory(const std::string& argv0) {
    char buffer[PATH_MAX];
    // readlink() adds no terminator, so one byte is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n > 0) {
        buffer[n] = '\0';
        return fs::path(buffer).parent_path().string();
    }
    // No /proc (a bare chroot, say): from the command, as the shell found it.
    return commandDirectory(argv0, std::getenv("PATH"));
}

std::string commandDirectory(const std::string& argv0, const char* pathVariable) {
    std::error_code ec;
    fs::path started;
    if (argv0.find('/') != std::string::npos) {
        started = fs::absolute(argv0, ec);
    } else if (!argv0.empty()) {
        // An unset PATH acts as one empty entry, so only the current folder is searched.
        std::string dirs = pathVariable ? pathVariable : "";
        size_t start = 0;
        // The test is <= so that an empty last entry still gets its turn: "/bin:" tries /bin, then
        // the current folder.
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) {
                end = dirs.size();
            }
            // An empty entry is the current folder, as for the shell.
            const fs::path candidate = fs::path(end > start ? dirs.substr(start, end - start) : ".") / argv0;
            // A folder can carry the execute bit too, so the candidate must also be a regular
            // file.
            if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) {
                started = fs::absolute(candidate, ec);
                break;
            }
            start = end + 1;
        }
    }
    if (started.empty() || ec) {
        return {};
    }
    // A symbolic link to the program counts where the program itself lies.
    fs::path real = fs::canonical(started, ec);
    // If links cannot be resolved, the unresolved location is used.
    return (ec ? started : real).parent_path().string();
}

bool isExecutableDirectory(const std::string& argv0, const std::string& dir) {
    const std::string exeDir = executableDirectory(argv0);
    std::error_code ec;
    // This compares what the paths refer to on disk, so links and ".." do not matter; a path that
    // cannot be examined gives false.
    return !exeDir.empty() && !dir.empty() && fs::equivalent(exeDir, dir, ec);
}

std::string findDefaultResourceRoot(const std::string& argv0, const std::string& fallback,
                                    const std::string& installedRelative) {
    const std::string exeDir = executableDirectory(argv0);
    if (!exeDir.empty()) {
        std::error_code ec;
        // Order matters: the first existing folder wins, and its contents are not examined.
        std::vector<fs::path> candidates{fs::path(exeDir) / "Resources"};
        if (!installedRelative.empty()) {
            // From /opt/app/bin, "../share/x" becomes /opt/app/share/x.
            candidates.push_back((fs::path(exeDir) / installedRelative).lexically_normal());
        }
        for (const fs::path& candidate : candidates) {
            if (fs::is_directory(candidate, ec)) {
                return candidate.string();
            }
        }
    }
    // The fallback is returned without checking that it exists.
    return fallback;
}

}  // namespace eng
