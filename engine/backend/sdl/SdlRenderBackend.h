#pragma once
// Draws the engine's batches with an SDL renderer: textures and render targets as
// SDL textures, quads through the geometry call (or the copy call, where it can
// express a quad exactly and is enabled), and pixel read-back for screenshots.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/SdlGlxSubBuffer.h"
#include "engine/backend/sdl/SdlHandles.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class SdlRenderBackend : public RenderBackend {
public:
    // Borrows `renderer`, which must outlive this object.
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // RenderBackend
    TextureId createTexture(int width, int height, const uint8_t* pixels) override;
    TextureId createRenderTarget(int width, int height) override;
    void destroyTexture(TextureId id) override;
    int screenWidth() const override { return m_screenWidth; }
    int screenHeight() const override { return m_screenHeight; }
    void setTarget(TextureId target) override;
    void clear(const Color4F& color) override;
    void drawQuads(TextureId texture, BlendMode blend, const Quad* quads, size_t count) override;
    // SDL's software renderer rounds every copy to whole pixels on its own.
    bool drawsCutPicturesSeamlessly() const override { return !m_software; }
    void present() override;
    bool keepsFrame() const override { return m_keepFrame; }
    bool selectKeptFrame() override;
    void setDrawnRegions(const PixelRect* rects, size_t count) override;
    bool showsDrawnRegionsOnly() const override { return m_keepFrame && m_subBuffer; }
    // SDL's software renderer rounds a clipped scaled copy differently.
    bool clipsExactly() const override { return !m_software; }
    void selectScratch() override;
    void copyScratchToKept(const PixelRect* rects, size_t count) override;
    void setClip(const PixelRect* rect) override;
    void fillRect(const PixelRect& rect, const Color4F& color) override;
    bool readPixels(TextureId target, int& width, int& height, std::vector<uint8_t>& rgba) override;

    // Re-reads the window's drawable size (after a resize).
    void refreshScreenSize();

    // Quads the copy call reproduces exactly go through it instead of the geometry
    // call. Off by default: on tinted sprite batches it measured no faster with
    // the OpenGL renderer and about half again slower with the software one
    // (bench/engine).
    void setCopyPathEnabled(bool enabled) { m_copyPath = enabled; }
    bool isCopyPathEnabled() const { return m_copyPath; }

    // Asks the next present() to keep a copy of the screen just before it is
    // shown; taken with takeCapture(). Reading after a present is not reliable
    // on every renderer, hence the request ahead of time.
    void requestCapture() { m_captureRequested = true; }
    bool hasCapture() const { return m_captureWidth > 0; }
    // Moves the capture out; false when none was made.
    bool takeCapture(int& width, int& height, std::vector<uint8_t>& rgba);

    // The kept frame's pixels (false when there is none).
    bool readKeptFrame(int& width, int& height, std::vector<uint8_t>& rgba);
    // On: the screen is drawn into a kept frame, only where it changed, and
    // copied to the window (the default; ISLEGUARD_KEEP_FRAME=0 turns it off).
    // Off: every frame is drawn whole straight into the window.
    void setKeepFrame(bool on);

    SDL_Renderer* getSdlRenderer() const { return m_renderer; }
    // The SDL texture behind an id, or null (benchmarks compare with raw SDL).
    SDL_Texture* getSdlTexture(TextureId id) const;
    size_t liveTextureCount() const { return m_textures.size(); }

private:
    struct Entry {
        sdl::TexturePtr texture;
        int width = 0;
        int height = 0;
        bool target = false;
        // Cached SDL state, to skip redundant calls in the hot path.
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color mod{255, 255, 255, 255};
    };

    TextureId add(sdl::TexturePtr texture, int width, int height, bool target);
    Entry* find(TextureId id);
    void setModulation(Entry& e, const SDL_Color& c);
    void drawGeometry(SDL_Texture* texture, const Quad* quads, size_t count);
    const Quad* avoidSoftwareQuarterTurnBug(const Quad* quads, size_t count);
    // Cuts what reaches the selected target's last row (see SdlClipBottom.h);
    // `count` becomes the number of quads returned.
    const Quad* keepSoftwareTrianglesInside(const Quad* quads, size_t& count);
    // Large triangles cut where SDL's software texel arithmetic would overflow.
    const Quad* keepSoftwareTexelMathInRange(SDL_Texture* texture, const Quad* quads, size_t& count);
    void drawWithCopies(Entry& e, const Quad* quads, size_t count);
    bool readCurrent(int width, int height, std::vector<uint8_t>& rgba);
    void captureIfRequested();
    // What the kept frame is drawn into: its texture, or the screen (null) when
    // the back buffer keeps it.
    SDL_Texture* keptPicture() const { return m_subBuffer ? nullptr : m_kept.get(); }
    // Makes `picture` a target of the screen's size; true when it already was one.
    bool screenSized(sdl::TexturePtr& picture);
    void selectPicture(SDL_Texture* picture);
    void switchTarget(SDL_Texture* texture);

    SDL_Renderer* m_renderer;
    std::unordered_map<TextureId, Entry> m_textures;
    TextureId m_nextId = 1;
    TextureId m_target = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_copyPath = false;
    bool m_software = false;
    bool m_captureRequested = false;
    int m_captureWidth = 0;
    int m_captureHeight = 0;
    std::vector<uint8_t> m_capture;
    std::vector<int> m_indices;  // (0,1,2),(2,1,3) per quad, grown on demand
    std::vector<Quad> m_scratch;
    std::vector<Quad> m_clipped;
    std::vector<Quad> m_split;
    int m_targetHeight = 0;  // of the selected target, in pixels
    bool m_keepFrame = true;
    sdl::TexturePtr m_kept;          // the last frame, screen-sized
    sdl::TexturePtr m_scratchFrame;  // regions drawn unclipped, then copied
    // Where the back buffer can be shown a part at a time, it is the kept frame.
    std::unique_ptr<sdl::GlxSubBuffer> m_subBuffer;
    bool m_backHeld = false;  // the back buffer holds the last frame shown
    int m_backWidth = 0;
    int m_backHeight = 0;
    std::vector<PixelRect> m_drawnRegions;
    int m_keptWidth = 0;
    int m_keptHeight = 0;
    bool m_keptDrawn = false;  // drawn into since the last present
};

}  // namespace eng
