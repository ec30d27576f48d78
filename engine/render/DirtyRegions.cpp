/*
 * Finds the parts of the screen to draw again by comparing the quad lists of two frames. Each quad
 * is reduced to a key and a pixel box; the two lists are matched by key, and the boxes of
 * unmatched quads become the changes. planRedraw marks those on a DirtyTiles grid and reads
 * rectangles back, doubling the tile size until they are few enough, or falls back to the whole
 * bounds. A grid needs reset before mark, and each reset drops the earlier marks.
 */
#include "engine/render/DirtyRegions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace eng {

namespace {

// Whole-pixel renderers place a corner up to a pixel from where it falls, and
// software rotation grows its box by a pixel on each side.
constexpr int kMargin = 2;
// The tile grid starts this fine; coarser when it gives too many rectangles.
constexpr int kFirstTile = 16;
constexpr int kLastTile = 256;

// The running value feeds each step, so the order of the mixed words matters as well as their
// values.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

}  // namespace

uint64_t quadKey(const Quad& quad, uint64_t textureStamp, BlendMode blend) {
    // The quad is hashed as raw 32-bit words, so its size must divide evenly. Four vertices of 20
    // bytes make 80 bytes, or 20 words, mixed as 10 pairs. Comparing bits is strict: 0.0 and -0.0
    // give different words, which can only cause extra drawing.
    static_assert(sizeof(Quad) % sizeof(uint32_t) == 0);
    uint32_t words[sizeof(Quad) / sizeof(uint32_t)];
    std::memcpy(words, &quad, sizeof(Quad));
    uint64_t h = mix(textureStamp, uint64_t(blend) + 1);
    for (size_t i = 0; i + 1 < std::size(words); i += 2)
        h = mix(h, uint64_t(words[i]) << 32 | words[i + 1]);
    if (std::size(words) % 2)
        h = mix(h, words[std::size(words) - 1]);
    return h;
}

PixelRect quadBox(const Quad& quad, const PixelRect& limit) {
    float x0 = quad.v[0].x, x1 = x0, y0 = quad.v[0].y, y1 = y0;
    for (const Vertex& v : quad.v) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    // Far-off corners (and NaN) are held to the limit before turning into ints.
    auto clampTo = [](float f, int lo, int hi) {
        // Written as a negated test because NaN fails every comparison: it returns lo here and
        // never reaches the int cast, which is undefined for it.
        if (!(f > float(lo)))
            return lo;
        if (!(f < float(hi)))
            return hi;
        return int(f);
    };
    // The clamp range reaches 8 pixels past the limit, more than the margin of 2, so a quad wholly
    // off one side stays off after growing. With a limit of 0..100 both ways, x from 500 to 600
    // clamps to 108, grows to 106..110 and still misses the limit.
    const int lo = std::min(limit.x0, limit.y0) - 4 * kMargin,
              hi = std::max(limit.x1, limit.y1) + 4 * kMargin;
    // Rounds outwards before growing: corners from 10.3 to 20.6 give 8..23.
    PixelRect r{clampTo(std::floor(x0), lo, hi) - kMargin, clampTo(std::floor(y0), lo, hi) - kMargin,
                clampTo(std::ceil(x1), lo, hi) + kMargin, clampTo(std::ceil(y1), lo, hi) + kMargin};
    r = r.intersection(limit);
    return r.empty() ? PixelRect{} : r;
}

