#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/render/VisibleTexels.h"

namespace eng {

namespace {
constexpr size_t kInitialCapacity = 4096;
// Only big opaque pictures are worth testing everything drawn before them against.
constexpr float kMinCoverArea = 64.f * 64.f;
// Bounds the work in hideCovered: a quad is tested against at most 16 boxes. The walk runs
// backwards, so the pictures drawn last take the places.
constexpr size_t kMaxCovers = 16;

struct Box {
    float x0, y0, x1, y1;
};

// For a turned quad the box is larger than the picture, so culling and cover tests based on it err
// towards keeping the quad.
Box boundsOf(const Quad& q) {
    Box b{q.v[0].x, q.v[0].y, q.v[0].x, q.v[0].y};
    for (const Vertex& v : q.v) {
        b.x0 = std::min(b.x0, v.x);
        b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x);
        b.y1 = std::max(b.y1, v.y);
    }
    return b;
}

// An unturned picture: left and right edges vertical, top and bottom horizontal,
// and the texture rectangle unturned with them (mirroring allowed).
bool isUpright(const Quad& q) {
    const Vertex &tl = q.v[0], &bl = q.v[1], &tr = q.v[2], &br = q.v[3];
    return tl.x == bl.x && tr.x == br.x && tl.y == tr.y && bl.y == br.y && tl.u == bl.u && tr.u == br.u &&
           tl.v == tr.v && bl.v == br.v && tl.x != tr.x && tl.y != bl.y;
}

// Only alpha is tested; the corners may differ in red, green and blue, since tinting does not make
// a copied picture see-through.
bool sameColourOpaque(const Quad& q) {
    for (const Vertex& v : q.v) {
        if (v.a != 255)
            return false;
    }
    return true;
}

// Moves the edge of an upright quad that lies at x == from (or y == from) to `to`,
// carrying the texture coordinate along. `texels` (texture size along that axis,
// 0 if none) keeps the new edge on a whole texel, on the side that keeps more of
// the picture, so copies of whole texels stay copies.
void moveEdge(Quad& q, bool alongX, float from, float to, float texels) {
    // Two corners on the moved edge and two on the opposite one. There is room for no more, so the
    // quad must be upright with a width and height above zero.
    Vertex* a[2];
    Vertex* b[2];
    int na = 0, nb = 0;
    for (Vertex& v : q.v) {
        float p = alongX ? v.x : v.y;
        if (p == from)
            a[na++] = &v;
        else
            b[nb++] = &v;
    }
    if (na != 2 || nb != 2)
        return;
    const float pFrom = from;
    const float pOther = alongX ? b[0]->x : b[0]->y;
    const float tFrom = alongX ? a[0]->u : a[0]->v;
    const float tOther = alongX ? b[0]->u : b[0]->v;
    double f = double(to - pFrom) / double(pOther - pFrom);
    double t = tFrom + (tOther - tFrom) * f;
    double pos = to;
    if (texels > 0.f) {
        double texel = t * texels;
        // Rounds towards the old edge, hence ceil when mirrored. Moving x from 0 to 33 on a quad
        // 100 wide with 50 texels gives texel 16.5, so 16, and the edge lands at 32. The 1e-4
        // stops a float error just short of a whole texel from costing one more.
        double whole = tOther > tFrom ? std::floor(texel + 1e-4) : std::ceil(texel - 1e-4);
        t = whole / texels;
        pos = pFrom + (pOther - pFrom) * ((t - tFrom) / double(tOther - tFrom));
    }
    for (Vertex* v : a) {
        (alongX ? v->x : v->y) = float(pos);
        (alongX ? v->u : v->v) = float(t);
    }
}

// Sutherland-Hodgman against one side of the target; `inside` and `cut` describe it.
template <class Inside, class Cut>
size_t clipSide(const Vec2* in, size_t n, Vec2* out, Inside inside, Cut cut) {
    size_t m = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& p = in[i];
        const Vec2& q = in[(i + 1) % n];
        bool pin = inside(p), qin = inside(q);
        if (pin)
            out[m++] = p;
        // Reached only when p and q lie on different sides, so the divisors in the cut functions
        // cannot be zero.
        if (pin != qin)
            out[m++] = cut(p, q);
    }
    return m;
}

}  // namespace

