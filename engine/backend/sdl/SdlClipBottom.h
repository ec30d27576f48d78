#pragma once
// SDL's software triangles read one row past the bottom of the surface they draw
// into when a triangle reaches its last row, which can run off the end of the
// pixels. Quads that reach that far are cut at a line just inside, as the parts
// of them above it (same picture, same colours); the last row's pixel centres
// stay inside the cut, so nothing visible is lost.
#include <cstddef>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace eng::sdl {

// The y below which software triangles stay safe on a target `height` rows high.
float safeBottom(int height);

// True when some corner of `quad` lies below `limit`.
bool reachesBelow(const Quad& quad, float limit);

// The vertex a share `t` of the way from `a` to `b`: position, uv and colour.
Vertex mixVertices(const Vertex& a, const Vertex& b, float t);

// Appends to `out` the part of `quad` (corners in target pixels, y down) above
// `limit`, as quads; nothing when none of it is. Positions, uvs and colours are
// interpolated along the quad's edges, exact for the parallelograms and
// outline pieces the engine draws (one affine mapping each).
void clipBelow(const Quad& quad, float limit, std::vector<Quad>& out);

}  // namespace eng::sdl
