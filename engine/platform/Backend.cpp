/*
 * Picks a language from the lowercased part of a locale code before any separator: "en_US.UTF-8"
 * gives "en", while "eng" or "" gives Other.
 */
#include "engine/platform/Backend.h"

#include <cctype>

namespace eng {

DeviceLanguage languageFromCode(const std::string& code) {
    std::string lang = code.substr(0, code.find_first_of("_-.@"));
    for (char& c : lang)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lang == "en")
        return DeviceLanguage::English;
    if (lang == "ru")
        return DeviceLanguage::Russian;
    return DeviceLanguage::Other;
}

}  // namespace eng
