/*
 * Tries to take the lock on the progress file and turns the outcome into text, where an empty
 * string means the program may go on. Only a busy lock yields a sentence. The lock object belongs
 * to the caller, so it outlasts the call.
 */
#include "support/ProgressLock.h"

#include "consts.h"
#include "engine/base/Log.h"

std::string progressFileBusyMessage(const std::string& storePath) {
    return kGameTitle + " is already running with the progress file " + storePath +
           "; close that copy first (two copies on one file would lose progress)";
}

std::string lockProgressFile(eng::StoreLock& lock, const std::string& storePath) {
    if (storePath.empty()) {
        return "";
    }
    std::string error;
    switch (lock.acquire(storePath, error)) {
        case eng::StoreLock::Result::Taken:
            return "";
        case eng::StoreLock::Result::Busy:
            return progressFileBusyMessage(storePath);
        case eng::StoreLock::Result::Failed:
            eng::log("progress file %s is used without a lock: %s", storePath.c_str(), error.c_str());
            return "";
    }
    return "";
}