void changedBoxes(const std::vector<DrawnQuad>& before, const std::vector<DrawnQuad>& after,
                  std::vector<PixelRect>& out) {
    const size_t n = before.size(), m = after.size();
    // The common case: the same quads, or the same ones with a few changed in place.
    if (n == m) {
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same = before[i].key == after[i].key;
        if (same)
            return;
    }
    // Pair each quad of `after` with the first unpaired quad of `before` of its key.
    constexpr uint32_t kNone = UINT32_MAX;
    // Together with next this forms one linked list of before indices per key, so repeated quads
    // pair off one to one.
    std::unordered_map<uint64_t, uint32_t> first;  // key -> first unpaired index in before
    first.reserve(n * 2);
    std::vector<uint32_t> next(n, kNone);
    // Going backwards leaves the lowest index at the head of each list. For keys A B A, first[A]
    // is 0, next[0] is 2 and next[2] is kNone.
    for (size_t i = n; i-- > 0;) {
        auto [it, added] = first.try_emplace(before[i].key, uint32_t(i));
        if (!added) {
            next[i] = it->second;
            it->second = uint32_t(i);
        }
    }
    std::vector<uint32_t> partner(m, kNone);
    for (size_t j = 0; j < m; ++j) {
        auto it = first.find(after[j].key);
        if (it == first.end() || it->second == kNone)
            continue;
        partner[j] = it->second;
        // Takes the partner off its list. Once the list runs out the head is kNone, and further
        // copies in after stay unpaired.
        it->second = next[it->second];
    }
    // Of the pairs, keep the longest run whose partners rise in order (patience
    // sorting); pairs that cross it are treated as changed.
    std::vector<uint32_t> tails;  // index into after, per run length
    std::vector<uint32_t> previous(m, kNone);
    for (size_t j = 0; j < m; ++j) {
        if (partner[j] == kNone)
            continue;
        // tails[k] ends a rising run of k + 1 pairs with the smallest partner found so far, which
        // keeps tails sorted for this search. For A B C becoming C A B the partners are 2, 0, 1:
        // the 0 replaces the 2, then the 1 extends the run, so A and B are kept and C counts as
        // changed.
        auto pos = std::lower_bound(tails.begin(), tails.end(), partner[j],
                                    [&](uint32_t t, uint32_t p) { return partner[t] < p; });
        if (pos != tails.begin())
            previous[j] = *(pos - 1);
        if (pos == tails.end())
            tails.push_back(uint32_t(j));
        else
            *pos = uint32_t(j);
    }
    std::vector<uint8_t> keptBefore(n, 0), keptAfter(m, 0);
    // tails holds only the run ends, so the run itself is recovered from its last member back
    // through previous.
    for (uint32_t j = tails.empty() ? kNone : tails.back(); j != kNone; j = previous[j]) {
        keptAfter[j] = 1;
        keptBefore[partner[j]] = 1;
    }
    // An unmatched old quad must be wiped from where it was, and an unmatched new one drawn where
    // it is, so both lists add boxes.
    for (size_t i = 0; i < n; ++i) {
        if (!keptBefore[i] && !before[i].box.empty())
            out.push_back(before[i].box);
    }
    for (size_t j = 0; j < m; ++j) {
        if (!keptAfter[j] && !after[j].box.empty())
            out.push_back(after[j].box);
    }
}

void DirtyTiles::reset(const PixelRect& bounds, int tile) {
    m_bounds = bounds;
    m_tile = std::max(tile, 1);
    // Rounds up so a partial tile covers the remainder: 100 pixels at tile 16 need 7 columns, the
    // last 4 pixels wide.
    m_cols = bounds.empty() ? 0 : (bounds.x1 - bounds.x0 + m_tile - 1) / m_tile;
    m_rows = bounds.empty() ? 0 : (bounds.y1 - bounds.y0 + m_tile - 1) / m_tile;
    m_cells.assign(size_t(m_cols) * size_t(m_rows), 0);
    m_marked = 0;
}

void DirtyTiles::mark(const PixelRect& box) {
    const PixelRect r = box.intersection(m_bounds);
    if (r.empty())
        return;
    // x1 is exclusive, hence the minus one: a box over 16..32 from a zero origin touches only tile
    // 1 at size 16. The cut to the bounds above keeps the indices within the grid.
    const int tx0 = (r.x0 - m_bounds.x0) / m_tile, tx1 = (r.x1 - 1 - m_bounds.x0) / m_tile;
    const int ty0 = (r.y0 - m_bounds.y0) / m_tile, ty1 = (r.y1 - 1 - m_bounds.y0) / m_tile;
    for (int ty = ty0; ty <= ty1; ++ty) {
        uint8_t* row = m_cells.data() + size_t(ty) * size_t(m_cols);
        for (int tx = tx0; tx <= tx1; ++tx) {
            // Counted before the cell is set, so overlapping boxes count a tile once.
            m_marked += row[tx] == 0;
            row[tx] = 1;
        }
    }
}

