#pragma once
// What the turret towers share about their separate parts (carriage, turret,
// launcher, flame): sprites the tower keeps itself, beside it on the battle's
// unit layer rather than inside it, and lets go of when it leaves. The art of a
// part is made by the helpers of game/towerparts.h.
#include <string>

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// The carriage sits under the turret and every other part of a tower.
inline constexpr int kZOrderCarriage = 19;

// A part of the tower's art (createTowerPart), retained: the tower owns it.
eng::Sprite* createKeptPart(const std::string& frame);

// The fixed base under a turning turret: "carriage.png" of the tower's art
// directory, kept as createKeptPart does.
eng::Sprite* createCarriage(const std::string& imageDirectory);

// Shows a part on the battle's unit layer, when a battle is shown.
void addToBattle(eng::Node* part, int z);

// Takes a kept part off the screen and lets go of it; null stays null.
void releaseSprite(eng::Sprite*& sprite);
