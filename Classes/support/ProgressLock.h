#pragma once
// Takes the lock of the player's progress file before a program reads it, so a
// second copy of the game on the same file is refused instead of writing its own
// state over the first copy's progress.
#include <string>

#include "engine/platform/StoreLock.h"

// Empty when the lock is held now (or the store lives in memory, path empty);
// else the sentence to show the player. A lock file that cannot be made at all
// is logged and the game goes on: the store then reports its own write problems.
std::string lockProgressFile(eng::StoreLock& lock, const std::string& storePath);

// What a second copy says: the game already runs with that progress file.
std::string progressFileBusyMessage(const std::string& storePath);
