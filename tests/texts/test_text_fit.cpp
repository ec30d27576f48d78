// Every text of the shipped language tables fits where the game shows it, laid out
// with the engine's own label in the game's bitmap fonts. text_uses.txt, beside
// this file, says for each key which plate or button shows it and how big that is.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "consts.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/FileService.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "support/Language.h"

namespace {

struct Use {
    std::string key;
    std::string language;  // empty: both; a row written "key@ru" measures one language
    std::string font;      // "frame": the value names a frame of the interface sheet
    float width = 0;       // the widest a line may be
    float wrapWidth = 0;   // where the game wraps it (0: at width)
    size_t lines = 0;
    std::string pattern;
    std::string where;
    int line = 0;
};

// Strips spaces and tabs at both ends and keeps those inside: for "  a b " the first kept index is
// 2 and the last is 4, so 3 characters remain, "a b".
std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<Use> readUses(const std::string& path, std::vector<std::string>& errors) {
    std::vector<Use> uses;
    std::ifstream in(path);
    if (!in) {
        errors.push_back("cannot read " + path);
        return uses;
    }
    std::string row;
    for (int number = 1; std::getline(in, row); ++number) {
        if (trim(row).empty() || trim(row)[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream stream(row);
        for (std::string field; std::getline(stream, field, '|');) {
            fields.push_back(trim(field));
        }
        if (fields.size() != 6) {
            errors.push_back("text_uses.txt:" + std::to_string(number) + ": six fields expected");
            continue;
        }
        // "room/wrap": a label that wraps wider than its plate leaves room for
        // (the map's side panel) must still keep each line inside the plate.
        const size_t slash = fields[2].find('/');
        const float width = std::stof(fields[2].substr(0, slash));
        const float wrapWidth = slash == std::string::npos ? 0.f : std::stof(fields[2].substr(slash + 1));
        Use use{fields[0], "",        fields[1], width, wrapWidth, std::stoul(fields[3]),
                fields[4], fields[5], number};
        if (const size_t at = use.key.rfind('@'); at != std::string::npos) {
            use.language = use.key.substr(at + 1);
            use.key.resize(at);
        }
        if (use.pattern.find("{}") == std::string::npos) {
            errors.push_back("text_uses.txt:" + std::to_string(number) + ": the template has no {}");
        }
        uses.push_back(use);
    }
    return uses;
}

// Puts the text in place of the first "{}", so "{}: 9" with "Short" gives "Short: 9". The pattern
// must contain "{}", as replace() throws when the position is not found.
std::string fill(const std::string& pattern, const std::string& text) {
    std::string out = pattern;
    out.replace(out.find("{}"), 2, text);
    return out;
}

// Frame names of a sheet, read from its property list.
std::set<std::string> sheetFrames(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::set<std::string> frames;
    const size_t dict = text.find("<key>frames</key>");
    // Starts just past the "frames" key. If that key is absent, npos + 1 wraps to 0 and the whole
    // text is scanned. Only the ".png" ending tells a frame name from the other keys.
    for (size_t at = text.find("<key>", dict + 1); at != std::string::npos; at = text.find("<key>", at + 1)) {
        const size_t end = text.find("</key>", at);
        const std::string name = text.substr(at + 5, end - at - 5);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            frames.insert(name);
        }
    }
    return frames;
}

class TextFit : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileService::shared().setResourceRoot(TEXTS_SHIPPED_RESOURCES);
        m_backend.setLanguage(eng::DeviceLanguage::English);
        eng::Engine::shared().install(m_backend);
    }
    void TearDown() override { eng::Engine::shared().shutdown(); }

