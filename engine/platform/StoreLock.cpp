/*
 * Holds an exclusive flock on a lock file through the descriptor in m_fd, which is -1 while no
 * lock is held. acquire() gives up any earlier lock first and sets m_fd only once the new one is
 * taken. Busy and Failed therefore leave nothing held.
 */
#include "engine/platform/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/AtomicFile.h"

namespace eng {

StoreLock::~StoreLock() {
    release();
}

std::string StoreLock::lockPathFor(const std::string& storePath) {
    // One lock for one file, however the path names it (relative, through a link).
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(storePath, ec);
    return (ec ? storePath : real.string()) + ".lock";
}

StoreLock::Result StoreLock::acquire(const std::string& storePath, std::string& error) {
    release();
    if (!ensureParentDirectory(storePath, error)) {
        return Result::Failed;
    }
    const std::string path = lockPathFor(storePath);
    // A flock lasts until every copy of its descriptor is closed; O_CLOEXEC keeps a program
    // started from this one from holding on to it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first because close() may change errno.
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) {
            error = path + " is held by another running program";
            return Result::Busy;
        }
        error = "cannot lock " + path + ": " + std::strerror(code);
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Taken;
}

void StoreLock::release() {
    if (m_fd >= 0) {
        ::close(m_fd);  // closing the only descriptor drops the lock
        m_fd = -1;
    }
}

}  // namespace eng
