#include "engine/backend/sdl/SdlTexelRange.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/backend/sdl/SdlClipBottom.h"

namespace eng::sdl {

namespace {

// Half of the int range: SDL rounds corners to half pixels, so the true product
// can be a little above the estimate below.
constexpr double kLimit = 1073741824.0;

// Each cut quarters the area; far beyond any screen this stops it all the same.
constexpr int kMaxDepth = 8;

void split(const Vertex& a, const Vertex& b, const Vertex& c, int texWidth, int texHeight, int depth,
           std::vector<Quad>& out) {
    if (depth >= kMaxDepth || !texelMathOverflows(a, b, c, texWidth, texHeight)) {
        out.push_back(Quad{{a, b, c, c}});
        return;
    }
    const Vertex ab = mixVertices(a, b, 0.5f), bc = mixVertices(b, c, 0.5f), ca = mixVertices(c, a, 0.5f);
    split(a, ab, ca, texWidth, texHeight, depth + 1, out);
    split(ab, b, bc, texWidth, texHeight, depth + 1, out);
    split(ca, bc, c, texWidth, texHeight, depth + 1, out);
    split(ab, bc, ca, texWidth, texHeight, depth + 1, out);
}

}  // namespace

bool texelMathOverflows(const Vertex& a, const Vertex& b, const Vertex& c, int texWidth, int texHeight) {
    // The doubled area in half-pixel units, as SDL measures it.
    const double twice =
        std::fabs((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
    const double area = 4.0 * twice +
                        8.0 * (std::fabs(double(b.x) - a.x) + std::fabs(double(c.x) - a.x) +
                               std::fabs(double(b.y) - a.y) + std::fabs(double(c.y) - a.y)) +
                        16.0;
    double texel = 0;
    for (const Vertex* v : {&a, &b, &c}) {
        texel = std::max({texel, std::fabs(double(v->u) * texWidth), std::fabs(double(v->v) * texHeight)});
    }
    return (texel + 1.0) * area >= kLimit;
}

bool quadOverflowsTexelMath(const Quad& quad, int texWidth, int texHeight) {
    return texelMathOverflows(quad.v[0], quad.v[1], quad.v[2], texWidth, texHeight) ||
           texelMathOverflows(quad.v[2], quad.v[1], quad.v[3], texWidth, texHeight);
}

void splitForTexelMath(const Quad& quad, int texWidth, int texHeight, std::vector<Quad>& out) {
    split(quad.v[0], quad.v[1], quad.v[2], texWidth, texHeight, 0, out);
    split(quad.v[2], quad.v[1], quad.v[3], texWidth, texHeight, 0, out);
}

}  // namespace eng::sdl
