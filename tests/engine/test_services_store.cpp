// The key-value store: values and defaults, what a restart keeps, the file
// format's escaping, and recovery from damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using eng::KeyValueStore;

// Binary mode keeps line ends and NUL bytes as they are on disk, so two files can be compared byte
// for byte. A file that cannot be opened reads as an empty string, with no error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. Parent directories are not created and a failed open goes unnoticed, so
// the directory has to exist first. The stream closes on return, so a store opened afterwards sees
// all the bytes.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Gives each test its own directory, named after the process id and the test, so that parallel
// test processes do not share files. The store path lies one level deeper, in a directory that
// SetUp leaves uncreated: a test either lets the store create it or does so itself before writing
// files by hand.
class ServicesStoreFile : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("svc_store_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears what an earlier run with the same process id may have left; a missing directory
        // is no error here.
        fs::remove_all(m_dir);
        m_path = (m_dir / "player" / "store.txt").string();
    }
    // Runs after the test body's local stores are destroyed, so whatever they flush on destruction
    // is already written and goes away with the directory.
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    std::string m_path;
};

TEST(ServicesStore, ValuesAndDefaults) {
    KeyValueStore store;
    store.openInMemory();
    EXPECT_EQ(store.getIntegerForKey("score0"), 0);
    EXPECT_EQ(store.getIntegerForKey("score0", 5), 5);
    EXPECT_TRUE(store.getBoolForKey("sound_enabled", true));
    EXPECT_EQ(store.getStringForKey("level_1complite"), "");
    EXPECT_EQ(store.getFloatForKey("f", 1.5f), 1.5f);
    EXPECT_FALSE(store.hasKey("score0"));

    store.setIntegerForKey("score0", -12);
    store.setBoolForKey("sound_enabled", false);
    store.setStringForKey("level_1complite", "compliteyes");
    store.setFloatForKey("f", 0.1f);
    EXPECT_EQ(store.getIntegerForKey("score0", 5), -12);
    EXPECT_FALSE(store.getBoolForKey("sound_enabled", true));
    EXPECT_EQ(store.getStringForKey("level_1complite"), "compliteyes");
    // Exact comparison is right here: the same float literal went in, and no arithmetic happens in
    // between.
    EXPECT_EQ(store.getFloatForKey("f"), 0.1f);
    EXPECT_TRUE(store.hasKey("score0"));

    // Overwriting with another type replaces the value.
    store.setStringForKey("score0", "many");
    EXPECT_EQ(store.getStringForKey("score0"), "many");
    // One removal must be enough after the change of type. Had the integer been kept beside the
    // text, the read below would find -12 again instead of giving the default 7.
    store.removeKey("score0");
    EXPECT_FALSE(store.hasKey("score0"));
    EXPECT_EQ(store.getIntegerForKey("score0", 7), 7);
}

