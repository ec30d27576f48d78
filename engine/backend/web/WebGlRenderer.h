#pragma once
// Draws the engine's batches with WebGL (through the GLES2 headers): textures as
// GL textures, render targets as textures with a framebuffer, quads as indexed
// triangles with one small shader, and pixel read-back for tests.
#include <GLES2/gl2.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace eng {

class WebGlRenderer : public RenderBackend {
public:
    // Needs the canvas's WebGL context to be current.
    WebGlRenderer();
    ~WebGlRenderer() override;
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    // False when the shader could not be built (nothing will be drawn).
    bool isReady() const { return m_program != 0; }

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
    bool keepsFrame() const override { return m_keepFrame && m_program != 0; }
    bool selectKeptFrame() override;
    void setClip(const PixelRect* rect) override;
    void fillRect(const PixelRect& rect, const Color4F& color) override;
    bool readPixels(TextureId target, int& width, int& height, std::vector<uint8_t>& rgba) override;

    // On: the screen is drawn into a kept frame, only where it changed, and
    // copied to the canvas. On by default, as on the desktop.
    void setKeepFrame(bool on) { m_keepFrame = on; }

    // The canvas's drawing-buffer size, after the page resized it.
    void setScreenSize(int width, int height);
    size_t liveTextureCount() const { return m_textures.size(); }

private:
    struct Entry {
        GLuint texture = 0;
        GLuint framebuffer = 0;  // 0 unless a render target
        int width = 0;
        int height = 0;
    };

    void buildProgram();
    void applyClip();
    void bindTarget();
    void applyBlend(BlendMode blend);
    Entry* find(TextureId id);

    std::unordered_map<TextureId, Entry> m_textures;
    TextureId m_nextId = 1;
    TextureId m_target = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;

    GLuint m_program = 0;
    GLint m_targetSizeLocation = -1;
    GLint m_flipLocation = -1;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLuint m_white = 0;  // 1x1 texture for plain-colour quads
    int m_blend = -1;    // last blend mode applied, -1: none yet
    std::vector<uint16_t> m_indices;

    // The last frame, a screen-sized target; copied to the canvas when drawn into.
    bool m_keepFrame = true;
    TextureId m_kept = 0;
    bool m_keptDrawn = false;
    bool m_clipOn = false;
    PixelRect m_clip;
};

}  // namespace eng
