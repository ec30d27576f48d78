// Localisation: the index, the tables, "#key#" expansion and the choice of the
// device's language. Each test writes its own small resource folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/scene/Engine.h"
#include "support/Language.h"

namespace fs = std::filesystem;

namespace {

std::string plist(const std::map<std::string, std::string>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) {
        xml += "  <key>" + key + "</key>\n  <string>" + value + "</string>\n";
    }
    return xml + "</dict>\n</plist>\n";
}

// A resource folder holding a language index and its tables, and an installed
// headless device whose language the test picks.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("language_tests_" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "lang");
        eng::FileService::shared().setResourceRoot(m_root.string());
    }
    void TearDown() override {
        if (eng::Engine::shared().isInstalled()) {
            eng::Engine::shared().shutdown();
        }
        fs::remove_all(m_root);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(m_root / name) << text; }
    void writeIndex(const std::string& defaultId, const std::string& languages) {
        write("lang/lang.xml", "<?xml version=\"1.0\"?>\n<lang><languages default=\"" + defaultId + "\">" +
                                   languages + "</languages></lang>\n");
    }
    // The usual three: English, Russian and German, German being the default.
    void writeThreeLanguages(const std::string& defaultId = "de") {
        writeIndex(defaultId,
                   "<language en=\"lang/en.plist\"/><language ru=\"lang/ru.plist\"/>"
                   "<language de=\"lang/de.plist\"/>");
        write("lang/en.plist", plist({{"Garage", "Garage"}, {"Of radius", "radius"}, {"Wave", "Wave"}}));
        write("lang/ru.plist", plist({{"Garage", "Garazh"}, {"Of radius", "radiusa"}}));
        write("lang/de.plist", plist({{"Garage", "Werkstatt"}}));
    }
    void installDevice(eng::DeviceLanguage language) {
        m_backend.setLanguage(language);
        eng::Engine::shared().install(m_backend);
    }

    fs::path m_root;
    eng::HeadlessBackend m_backend;
};

TEST_F(LanguageTest, DeviceLanguagePicksTheTable) {
    writeThreeLanguages();
    const struct {
        eng::DeviceLanguage device;
        const char* expected;
    } cases[] = {
        {eng::DeviceLanguage::English, "Garage"},
        {eng::DeviceLanguage::Russian, "Garazh"},
        {eng::DeviceLanguage::Other, "Werkstatt"},  // the index's default
    };
    for (const auto& c : cases) {
        installDevice(c.device);
        Language language;
        EXPECT_EQ(language.string("Garage"), c.expected) << "device language " << static_cast<int>(c.device);
        EXPECT_EQ(language.getPacks().size(), 3u);
        eng::Engine::shared().shutdown();
    }
}

TEST_F(LanguageTest, DefaultWithoutATableSelectsNone) {
    writeThreeLanguages("fr");
    installDevice(eng::DeviceLanguage::Other);
    Language language;
    EXPECT_EQ(language.getCurrent(), nullptr);
    // No table: a plain key yields nothing, literal text before an embedded key stays.
    EXPECT_EQ(language.string("Garage"), "");
    EXPECT_EQ(language.string("+10% #Of radius#"), "+10% ");
    // set() switches tables by identifier and back to none for an unknown one.
    language.set("en");
    EXPECT_EQ(language.string("Garage"), "Garage");
    language.set("xx");
    EXPECT_EQ(language.getCurrent(), nullptr);
}

TEST_F(LanguageTest, EmbeddedKeysAreExpanded) {
    writeIndex("en", "<language en=\"lang/en.plist\"/>");
    write("lang/en.plist", plist({{"Of radius", "radius"},
                                  {"Of damage", "damage"},
                                  {"hash", "#Of radius#"},
                                  {"50#", "fifty"},
                                  {"Upgrade", "Improve"}}));
    installDevice(eng::DeviceLanguage::English);
    Language language;
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"+10% #Of radius#", "+10% radius"},                   // embedded key translated, no entry of its own
        {"Garage", "Garage"},                                  // missing key shows itself
        {"50#", "fifty"},                                      // a lone '#' is part of the key
        {"75#", "75#"},                                        // and stays when there is no entry
        {"#Of radius# and #Of damage#", "radius and damage"},  // several embedded keys
        {"#Unknown# piece", "Unknown piece"},                  // an embedded key without entry shows itself
        {"#Upgrade#: +5% #Of damage", "Improve: +5% #Of damage"},  // unpaired '#' at the end stays
        {"hash", "#Of radius#"},                                   // translations are not scanned again
        {"##", ""},  // an empty embedded key and nothing after it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(language.string(c.key), c.expected) << "key " << c.key;
    }
}

TEST_F(LanguageTest, MissingIndexWarnsAndSelectsNoTable) {
    installDevice(eng::DeviceLanguage::English);
    eng::LogCapture log;
    Language language;
    std::string expected = "WARNING!!! Language wasnt loaded. Cannot open laguages path [" +
                           eng::FileService::shared().fullPathForFilename("lang/lang.xml") + "]";
    EXPECT_TRUE(log.contains(expected));
    EXPECT_TRUE(language.getPacks().empty());
    EXPECT_EQ(language.string("Garage"), "");
}

TEST_F(LanguageTest, TablesLoadEntriesAsTextAndLaterIdentifiersReplace) {
    writeIndex("en",
               "<language en=\"lang/old.plist\"/><language ru=\"lang/missing.plist\"/>"
               "<language en=\"lang/en.plist\" extra=\"ignored\"/>");
    write("lang/old.plist", plist({{"Garage", "Old garage"}}));
    write("lang/en.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Wave</key><string>Wave</string>"
          "<key>Levels</key><integer>27</integer></dict></plist>");
    installDevice(eng::DeviceLanguage::English);
    eng::LogCapture log;
    Language language;
    EXPECT_EQ(language.string("Garage"), "Garage");  // the later "en" table replaced the old one
    EXPECT_EQ(language.string("Levels"), "27");      // every value is taken as text
    EXPECT_TRUE(log.contains("\t\tstring added: [Wave] [Wave]"));
    EXPECT_TRUE(log.contains("\t\tstring added: [Levels] [27]"));
    // A table that cannot be read is an empty table: keys show themselves.
    language.set("ru");
    ASSERT_NE(language.getCurrent(), nullptr);
    EXPECT_TRUE(language.getCurrent()->empty());
    EXPECT_EQ(language.string("Garage"), "Garage");
}

// A root given relative to the current folder (as in "--resources Resources")
// must still find the index and every table: the index's full path is read back
// through the file service, which must not join the root to it a second time.
TEST_F(LanguageTest, RelativeResourceRootKeepsEveryText) {
    writeThreeLanguages();
    const fs::path previous = fs::current_path();
    fs::current_path(m_root.parent_path());
    eng::FileService::shared().setResourceRoot(m_root.filename().string());
    installDevice(eng::DeviceLanguage::Russian);
    eng::LogCapture log;
    Language language;
    fs::current_path(previous);
    EXPECT_FALSE(log.contains("Language wasnt loaded")) << "the index was not found";
    EXPECT_EQ(language.getPacks().size(), 3u);
    EXPECT_EQ(language.string("Garage"), "Garazh");
    EXPECT_EQ(language.string("+10% #Of radius#"), "+10% radiusa");
}

}  // namespace
