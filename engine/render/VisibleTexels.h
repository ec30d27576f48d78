#pragma once
// Which texels of a picture show anything (alpha > 0). Measuring tools use it to
// tell how many pixels a frame would cover if every quad held only such texels:
// the least any trimming of the pictures could reach.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class VisibleTexels {
public:
    // Straight-alpha RGBA8 pixels, rows top to bottom.
    VisibleTexels(int width, int height, const uint8_t* rgba);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // Texels that show something and whose centre lies inside the convex polygon
    // (texel coordinates: x right, y down; corners in order either way round).
    // A centre on the polygon's right edge belongs to the polygon on its right.
    size_t countInside(const Vec2* corners, size_t n) const;

    // The pixels of triangle a, b, c (target pixels, uvs normalised over this
    // picture) that fall on texels showing something; with a target size (> 0),
    // only what lies inside the target counts.
    double visibleArea(const Vertex& a, const Vertex& b, const Vertex& c, float targetWidth = 0.f,
                       float targetHeight = 0.f) const;

private:
    int m_width;
    int m_height;
    std::vector<uint32_t> m_rowCounts;  // per row, visible texels left of each column (width + 1 each)
};

}  // namespace eng
