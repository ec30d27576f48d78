#pragma once
// What changed on the screen between two frames. Each frame is the list of quads
// the renderer sent, in draw order, each with a key (everything that decides its
// pixels: corners, texture coordinates, colours, blend mode and the texture's
// content) and the pixels it may touch. A pixel whose quads, in order, are the
// same in both frames shows the same colour, so only the boxes of quads outside
// an order-keeping match between the frames need drawing again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace eng {

struct DrawnQuad {
    uint64_t key;
    PixelRect box;  // may be empty: nothing of it can show
};

// The key of a quad drawn with a texture whose content is `textureStamp`.
uint64_t quadKey(const Quad& quad, uint64_t textureStamp, BlendMode blend);

// The pixels a quad may touch: its bounds, grown by a margin for renderers that
// round corners to whole pixels, cut to `limit`.
PixelRect quadBox(const Quad& quad, const PixelRect& limit);

// Appends the boxes of the quads of `before` and `after` left out of an
// order-keeping match of equal keys (the matched quads of `after` keep the order
// of their partners in `before`).
void changedBoxes(const std::vector<DrawnQuad>& before, const std::vector<DrawnQuad>& after,
                  std::vector<PixelRect>& out);

// A grid of tiles over the screen that collects the changed boxes and turns
// them into few disjoint rectangles.
class DirtyTiles {
public:
    void reset(const PixelRect& bounds, int tile);
    void mark(const PixelRect& box);
    bool anyMarked() const { return m_marked > 0; }
    // The area of the marked tiles, cut to the bounds.
    long long markedArea() const;
    // Disjoint rectangles, cut to the bounds, that cover exactly the marked tiles.
    void rects(std::vector<PixelRect>& out) const;
    int tile() const { return m_tile; }

private:
    PixelRect tileRect(int tx0, int ty0, int tx1, int ty1) const;

    PixelRect m_bounds;
    int m_tile = 16;
    int m_cols = 0;
    int m_rows = 0;
    size_t m_marked = 0;
    std::vector<uint8_t> m_cells;
};

// The rectangles to draw again for the changes between two frames inside
// `bounds`: as few as `maxRects` at most (coarser tiles when needed). Empty with
// `whole` false: nothing changed. `whole` true: more than `wholeFraction` of
// the bounds changed, or the changes could not be put in `maxRects`.
struct RedrawPlan {
    bool whole = false;
    std::vector<PixelRect> rects;
    long long area() const;
};
RedrawPlan planRedraw(const std::vector<PixelRect>& changed, const PixelRect& bounds, size_t maxRects,
                      double wholeFraction);

}  // namespace eng