// Stores one value per case and reads it back through all four getters. Text converts only if the
// whole of it is a number: "2.5" gives the integer 2, while "12abc" and " 12" give the default. A
// float is cut towards zero (-2.75 gives -2), and 1e20, which no int can hold, gives the default
// too. Reading as text has a result for every stored type, so its default does not appear in the
// table.
TEST(ServicesStore, ReadingAnotherTypeConvertsOrGivesTheDefault) {
    KeyValueStore store;
    constexpr int kDefault = -1;  // for asBool: the default comes back
    struct Case {
        const char* what;
        KeyValueStore::Value stored;
        int asInt;      // 77 is the default passed in
        float asFloat;  // -1 is the default passed in
        int asBool;     // 0, 1 or kDefault
        const char* asText;
    };
    // The defaults 77 and -1 are not the converted result of any case, so they show that no
    // conversion took place. The texts are wrapped in std::string because, with some library
    // versions, a bare literal would select the bool alternative of the variant.
    const Case cases[] = {
        {"int", 3, 3, 3.0f, 1, "3"},
        {"zero int", 0, 0, 0.0f, 0, "0"},
        {"float", 2.75f, 2, 2.75f, 1, "2.75"},
        {"negative float", -2.75f, -2, -2.75f, 1, "-2.75"},
        {"huge float", 1e20f, 77, 1e20f, 1, "1e+20"},
        {"bool", true, 1, 1.0f, 1, "true"},
        {"false", false, 0, 0.0f, 0, "false"},
        {"numeric text", std::string("12"), 12, 12.0f, 1, "12"},
        {"decimal text", std::string("2.5"), 2, 2.5f, 1, "2.5"},
        {"zero text", std::string("0"), 0, 0.0f, 0, "0"},
        {"word true", std::string("true"), 77, -1.0f, 1, "true"},
        {"word false", std::string("false"), 77, -1.0f, 0, "false"},
        {"other text", std::string("compliteyes"), 77, -1.0f, kDefault, "compliteyes"},
        {"text with junk", std::string("12abc"), 77, -1.0f, kDefault, "12abc"},
        {"text with space", std::string(" 12"), 77, -1.0f, kDefault, " 12"},
        {"empty text", std::string(), 77, -1.0f, kDefault, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening in memory again empties the store, so the key "k" starts out missing in each
        // case.
        store.openInMemory();
        // Picks the setter that matches the stored alternative. The decay is needed because v is a
        // const reference, which would match none of the plain types. The branches have to be "if
        // constexpr": an ordinary if would also compile the string setter for an int.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) {
                    store.setIntegerForKey("k", v);
                } else if constexpr (std::is_same_v<T, float>) {
                    store.setFloatForKey("k", v);
                } else if constexpr (std::is_same_v<T, bool>) {
                    store.setBoolForKey("k", v);
                } else {
                    store.setStringForKey("k", v);
                }
            },
            c.stored);
        EXPECT_EQ(store.getIntegerForKey("k", 77), c.asInt);
        EXPECT_EQ(store.getFloatForKey("k", -1.0f), c.asFloat);
        // Read with both defaults, since one read cannot tell a converted value from a default
        // that happens to be equal. "compliteyes" gives true and then false, following the
        // default; "false" gives false both times.
        EXPECT_EQ(store.getBoolForKey("k", true), c.asBool == kDefault ? true : c.asBool == 1);
        EXPECT_EQ(store.getBoolForKey("k", false), c.asBool == kDefault ? false : c.asBool == 1);
        EXPECT_EQ(store.getStringForKey("k", "default"), c.asText);
    }
}

TEST(ServicesStore, RestartKeepsOnlyFlushedValues) {
    KeyValueStore store;
    store.openInMemory();
    store.setIntegerForKey("level_passed", 2);
    store.setBoolForKey("music_enabled", false);
    EXPECT_TRUE(store.hasUnflushedChanges());
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasUnflushedChanges());
    EXPECT_EQ(store.getFlushCount(), 1);

    // Written after the flush: visible now, gone after a restart.
    store.setIntegerForKey("level_passed", 3);
    store.setStringForKey("level_3complite", "compliteyes");
    // A removal waits for a flush like any other change: the key is back after the restart below.
    store.removeKey("music_enabled");
    EXPECT_EQ(store.getIntegerForKey("level_passed"), 3);
    // The flushed values are held apart from the live ones: the live value is already 3 while the
    // flushed one is still 2.
    EXPECT_EQ(store.getFlushedValues().at("level_passed"), KeyValueStore::Value(2));

    store.simulateRestart();
    EXPECT_EQ(store.getIntegerForKey("level_passed"), 2);
    EXPECT_FALSE(store.hasKey("level_3complite"));
    EXPECT_FALSE(store.getBoolForKey("music_enabled", true));
    // The two flushed keys, level_passed and music_enabled; the text added after the flush is
    // gone.
    EXPECT_EQ(store.getAllValues().size(), 2u);

    store.openInMemory();  // a fresh player
    EXPECT_TRUE(store.getAllValues().empty());
    // The restart shows that opening in memory dropped the flushed values as well. If only the
    // live ones had been cleared, level_passed would return here.
    store.simulateRestart();
    EXPECT_TRUE(store.getAllValues().empty());
}

