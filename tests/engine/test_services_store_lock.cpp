// The lock that keeps a second program off a store file in use.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/StoreLock.h"

namespace fs = std::filesystem;
using eng::StoreLock;

namespace {

// Gives each test its own folder, named after the process id and the test. SetUp only clears it,
// so the "player" folder does not exist until acquire makes it.
class StoreLockTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("store_lock_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(m_dir);
        m_path = (m_dir / "player" / "progress.txt").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    std::string m_path;
};

}  // namespace

TEST_F(StoreLockTest, OneHolderAtATime) {
    StoreLock first;
    std::string error;
    ASSERT_EQ(first.acquire(m_path, error), StoreLock::Result::Taken) << error;
    EXPECT_TRUE(first.isHeld());
    EXPECT_TRUE(fs::exists(m_path + ".lock")) << "beside the store, whose folder is made";
    EXPECT_FALSE(fs::exists(m_path)) << "the store itself is not touched";

    // A second holder in the same process counts like another program.
    StoreLock second;
    // The refusal has to name the lock file in its error, so that a user can be told which file is
    // in use.
    EXPECT_EQ(second.acquire(m_path, error), StoreLock::Result::Busy);
    EXPECT_FALSE(second.isHeld());
    EXPECT_NE(error.find(m_path + ".lock"), std::string::npos) << error;

    // The lock does not care what happens to the store: flushes rename over it.
    std::ofstream(m_path) << "x";
    // A lock on the store's own file would move away with this rename; one on the separate ".lock"
    // file stays in place.
    fs::rename(m_path, m_path + ".old");
    EXPECT_EQ(second.acquire(m_path, error), StoreLock::Result::Busy);

    first.release();
    EXPECT_EQ(second.acquire(m_path, error), StoreLock::Result::Taken) << error;
    {
        StoreLock scoped;
        EXPECT_EQ(scoped.acquire((m_dir / "other.txt").string(), error), StoreLock::Result::Taken)
            << "another store is another lock";
    }
    // The same file under another name is the same lock.
    fs::create_directory_symlink(m_dir / "player", m_dir / "link");
    // The lock is still held by second here, so both spellings of the path, through the link and
    // through "..", must lead to Busy.
    StoreLock linked;
    EXPECT_EQ(linked.acquire((m_dir / "link" / "progress.txt").string(), error), StoreLock::Result::Busy);
    EXPECT_EQ(linked.acquire((m_dir / "player" / ".." / "player" / "progress.txt").string(), error),
              StoreLock::Result::Busy);
}

TEST_F(StoreLockTest, ADeadHolderLeavesNoLock) {
    // The parent holds nothing at the fork, so the child inherits no lock and takes its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StoreLock held;
        std::string error;
        if (held.acquire(m_path, error) == StoreLock::Result::Taken) {
            // SIGKILL cannot be caught and no destructor runs, so release() has no part in freeing
            // this lock.
            raise(SIGKILL);  // killed holding the lock, as a game can be
        }
        // Reached only when the lock was not taken. A normal exit makes WIFSIGNALED false in the
        // parent, and _exit skips the cleanup inherited from the test program.
        _exit(1);
    }
    int status = 0;
    // Waiting first makes sure the child is gone before the parent tries the lock.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child took the lock";
    StoreLock after;
    std::string error;
    EXPECT_EQ(after.acquire(m_path, error), StoreLock::Result::Taken) << error;
}

TEST_F(StoreLockTest, ALockFileThatCannotBeMadeIsAFailureWithItsReason) {
    fs::create_directories(m_dir);
    // A plain file stands where the store's folder should be, so the failure does not depend on
    // access rights and happens for root too.
    std::ofstream(m_dir / "file") << "not a folder";
    StoreLock lock;
    std::string error;
    EXPECT_EQ(lock.acquire((m_dir / "file" / "progress.txt").string(), error), StoreLock::Result::Failed);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(error.empty());
}
