#pragma once
// The device language as a desktop reports it: the usual locale variables,
// read in the order the C library's message lookup uses them.
#include <functional>
#include <string>

#include "engine/platform/Backend.h"

namespace eng {

// The language part of a locale code ("en", "ru_RU", "ru-RU.UTF-8", "de@euro");
// "C", "POSIX", empty and every other language are Other.
DeviceLanguage languageFromCode(const std::string& code);

// The locale code of the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is
// set and not empty; LANGUAGE is a list ("ru:en") of which the first entry counts.
// Empty when none is set. `getenv` is the lookup (std::getenv by default).
using EnvLookup = std::function<const char*(const char* name)>;
std::string localeCodeFromEnvironment(const EnvLookup& getenv = {});
DeviceLanguage deviceLanguageFromEnvironment(const EnvLookup& getenv = {});

}  // namespace eng