TEST(ServicesStore, ChoosesThePath) {
    struct Case {
        std::string cli;
        const char* env;
        std::string expected;
    };
    // The command line wins over the environment, and the environment over the default. An empty
    // text counts as not given, just like nullptr, which is what getenv returns for an unset
    // variable.
    const Case cases[] = {
        {"/cli/store", "/env/store", "/cli/store"},
        {"", "/env/store", "/env/store"},
        {"", "", "/default/store"},
        {"", nullptr, "/default/store"},
        {"/cli/store", nullptr, "/cli/store"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::chooseStorePath(c.cli, c.env, "/default/store"), c.expected);
    }
}

TEST(ServicesStore, FormatTagNamesTheProgramsFiles) {
    // The tag is shared by all stores in the process, so it is remembered here and put back at the
    // end; otherwise later tests would run with this test's tag. The checks in between are EXPECT,
    // so a failing one does not skip the restoring.
    const std::string kept = KeyValueStore::getFormatTag();
    KeyValueStore::setFormatTag("testgame-store 1");
    const KeyValueStore::Values values = {{"score0", 12}, {"name", std::string("a")}};
    const std::string text = KeyValueStore::serialize(values);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the tag is the first line.
    EXPECT_EQ(text.rfind("testgame-store 1\n", 0), 0u) << text;
    KeyValueStore::Values read;
    EXPECT_TRUE(KeyValueStore::parse(text, read));
    EXPECT_EQ(read, values);
    // Another program's file, even a sound one, is not taken for ours.
    KeyValueStore::setFormatTag("othergame-store 1");
    KeyValueStore::Values other;
    EXPECT_FALSE(KeyValueStore::parse(text, other));
    KeyValueStore::setFormatTag(kept);
}

TEST(ServicesStore, FormatKeepsOddTextsAndRefusesEveryTruncation) {
    KeyValueStore::Values values;
    values["plain"] = std::string("compliteyes");
    values["lines"] = std::string("one\ntwo\r\nthree\n");
    values["tabs and quotes"] = std::string("\t\"a\"\t'b' \\n not a newline \\");
    // The length is given because construction from a plain pointer would stop at the NUL and
    // store just "a".
    values["nul"] = std::string("a\0b", 3);
    values["utf8"] =
        std::string("\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x9C\x93 \xF0\x9F\x99\x82");
    // Holds text that resembles the format's own lines, with a line break at the end; it has to
    // come back as a value and not end or restart the file.
    values["xml-ish"] = std::string("<dict>&amp;</dict> end\tisleguard-store 1\n");
    values["key\nwith\tbreaks\\"] = 1;
    values[""] = std::string("");
    values["float"] = 0.1f;
    // The smallest int, written as a difference because 2147483648 does not fit an int and its
    // negation would have a wider type.
    values["neg"] = -2147483647 - 1;
    values["bool"] = false;
    const std::string text = KeyValueStore::serialize(values);

    KeyValueStore::Values back;
    ASSERT_TRUE(KeyValueStore::parse(text, back));
    EXPECT_EQ(back, values);

    // A file cut anywhere (a torn write) never reads as a store.
    for (size_t n = 0; n < text.size(); ++n) {
        KeyValueStore::Values partial;
        ASSERT_FALSE(KeyValueStore::parse(text.substr(0, n), partial)) << "prefix of " << n << " bytes";
        EXPECT_TRUE(partial.empty());
    }
    // Nor does one with a changed byte, or extra bytes after the end.
    for (size_t n = 0; n < text.size(); n += 7) {
        std::string damaged = text;
        // Flipping the lowest bit changes the byte whatever it was, and the result can still look
        // well formed: '1' becomes '0'. Every seventh byte is tried, starting with the first.
        damaged[n] = static_cast<char>(damaged[n] ^ 0x01);
        KeyValueStore::Values out;
        EXPECT_FALSE(KeyValueStore::parse(damaged, out)) << "byte " << n;
    }
    EXPECT_FALSE(KeyValueStore::parse(text + "x", back));
}

