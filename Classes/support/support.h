#pragma once
// Small shared helpers: text and number conversions used by every XML reader,
// geometry helpers, and the game's single random source.
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {
class Action;
class Node;
}  // namespace eng

std::string intToStr(int value);
std::string floatToStr(float value);
int strToInt(std::string text);
float strToFloat(std::string text);
// "512x384" -> (512, 384); a text without the letter x gives (0, 0).
eng::Point strToPoint(std::string text);
// Appends the comma-separated pieces of text to list (see support.cpp for the rules).
void split(std::vector<std::string>& list, std::string text);

// Runs a one-off action that only changes what is seen (a recoil, a muzzle flash,
// a turret's idle swing); a run nobody watches does not start it. Whatever it took
// at random was drawn before, so the draws stay as they are. Endless loops are
// marked as decorations instead.
void runShownAction(eng::Node* node, eng::Action* action);
// Hit test of a node and its descendants; point is in world space.
bool checkPointInNode(eng::Node* node, eng::Point point);
// count points on a circle, counter-clockwise from +x, starting at startAngle degrees.
void computePointsByRadius(std::vector<eng::Point>& points, float radius, unsigned count, float startAngle);

// The game's random source: the C library's 48-bit generator, never seeded here,
// so every run starts from the platform's default state.
long mlRandom();
// Uniform in [0, 1): a draw divided by 2^31.
float mlRandomFloat();

// "audio/x.ogg", 4, 3 -> "audio/x.N.ogg" with N a random number below variants.
std::string m_image_directory(const std::string& name, unsigned tailLength, unsigned variants);
