#pragma once
// The sprite sheets the game registers before a battle can be shown: the main
// menu's interface sheet and everything its loading screen preloads. Without them
// every creep animation and many pictures are missing, even headless.

namespace sim {

// Registers the sheets with the image manager once per process (a second
// registration would be fatal). Needs an installed backend.
void loadGameSheets();

}  // namespace sim