TEST_F(ServicesStoreFile, FlushedValuesSurviveAReopen) {
    {
        KeyValueStore store;
        EXPECT_TRUE(store.open(m_path));  // the directory is created
        EXPECT_EQ(store.getLoadSource(), KeyValueStore::LoadSource::Fresh);
        EXPECT_TRUE(fs::is_directory(fs::path(m_path).parent_path()));
        store.setIntegerForKey("score0", 40);
        store.setStringForKey("text", "line\n\"quoted\"\t\xC3\xA9");
        // A third has no exact decimal form, so the text in the file must carry enough digits to
        // give back the identical float.
        store.setFloatForKey("f", 1.0f / 3.0f);
        store.setBoolForKey("b", true);
        ASSERT_TRUE(store.flush());
        store.setIntegerForKey("score0", 41);  // not flushed
        // Drops the unflushed 41 before the scope ends. Without this, the destructor would flush
        // it, and the reopened store would read 41 instead of 40.
        store.simulateRestart();
        EXPECT_EQ(store.getIntegerForKey("score0"), 40);
    }
    KeyValueStore again;
    ASSERT_TRUE(again.open(m_path));
    EXPECT_EQ(again.getLoadSource(), KeyValueStore::LoadSource::Store);
    EXPECT_EQ(again.getIntegerForKey("score0"), 40);
    EXPECT_EQ(again.getStringForKey("text"), "line\n\"quoted\"\t\xC3\xA9");
    EXPECT_EQ(again.getFloatForKey("f"), 1.0f / 3.0f);
    EXPECT_TRUE(again.getBoolForKey("b"));
    EXPECT_FALSE(fs::exists(m_path + ".tmp"));
}

// Each of the three keys is saved without a call to flush, by a different route: close,
// destruction, and opening another path. Closing also leaves the store empty and in memory, so the
// values read at the end come from the file.
TEST_F(ServicesStoreFile, CloseAndDestructionFlush) {
    KeyValueStore store;
    store.open(m_path);
    store.setIntegerForKey("closed", 1);
    store.close();
    EXPECT_TRUE(store.isInMemory());
    EXPECT_TRUE(store.getAllValues().empty());
    {
        KeyValueStore scoped;
        scoped.open(m_path);
        EXPECT_EQ(scoped.getIntegerForKey("closed"), 1);
        scoped.setIntegerForKey("destroyed", 2);
    }
    // Opening another path closes (and so flushes) the current one.
    store.open(m_path);
    store.setIntegerForKey("switched", 3);
    store.open((m_dir / "other.txt").string());
    store.open(m_path);
    EXPECT_EQ(store.getIntegerForKey("closed"), 1);
    EXPECT_EQ(store.getIntegerForKey("destroyed"), 2);
    EXPECT_EQ(store.getIntegerForKey("switched"), 3);
}

TEST_F(ServicesStoreFile, DamagedStoreFallsBackToThePreviousGoodOne) {
    {
        KeyValueStore store;
        store.open(m_path);
        store.setIntegerForKey("level_passed", 1);
        store.flush();
        // The second flush moves the first state into the backup: the store file now holds 2 and
        // the backup 1. That is why 1 is expected once the store file is torn.
        store.setIntegerForKey("level_passed", 2);
        store.flush();
    }
    EXPECT_FALSE(fs::exists(m_path + ".tmp"));
    const std::string good = readText(m_path);
    writeText(m_path, good.substr(0, good.size() / 2));  // torn by something outside our control

    KeyValueStore store;
    {
        eng::LogCapture capture;
        EXPECT_TRUE(store.open(m_path));
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains("backup"));
    }
    EXPECT_EQ(store.getLoadSource(), KeyValueStore::LoadSource::Backup);
    EXPECT_EQ(store.getIntegerForKey("level_passed"), 1);

    // The next flush must not turn the damaged file into the backup.
    store.setIntegerForKey("level_passed", 5);
    ASSERT_TRUE(store.flush());
    // Must follow the flush: with no change pending, opening the same path again leaves the
    // garbage in place to be read. The value 5 is lost with it, and the 1 shows that the backup
    // still dates from before the first damage.
    writeText(m_path, "garbage");
    eng::LogCapture capture;
    store.open(m_path);
    EXPECT_TRUE(capture.contains("damaged"));
    EXPECT_EQ(store.getLoadSource(), KeyValueStore::LoadSource::Backup);
    EXPECT_EQ(store.getIntegerForKey("level_passed"), 1);
}

