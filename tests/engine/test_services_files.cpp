// The file service: names under the resource root, absolute paths, existence
// (with the test overrides), whole-file reads, and where the root is found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/platform/FileService.h"

namespace {

namespace fs = std::filesystem;

// Checks how FileService turns names into paths, answers for existence and reads files, and how
// the default resource root is found from the program's own folder. The ServicesFiles tests share
// one process-wide service, so their fixture swaps in a fixture root and afterwards clears the
// overrides and restores the old root. The ServicesFilesRoot tests use free functions instead and
// work on real folders, beside the test program or under the temporary directory. Those tests
// change the disk, so the order of creating, checking and removing folders matters in them.
std::string fixtureRoot() {
    return std::string(ENGINE_TEST_FIXTURES) + "/services";
}

class ServicesFiles : public testing::Test {
protected:
    void SetUp() override {
        // Saved before it is replaced, as TearDown needs the old value.
        m_savedRoot = files().getResourceRoot();
        files().setResourceRoot(fixtureRoot());
    }
    void TearDown() override {
        files().clearTestOverrides();
        files().setResourceRoot(m_savedRoot);
    }
    static eng::FileService& files() { return eng::FileService::shared(); }

private:
    std::string m_savedRoot;
};

TEST_F(ServicesFiles, JoinsNamesToTheRootAndKeepsAbsolutePaths) {
    struct Case {
        std::string root;
        std::string name;
        std::string expected;
    };
    // Trailing slashes of the root collapse, so "/res//" and "a.png" give "/res/a.png", and a root
    // of "/" does not produce "//a.png". An empty root leaves the name relative. An empty name
    // stays empty rather than naming the root folder. For "./relative/../res/" the dots are
    // resolved too, which leaves the current folder plus "res".
    const Case cases[] = {
        {"/res", "ini/creeps.xml", "/res/ini/creeps.xml"},
        {"/res/", "ini/creeps.xml", "/res/ini/creeps.xml"},
        {"/res//", "a.png", "/res/a.png"},
        {"/res", "/elsewhere/a.png", "/elsewhere/a.png"},
        {"/", "a.png", "/a.png"},
        {"", "a.png", "a.png"},
        // A relative root is fixed against the current folder when it is set.
        {"relative/res", "a.png", (fs::current_path() / "relative/res/a.png").string()},
        {"./relative/../res/", "a.png", (fs::current_path() / "res/a.png").string()},
        {"/res", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root + " + " + c.name);
        files().setResourceRoot(c.root);
        const std::string full = files().fullPathForFilename(c.name);
        EXPECT_EQ(full, c.expected);
        // Readers hand full paths back to the service: that must not join the root again.
        EXPECT_EQ(files().fullPathForFilename(full), full);
    }
}

TEST_F(ServicesFiles, ExistenceFollowsTheDiskAndTheOverrides) {
    EXPECT_TRUE(files().isFileExist("audio/sounds/hit.ogg"));
    // The full path has to give the same answer as the short name, since callers may hold either.
    EXPECT_TRUE(files().isFileExist(files().fullPathForFilename("audio/sounds/hit.ogg")));
    EXPECT_FALSE(files().isFileExist("audio/sounds/hit.0.ogg"));
    EXPECT_FALSE(files().isFileExist("audio/sounds"));  // a directory is not a file
    EXPECT_FALSE(files().isFileExist(""));

    files().setHiddenForTest("audio/sounds/hit.ogg", true);
    EXPECT_FALSE(files().isFileExist("audio/sounds/hit.ogg"));
    // Hidden by name means hidden by its full path too, and reads fail alike.
    EXPECT_FALSE(files().isFileExist(files().fullPathForFilename("audio/sounds/hit.ogg")));
    // Filled beforehand so that the check below can tell a failed read that empties the string
    // from one that leaves old data in it.
    std::string content = "stale";
    EXPECT_FALSE(files().readFile("audio/sounds/hit.ogg", content));
    EXPECT_TRUE(content.empty());
    EXPECT_TRUE(files().isFileExist("audio/sounds/fire.ogg"));

    // Passing false lifts the override of this one name; the answer comes from the disk again.
    files().setHiddenForTest("audio/sounds/hit.ogg", false);
    EXPECT_TRUE(files().isFileExist("audio/sounds/hit.ogg"));

    // The other direction of the check above: hidden by its full path, the file is hidden under
    // its short name as well. Both spellings must lead to the same override.
    files().setHiddenForTest(files().fullPathForFilename("audio/sounds/fire.ogg"), true);
    EXPECT_FALSE(files().isFileExist("audio/sounds/fire.ogg"));
    files().clearTestOverrides();
    EXPECT_TRUE(files().isFileExist("audio/sounds/fire.ogg"));
}

TEST_F(ServicesFiles, NamesCanBeMadePresentWithoutAFile) {
    EXPECT_FALSE(files().isFileExist("audio/sounds/hit.1.ogg"));
    files().setPresentForTest("audio/sounds/hit.1.ogg", true);
    EXPECT_TRUE(files().isFileExist("audio/sounds/hit.1.ogg"));
    EXPECT_TRUE(files().isFileExist(files().fullPathForFilename("audio/sounds/hit.1.ogg")));
    std::string content = "stale";
    // With no file behind the name the read still succeeds, and it yields an empty string in place
    // of the old content.
    EXPECT_TRUE(files().readFile("audio/sounds/hit.1.ogg", content));
    EXPECT_TRUE(content.empty());

    // The last override of a name wins.
    files().setHiddenForTest("audio/sounds/hit.1.ogg", true);
    EXPECT_FALSE(files().isFileExist("audio/sounds/hit.1.ogg"));
    files().setPresentForTest("audio/sounds/hit.1.ogg", true);
    EXPECT_TRUE(files().isFileExist("audio/sounds/hit.1.ogg"));

    // A real file made present still reads its contents.
    files().setPresentForTest("sheet.plist", true);
    ASSERT_TRUE(files().readFile("sheet.plist", content));
    EXPECT_FALSE(content.empty());

    files().clearTestOverrides();
    // The name existed only through the override, so clearing it leaves the disk's answer, which
    // is no.
    EXPECT_FALSE(files().isFileExist("audio/sounds/hit.1.ogg"));
}

TEST_F(ServicesFiles, ReadsWholeFiles) {
    std::string content;
    ASSERT_TRUE(files().readFile("sheet.plist", content));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the XML declaration. Together with the closing tag below it shows that
    // both ends of the file were read.
    EXPECT_EQ(content.rfind("<?xml", 0), 0u);
    EXPECT_NE(content.find("</plist>"), std::string::npos);
    EXPECT_TRUE(files().readFile("audio/sounds/hit.ogg", content));
    // The fixture hit.ogg is an empty file. Reading it is a success that replaces the earlier
    // content, so callers must judge by the returned bool and not by whether the string is empty.
    EXPECT_TRUE(content.empty());
    EXPECT_FALSE(files().readFile("missing.txt", content));
}

std::string executableDir() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for it. On failure it returns -1,
    // and the next line then makes the buffer an empty string, which gives an empty folder.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    buffer[n > 0 ? n : 0] = '\0';
    return fs::path(buffer).parent_path().string();
}

