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
    // Changes on every setBackend, so textures know whether their id is still valid.
    unsigned getBackendGeneration() const { return m_generation; }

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
    // Quads given while no target is selected (outside beginScreen/pushTarget) are
    // dropped: there is nowhere to draw them.
    void addQuad(const Texture* texture, BlendMode blend, const Quad& designQuad);
    // The same without the copy, for nodes drawing many quads: a slot in the
    // current batch that the caller fills with corners already in target pixels
    // (getToPixels() maps design space there). Null when no target is selected.
    Quad* allocateQuad(const Texture* texture, BlendMode blend);
    // Identity while no target is selected.
    const AffineTransform& getToPixels() const;
    void flush();

    // True between beginScreen/endScreen or pushTarget/popTarget.
    bool hasTarget() const { return !m_targets.empty(); }
    TextureId getCurrentTarget() const { return m_targets.empty() ? 0 : m_targets.back().target; }

    const RenderStats& getStats() const { return m_stats; }
    void resetStats() { m_stats = {}; }

private:
    struct TargetState {
        TextureId target;
        AffineTransform toPixels;
    };

    RenderBackend* m_backend = nullptr;
    unsigned m_generation = 0;
    std::vector<TargetState> m_targets;
    std::vector<Quad> m_pending;
    TextureId m_pendingTexture = 0;
    BlendMode m_pendingBlend = BlendMode::Alpha;
    RenderStats m_stats;
};

}  // namespace eng
