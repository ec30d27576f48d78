#pragma once
// A render backend in front of the SDL one that keeps the draw calls of a frame,
// so the raw contender can draw the very same quads from the very same textures.
#include <SDL.h>

#include <set>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlCopyQuad.h"
#include "engine/platform/Backend.h"
#include "engine/render/RenderBackend.h"

namespace bench {

struct Batch {
    eng::TextureId texture = 0;
    eng::BlendMode blend = eng::BlendMode::Alpha;
    size_t first = 0;  // into the frame's quads
    size_t count = 0;
};

class CapturingRender : public eng::RenderBackend {
public:
    explicit CapturingRender(eng::SdlRenderBackend& inner) : m_inner(inner) {}
    eng::TextureId createTexture(int w, int h, const uint8_t* px) override;
    eng::TextureId createRenderTarget(int w, int h) override;
    void destroyTexture(eng::TextureId id) override;
    int screenWidth() const override { return m_inner.screenWidth(); }
    int screenHeight() const override { return m_inner.screenHeight(); }
    void setTarget(eng::TextureId t) override;
    void clear(const eng::Color4F& c) override { m_inner.clear(c); }
    void drawQuads(eng::TextureId texture, eng::BlendMode blend, const eng::Quad* quads,
                   size_t count) override;
    bool drawsCutPicturesSeamlessly() const override { return m_inner.drawsCutPicturesSeamlessly(); }
    void present() override { m_inner.present(); }
    bool readPixels(eng::TextureId t, int& w, int& h, std::vector<uint8_t>& rgba) override;

    // Forgets the last frame and keeps the calls of the next ones.
    void startCapture();
    void stopCapture() { m_capturing = false; }
    const std::vector<eng::Quad>& quads() const { return m_quads; }
    const std::vector<Batch>& batches() const { return m_batches; }
    size_t targetSwitches() const { return m_targetSwitches; }

private:
    eng::SdlRenderBackend& m_inner;
    bool m_capturing = false;
    std::vector<eng::Quad> m_quads;
    std::vector<Batch> m_batches;
    size_t m_targetSwitches = 0;
    std::set<eng::TextureId> m_used;         // by the captured frame
    std::vector<eng::TextureId> m_deferred;  // destroyed since, freed at the next capture
};

// The SDL backend with the capturing renderer in front; it can skip drawing the
// screen, as the game does headless between captured frames.
class CapturingBackend : public eng::Backend {
public:
    explicit CapturingBackend(eng::SdlBackend& sdl) : m_sdl(sdl), m_render(sdl.sdlRenderer()) {}
    eng::RenderBackend& renderer() override { return m_render; }
    eng::SoundBackend& sound() override { return m_sdl.sound(); }
    eng::ImageLoader& images() override { return m_sdl.images(); }
    eng::Size getFrameSize() const override { return m_sdl.getFrameSize(); }
    eng::DeviceLanguage getDeviceLanguage() const override { return m_sdl.getDeviceLanguage(); }
    bool wantsScreenDrawn() const override { return m_draw; }
    void setWantsScreenDrawn(bool draw) { m_draw = draw; }
    CapturingRender& capturing() { return m_render; }

private:
    eng::SdlBackend& m_sdl;
    CapturingRender m_render;
    bool m_draw = true;
};

// The captured frame as SDL draws it, all onto the screen: one geometry call per
// captured batch with the batch's texture and blend; or, like the backend's copy
// path, a copy call for every quad a copy can draw and geometry for the rest.
class RawFrame {
public:
    void build(const CapturingRender& capture, eng::SdlRenderBackend& sdl);
    void draw(SDL_Renderer* renderer) const;
    void drawWithCopies(SDL_Renderer* renderer) const;
    size_t quadCount() const { return m_quadCount; }
    size_t callCount() const { return m_calls.size(); }
    size_t copyCount() const { return m_copies; }
    // Screen pixels covered by all the quads together, overlaps counted each time.
    double coveredPixels() const { return m_covered; }

private:
    struct Call {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        int firstIndex = 0;
        int indexCount = 0;
        size_t firstPiece = 0;  // into m_pieces, for the copy variant
        size_t pieceCount = 0;
    };
    // A copy, or a run of quads for one geometry call (indexCount > 0).
    struct Piece {
        eng::sdl::CopyQuad copy;
        int firstIndex = 0;
        int indexCount = 0;
    };
    static void begin(SDL_Renderer* renderer);
    static void prepare(SDL_Renderer* renderer, const Call& call);
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Call> m_calls;
    std::vector<Piece> m_pieces;
    size_t m_copies = 0;
    size_t m_quadCount = 0;  // captured, before any cut
    double m_covered = 0;
};

}  // namespace bench
