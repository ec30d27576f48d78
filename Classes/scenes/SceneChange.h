#pragma once
// Buttons that change the scene (Play, Game, Back, Close, Restart) must act once: a
// second finger on the same button, or a second tap before the first's change has
// been shown, would push or pop a scene twice.
namespace eng {
class Node;
}

// False while a scene change asked for earlier has not taken effect yet, and when
// `node` belongs to a scene that is no longer the one running: a tap is then ignored.
// A node on no scene (a test's bare layer) may change the scene.
bool canChangeScene(const eng::Node* node);
