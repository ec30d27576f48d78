#pragma once
// Collects the quads drawn into one target into batches by texture and blend mode
// and hands them to the backend. Nodes give corners in design space (y up); the
// renderer applies the current target's projection into pixels (y down).
//
// Before a target's quads go out, the renderer drops what cannot be seen: quads
// wholly outside the target, and the parts of upright pictures that an opaque
// upright picture drawn later covers. It counts the pixels it sends.
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/DirtyRegions.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class Texture;
class VisibleTexels;

class Renderer {
public:
    static Renderer& shared();

    void setBackend(RenderBackend* backend);
    RenderBackend* getBackend() const { return m_backend; }
    // Changes on every setBackend, so textures know whether their id is still valid.
    unsigned getBackendGeneration() const { return m_generation; }

    // Begins the screen for this frame. `designToPixels` maps design units (y up)
    // to the screen's pixels (y down); `picture` (pixels) is where the game's
    // picture lies: nothing is drawn outside it, the rest of the screen keeps
    // `clear`. Without one, the whole screen. The screen's quads are collected
    // until endScreen (drawing into render targets meanwhile goes out at once).
    void beginScreen(const AffineTransform& designToPixels, const Color4F& clear);
    void beginScreen(const AffineTransform& designToPixels, const Color4F& clear, const Rect& picture);
    // Draws the screen and presents. Where the backend keeps the last frame, only
    // the regions whose quads differ from the last frame's are cleared and drawn
    // again, pixel for pixel as a whole draw would leave them; a frame in which
    // nothing differs is neither drawn nor presented.
    void endScreen();

    // Off: every screen frame is drawn whole (to compare with partial frames).
    void setPartialRedraw(bool on) { m_partialRedraw = on; }
    bool isPartialRedraw() const { return m_partialRedraw; }
    // The next screen frame is drawn whole (a window exposed, a screenshot).
    void requestWholeFrame() { m_wholeRequested = true; }
    // Textures whose pixels changed (drawn into, or an id freed for reuse): what
    // the screen showed of them is drawn again.
    void noteTextureChanged(TextureId id);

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
    // Sends the quads collected so far to the backend (the screen's wait for
    // endScreen).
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
    // The least trimming could reach: while a breakdown map is set too, every quad
    // sent also adds, under the same name, the pixels that fall on texels showing
    // something, from what `lookup` knows of its texture. Quads of textures it
    // does not know (null: render targets, plain colour) count whole.
    using TexelLookup = std::function<const VisibleTexels*(const Texture&)>;
    void setPixelFloor(std::map<std::string, double>* out, TexelLookup lookup);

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
        bool opaque;            // every quad copies opaque pixels (they hide what lies under them)
        const Texture* source;  // null: plain colour
        float texelsWide;
        float texelsHigh;
    };

    void hideCovered();
    void sendQuads(const std::vector<PixelRect>* onlyTouching);
    void recordScreenFrame();
    uint64_t textureStamp(TextureId id);
    bool screenIsCurrent() const { return m_screenOpen && m_targets.size() == 1; }
    double visiblePixels(const Quad& q) const;
    double floorPixels(const Texture* texture, const Quad& q, double pixels);

    RenderBackend* m_backend = nullptr;
    unsigned m_generation = 0;
    std::vector<TargetState> m_targets;
    std::vector<Quad> m_pending;
    std::vector<Batch> m_batches;
    std::vector<uint8_t> m_dropped;  // per pending quad, set by hideCovered
    RenderStats m_stats;

    // The screen frame being collected, and what was drawn last.
    bool m_screenOpen = false;
    Color4F m_clear;
    PixelRect m_picture;
    std::vector<Quad> m_screenPending;  // set aside while a render target is drawn
    std::vector<Batch> m_screenBatches;
    std::vector<std::string> m_screenNames;
    std::vector<DrawnQuad> m_frame;
    std::vector<DrawnQuad> m_lastFrame;
    std::vector<DrawnQuad> m_drawn;  // this frame's, swapped into m_lastFrame
    std::vector<PixelRect> m_changed;
    bool m_haveLast = false;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    PixelRect m_lastPicture;
    Color4F m_lastClear;
    bool m_partialRedraw = true;
    bool m_wholeRequested = false;
    std::unordered_map<TextureId, uint64_t> m_stamps;
    uint64_t m_nextStamp = 1;

    std::map<std::string, double>* m_breakdown = nullptr;
    std::string m_source;
    std::vector<std::string> m_sourceNames;  // per pending quad, while breaking down
    std::map<std::string, double>* m_floor = nullptr;
    TexelLookup m_texelLookup;
};

}  // namespace eng
