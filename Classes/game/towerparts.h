#pragma once
// Drawing and effect helpers shared by the tower kinds: sprites and animations of
// tower parts, the pop-in and recoil of a part, and the effect record of units.
#include <string>

namespace eng {
class Action;
class Animation;
class Node;
class Sprite;
}  // namespace eng

class mlObject;

// The pop-in of a tower part after a level load: from scale 0 to 1 in 0.2 s.
void appearanceTowerPart(eng::Node* node);
// A sprite of a full frame name ("plist/towers.plist::ackack/carriage.png") or of an
// image file; null when neither exists, so callers can fall back.
eng::Sprite* createTowerSprite(const std::string& name);
// The same, or an empty sprite when the picture is missing (battles without art).
eng::Sprite* createTowerPart(const std::string& name);
// Whether a full frame name is known.
bool towerFrameExists(const std::string& name);
// Frames prefix + first..last (counting down when last < first) + postfix, played
// once over duration; null when a frame is missing.
eng::Animation* createTowerAnimation(const std::string& prefix, int first, int last,
                                     const std::string& postfix, float duration);
// The effect record of units as the towers use it: armour, direct damage, and a
// copy of a tower's record for the projectiles it fires.
float unitArmor(const mlObject* unit);
float unitEffectDamage(const mlObject* unit);
void copyUnitEffects(mlObject* to, const mlObject* from);
// Recoil of a turret: 8 units straight back from the facing and forward again.
void recoilTowerPart(eng::Node* node, float facingDegrees);