Renderer& Renderer::shared() {
    // Never destroyed: textures released during static destruction still ask it
    // whether their backend is alive.
    static Renderer* instance = new Renderer();
    return *instance;
}

void Renderer::setBackend(RenderBackend* backend) {
    m_pending.clear();
    m_batches.clear();
    m_targets.clear();
    m_screenPending.clear();
    m_screenBatches.clear();
    m_screenNames.clear();
    m_screenOpen = false;
    m_haveLast = false;
    m_lastFrame.clear();
    m_stamps.clear();
    m_backend = backend;
    ++m_generation;
    if (m_pending.capacity() < kInitialCapacity)
        m_pending.reserve(kInitialCapacity);
}

void Renderer::noteTextureChanged(TextureId id) {
    if (id != 0)
        m_stamps[id] = ++m_nextStamp;
}

uint64_t Renderer::textureStamp(TextureId id) {
    if (id == 0)
        return 0;
    auto [it, added] = m_stamps.try_emplace(id, 0);
    if (added)
        it->second = ++m_nextStamp;
    return it->second;
}

void Renderer::beginScreen(const AffineTransform& designToPixels, const Color4F& clear) {
    const float w = m_backend ? float(m_backend->screenWidth()) : 0.f;
    const float h = m_backend ? float(m_backend->screenHeight()) : 0.f;
    beginScreen(designToPixels, clear, Rect(0.f, 0.f, w, h));
}

void Renderer::beginScreen(const AffineTransform& designToPixels, const Color4F& clear, const Rect& picture) {
    flush();
    m_targets.clear();
    m_screenPending.clear();
    m_screenBatches.clear();
    m_screenNames.clear();
    int w = m_backend ? m_backend->screenWidth() : 0;
    int h = m_backend ? m_backend->screenHeight() : 0;
    m_targets.push_back({0, designToPixels, w, h});
    m_clear = clear;
    // The picture's edges on whole pixels, the nearest to where show-all puts them.
    auto edge = [](float f) { return int(std::lround(f)); };
    m_picture = PixelRect{edge(picture.getMinX()), edge(picture.getMinY()), edge(picture.getMaxX()),
                          edge(picture.getMaxY())}
                    .intersection(PixelRect{0, 0, w, h});
    m_screenOpen = m_backend != nullptr;
}

void Renderer::endScreen() {
    if (!m_screenOpen) {
        flush();
        m_targets.clear();
        if (m_backend)
            m_backend->present();
        return;
    }
    // Back at the screen (a render target left open is closed here).
    while (m_targets.size() > 1)
        popTarget();
    recordScreenFrame();
    m_screenOpen = false;
    m_targets.clear();
}

void Renderer::pushTarget(TextureId target, const AffineTransform& designToPixels, int width, int height) {
    if (screenIsCurrent()) {
        // The screen's quads wait for the end of the frame.
        m_screenPending.swap(m_pending);
        m_screenBatches.swap(m_batches);
        m_screenNames.swap(m_sourceNames);
    } else {
        flush();
    }
    noteTextureChanged(target);
    m_targets.push_back({target, designToPixels, width, height});
    if (!m_backend)
        return;
    m_backend->setTarget(target);
    ++m_stats.targetSwitches;
}

void Renderer::popTarget() {
    flush();
    if (m_targets.empty())
        return;
    m_targets.pop_back();
    if (screenIsCurrent()) {
        m_pending.swap(m_screenPending);
        m_batches.swap(m_screenBatches);
        m_sourceNames.swap(m_screenNames);
        return;
    }
    // Back to whatever was being drawn before (the screen mid-frame, or nothing).
    if (m_backend && !m_targets.empty()) {
        m_backend->setTarget(m_targets.back().target);
        ++m_stats.targetSwitches;
    }
}

