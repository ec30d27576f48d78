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

struct RenderStats {
    size_t batches = 0;
    size_t quads = 0;  // sent to the backend
    size_t targetSwitches = 0;
    // Pixels the sent quads cover inside their targets (overlaps counted each time).
    double pixels = 0;
    size_t culled = 0;   // dropped: wholly outside the target
    size_t hidden = 0;   // dropped: wholly under an opaque picture drawn later
    size_t trimmed = 0;  // cut where an opaque picture drawn later covers one side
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

    // Reads a target's pixels back (0 = screen) as straight RGBA8, rows top to bottom.
    // Returns false where the backend keeps no pixels.
    virtual bool readPixels(TextureId target, int& width, int& height, std::vector<uint8_t>& rgba) = 0;
};

}  // namespace eng