    // Problems of one language table against the uses: overflowing texts, keys
    // without a use, uses without a text, frames the sheet lacks.
    std::vector<std::string> problems(const std::string& id, const Language::Table& table,
                                      const std::vector<Use>& uses) {
        std::vector<std::string> found;
        std::set<std::string> used;
        const std::set<std::string> frames =
            sheetFrames(std::string(TEXTS_SHIPPED_RESOURCES) + "/plist/interface.plist");
        for (const Use& use : uses) {
            if (!use.language.empty() && use.language != id) {
                continue;
            }
            used.insert(use.key);
            const std::string at = id + " \"" + use.key + "\" (" + use.where + "): ";
            const auto entry = table.find(use.key);
            if (entry == table.end()) {
                found.push_back(at + "no text");
                continue;
            }
            if (use.font == "frame") {
                if (!frames.count(entry->second)) {
                    found.push_back(at + "the interface sheet has no frame " + entry->second);
                }
                continue;
            }
            const std::string text = fill(use.pattern, entry->second);
            const float wrap = use.wrapWidth > 0 ? use.wrapWidth : use.width;
            eng::Label* label = eng::Label::createWithBMFont(use.font, text, eng::TextAlignment::Center,
                                                             use.lines > 1 ? wrap : 0.f);
            if (!label) {
                found.push_back(at + "no font " + use.font);
                continue;
            }
            const auto& widths = label->getLineWidths();
            const float widest = widths.empty() ? 0.f : *std::max_element(widths.begin(), widths.end());
            if (widest > use.width) {
                found.push_back(at + "\"" + text + "\" is " +
                                std::to_string(static_cast<int>(widest + 0.5f)) + " px wide, the room is " +
                                std::to_string(static_cast<int>(use.width)));
            }
            if (label->getLineCount() > use.lines) {
                found.push_back(at + "\"" + text + "\" takes " + std::to_string(label->getLineCount()) +
                                " lines, the room is " + std::to_string(use.lines));
            }
            if (label->getGlyphCount() == 0 && !text.empty()) {
                found.push_back(at + "the font draws none of \"" + text + "\"");
            }
        }
        for (const auto& [key, value] : table) {
            if (!used.count(key)) {
                found.push_back(id + " \"" + key + "\": not in text_uses.txt, so nobody measured it");
            }
        }
        return found;
    }

    eng::HeadlessBackend m_backend{eng::Size(kDesignWidth, kDesignHeight)};
};

TEST_F(TextFit, EveryTextOfBothTablesFitsItsWidestUse) {
    std::vector<std::string> errors;
    const std::vector<Use> uses = readUses(TEXTS_USES_FILE, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(uses.empty());
    Language language;
    // Tables are fetched by identifier, so the device language set in SetUp() does not decide what
    // is measured. Problems are added as non-fatal failures, so one run lists them all.
    for (const char* id : {"en", "ru"}) {
        const auto pack = language.getPacks().find(id);
        ASSERT_NE(pack, language.getPacks().end()) << id;
        for (const std::string& problem : problems(id, *pack->second, uses)) {
            ADD_FAILURE() << problem;
        }
    }
}

// The check itself: it must see a text that is too wide, one that wraps onto too
// many lines, a key nobody measured, a missing text and a frame the sheet lacks.
TEST_F(TextFit, ItCatchesWhatDoesNotFit) {
    const std::vector<Use> uses = {
        {"wide", "", "fonts/buttons.fnt", 100, 0, 1, "{}", "button", 1},
        {"tall", "", "fonts/4.fnt", 200, 0, 2, "{}", "panel", 2},
        {"fits", "", "fonts/4.fnt", 200, 0, 1, "{}: 9", "caption", 3},
        {"absent", "", "fonts/4.fnt", 200, 0, 1, "{}", "caption", 4},
        {"picture", "", "frame", 0, 0, 0, "{}", "button", 5},
        {"stray", "yy", "fonts/4.fnt", 900, 0, 1, "{}", "another language's room", 6},
        // Wrapped at 300 into lines wider than the 150 the plate leaves.
        {"overhang", "", "fonts/4.fnt", 150, 300, 3, "{}", "side panel", 7},
    };
    const Language::Table table = {
        {"wide", "A rather long caption"},
        {"tall", "one two three four five six seven eight nine ten eleven twelve thirteen fourteen"},
        {"fits", "Short"},
        {"picture", "no_such_frame.png"},
        {"stray", "nobody measures this"},
        {"overhang", "a long line of words that wraps late"},
    };
    const std::vector<std::string> found = problems("xx", table, uses);
    const auto mentions = [&](const std::string& what) {
        return std::any_of(found.begin(), found.end(),
                           [&](const std::string& p) { return p.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("\"wide\" (button): \"A rather long caption\" is "));
    EXPECT_TRUE(mentions("\"tall\" (panel): ") && mentions("lines, the room is 2"));
    EXPECT_FALSE(mentions("\"fits\""));
    EXPECT_TRUE(mentions("\"absent\" (caption): no text"));
    EXPECT_TRUE(mentions("no frame no_such_frame.png"));
    EXPECT_TRUE(mentions("\"stray\": not in text_uses.txt"));
    EXPECT_TRUE(mentions("\"overhang\" (side panel): ") && mentions("the room is 150"));
    EXPECT_EQ(found.size(), 6u) << ::testing::PrintToString(found);
}

}  // namespace
