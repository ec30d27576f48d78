#pragma once
// Stored integers read within the range the game can use. The store comes from
// outside the program (an edited file, an older build, a disk fault), so a value
// outside the range is read as the nearest end of it, and one that is no number
// at all as the default; either is logged once per key and value for each
// opened store. Nothing is written back: the store keeps what it holds until
// the player changes the value.
#include <string>

int readStoredInteger(const std::string& key, int low, int high, int defaultValue = 0);