TEST_F(ServicesStoreFile, DamagedStoreAndBackupReadAsAFreshPlayer) {
    fs::create_directories(fs::path(m_path).parent_path());
    writeText(m_path, "isleguard-store 1\ni\tscore0\t12\n");  // no closing line
    // The length is given because the text starts with a NUL; without it, the backup would be
    // written as an empty file.
    writeText(m_path + ".bak", std::string("\0\0\0\xff", 4));
    KeyValueStore store;
    eng::LogCapture capture;
    // False reports that neither file could be read, yet the store stays usable at this path, as
    // the flush below shows. Both damaged files share a single log line.
    EXPECT_FALSE(store.open(m_path));
    EXPECT_EQ(store.getLoadSource(), KeyValueStore::LoadSource::Damaged);
    EXPECT_TRUE(store.getAllValues().empty());
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains(m_path));

    // Still a working store.
    store.setIntegerForKey("score0", 3);
    ASSERT_TRUE(store.flush());
    store.simulateRestart();
    EXPECT_EQ(store.getIntegerForKey("score0"), 3);
}

TEST_F(ServicesStoreFile, MissingStoreWithABackupUsesTheBackup) {
    {
        KeyValueStore store;
        store.open(m_path);
        store.setIntegerForKey("score1", 9);
        store.flush();
        store.setIntegerForKey("score1", 10);
        store.flush();
    }
    fs::remove(m_path);
    KeyValueStore store;
    eng::LogCapture capture;
    store.open(m_path);
    EXPECT_EQ(store.getLoadSource(), KeyValueStore::LoadSource::Backup);
    // The backup is one flush behind, so the last saved value, 10, is lost and 9 comes back.
    EXPECT_EQ(store.getIntegerForKey("score1"), 9);
}

// Read from the backup, the store file itself is missing or moved aside; a save
// must put it back even when nothing changed, or the next start would read the
// backup again, and the one after that (once the backup rotates) nothing.
TEST_F(ServicesStoreFile, AStoreReadFromItsBackupIsWrittenAgainByAnUnchangedSave) {
    for (const bool damaged : {false, true}) {
        fs::remove_all(m_dir);
        {
            KeyValueStore store;
            store.open(m_path);
            store.setIntegerForKey("score1", 9);
            store.flush();
            store.setIntegerForKey("score1", 10);
            store.flush();
        }
        if (damaged) {
            writeText(m_path, "garbage");
        } else {
            fs::remove(m_path);
        }
        const std::string backup = readText(m_path + ".bak");
        KeyValueStore store;
        eng::LogCapture capture;
        store.open(m_path);
        ASSERT_EQ(store.getLoadSource(), KeyValueStore::LoadSource::Backup) << damaged;
        // The values match what was loaded, so nothing counts as changed, yet the flush below
        // still has to write the file. A flush that relied on this flag alone would skip it.
        EXPECT_FALSE(store.hasUnflushedChanges());
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(readText(m_path), backup) << "the store holds the backup's values again, " << damaged;
        // In the damaged round this also shows that the garbage was not rotated into the backup.
        EXPECT_EQ(readText(m_path + ".bak"), backup) << "and the backup is kept as it was";
        KeyValueStore again;
        again.open(m_path);
        EXPECT_EQ(again.getLoadSource(), KeyValueStore::LoadSource::Store);
        EXPECT_EQ(again.getIntegerForKey("score1"), 9);
    }
}

TEST_F(ServicesStoreFile, LeftoverTemporaryFileIsIgnored) {
    {
        KeyValueStore store;
        store.open(m_path);
        store.setIntegerForKey("a", 1);
        store.flush();
    }
    writeText(m_path + ".tmp", "isleguard-store 1\n");  // a write that was killed half way
    KeyValueStore store;
    store.open(m_path);
    EXPECT_EQ(store.getLoadSource(), KeyValueStore::LoadSource::Store);
    EXPECT_EQ(store.getIntegerForKey("a"), 1);
    // The save must also get past the leftover file, which occupies the name of the temporary one.
    store.setIntegerForKey("a", 2);
    ASSERT_TRUE(store.flush());
    store.simulateRestart();
    EXPECT_EQ(store.getIntegerForKey("a"), 2);
}

