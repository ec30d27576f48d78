/*
 * Estimates how many target pixels of a textured triangle show texels that are not fully
 * transparent. The constructor turns the alpha values into running counts per row. visibleArea()
 * clips the triangle to the target, carries the remaining polygon into texel space, has
 * countInside() count the visible texels there row by row, and scales that count to pixels.
 */
#include "engine/render/VisibleTexels.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

struct Corner {
    float x, y;  // target pixels
    float u, v;  // texels
};

// Keeps the part of the polygon where side(p) >= 0 (side is linear along an edge).
template <class Side>
size_t clip(const Corner* in, size_t n, Corner* out, Side side) {
    // A convex polygon gains at most one corner per clip, so a triangle has at most 7 after four
    // clips, within the 9 slots callers provide. The input and output arrays must be different.
    size_t m = 0;
    for (size_t i = 0; i < n; ++i) {
        const Corner& p = in[i];
        const Corner& q = in[(i + 1) % n];
        const float sp = side(p), sq = side(q);
        if (sp >= 0.f)
            out[m++] = p;
        if ((sp >= 0.f) != (sq >= 0.f)) {
            // One value is negative and the other is not, so the divisor cannot be zero. For sp =
            // 3 and sq = -1 the cut lies at 0.75 of the edge.
            const float f = sp / (sp - sq);
            out[m++] = {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, p.u + (q.u - p.u) * f,
                        p.v + (q.v - p.v) * f};
        }
    }
    return m;
}

}  // namespace

VisibleTexels::VisibleTexels(int width, int height, const uint8_t* rgba)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {
    // Each row has one entry more than it has texels: row[x] counts the visible texels left of
    // column x. Alphas 0, 255, 9, 0 give 0, 0, 1, 2, 2, so columns 1 and 2 hold row[3] - row[1] =
    // 2.
    m_rowCounts.assign(size_t(m_width + 1) * size_t(m_height), 0);
    if (!rgba)
        return;
    for (int y = 0; y < m_height; ++y) {
        uint32_t* row = &m_rowCounts[size_t(y) * size_t(m_width + 1)];
        const uint8_t* px = rgba + size_t(y) * size_t(m_width) * 4;
        for (int x = 0; x < m_width; ++x)
            row[x + 1] = row[x] + (px[size_t(x) * 4 + 3] != 0 ? 1u : 0u);
    }
}

// Takes one span per row, from the leftmost to the rightmost edge crossing, so the polygon must be
// convex. Corner order may run either way.
size_t VisibleTexels::countInside(const Vec2* corners, size_t n) const {
    if (n < 3 || m_width == 0 || m_height == 0)
        return 0;
    float top = corners[0].y, bottom = corners[0].y;
    for (size_t i = 1; i < n; ++i) {
        top = std::min(top, corners[i].y);
        bottom = std::max(bottom, corners[i].y);
    }
    // Rows whose centre (j + 0.5) lies in [top, bottom).
    const int j0 = std::max(0, int(std::ceil(top - 0.5f)));
    // For top 1.2 and bottom 3.5 the rows are 1 and 2; row 3, centred exactly on the bottom, is
    // left to a polygon that continues below.
    const int j1 = std::min(m_height, int(std::ceil(bottom - 0.5f)));
    size_t count = 0;
    for (int j = j0; j < j1; ++j) {
        const float yc = float(j) + 0.5f;
        float left = 0.f, right = 0.f;
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            const Vec2& p = corners[i];
            const Vec2& q = corners[(i + 1) % n];
            // Skips edges that do not cross this row's centre line. Horizontal edges always fall
            // out here, which keeps the division below from meeting zero.
            if ((p.y <= yc) == (q.y <= yc))
                continue;
            const float x = p.x + (q.x - p.x) * (yc - p.y) / (q.y - p.y);
            left = any ? std::min(left, x) : x;
            right = any ? std::max(right, x) : x;
            any = true;
        }
        if (!any)
            continue;
        // Columns whose centre (i + 0.5) lies in [left, right).
        const int i0 = std::clamp(int(std::ceil(left - 0.5f)), 0, m_width);
        // Clamping leaves parts of a span outside the texture uncounted, so repeated texture
        // coordinates add nothing.
        const int i1 = std::clamp(int(std::ceil(right - 0.5f)), 0, m_width);
        if (i1 > i0) {
            const uint32_t* row = &m_rowCounts[size_t(j) * size_t(m_width + 1)];
            count += row[i1] - row[i0];
        }
    }
    return count;
}

double VisibleTexels::visibleArea(const Vertex& a, const Vertex& b, const Vertex& c, float targetWidth,
                                  float targetHeight) const {
    const float tw = float(m_width), th = float(m_height);
    Corner poly[2][9] = {
        {{a.x, a.y, a.u * tw, a.v * th}, {b.x, b.y, b.u * tw, b.v * th}, {c.x, c.y, c.u * tw, c.v * th}}};
    auto twiceArea = [](float x0, float y0, float x1, float y1, float x2, float y2) {
        return std::fabs(double(x1 - x0) * (y2 - y0) - double(x2 - x0) * (y1 - y0));
    };
    const Corner* t = poly[0];
    // Both areas are doubled, which cancels in their ratio: half of a 16 x 16 texel square drawn
    // as half of 32 x 32 pixels gives 1024 / 256 = 4 pixels per texel. They are measured before
    // clipping, which does not change the ratio.
    const double pixels = twiceArea(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y);
    const double texels = twiceArea(t[0].u, t[0].v, t[1].u, t[1].v, t[2].u, t[2].v);
    // A triangle without area on either side counts as showing nothing, and the division by texels
    // stays valid.
    if (pixels <= 0.0 || texels <= 0.0)
        return 0.0;
    size_t n = 3;
    if (targetWidth > 0.f && targetHeight > 0.f) {
        // The clips alternate between the two buffers; an even number of them leaves the result in
        // poly[0], where the code below reads it. A triangle wholly outside ends with no corners
        // and counts as 0.
        n = clip(poly[0], n, poly[1], [](const Corner& p) { return p.x; });
        n = clip(poly[1], n, poly[0], [targetWidth](const Corner& p) { return targetWidth - p.x; });
        n = clip(poly[0], n, poly[1], [](const Corner& p) { return p.y; });
        n = clip(poly[1], n, poly[0], [targetHeight](const Corner& p) { return targetHeight - p.y; });
    }
    Vec2 inTexels[9];
    for (size_t i = 0; i < n; ++i)
        inTexels[i] = {poly[0][i].u, poly[0][i].v};
    // One affine mapping per triangle: every texel covers the same pixels.
    return double(countInside(inTexels, n)) * (pixels / texels);
}

}  // namespace eng
