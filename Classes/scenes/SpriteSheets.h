#pragma once
// The game's sprite sheets, by the moment they are first needed. Screens,
// launchers and tools take their lists from here.
#include <string>
#include <vector>

// The main menu's own sheet, registered before anything is shown.
extern const std::string kSheetInterface;

// What the main menu's loading screen preloads, in order: each island's sheet
// and mask, then the creeps, towers, map, battle, garage and explosions.
std::vector<std::string> preloadedSheets();

// Everything the front end registers before a battle, in its order: the main
// menu's sheet, then the preloaded ones.
std::vector<std::string> startUpSheets();

// What a battle shows when it is started on its own, without the front end.
std::vector<std::string> battleSheets();
