#pragma once
// What a backend must offer for drawing. The core turns the scene into batches of
// textured, coloured triangles already transformed into the target's pixels; the
// backend only uploads textures, switches targets and submits batches.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

using TextureId = uint32_t;  // 0 means "no texture" (plain coloured geometry)

enum class BlendMode : uint8_t {
    Alpha,     // straight alpha: src*a + dst*(1-a)
    Additive,  // src*a + dst
    None,      // copy
};

// Positions in target pixels, origin top-left, y down (what GPUs and SDL use);
// uv normalised, v = 0 at the first row of the image. Colour modulates the texel.
struct Vertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

// Four corners in the order top-left, bottom-left, top-right, bottom-right of the
// source picture; drawn as triangles (0,1,2) and (2,1,3).
struct Quad {
    Vertex v[4];
};

// Appends the vertex indices of quads [first, last) in a run of quads, two
// triangles each in the order above, for backends that draw indexed triangles.
template <class Index>
void appendQuadIndices(std::vector<Index>& indices, size_t first, size_t last) {
    indices.reserve(last * 6);
    for (size_t q = first; q < last; ++q) {
        const Index b = Index(q * 4);
        indices.insert(indices.end(),
                       {b, Index(b + 1), Index(b + 2), Index(b + 2), Index(b + 1), Index(b + 3)});
    }
}

// A rectangle of whole pixels, origin top-left, y down; x1 and y1 exclusive.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect intersection(const PixelRect& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
    }
    bool operator==(const PixelRect&) const = default;
};

struct RenderStats {
    size_t batches = 0;
    size_t quads = 0;  // sent to the backend
    size_t targetSwitches = 0;
    // Pixels the sent quads cover inside their targets (overlaps counted each time).
    double pixels = 0;
    size_t culled = 0;   // dropped: wholly outside the target
    size_t hidden = 0;   // dropped: wholly under an opaque picture drawn later
    size_t trimmed = 0;  // cut where an opaque picture drawn later covers one side
    // Screen frames by how they were drawn (a backend without a kept frame draws
    // every frame whole; the counts then say how it would have gone).
    size_t wholeFrames = 0;
    size_t partialFrames = 0;
    size_t unchangedFrames = 0;  // drawn, but nothing on the screen differed
    // Screen pixels cleared and drawn again, each counted once per frame.
    double redrawnPixels = 0;
    // Pixels of the kept frame copied to the screen (once per drawn frame).
    double keptCopyPixels = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Straight-alpha RGBA8 pixels, rows top to bottom. `pixels` may be null, for a
    // texture whose content does not matter (headless runs keep only the size).
    virtual TextureId createTexture(int width, int height, const uint8_t* pixels) = 0;
    // A texture that can also be drawn into; starts fully transparent.
    virtual TextureId createRenderTarget(int width, int height) = 0;
    virtual void destroyTexture(TextureId id) = 0;

    // Pixel size of the default target (the window's drawable area).
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;

    // 0 selects the screen. Clearing uses straight-alpha colour.
    virtual void setTarget(TextureId target) = 0;
    virtual void clear(const Color4F& color) = 0;
    // Quads of one texture and blend mode, in order.
    virtual void drawQuads(TextureId texture, BlendMode blend, const Quad* quads, size_t count) = 0;
    // Whether a picture cut into several quads along whole texels looks exactly like
    // the picture drawn as one quad, however it is turned or scaled. Where not (a
    // renderer that places each quad on whole pixels by itself), pictures are cut
    // only when drawn unturned at their own size.
    virtual bool drawsCutPicturesSeamlessly() const { return true; }
    // Shows what was drawn on the screen this frame.
    virtual void present() = 0;

    // --- the kept frame (optional) ---
    // A backend that keeps the last frame draws the screen into a picture of its
    // own that lasts between frames, so only what changed is drawn again;
    // present() then copies that picture to the screen.
    virtual bool keepsFrame() const { return false; }
    // Selects the kept frame (the screen's size) as the target. True when it still
    // holds the frame drawn last; false when it was just made or resized.
    virtual bool selectKeptFrame() { return false; }
    // Whether drawing with a clip leaves every pixel inside the clip as it would
    // be without one. Where not, changed regions are drawn unclipped into the
    // scratch picture (selectScratch, same size) and copied over 1:1.
    virtual bool clipsExactly() const { return true; }
    virtual void selectScratch() {}
    // Copies the rectangles from the scratch picture into the kept frame and
    // leaves the kept frame selected.
    virtual void copyScratchToKept(const PixelRect* /*rects*/, size_t /*count*/) {}
    // The regions drawn into the kept frame this frame, told before present().
    // A backend whose kept frame is the screen's own back buffer shows just
    // these instead of copying the whole frame.
    virtual void setDrawnRegions(const PixelRect* /*rects*/, size_t /*count*/) {}
    virtual bool showsDrawnRegionsOnly() const { return false; }
    // Limits drawing and filling in the selected target to `rect`; null: no limit.
    virtual void setClip(const PixelRect* /*rect*/) {}
    // Replaces the pixels of `rect` (within the clip) by `color`, unblended.
    virtual void fillRect(const PixelRect& /*rect*/, const Color4F& /*color*/) {}

    // Reads a target's pixels back (0 = screen) as straight RGBA8, rows top to bottom.
    // Returns false where the backend keeps no pixels.
    virtual bool readPixels(TextureId target, int& width, int& height, std::vector<uint8_t>& rgba) = 0;
};

}  // namespace eng
