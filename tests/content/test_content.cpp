// The shipped game data keeps every rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "content_data.h"
#include "content_rules.h"

namespace content {
namespace {

std::string joined(const Problems& p) {
    std::string out;
    for (auto& line : p)
        out += "\n  " + line;
    return out;
}

// Evaluates its argument once into a local, as the result is needed for both the test and the
// message. It reports through EXPECT, so the test goes on, and the do/while makes it one
// statement, even under an if without braces.
#define EXPECT_CLEAN(problems)                         \
    do {                                               \
        Problems found_ = (problems);                  \
        EXPECT_TRUE(found_.empty()) << joined(found_); \
    } while (0)

TEST(GameData, EveryFileParsesAndReadsCleanly) {
    EXPECT_CLEAN(gameData().readProblems);
}

TEST(GameData, CreepCatalogue) {
    const auto& cat = gameData().catalogue;
    EXPECT_CLEAN(checkCreeps(cat));
    for (auto& id : creepIds()) {
        EXPECT_TRUE(cat.creeps.count(id)) << id << " missing from creeps.xml";
    }
}

TEST(GameData, TowerCatalogueAndDefinitions) {
    EXPECT_CLEAN(checkTowers(gameData().catalogue));
}

TEST(GameData, EveryLevelKeepsTheLevelRules) {
    for (auto& level : gameData().levels) {
        EXPECT_CLEAN(checkLevel(level, gameData().catalogue));
    }
}

TEST(GameData, FirstLevelCarriesTheWholeTutorial) {
    // at() throws when no level was read, which fails the test instead of indexing an empty list.
    EXPECT_CLEAN(checkTutorial(gameData().levels.at(0), gameData().catalogue));
}

TEST(GameData, TowerKindsArriveOneAfterAnotherOverTheIslands) {
    // No level offers less than the level before it, the gun and the rockets are always on
    // offer, every island brings at least one kind the islands before it did not offer, and
    // the last island offers all six from its first level.
    const auto& levels = gameData().levels;
    // Zero for both means the first level may offer any number, while island 1 must end with at
    // least one kind.
    size_t before = 0;
    size_t islandStart = 0;
    for (int i = 0; i < kLevelCount; ++i) {
        auto allowed = allowedTowers(levels[i]);
        EXPECT_GE(allowed.size(), before) << "map" << i << " offers fewer towers than the level before";
        // Has to run before `before` is overwritten: at i = 9 it still holds the count of level 8,
        // the last of island 1, which level 17 then has to exceed.
        if (i % 9 == 0) {
            islandStart = before;
        }
        before = allowed.size();
        if (i % 9 == 8) {
            EXPECT_GT(before, islandStart) << "island " << i / 9 + 1 << " brings no new tower kind";
        }
        for (auto& kind : {"ackack", "flaregun"}) {
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), kind), allowed.end())
                << "map" << i << " " << kind;
        }
    }
    for (int i = 18; i < kLevelCount; ++i) {
        EXPECT_EQ(allowedTowers(levels[i]).size(), towerKinds().size()) << "map" << i;
    }
}

TEST(GameData, IslandLocations) {
    for (int island = 1; island <= 3; ++island) {
        pugi::xml_document doc;
        std::string file = "ini/maps/locations/location" + std::to_string(island) + ".xml";
        // Leaves the whole test on failure, so the islands after this one are not checked.
        ASSERT_TRUE(loadXml(doc, resourcePath(file))) << file;
        // Stays empty unless the sheet loads and has the frame; the locations are checked either
        // way.
        std::optional<Frame> picture;
        std::string name = "island" + std::to_string(island) + ".png";
        if (auto frames = sheet("plist/islands/island_" + std::to_string(island) + ".plist")) {
            if (frames->count(name))
                picture = frames->at(name);
        }
        EXPECT_CLEAN(checkLocations(doc, island, picture));
    }
}

// A language whose table could not be read is in index.paths but has no entry in tables.
struct Languages {
    Problems problems;
    LanguageFiles index;
    std::map<std::string, std::map<std::string, std::string>> tables;
};

// Collects faults instead of asserting, so two tests can share it and only the first of them
// reports the faults. Without an index it returns early with no tables.
Languages languages() {
    Languages l;
    pugi::xml_document doc;
    if (!loadXml(doc, resourcePath("lang/lang.xml"))) {
        l.problems.push_back("lang/lang.xml: missing or does not parse");
        return l;
    }
    l.index = readLanguageIndex(doc, l.problems);
    for (auto& [id, path] : l.index.paths) {
        auto table = readStringTable(resourcePath(path));
        if (!table) {
            l.problems.push_back(path + ": not a property-list dictionary");
            continue;
        }
        l.tables[id] = *table;
    }
    return l;
}

TEST(GameData, BothLanguagesTranslateEveryKey) {
    auto l = languages();
    EXPECT_CLEAN(l.problems);
    EXPECT_EQ(l.index.defaultId, "en");
    EXPECT_CLEAN(checkLanguageTables(l.tables, requiredTextKeys(gameData().levels)));
}

TEST(GameData, EveryFrameTheDataNamesIsInItsSheet) {
    auto l = languages();
    std::set<std::string> play;
    for (auto& [id, table] : l.tables) {
        // The button pictures are named by the language tables: the text stored under the key is
        // the frame name, or the key itself when a table lacks it.
        for (const char* key : {"button_main_play_normal.png", "button_main_play_selected.png"}) {
            auto i = table.find(key);
            play.insert(i == table.end() ? key : i->second);
        }
    }
    int checked = 0;
    for (auto& [sheetName, frames] : impliedFrames(gameData().catalogue, gameData().levels, play)) {
        // Absent sheets are passed over, and only if none was found does the test end as skipped.
        auto have = sheet(sheetName);
        if (!have) {
            continue;
        }
        ++checked;
        for (auto& f : frames) {
            EXPECT_TRUE(have->count(f)) << sheetName << " has no frame " << f;
        }
    }
    if (checked == 0) {
        GTEST_SKIP() << "no sprite sheets under " << resourceRoot() << "/plist yet";
    }
}

TEST(GameData, EveryLevelHasItsBackground) {
    // The first picture stands for the set: without it the test is skipped, with it every level
    // needs one. Names count from 1, so level 0 uses map1.jpg.
    if (!fileExists(resourcePath("images/maps/map1.jpg"))) {
        GTEST_SKIP() << "level backgrounds not drawn yet";
    }
    for (int i = 0; i < kLevelCount; ++i) {
        std::string file = "images/maps/map" + std::to_string(i + 1) + ".jpg";
        EXPECT_TRUE(fileExists(resourcePath(file))) << file;
    }
}

}  // namespace
}  // namespace content
