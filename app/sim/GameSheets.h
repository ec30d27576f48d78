#pragma once
// The sprite sheets a battle draws from, as the game registers them when it starts
// straight into a level: the interface, creep, tower, battle-scene and explosion
// sheets. Without them every creep animation and many pictures are missing, even
// headless. The map's and the garage's sheets are not needed here.

namespace sim {

// Registers the sheets with the image manager once per process (a second
// registration would be fatal). Needs an installed backend.
void loadGameSheets();

}  // namespace sim
