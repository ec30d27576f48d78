// The device language from the locale variables: which variable counts, which
// entry of LANGUAGE, and how a code maps to English, Russian or the default.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/platform/Locale.h"

namespace {

using eng::DeviceLanguage;

// Runs a table of made-up environments through the two locale functions. Each case is served by a
// lookup function over its own map, so the real environment of the process plays no part. The
// first function picks the deciding entry, with LANGUAGE before LC_ALL, LC_MESSAGES and LANG, and
// the second maps that choice to a language.
TEST(ServicesLocale, LanguageFromTheEnvironment) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        // The entry exactly as written in the variable, with encoding or modifier still attached:
        // "ru_RU.UTF-8" is not shortened to "ru".
        std::string code;
        DeviceLanguage expected;
    };
    const Case cases[] = {
        {"nothing set", {}, "", DeviceLanguage::Other},
        {"LANG only", {{"LANG", "ru_RU.UTF-8"}}, "ru_RU.UTF-8", DeviceLanguage::Russian},
        {"LANGUAGE before every other",
         {{"LANGUAGE", "en_GB"}, {"LC_ALL", "ru_RU"}, {"LC_MESSAGES", "ru_RU"}, {"LANG", "ru_RU"}},
         "en_GB",
         DeviceLanguage::English},
        {"first entry of LANGUAGE",
         {{"LANGUAGE", "ru:en_US:de"}, {"LANG", "en_US"}},
         "ru",
         DeviceLanguage::Russian},
        {"first non-empty entry of LANGUAGE", {{"LANGUAGE", "::ru_RU:en"}}, "ru_RU", DeviceLanguage::Russian},
        {"an empty LANGUAGE is skipped",
         {{"LANGUAGE", ""}, {"LANG", "ru_RU.UTF-8"}},
         "ru_RU.UTF-8",
         DeviceLanguage::Russian},
        {"a LANGUAGE of colons only is skipped",
         {{"LANGUAGE", ":"}, {"LANG", "en_US"}},
         "en_US",
         DeviceLanguage::English},
        {"LC_ALL before LC_MESSAGES and LANG",
         {{"LC_ALL", "ru_RU"}, {"LC_MESSAGES", "en_US"}, {"LANG", "en_US"}},
         "ru_RU",
         DeviceLanguage::Russian},
        {"LC_MESSAGES before LANG",
         {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ru_RU"}},
         "en_US.UTF-8",
         DeviceLanguage::English},
        {"an empty LC_ALL is skipped", {{"LC_ALL", ""}, {"LANG", "ru_RU"}}, "ru_RU", DeviceLanguage::Russian},
        {"another language takes the default",
         {{"LANG", "de_DE.UTF-8"}},
         "de_DE.UTF-8",
         DeviceLanguage::Other},
        {"another language first in LANGUAGE",
         {{"LANGUAGE", "de:en"}, {"LANG", "en_US"}},
         "de",
         DeviceLanguage::Other},
        {"C takes the default", {{"LANG", "C"}}, "C", DeviceLanguage::Other},
        {"C.UTF-8 takes the default", {{"LC_ALL", "C.UTF-8"}}, "C.UTF-8", DeviceLanguage::Other},
        {"POSIX takes the default", {{"LC_ALL", "POSIX"}, {"LANG", "ru_RU"}}, "POSIX", DeviceLanguage::Other},
        {"modifier and upper case", {{"LANG", "RU@latin"}}, "RU@latin", DeviceLanguage::Russian},
        {"a longer code is not Russian", {{"LANG", "rus_RU"}}, "rus_RU", DeviceLanguage::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A variable that is not set gives null, while one set to nothing gives an empty string.
        // The table has cases for both, and both must make the search go on to the next variable.
        // The returned pointer refers to the map inside the case, which outlives the calls.
        auto lookup = [&c](const char* name) -> const char* {
            auto i = c.env.find(name);
            return i == c.env.end() ? nullptr : i->second.c_str();
        };
        // Checked apart from the language so that a failure shows which step went wrong. For
        // "de:en" the code is "de" and the language Other: the first entry decides, even though a
        // later one is supported. Likewise "rus_RU" comes back whole, but only the exact code "ru"
        // before the separator counts as Russian.
        EXPECT_EQ(eng::localeCodeFromEnvironment(lookup), c.code);
        EXPECT_EQ(eng::deviceLanguageFromEnvironment(lookup), c.expected);
    }
}

}  // namespace
