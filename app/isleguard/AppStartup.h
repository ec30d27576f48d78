#pragma once
// The start-up steps every front of the game takes (the desktop window, the
// browser page): the game data, the developer's start level, the scripted
// player and the settings that make a scripted run play the same every time.
#include <functional>
#include <string>
#include <vector>

#include "app/isleguard/AppOptions.h"
#include "app/isleguard/InputScript.h"

namespace isleguard {

// Loads the input script the options name (none: an empty script).
bool loadOptionsScript(const AppOptions& options, std::vector<InputAction>& script, std::string& error);

// True when the run must be reproducible: a frame count or an input script.
bool isScriptedRun(const AppOptions& options, const std::vector<InputAction>& script);

// Decoding must not race the frames: each texture load lands in the frame after
// its request, one per frame, whatever the machine's speed.
void makeTextureLoadsReproducible();

// Carries out the script's lines (sorted by frame) before their frame.
std::function<void(int frame)> scriptPlayer(std::vector<InputAction> script);

}  // namespace isleguard
