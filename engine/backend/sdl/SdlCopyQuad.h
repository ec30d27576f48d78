#pragma once
// Recognises quads that SDL's copy call can draw exactly: a rectangle of whole
// texels, moved, scaled uniformly per axis, turned rigidly and possibly mirrored,
// with one colour on all four corners. Everything else (skew, non-uniform scale
// under rotation, per-corner colours, sheet frames stored turned) goes through
// the geometry call.
#include <SDL.h>

#include "engine/render/RenderBackend.h"

namespace eng::sdl {

struct CopyQuad {
    SDL_Rect src{};      // texels
    SDL_FRect dst{};     // the unturned rectangle, centred where the quad is
    double angle = 0.0;  // degrees, clockwise on the y-down screen, about dst's centre
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255};
};

// False when the copy call could not reproduce `quad` (positions in target pixels,
// uvs normalised to a texture of `textureWidth` x `textureHeight`).
bool quadAsCopy(const Quad& quad, int textureWidth, int textureHeight, CopyQuad& out);

}  // namespace eng::sdl
