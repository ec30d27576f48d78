#pragma once
// The soft round dot presets draw with until their owner gives them a picture.
// Generated once per backend and kept in the texture cache.
namespace eng {

class Texture;

// Null when no backend is installed.
Texture* particleDotTexture();

}  // namespace eng
