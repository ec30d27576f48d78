/*
 * Turns the locale variables of the environment into one of the languages the engine
 * distinguishes. The first usable variable supplies a locale code, which is then cut down to its
 * lowercase language part and compared.
 */
#include "engine/platform/Locale.h"

#include <cctype>
#include <cstdlib>

namespace eng {

DeviceLanguage languageFromCode(const std::string& code) {
    // Without a separator the search gives npos and the whole code is kept; "ru_RU.UTF-8" is cut
    // at 2, leaving "ru".
    std::string lang = code.substr(0, code.find_first_of("_-.@"));
    for (char& c : lang) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lang == "en") {
        return DeviceLanguage::English;
    }
    if (lang == "ru") {
        return DeviceLanguage::Russian;
    }
    return DeviceLanguage::Other;
}

std::string localeCodeFromEnvironment(const EnvLookup& getenv) {
    auto lookup = [&](const char* name) -> std::string {
        const char* value = getenv ? getenv(name) : std::getenv(name);
        return value ? value : "";
    };
    // LANGUAGE lists languages by preference; empty entries ("::ru") are skipped.
    const std::string list = lookup("LANGUAGE");
    size_t start = 0;
    // For "::ru" the start moves 0, 1, 2 and "ru" is returned. After the last entry it passes the
    // size, which ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (end > start) {
            return list.substr(start, end - start);
        }
        start = end + 1;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = lookup(name);
        if (!value.empty()) {
            return value;
        }
    }
    return {};
}

DeviceLanguage deviceLanguageFromEnvironment(const EnvLookup& getenv) {
    return languageFromCode(localeCodeFromEnvironment(getenv));
}

}  // namespace eng