TEST_F(ServicesStoreFile, FailedFlushIsReportedAndKeepsTheValues) {
    // A directory where the store file should be: the rename cannot replace it.
    fs::create_directories(m_path);
    KeyValueStore store;
    store.open(m_path);
    store.setIntegerForKey("score0", 4);
    // Created after the open, so that only the message of the failed flush is counted.
    eng::LogCapture capture;
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(capture.lines().size(), 1u);
    // The change stays pending after the failure, so the later flush can save it without the value
    // being set again.
    EXPECT_TRUE(store.hasUnflushedChanges());
    EXPECT_EQ(store.getIntegerForKey("score0"), 4);
    EXPECT_FALSE(fs::exists(m_path + ".tmp"));

    // Removes the directory, which works because it is empty, and so clears the way for the
    // rename.
    fs::remove(m_path);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasUnflushedChanges());
    store.simulateRestart();
    EXPECT_EQ(store.getIntegerForKey("score0"), 4);
}

}  // namespace

// Whatever is damaged is moved aside under a timestamped name before a fresh
// store is written, with one log line; nothing read from disk is ever lost.
TEST_F(ServicesStoreFile, DamagedFilesAreMovedAsideBeforeAFreshStoreIsWritten) {
    struct Case {
        const char* name;
        const char* store;   // nullptr: missing; "good": a good store
        const char* backup;  // same
        KeyValueStore::LoadSource source;
        int asideCount;
    };
    // The last number counts the damaged files, since each one is moved aside by itself. The
    // source depends on the store file first: without a usable backup, a damaged store gives
    // Damaged, while a missing one gives Fresh even if the backup is damaged.
    const Case cases[] = {
        {"hand-edited store, good backup", "isleguard-store 1\ni\tscore1\t999\n", "good",
         KeyValueStore::LoadSource::Backup, 1},
        {"hand-edited store, no backup", "i\tscore1\t999\n", nullptr, KeyValueStore::LoadSource::Damaged, 1},
        {"damaged store and backup", "garbage", "also garbage", KeyValueStore::LoadSource::Damaged, 2},
        {"missing store, damaged backup", nullptr, "garbage", KeyValueStore::LoadSource::Fresh, 1},
    };
    // Serialized at run time, so it carries the current format tag and a valid ending.
    const std::string goodStore = KeyValueStore::serialize({{"score1", 5}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directories(fs::path(m_path).parent_path());
        auto content = [&](const char* text) {
            // Compared as std::string, because == on two character pointers would compare
            // addresses.
            return std::string(text) == "good" ? goodStore : std::string(text);
        };
        if (c.store) {
            writeText(m_path, content(c.store));
        }
        if (c.backup) {
            writeText(m_path + ".bak", content(c.backup));
        }
        KeyValueStore store;
        {
            eng::LogCapture capture;
            store.open(m_path);
            EXPECT_EQ(capture.lines().size(), 1u) << "logged once";
            EXPECT_TRUE(capture.contains("damaged"));
            EXPECT_TRUE(capture.contains(".damaged-"));
        }
        EXPECT_EQ(store.getLoadSource(), c.source);
        store.setIntegerForKey("score0", 1);
        ASSERT_TRUE(store.flush());
        // Two saves are needed, so that both the store file and the backup are written anew. A
        // damaged file left under either name would be overwritten by now and missing from the
        // search below.
        store.setIntegerForKey("score0", 2);
        ASSERT_TRUE(store.flush());  // rotates the store into the backup

        std::vector<std::string> aside;
        // The timestamp in the name cannot be predicted, so the files are found by the fixed part
        // of their names and compared by content.
        for (const auto& entry : fs::directory_iterator(fs::path(m_path).parent_path())) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
                aside.push_back(readText(entry.path().string()));
            }
        }
        ASSERT_EQ(static_cast<int>(aside.size()), c.asideCount);
        // Skips files that were missing or good, as only damaged ones are moved aside.
        for (const char* original : {c.store, c.backup}) {
            if (original && std::string(original) != "good") {
                EXPECT_NE(std::find(aside.begin(), aside.end(), std::string(original)), aside.end())
                    << "the damaged file is kept as it was: " << original;
            }
        }
        store.simulateRestart();
        EXPECT_EQ(store.getIntegerForKey("score0"), 2);
    }
}