// An installed tree: prefix/bin/program finds prefix/share/NAME through the
// relative path, wherever the prefix lives; Resources/ beside the program wins.
TEST(ServicesFilesRoot, FindsTheInstalledDataFolderFromTheExecutable) {
    const fs::path exe = fs::path(executableDir());
    const fs::path beside = exe / "Resources";
    // The same place that "../share/services_files_root_test" names when taken from the program's
    // folder: for a program in /p/bin it is /p/share/services_files_root_test.
    const fs::path installed = exe.parent_path() / "share" / "services_files_root_test";
    std::error_code ec;
    // An existing Resources folder would win every lookup below, and the clean-up at the end must
    // not touch a folder the test did not make.
    if (fs::exists(beside, ec)) {
        GTEST_SKIP() << beside << " exists";
    }
    // Asked before the folder exists: a relative path that leads nowhere is passed over for the
    // fallback.
    EXPECT_EQ(eng::findDefaultResourceRoot("ignored", "/fallback", "../share/services_files_root_test"),
              "/fallback");
    // create_directories returns true only if it made something, so a folder left by an
    // interrupted run fails here.
    ASSERT_TRUE(fs::create_directories(installed, ec)) << ec.message();
    // The answer comes back in normal form, without the ".." of the relative path, hence
    // lexically_normal on the expected side.
    EXPECT_EQ(eng::findDefaultResourceRoot("ignored", "/fallback", "../share/services_files_root_test"),
              installed.lexically_normal().string());
    // The installed folder exists by now, but without the third argument it is not looked for.
    EXPECT_EQ(eng::findDefaultResourceRoot("ignored", "/fallback"), "/fallback");
    // From here both folders exist, which is what shows that the one beside the program comes
    // first.
    ASSERT_TRUE(fs::create_directory(beside, ec)) << ec.message();
    EXPECT_EQ(eng::findDefaultResourceRoot("ignored", "/fallback", "../share/services_files_root_test"),
              beside.string());
    // remove deletes a directory only when it is empty, and with an error code it reports failure
    // instead of throwing.
    fs::remove(beside, ec);
    fs::remove(installed, ec);
    fs::remove(installed.parent_path(), ec);  // only if now empty
}

