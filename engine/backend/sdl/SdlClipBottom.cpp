#include "engine/backend/sdl/SdlClipBottom.h"

#include <cmath>

#include "engine/render/Sprite.h"

namespace eng::sdl {

namespace {
uint8_t mixByte(uint8_t a, uint8_t b, float t) {
    return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t));
}
}  // namespace

Vertex mixVertices(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    v.r = mixByte(a.r, b.r, t);
    v.g = mixByte(a.g, b.g, t);
    v.b = mixByte(a.b, b.b, t);
    v.a = mixByte(a.a, b.a, t);
    return v;
}

float safeBottom(int height) {
    // A quarter of a pixel above the bottom edge: the last row's centres (half a
    // pixel up) are still inside.
    return float(height) - 0.25f;
}

bool reachesBelow(const Quad& quad, float limit) {
    for (const Vertex& v : quad.v) {
        if (v.y > limit)
            return true;
    }
    return false;
}

void clipBelow(const Quad& quad, float limit, std::vector<Quad>& out) {
    // Around the quad: top-left, top-right, bottom-right, bottom-left.
    const Vertex* ring[4] = {&quad.v[0], &quad.v[2], &quad.v[3], &quad.v[1]};
    Vertex kept[8];
    size_t n = 0;
    for (size_t i = 0; i < 4; ++i) {
        const Vertex& p = *ring[i];
        const Vertex& q = *ring[(i + 1) % 4];
        const bool pin = p.y <= limit, qin = q.y <= limit;
        if (pin)
            kept[n++] = p;
        if (pin != qin)
            kept[n++] = mixVertices(p, q, (limit - p.y) / (q.y - p.y));
    }
    double twice = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vertex &a = kept[i], &b = kept[(i + 1) % n];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    // Only a sliver along the cut (or nothing) is left: nothing to draw.
    if (n < 3 || std::fabs(twice) < 1e-6)
        return;
    fanQuads(kept, n, out);
}

}  // namespace eng::sdl
