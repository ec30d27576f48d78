#pragma once
// Where the game finds its data and keeps the player's progress, and the checks
// that turn a wrong path on the command line into a clear message.
#include <string>

#include "app/isleguard/AppOptions.h"

namespace isleguard {

// The installed data folder as seen from the installed program's folder
// (bin/ and share/isleguard/ under one prefix); the build sets it.
#ifndef ISLEGUARD_DATA_FROM_BIN
#define ISLEGUARD_DATA_FROM_BIN "../share/isleguard"
#endif
inline constexpr const char* kInstalledDataFromBin = ISLEGUARD_DATA_FROM_BIN;
// The window's icon in the game data (drawn by the art pipeline in several sizes;
// the window gets the largest).
inline constexpr const char* kWindowIcon = "icons/isleguard-256.png";
// The desktop entry's id, which the window's class names so that desktops match
// the window to the entry.
inline constexpr const char* kDesktopId = "org.isleguard.isleguard";

// The progress file in the per-user data folder, and the name older builds used.
inline constexpr const char* kProgressFileName = "progress.txt";
inline constexpr const char* kOldProgressFileName = "store.xml";

// The source tree's Resources/ when this program runs from the build tree it
// was built in, else "": an installed program never reaches into a source tree.
std::string buildTreeResources(const std::string& argv0);

// Empty when `resources` (the folder the options named, or the one found when
// they named none) holds the game data; else the message.
std::string resourcesProblem(const AppOptions& options, const std::string& resources);

// Empty when `level` is -1 (no level asked for) or a level of the current
// resource root; else the message, with the valid range.
std::string levelProblem(int level);

// Empty when every file and folder named by the options can be used for what it
// is given for (a folder given for a file, a missing script, ...); else the message.
std::string pathOptionsProblem(const AppOptions& options);

// The progress file in `dataDir` (the per-user data folder, ending in '/' or
// empty for the current folder). A progress file left there under the old name
// is carried over to the new one, once, before anything reads it.
std::string defaultProgressPath(const std::string& dataDir);

}  // namespace isleguard