TEST(ServicesFilesRoot, TellsTheExecutablesOwnFolder) {
    const std::string exe = executableDir();
    EXPECT_EQ(eng::executableDirectory("ignored"), exe);
    EXPECT_TRUE(eng::isExecutableDirectory("ignored", exe));
    // The same folder spelled by a detour, for example /p/bin/../bin. The strings differ, so a
    // plain text comparison would fail here.
    EXPECT_TRUE(eng::isExecutableDirectory("ignored", exe + "/../" + fs::path(exe).filename().string()));
    EXPECT_FALSE(eng::isExecutableDirectory("ignored", fs::path(exe).parent_path().string()));
    EXPECT_FALSE(eng::isExecutableDirectory("ignored", "/no/such/folder"));
    EXPECT_FALSE(eng::isExecutableDirectory("ignored", ""));
}

// Without /proc the program's folder comes from its command, as the shell found it.
TEST(ServicesFilesRoot, FolderOfACommand) {
    const fs::path dir = fs::temp_directory_path() / ("command_dir_" + std::to_string(getpid()));
    std::error_code ec;
    // Clears what an earlier run with the same process id may have left; create_symlink below
    // would throw if its link already existed.
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "links");
    fs::create_directories(dir / "other");
    std::ofstream(dir / "bin" / "game") << "#!/bin/sh\n";
    fs::permissions(dir / "bin" / "game", fs::perms::owner_all);
    std::ofstream(dir / "other" / "game") << "not executable\n";
    // Same file name as in bin but without the execute permission, so a search that checks only
    // for existence would stop at the wrong folder.
    fs::permissions(dir / "other" / "game", fs::perms::owner_read);
    // The expected answer for the link is bin and not links, because resources are looked for
    // beside the real program.
    fs::create_symlink(dir / "bin" / "game", dir / "links" / "game");
    const std::string bin = (dir / "bin").string();
    const std::string other = (dir / "other").string();
    const std::string links = (dir / "links").string();
    const struct {
        std::string command;
        std::string path;
        std::string expected;
    } cases[] = {
        {(dir / "bin" / "game").string(), "", bin},    // a path as it is
        {"game", other + ":" + bin, bin},              // on PATH: the first executable match
        {"game", links, bin},                          // a link leads to the program itself
        {"game", "/no/such:" + other, ""},             // nothing executable found
        {"", bin, ""},                                 // no command at all
        {(dir / "links" / "game").string(), "", bin},  // a path through a link
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " with PATH=" + c.path);
        // The search path is passed as an argument, so the test does not have to change the
        // environment of its own process.
        EXPECT_EQ(eng::commandDirectory(c.command, c.path.c_str()), c.expected);
    }
    fs::remove_all(dir, ec);
}

TEST(ServicesFilesRoot, PrefersResourcesBesideTheExecutable) {
    const fs::path beside = fs::path(executableDir()) / "Resources";
    std::error_code ec;
    // Remembered because a build may already keep its resources here. In that case the fallback
    // cannot be checked, and the folder must survive the test.
    const bool existed = fs::exists(beside, ec);
    if (!existed) {
        EXPECT_EQ(eng::findDefaultResourceRoot("ignored", "/source/tree/Resources"),
                  "/source/tree/Resources");
        ASSERT_TRUE(fs::create_directory(beside, ec)) << ec.message();
    }
    EXPECT_EQ(eng::findDefaultResourceRoot("ignored", "/source/tree/Resources"), beside.string());
    if (!existed) {
        fs::remove(beside, ec);
    }
}

}  // namespace