void Renderer::addPixelQuad(const Texture* texture, BlendMode blend, const Quad& q) {
    if (m_targets.empty() || !m_backend)
        return;
    const TargetState& target = m_targets.back();
    if (target.width > 0 && target.height > 0) {
        Box b = boundsOf(q);
        if (b.x1 <= 0.f || b.y1 <= 0.f || b.x0 >= float(target.width) || b.y0 >= float(target.height)) {
            ++m_stats.culled;
            return;
        }
    }
    TextureId id = texture ? texture->getId() : 0;
    if (m_batches.empty() || m_batches.back().texture != id || m_batches.back().blend != blend) {
        Batch batch;
        batch.texture = id;
        batch.blend = blend;
        batch.first = m_pending.size();
        batch.count = 0;
        batch.opaque = blend == BlendMode::None && (!texture || texture->isOpaque());
        batch.source = texture;
        batch.texelsWide = texture ? float(texture->getPixelsWide()) : 0.f;
        batch.texelsHigh = texture ? float(texture->getPixelsHigh()) : 0.f;
        m_batches.push_back(batch);
    }
    m_pending.push_back(q);
    ++m_batches.back().count;
    if (m_breakdown) {
        std::string name = !m_source.empty() ? m_source
                           : texture         ? texture->getName()
                                             : std::string("<colour>");
        if (target.target != 0)
            name = "[target] " + name;
        m_sourceNames.push_back(std::move(name));
    }
}

void Renderer::setPixelBreakdown(std::map<std::string, double>* out) {
    // Counts the waiting quads into the old map and leaves m_pending empty, so names and quads
    // start level again. The new map is written to by later flushes and must live until it is
    // replaced.
    flush();
    m_breakdown = out;
    m_source.clear();
    m_sourceNames.clear();
}

void Renderer::setPixelFloor(std::map<std::string, double>* out, TexelLookup lookup) {
    flush();
    m_floor = out;
    m_texelLookup = out ? std::move(lookup) : TexelLookup();
}

double Renderer::floorPixels(const Texture* texture, const Quad& q, double pixels) {
    const VisibleTexels* texels = texture && m_texelLookup ? m_texelLookup(*texture) : nullptr;
    if (!texels)
        return pixels;
    const TargetState& t = m_targets.back();
    const float w = float(std::max(t.width, 0)), h = float(std::max(t.height, 0));
    return texels->visibleArea(q.v[0], q.v[1], q.v[2], w, h) +
           texels->visibleArea(q.v[2], q.v[1], q.v[3], w, h);
}

void Renderer::setSource(const std::string& name) {
    if (m_breakdown)
        m_source = name;
}

void Renderer::addQuad(const Texture* texture, BlendMode blend, const Quad& designQuad) {
    if (m_targets.empty() || !m_backend)
        return;
    const AffineTransform& m = m_targets.back().toPixels;
    Quad q = designQuad;
    for (Vertex& v : q.v) {
        // Copies are needed because v.x is overwritten before v.y is worked out. With a flip of d
        // = -1 and ty = 600, the point (10, 50) becomes (10, 550).
        float x = v.x;
        float y = v.y;
        v.x = m.a * x + m.c * y + m.tx;
        v.y = m.b * x + m.d * y + m.ty;
    }
    addPixelQuad(texture, blend, q);
}

// The reference points into the target stack, so it must not be kept across a push or pop.
const AffineTransform& Renderer::getToPixels() const {
    static const AffineTransform kIdentity;
    return m_targets.empty() ? kIdentity : m_targets.back().toPixels;
}

