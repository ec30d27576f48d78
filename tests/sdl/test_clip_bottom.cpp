// SDL's software triangles read one row past the bottom of their target; quads
// that reach the last row are cut just inside it, keeping their picture in place.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../common/QuadArea.h"
#include "engine/backend/sdl/SdlClipBottom.h"

using namespace eng;
using testkit::quadArea;
using testkit::totalArea;

namespace {

TEST(SdlClipBottom, QuadsStayAboveTheLastRowWithTheirPicture) {
    // An upright 10 x 10 quad from y0 down to y0 + 10, uvs 0..1, colour from 0 to 200 down.
    auto quad = [](float y0) {
        Quad q{};
        const float xs[4] = {0, 0, 10, 10}, ys[4] = {y0, y0 + 10, y0, y0 + 10};
        for (int i = 0; i < 4; ++i) {
            q.v[i].x = xs[i];
            q.v[i].y = ys[i];
            q.v[i].u = xs[i] / 10;
            q.v[i].v = (ys[i] - y0) / 10;
            q.v[i].a = 255;
            q.v[i].r = i % 2 ? 200 : 0;
        }
        return q;
    };
    const float limit = sdl::safeBottom(100);
    EXPECT_GT(limit, 99.5f) << "the last row's pixel centres stay drawn";
    EXPECT_LT(limit, 100.f);
    struct Case {
        float y0;
        double area;
    };
    for (const Case& c :
         {Case{50, 100}, Case{92, 10 * (limit - 92)}, Case{95, 10 * (limit - 95)}, Case{limit, 0}}) {
        const Quad q = quad(c.y0);
        std::vector<Quad> out;
        if (!sdl::reachesBelow(q, limit)) {
            EXPECT_EQ(c.area, 100) << c.y0;
            continue;
        }
        sdl::clipBelow(q, limit, out);
        EXPECT_NEAR(totalArea(out), c.area, 1e-3) << c.y0;
        for (const Quad& piece : out) {
            for (const Vertex& v : piece.v) {
                EXPECT_LE(v.y, limit) << c.y0;
                EXPECT_NEAR(v.v, (v.y - c.y0) / 10, 1e-4) << c.y0 << ": the picture stays in place";
                EXPECT_NEAR(v.r, 200 * (v.y - c.y0) / 10, 1) << c.y0;
            }
        }
    }
}

}  // namespace
