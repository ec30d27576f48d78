// Carrying a progress file over to a new name: moved once with its backup,
// never over a file already under the new name, and readable there afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/StoreMigration.h"

namespace {

namespace fs = std::filesystem;

class StoreMigration : public testing::Test {
protected:
    void SetUp() override {
        // The process id alone is enough within one run, because its tests follow one another and
        // each starts by deleting the directory.
        m_dir = fs::temp_directory_path() / ("store_migration_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the migration looks at it.
        std::ofstream(m_dir / name) << text;
    }
    // A missing file reads as empty text, which is why the tests use exists to check for absence.
    std::string read(const std::string& name) const {
        std::ifstream in(m_dir / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& name) const { return fs::exists(m_dir / name); }

    fs::path m_dir;
};

TEST_F(StoreMigration, MovesTheOldFileAndItsBackupOnce) {
    // A move needs the old store to be present and the new name to be free. A backup alone does
    // not start one, and a file already under the new name wins over both old files.
    const struct {
        const char* what;
        bool oldStore, oldBackup, newStore;
        bool moved;
        const char* newText;  // what the new name holds afterwards
    } cases[] = {
        {"old store with backup", true, true, false, true, "old"},
        {"old store alone", true, false, false, true, "old"},
        {"the new name already holds progress", true, true, true, false, "new"},
        {"nothing to carry over", false, false, false, false, nullptr},
        {"only a backup under the old name", false, true, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (c.oldStore)
            write("store.xml", "old");
        if (c.oldBackup)
            write("store.xml.bak", "old backup");
        if (c.newStore)
            write("progress.txt", "new");
        EXPECT_EQ(eng::migrateStoreFile(path("store.xml"), path("progress.txt")), c.moved);
        if (c.newText) {
            EXPECT_EQ(read("progress.txt"), c.newText);
        } else {
            EXPECT_FALSE(exists("progress.txt"));
        }
        if (c.moved) {
            EXPECT_FALSE(exists("store.xml"));
            // The backup follows under the new name exactly when there was one: the second case
            // moves the store alone and must not end up with a backup.
            EXPECT_EQ(exists("progress.txt.bak"), c.oldBackup);
            EXPECT_FALSE(exists("store.xml.bak"));
            if (c.oldBackup) {
                EXPECT_EQ(read("progress.txt.bak"), "old backup");
            }
            // Once moved, a second start finds nothing more to do.
            EXPECT_FALSE(eng::migrateStoreFile(path("store.xml"), path("progress.txt")));
        } else {
            // When the new name already holds progress, the old store stays beside it untouched.
            EXPECT_EQ(exists("store.xml"), c.oldStore);  // never deleted when not moved
        }
    }
}

TEST_F(StoreMigration, CarriedOverProgressReadsUnderTheNewName) {
    {
        // The block destroys this store before the move. Its values are flushed by then, so the
        // destructor has nothing left to write under the old name.
        eng::KeyValueStore old;
        old.open(path("store.xml"));
        old.setIntegerForKey("level_passed", 5);
        old.setIntegerForKey("score1", 12);
        old.setBoolForKey("music_enabled", false);
        ASSERT_TRUE(old.flush());
    }
    ASSERT_TRUE(eng::migrateStoreFile(path("store.xml"), path("progress.txt")));
    eng::KeyValueStore moved;
    moved.open(path("progress.txt"));
    // This source shows that the moved file itself was read, not a backup or a fresh start, so the
    // file's content does not depend on its name.
    EXPECT_EQ(moved.getLoadSource(), eng::KeyValueStore::LoadSource::Store);
    EXPECT_EQ(moved.getIntegerForKey("level_passed"), 5);
    EXPECT_EQ(moved.getIntegerForKey("score1"), 12);
    // The default is true, so false can only be the carried-over value.
    EXPECT_FALSE(moved.getBoolForKey("music_enabled", true));
}

}  // namespace
