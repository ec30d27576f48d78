#pragma once
// What makes a folder the game's data folder, and how many levels it holds.
// Both programs check a data folder with these before they read anything from it.
#include <string>

// Empty when `dir` is a game data folder; else what is wrong with it, for a player.
std::string gameDataProblem(const std::string& dir);

// The levels of the current resource root: the level files from index 0 up to
// the first one missing.
int countGameLevels();
