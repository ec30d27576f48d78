#pragma once
// A drawing backend with no pixels: it records what the engine asks of it, so
// tests can read back which textures exist, which targets were cleared and which
// quads went into which target.
#include <cstddef>
#include <map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace eng {

class HeadlessRenderer : public RenderBackend {
public:
    struct TextureRecord {
        int width = 0;
        int height = 0;
        bool renderTarget = false;
        bool alive = true;
    };
    // One drawQuads call, with the target that was selected at the time.
    struct Batch {
        TextureId target = 0;
        TextureId texture = 0;
        BlendMode blend = BlendMode::Alpha;
        std::vector<Quad> quads;
    };
    struct ClearRecord {
        TextureId target = 0;
        Color4F color;
    };

    HeadlessRenderer() = default;
    HeadlessRenderer(int screenWidth, int screenHeight);

    // RenderBackend
    TextureId createTexture(int width, int height, const uint8_t* pixels) override;
    TextureId createRenderTarget(int width, int height) override;
    void destroyTexture(TextureId id) override;
    int screenWidth() const override { return m_screenWidth; }
    int screenHeight() const override { return m_screenHeight; }
    void setTarget(TextureId target) override;
    void clear(const Color4F& color) override;
    void drawQuads(TextureId texture, BlendMode blend, const Quad* quads, size_t count) override;
    void present() override;
    bool readPixels(TextureId target, int& width, int& height, std::vector<uint8_t>& rgba) override;

    void setScreenSize(int width, int height);

    // Off: batches are counted but their quads are not kept (benchmarks).
    void setRecording(bool on) { m_recording = on; }
    bool isRecording() const { return m_recording; }

    // --- read-back for tests ---
    const std::map<TextureId, TextureRecord>& textures() const { return m_textures; }
    const TextureRecord* texture(TextureId id) const;
    size_t liveTextureCount() const;
    TextureId currentTarget() const { return m_target; }
    const std::vector<TextureId>& targetsSet() const { return m_targetsSet; }
    const std::vector<ClearRecord>& clears() const { return m_clears; }
    size_t presentCount() const { return m_presents; }

    // Every batch drawn into render targets since the last clearRecording().
    const std::vector<Batch>& batches() const { return m_batches; }
    // The screen batches of the last presented frame. A long run keeps two frames
    // of screen quads at most, in reused buffers.
    const std::vector<Batch>& lastFrame() const { return m_lastFrame; }
    // Batches drawn into `target` (0: the screen, in the frame being drawn), in order.
    std::vector<const Batch*> batchesInto(TextureId target) const;
    size_t quadCountInto(TextureId target) const;
    size_t totalQuadsDrawn() const { return m_totalQuads; }
    size_t totalBatchesDrawn() const { return m_totalBatches; }

    // Forgets recorded clears, targets and batches (textures are kept).
    void clearRecording();

private:
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_recording = true;
    TextureId m_nextId = 1;
    TextureId m_target = 0;
    std::map<TextureId, TextureRecord> m_textures;
    std::vector<TextureId> m_targetsSet;
    std::vector<ClearRecord> m_clears;
    std::vector<Batch> m_batches;
    std::vector<Batch> m_screen;  // the frame being drawn: the first m_screenCount
    size_t m_screenCount = 0;
    std::vector<Batch> m_lastFrame;
    size_t m_presents = 0;
    size_t m_totalQuads = 0;
    size_t m_totalBatches = 0;
};

}  // namespace eng
