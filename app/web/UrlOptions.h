#pragma once
// The page's address as the game's options: ?level=N&frames=N&input=LINES, where
// LINES are input-script lines separated by ';' or new lines ("10 tap 512 384;
// 30 tap 780 310"). Anything else in the address is left to the page.
#include <string>

#include "app/isleguard/AppOptions.h"

namespace isleguard {

// `query` is the address's search part, with or without its leading '?'. The
// script text comes back in `script` (lines separated by new lines). False with
// a message for a value the game does not understand.
bool parseUrlOptions(const std::string& query, AppOptions& out, std::string& script, std::string& error);

// Decodes %XX escapes and '+' as a space; false for a broken escape.
bool decodeUrlComponent(const std::string& text, std::string& out);

}  // namespace isleguard