// Needs m_dropped sized to m_pending and zeroed. Hidden quads are only marked, which keeps the
// batch ranges valid, while trimmed ones are changed in place.
void Renderer::hideCovered() {
    // Walk from the last quad drawn to the first, keeping the opaque upright
    // pictures met so far: whatever was drawn before them and lies under them
    // cannot be seen.
    std::vector<Box> covers;
    for (size_t bi = m_batches.size(); bi-- > 0;) {
        const Batch& batch = m_batches[bi];
        for (size_t i = batch.first + batch.count; i-- > batch.first;) {
            Quad& q = m_pending[i];
            bool upright = isUpright(q);
            for (const Box& c : covers) {
                // Taken afresh for each cover, since the one before may have trimmed the quad.
                Box b = boundsOf(q);
                if (b.x0 >= c.x0 && b.x1 <= c.x1 && b.y0 >= c.y0 && b.y1 <= c.y1) {
                    m_dropped[i] = 1;
                    ++m_stats.hidden;
                    break;
                }
                if (!upright)
                    continue;
                // A cover spanning the whole height (or width) that overlaps one end.
                if (c.y0 <= b.y0 && c.y1 >= b.y1) {
                    // A cover from 0 to 50 over a quad from 20 to 100 moves the left edge to about
                    // 50; one from 80 to 200 moves the right edge to about 80. A cover strictly
                    // inside both ends would need a split, so the quad stays whole.
                    if (c.x0 <= b.x0 && c.x1 > b.x0) {
                        moveEdge(q, true, b.x0, c.x1, batch.texelsWide);
                        ++m_stats.trimmed;
                    } else if (c.x1 >= b.x1 && c.x0 < b.x1) {
                        moveEdge(q, true, b.x1, c.x0, batch.texelsWide);
                        ++m_stats.trimmed;
                    }
                } else if (c.x0 <= b.x0 && c.x1 >= b.x1) {
                    if (c.y0 <= b.y0 && c.y1 > b.y0) {
                        moveEdge(q, false, b.y0, c.y1, batch.texelsHigh);
                        ++m_stats.trimmed;
                    } else if (c.y1 >= b.y1 && c.y0 < b.y1) {
                        moveEdge(q, false, b.y1, c.y0, batch.texelsHigh);
                        ++m_stats.trimmed;
                    }
                }
            }
            if (m_dropped[i] || !batch.opaque || !upright || covers.size() >= kMaxCovers ||
                !sameColourOpaque(q)) {
                continue;
            }
            // Measured after trimming, so it is the part still drawn. Turned pictures were skipped
            // above because they do not fill their bounds.
            Box b = boundsOf(q);
            // Only whole pixels inside the picture count as covered.
            Box inner{std::ceil(b.x0), std::ceil(b.y0), std::floor(b.x1), std::floor(b.y1)};
            // A picture from 10.4 to 80.6 and 64 high covers 11 to 80, or 69 * 64 = 4416 pixels,
            // and qualifies; ending at 74.6 it covers 63 * 64 = 4032 and does not.
            if ((inner.x1 - inner.x0) * (inner.y1 - inner.y0) >= kMinCoverArea)
                covers.push_back(inner);
        }
    }
}

// Needs a selected target, which flush checks first. With an unknown target size the whole quad
// counts as visible.
double Renderer::visiblePixels(const Quad& q) const {
    const TargetState& t = m_targets.back();
    Box b = boundsOf(q);
    if (t.width <= 0 || t.height <= 0 ||
        (b.x0 >= 0.f && b.y0 >= 0.f && b.x1 <= float(t.width) && b.y1 <= float(t.height))) {
        // Wholly inside: the two triangles' areas, nothing to clip.
        auto triangle = [&](int i, int j, int k) {
            const Vertex &p = q.v[i], &r = q.v[j], &s = q.v[k];
            return std::fabs(double(r.x - p.x) * (s.y - p.y) - double(s.x - p.x) * (r.y - p.y)) / 2;
        };
        return triangle(0, 1, 2) + triangle(2, 1, 3);
    }
    // A convex polygon gains at most one corner per clipped side: 4 + 4 = 8.
    Vec2 poly[2][8];
    // Order 0, 2, 3, 1 walks round the outline; the order stored in Quad would cross itself.
    poly[0][0] = {q.v[0].x, q.v[0].y};
    poly[0][1] = {q.v[2].x, q.v[2].y};
    poly[0][2] = {q.v[3].x, q.v[3].y};
    poly[0][3] = {q.v[1].x, q.v[1].y};
    size_t n = 4;
    {
        const float w = float(t.width), h = float(t.height);
        auto atX = [](float x) {
            return [x](const Vec2& p, const Vec2& r) {
                float f = (x - p.x) / (r.x - p.x);
                return Vec2{x, p.y + (r.y - p.y) * f};
            };
        };
        auto atY = [](float y) {
            return [y](const Vec2& p, const Vec2& r) {
                float f = (y - p.y) / (r.y - p.y);
                return Vec2{p.x + (r.x - p.x) * f, y};
            };
        };
        // Each pass reads one buffer and writes the other, so after four passes the result is back
        // in poly[0], where the area sum reads it.
        n = clipSide(
            poly[0], n, poly[1], [](const Vec2& p) { return p.x >= 0.f; }, atX(0.f));
        n = clipSide(
            poly[1], n, poly[0], [w](const Vec2& p) { return p.x <= w; }, atX(w));
        n = clipSide(
            poly[0], n, poly[1], [](const Vec2& p) { return p.y >= 0.f; }, atY(0.f));
        n = clipSide(
            poly[1], n, poly[0], [h](const Vec2& p) { return p.y <= h; }, atY(h));
    }
    double twice = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = poly[0][i];
        const Vec2& b = poly[0][(i + 1) % n];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    // The sign depends on the direction of the outline, which mirroring reverses. A quad clipped
    // to 30 by 20 gives 600, one clipped away gives 0.
    return std::fabs(twice) / 2;
}