PixelRect DirtyTiles::tileRect(int tx0, int ty0, int tx1, int ty1) const {
    PixelRect r{m_bounds.x0 + tx0 * m_tile, m_bounds.y0 + ty0 * m_tile, m_bounds.x0 + tx1 * m_tile,
                m_bounds.y0 + ty1 * m_tile};
    return r.intersection(m_bounds);
}

long long DirtyTiles::markedArea() const {
    long long area = 0;
    for (int ty = 0; ty < m_rows; ++ty) {
        for (int tx = 0; tx < m_cols; ++tx) {
            if (m_cells[size_t(ty) * size_t(m_cols) + size_t(tx)])
                area += tileRect(tx, ty, tx + 1, ty + 1).area();
        }
    }
    return area;
}

void DirtyTiles::rects(std::vector<PixelRect>& out) const {
    // Runs of marked tiles along each row; a run with the same ends as one in the
    // row above extends it downwards.
    struct Open {
        int tx0, tx1, ty0;
        bool seen;
    };
    std::vector<Open> open, still;
    // The extra pass at m_rows has no tiles to read, so it closes the runs still open at the
    // bottom edge.
    for (int ty = 0; ty <= m_rows; ++ty) {
        for (Open& o : open)
            o.seen = false;
        still.clear();
        if (ty < m_rows) {
            const uint8_t* row = m_cells.data() + size_t(ty) * size_t(m_cols);
            for (int tx = 0; tx < m_cols;) {
                if (!row[tx]) {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < m_cols && row[end])
                    ++end;
                auto same = std::find_if(open.begin(), open.end(),
                                         [&](const Open& o) { return o.tx0 == tx && o.tx1 == end; });
                if (same != open.end()) {
                    same->seen = true;
                } else {
                    still.push_back({tx, end, ty, true});
                }
                tx = end;
            }
        }
        // A run not met again in this row ends just above it. If tiles 1-2 are marked in rows 0
        // and 1 but only tile 1 in row 2, the first rectangle closes with rows 0-1 and a new one
        // opens at row 2.
        for (const Open& o : open) {
            if (o.seen)
                still.push_back(o);
            else
                out.push_back(tileRect(o.tx0, o.ty0, o.tx1, ty));
        }
        open.swap(still);
    }
}

long long RedrawPlan::area() const {
    long long a = 0;
    for (const PixelRect& r : rects)
        a += r.area();
    return a;
}

RedrawPlan planRedraw(const std::vector<PixelRect>& changed, const PixelRect& bounds, size_t maxRects,
                      double wholeFraction) {
    RedrawPlan plan;
    if (changed.empty() || bounds.empty())
        return plan;
    DirtyTiles tiles;
    for (int tile = kFirstTile; tile <= kLastTile; tile *= 2) {
        tiles.reset(bounds, tile);
        for (const PixelRect& r : changed)
            tiles.mark(r);
        // Changes lying wholly outside the bounds mark nothing, so the plan stays empty with whole
        // false.
        if (!tiles.anyMarked())
            return plan;
        // Doubled tiles contain the smaller ones, so the marked area cannot shrink at a coarser
        // size and trying further is pointless.
        if (double(tiles.markedArea()) > wholeFraction * double(bounds.area()))
            break;
        // rects() appends, so the finer attempt's rectangles have to go first.
        plan.rects.clear();
        tiles.rects(plan.rects);
        if (plan.rects.size() <= maxRects)
            return plan;
    }
    plan.whole = true;
    plan.rects.assign(1, bounds);
    return plan;
}

}  // namespace eng
