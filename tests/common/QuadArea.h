#pragma once
// Areas of the quads a renderer was sent, for tests that check what a cut or a
// trim leaves of a picture.
#include <cmath>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace testkit {

// A quad's two triangles are (0, 1, 2) and (2, 1, 3).
inline double quadArea(const eng::Quad& q) {
    auto triangle = [&](int i, int j, int k) {
        const eng::Vertex &a = q.v[i], &b = q.v[j], &c = q.v[k];
        return std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
    };
    return triangle(0, 1, 2) + triangle(2, 1, 3);
}

inline double totalArea(const std::vector<eng::Quad>& quads) {
    double sum = 0;
    for (const eng::Quad& q : quads)
        sum += quadArea(q);
    return sum;
}

}  // namespace testkit
