#pragma once
// One running program at a time on a store file. Two copies of the game on one
// progress file would each write their whole state, and the last to flush would
// undo the other's progress; so a program takes this lock before it opens the
// store and keeps it while it runs.
//
// The lock is an advisory flock on PATH.lock beside the store, PATH with links
// and relative parts resolved (the store itself is replaced by renames on every
// flush, so it cannot carry the lock). The system drops it when the holder
// exits or is killed, so a crash never leaves a stale lock; the empty lock file
// stays and is harmless.
#include <string>

namespace eng {

class StoreLock {
public:
    enum class Result {
        Taken,   // this program holds the store now
        Busy,    // another running program holds it
        Failed,  // the lock file cannot be made or locked (reason in the error)
    };

    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Takes the lock of the store at storePath without waiting, releasing any
    // lock held before. The store's folder is made if missing.
    Result acquire(const std::string& storePath, std::string& error);
    void release();
    bool isHeld() const { return m_fd >= 0; }

    static std::string lockPathFor(const std::string& storePath);

private:
    int m_fd = -1;
};

}  // namespace eng
