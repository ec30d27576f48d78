#pragma once
// The whole game data, read once for the tests.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content_model.h"

namespace content {

struct GameData {
    Catalogue catalogue;
    std::vector<Level> levels;  // map0 .. map26
    Problems readProblems;      // files that did not parse and faults found while reading
};

constexpr int kLevelCount = 27;

const GameData& gameData();
// Frames of a sheet under the resource root; nullopt when the art is not there yet.
std::optional<std::map<std::string, Frame>> sheet(const std::string& name);

}  // namespace content
