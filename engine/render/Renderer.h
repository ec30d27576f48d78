#pragma once
// Collects the quads drawn into one target into batches by texture and blend mode
// and hands them to the backend. Nodes give corners in design space (y up); the
// renderer applies the current target's projection into pixels (y down).
//
// Before a target's quads go out, the renderer drops what cannot be seen: quads
// wholly outside the target, and the parts of upright pictures that an opaque
// upright picture drawn later covers. It counts the pixels it sends.
#include <map>
#include <string>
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

    // Redirects drawing into a render target until the matching popTarget. With a
    // size (pixels), quads outside it are dropped.
    void pushTarget(TextureId target, const AffineTransform& designToPixels, int width = 0, int height = 0);
    void popTarget();

    // One quad, corners in design space in the order of `Quad` (top-left,
    // bottom-left, top-right, bottom-right of the picture). A null texture draws
    // plain colour.
    // Quads given while no target is selected (outside beginScreen/pushTarget) are
    // dropped: there is nowhere to draw them.
    void addQuad(const Texture* texture, BlendMode blend, const Quad& designQuad);
    // The same with corners already in target pixels (getToPixels() maps design
    // space there).
    void addPixelQuad(const Texture* texture, BlendMode blend, const Quad& pixelQuad);
    // Identity while no target is selected.
    const AffineTransform& getToPixels() const;
    // Sends the quads collected so far to the backend.
    void flush();

    // See RenderBackend::drawsCutPicturesSeamlessly.
    bool drawsCutPicturesSeamlessly() const { return !m_backend || m_backend->drawsCutPicturesSeamlessly(); }

    // True between beginScreen/endScreen or pushTarget/popTarget.
    bool hasTarget() const { return !m_targets.empty(); }
    TextureId getCurrentTarget() const { return m_targets.empty() ? 0 : m_targets.back().target; }

    const RenderStats& getStats() const { return m_stats; }
    void resetStats() { m_stats = {}; }

    // Where the pixels go (measuring tools): while a map is set, the pixels of
    // every quad sent are added up under the name of what drew it -- the source
    // named last by setSource (a sprite's frame name, an emitter's picture), else
    // the texture's name -- with "[target] " in front inside a render target. Off
    // (null) by default; then setSource costs nothing.
    void setPixelBreakdown(std::map<std::string, double>* out);
    bool isBreakingDown() const { return m_breakdown != nullptr; }
    // Names what draws the quads added next; empty: the texture's name.
    void setSource(const std::string& name);

private:
    struct TargetState {
        TextureId target;
        AffineTransform toPixels;
        int width;  // 0: unknown, nothing is culled
        int height;
    };
    struct Batch {
        TextureId texture;
        BlendMode blend;
        size_t first;
        size_t count;
        bool opaque;  // every quad copies opaque pixels (they hide what lies under them)
        float texelsWide;
        float texelsHigh;
    };

    void hideCovered();
    double visiblePixels(const Quad& q) const;

    RenderBackend* m_backend = nullptr;
    unsigned m_generation = 0;
    std::vector<TargetState> m_targets;
    std::vector<Quad> m_pending;
    std::vector<Batch> m_batches;
    std::vector<uint8_t> m_dropped;  // per pending quad, set by hideCovered
    RenderStats m_stats;

    std::map<std::string, double>* m_breakdown = nullptr;
    std::string m_source;
    std::vector<std::string> m_sourceNames;  // per pending quad, while breaking down
};

}  // namespace eng
