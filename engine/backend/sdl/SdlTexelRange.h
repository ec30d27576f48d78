#pragma once
// SDL's software triangles keep a corner's texel coordinate times the
// triangle's (doubled, half-pixel) area in a 32-bit int. A large triangle far
// into its texture, such as a screen-sized picture drawn as geometry, runs past
// that: the picture samples outside its texture and can crash the program.
// Such triangles are cut through their edges' midpoints until the product fits;
// each piece is the same affine mapping, so the picture is the same.
#include <cstddef>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace eng::sdl {

// True when triangle (a, b, c) of a texture `texWidth` x `texHeight` texels would
// overflow SDL's texel arithmetic.
bool texelMathOverflows(const Vertex& a, const Vertex& b, const Vertex& c, int texWidth, int texHeight);

// True when either of `quad`'s triangles would.
bool quadOverflowsTexelMath(const Quad& quad, int texWidth, int texHeight);

// Appends `quad`'s two triangles to `out`, each cut into pieces that do not
// overflow, as quads whose second triangle is empty (corner 3 repeats corner 2).
void splitForTexelMath(const Quad& quad, int texWidth, int texHeight, std::vector<Quad>& out);

}  // namespace eng::sdl