void Renderer::sendQuads(const std::vector<PixelRect>* onlyTouching) {
    for (const Batch& batch : m_batches) {
        bool any = false;
        const size_t end = batch.first + batch.count;
        auto wanted = [&](size_t i) {
            if (m_dropped[i])
                return false;
            if (!onlyTouching)
                return true;
            const PixelRect& box = m_frame[i].box;
            for (const PixelRect& r : *onlyTouching) {
                if (box.intersects(r))
                    return true;
            }
            return false;
        };
        for (size_t i = batch.first; i < end;) {
            if (!wanted(i)) {
                ++i;
                continue;
            }
            size_t run = i;
            while (run < end && wanted(run)) {
                const double pixels = visiblePixels(m_pending[run]);
                m_stats.pixels += pixels;
                if (m_breakdown && run < m_sourceNames.size()) {
                    (*m_breakdown)[m_sourceNames[run]] += pixels;
                    if (m_floor)
                        (*m_floor)[m_sourceNames[run]] += floorPixels(batch.source, m_pending[run], pixels);
                }
                ++run;
            }
            m_backend->drawQuads(batch.texture, batch.blend, m_pending.data() + i, run - i);
            m_stats.quads += run - i;
            any = true;
            i = run;
        }
        if (any)
            ++m_stats.batches;
    }
}

void Renderer::flush() {
    if (screenIsCurrent())
        return;  // drawn at endScreen
    if (m_pending.empty()) {
        m_batches.clear();
        return;
    }
    if (m_backend && !m_targets.empty()) {
        m_dropped.assign(m_pending.size(), 0);
        hideCovered();
        sendQuads(nullptr);
    }
    m_pending.clear();
    m_batches.clear();
    m_sourceNames.clear();
}

