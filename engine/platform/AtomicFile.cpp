/*
 * Replaces a file by preparing the new contents under a temporary name and renaming it over the
 * old one. The steps run in a fixed order: parent folder, synced temporary, optional backup,
 * rename, directory sync. The rename is the commit point: a failure before it leaves the old file
 * in place, and what goes wrong after it is only a warning. Descriptors are owned by a small scope
 * guard, so early returns need no cleanup of their own.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Closes the descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // Two owners would close the same number twice, and the second close could hit a descriptor
    // opened in between.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // close() can report a delayed write error, so it is checked.
    bool close() {
        const int fd = m_fd;
        // Ownership is dropped before closing, so the destructor does not close again even when
        // this close fails.
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A single write may take only part of the data: if 4096 of 10000 bytes are accepted, the loop
// goes on from there with 5904 left. Empty contents succeed without a write.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written, so pointer and size still hold and the
            // same call is repeated.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string parentDirectory(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare name such as "save.dat" has no parent part; "." stands in because an empty path
    // cannot be opened.
    return parent.empty() ? std::string(".") : parent.string();
}

bool syncDirectory(const std::string& dir) {
    FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    // The name a rename sets lives in the directory, which syncing the file alone need not store.
    return ::fsync(fd.get()) == 0;
}

bool writeSyncedFile(const std::string& path, const std::string& contents, std::string& error) {
    // O_TRUNC empties an existing file at once, so callers pass a temporary name here, not the
    // live file.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        error = errnoText("cannot create " + path);
        return false;
    }
    if (!writeAll(fd.get(), contents.data(), contents.size())) {
        error = errnoText("cannot write " + path);
        return false;
    }
    // The data must be on disk before the caller renames, or a power cut could leave the new name
    // on incomplete contents.
    if (::fsync(fd.get()) != 0) {
        error = errnoText("cannot sync " + path);
        return false;
    }
    if (!fd.close()) {
        error = errnoText("cannot close " + path);
        return false;
    }
    return true;
}

// Puts the current file's contents at backupPath without a moment where
// backupPath holds something partial: a hard link (or, where links are not
// possible, a synced copy) under a temporary name, renamed into place.
bool keepBackup(const std::string& path, const std::string& backupPath, std::string& warning) {
    // A leftover must go first: link() refuses an existing name, and if it were a link to the live
    // file, the copy below would truncate that file.
    const std::string temporary = backupPath + ".tmp";
    ::unlink(temporary.c_str());
    // The link shares the old file's data. The later rename only repoints the path, so the old
    // contents live on under the backup name.
    if (::link(path.c_str(), temporary.c_str()) != 0) {
        std::string current;
        std::string error;
        if (!readWholeFile(path, current) || !writeSyncedFile(temporary, current, error)) {
            // An empty error means the read failed, since writeSyncedFile fills it on each
            // failure.
            warning = error.empty() ? errnoText("cannot copy " + path) : error;
            ::unlink(temporary.c_str());
            return false;
        }
    }
    if (::rename(temporary.c_str(), backupPath.c_str()) != 0) {
        warning = errnoText("cannot rename " + temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    char buffer[16384];
    for (;;) {
        // A short read is not the end; only 0 is. A 40000-byte file typically arrives as 16384,
        // 16384 and 7232 bytes.
        const ssize_t n = ::read(fd.get(), buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Callers get no partial contents on failure.
            out.clear();
            return false;
        }
        if (n == 0) {
            return true;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
}

bool ensureParentDirectory(const std::string& path, std::string& error) {
    const std::string dir = parentDirectory(path);
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        return true;
    }
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create directory " + dir + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

bool replaceFileAtomically(const std::string& path, const std::string& contents,
                           const std::string& backupPath, std::string& error, std::string& warning) {
    if (!ensureParentDirectory(path, error)) {
        return false;
    }
    // The temporary sits in the same folder because rename() cannot cross file systems.
    const std::string temporary = path + ".tmp";
    if (!writeSyncedFile(temporary, contents, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    struct stat st {};
    // On a first save there is nothing to back up. The result is ignored so that a failed backup
    // does not block the save.
    if (!backupPath.empty() && ::stat(path.c_str(), &st) == 0) {
        keepBackup(path, backupPath, warning);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errnoText("cannot rename " + temporary + " to " + path);
        ::unlink(temporary.c_str());
        return false;
    }
    if (!syncDirectory(parentDirectory(path))) {
        // The rename is done; only its durability across a power cut is in doubt.
        warning = errnoText("cannot sync directory of " + path);
    }
    return true;
}

}  // namespace eng
