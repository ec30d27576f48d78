#pragma once
// Collects the quads of one frame into batches by texture and blend mode and hands
// them to the backend. Nodes give corners in design space (y up); the renderer
// applies the current target's projection into pixels (y down).
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class Texture;

class Renderer {
public:
    static Renderer& shared();

    void setBackend(RenderBackend* backend);
    RenderBackend* getBackend() const { return m_backend; }

    // Begins the screen for this frame: selects target 0 and clears it to `clear`.
    // `designToPixels` maps design units (y up) to the screen's pixels (y down).
    void beginScreen(const AffineTransform& designToPixels, const Color4F& clear);
    // Flushes and presents.
    void endScreen();

    // Redirects drawing into a render target until the matching popTarget.
    void pushTarget(TextureId target, const AffineTransform& designToPixels);
    void popTarget();

    // One quad, corners in design space in the order of `Quad` (top-left,
    // bottom-left, top-right, bottom-right of the picture). A null texture draws
    // plain colour.
    void addQuad(const Texture* texture, BlendMode blend, const Quad& designQuad);
    void flush();

    const RenderStats& getStats() const { return m_stats; }
    void resetStats() { m_stats = {}; }

private:
    struct TargetState {
        TextureId target;
        AffineTransform toPixels;
    };

    RenderBackend* m_backend = nullptr;
    std::vector<TargetState> m_targets;
    std::vector<Quad> m_pending;
    TextureId m_pendingTexture = 0;
    BlendMode m_pendingBlend = BlendMode::Alpha;
    RenderStats m_stats;
};

}  // namespace eng