void Renderer::recordScreenFrame() {
    // What reaches the screen this frame: the quads left after hiding, with keys.
    m_dropped.assign(m_pending.size(), 0);
    hideCovered();
    m_frame.assign(m_pending.size(), DrawnQuad{0, PixelRect{}});
    for (const Batch& batch : m_batches) {
        const uint64_t stamp = textureStamp(batch.texture);
        for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
            if (!m_dropped[i])
                m_frame[i] =
                    DrawnQuad{quadKey(m_pending[i], stamp, batch.blend), quadBox(m_pending[i], m_picture)};
        }
    }
    const int w = m_backend->screenWidth(), h = m_backend->screenHeight();
    const PixelRect screen{0, 0, w, h};
    // Quads can be compared with the last frame's only on the same screen.
    const bool sameScreen = m_haveLast && w == m_lastWidth && h == m_lastHeight && m_picture == m_lastPicture;
    bool whole = !sameScreen || m_wholeRequested || !m_partialRedraw || !(m_clear == m_lastClear);
    RedrawPlan plan;
    // The frame's drawn quads, without the hidden ones, to compare with the next.
    // (It takes the buffer of the frame before last: no allocation a frame.)
    std::vector<DrawnQuad>& drawn = m_drawn;
    drawn.clear();
    for (size_t i = 0; i < m_frame.size(); ++i) {
        if (!m_dropped[i])
            drawn.push_back(m_frame[i]);
    }
    if (sameScreen) {
        m_changed.clear();
        changedBoxes(m_lastFrame, drawn, m_changed);
        // Half the picture in at most 64 rectangles (enough for the map's fires
        // on the finest tiles): beyond that one whole draw costs about as much
        // and saves the bookkeeping.
        plan = planRedraw(m_changed, m_picture, 64, 0.5);
    } else {
        plan.whole = true;
    }
    const bool kept = m_backend->keepsFrame();
    const bool keptValid = kept && m_backend->selectKeptFrame();
    whole = whole || plan.whole || !keptValid;
    bool unchanged = !whole && plan.rects.empty();

    // The counts say how the frame goes with a kept frame, even where it is drawn
    // whole anyway.
    if (whole) {
        ++m_stats.wholeFrames;
        m_stats.redrawnPixels += double(screen.area());
    } else if (unchanged) {
        ++m_stats.unchangedFrames;
    } else {
        ++m_stats.partialFrames;
        m_stats.redrawnPixels += double(plan.area());
    }
    if (!kept) {
        // Nothing is kept: every frame is drawn whole, straight onto the screen.
        whole = true;
        unchanged = false;
    }

    if (whole) {
        if (!kept)
            m_backend->setTarget(0);
        ++m_stats.targetSwitches;
        m_backend->setClip(nullptr);
        m_backend->clear(m_clear);
        // With a kept frame, clipped even where the picture fills the screen:
        // the regions of later frames are drawn under a clip, so both come out
        // the same.
        const bool clipped = kept || !(m_picture == screen);
        if (clipped)
            m_backend->setClip(&m_picture);
        sendQuads(nullptr);
        if (clipped)
            m_backend->setClip(nullptr);
    } else if (!unchanged) {
        ++m_stats.targetSwitches;
        if (m_backend->clipsExactly()) {
            std::vector<PixelRect> one(1);
            for (const PixelRect& r : plan.rects) {
                m_backend->setClip(&r);
                m_backend->fillRect(r, m_clear);
                one[0] = r;
                sendQuads(&one);
            }
            m_backend->setClip(nullptr);
        } else {
            // Cleared first, then every quad touching a region drawn once, in
            // order, unclipped but for the picture, as the whole frame draws it.
            m_backend->selectScratch();
            for (const PixelRect& r : plan.rects) {
                m_backend->setClip(&r);
                m_backend->fillRect(r, m_clear);
            }
            m_backend->setClip(&m_picture);
            sendQuads(&plan.rects);
            m_backend->setClip(nullptr);
            m_backend->copyScratchToKept(plan.rects.data(), plan.rects.size());
        }
    }
    if (unchanged) {
        // Nothing to show; the screen is selected again all the same, as after
        // every drawn frame.
        m_backend->setTarget(0);
    }
    if (!unchanged) {
        if (kept) {
            const PixelRect* drawnRects = whole ? &screen : plan.rects.data();
            const size_t drawnCount = whole ? 1 : plan.rects.size();
            m_backend->setDrawnRegions(drawnRects, drawnCount);
            m_stats.keptCopyPixels +=
                m_backend->showsDrawnRegionsOnly() && !whole ? double(plan.area()) : double(screen.area());
        }
        m_backend->present();
    }

    m_lastFrame.swap(drawn);
    m_haveLast = true;
    m_lastWidth = w;
    m_lastHeight = h;
    m_lastPicture = m_picture;
    m_lastClear = m_clear;
    m_wholeRequested = false;
    m_pending.clear();
    m_batches.clear();
    m_sourceNames.clear();
}

}  // namespace eng
