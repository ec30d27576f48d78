/*
 * Turns the engine's textures, targets and quads into WebGL calls. Pictures and render targets
 * live under ids in one table; id 0 stands for the screen as a target and for plain white as a
 * texture. A kept frame goes from selectKeptFrame, which points drawing at an off-screen target,
 * through clips, fills and drawQuads to present, which copies that target to the canvas. The
 * current target, clip and blend mode are remembered beside GL's own state, so the two must change
 * together.
 */
#include "engine/backend/web/WebGlRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#define EMSCRIPTEN_KEEPALIVE
#endif

namespace eng {

namespace {

// Positions arrive in target pixels, y down. The screen shows row 0 at its top;
// a render target keeps row 0 as the picture's first row (v = 0), which in GL is
// the texture's first row, drawn at the bottom of clip space: hence the flip
// uniform, -1 for the screen and +1 for targets.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_targetSize;
uniform float u_flip;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec2 ndc = a_position / u_targetSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, ndc.y * u_flip, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Index buffers of 16-bit indices address at most this many quads per draw.
constexpr size_t kMaxQuadsPerDraw = 65536 / 4;

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        log("WebGL: shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void setTextureParameters() {
    // WebGL 1 samples pictures of any size only when clamped and without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

WebGlRenderer::WebGlRenderer() {
    buildProgram();
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    // Texture 0 in drawQuads means this white texel: multiplied by it, a vertex colour stays as it
    // is, so plain quads need no second shader.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    setTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    // The flip uniform reverses a triangle's winding between the screen and targets, so culling
    // would drop the quads on one of them.
    glDisable(GL_CULL_FACE);
}

WebGlRenderer::~WebGlRenderer() {
    for (auto& [id, e] : m_textures) {
        if (e.framebuffer)
            glDeleteFramebuffers(1, &e.framebuffer);
        glDeleteTextures(1, &e.texture);
    }
    glDeleteTextures(1, &m_white);
    glDeleteBuffers(1, &m_vertexBuffer);
    glDeleteBuffers(1, &m_indexBuffer);
    if (m_program)
        glDeleteProgram(m_program);
}

void WebGlRenderer::buildProgram() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs)
        return;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect at the next link, so they are set before it; drawQuads feeds the
    // attributes by these numbers.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_uv");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("WebGL: shader program does not link");
        glDeleteProgram(program);
        return;
    }
    // Set after a successful link, so isReady and drawQuads can test it for zero. The program
    // stays in use from here on, which lets bindTarget write its uniforms without selecting it
    // again.
    m_program = program;
    glUseProgram(m_program);
    m_targetSizeLocation = glGetUniformLocation(m_program, "u_targetSize");
    m_flipLocation = glGetUniformLocation(m_program, "u_flip");
    glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);
}

// The pointer holds until that entry is erased; adding other textures does not move map entries.
// Id 0 finds nothing, since ids start at 1.
WebGlRenderer::Entry* WebGlRenderer::find(TextureId id) {
    auto it = m_textures.find(id);
    return it == m_textures.end() ? nullptr : &it->second;
}

TextureId WebGlRenderer::createTexture(int width, int height, const uint8_t* pixels) {
    if (width <= 0 || height <= 0)
        return 0;
    Entry e;
    e.width = width;
    e.height = height;
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    setTextureParameters();
    std::vector<uint8_t> blank;
    if (!pixels) {
        blank.assign(size_t(width) * size_t(height) * 4, 0);
        pixels = blank.data();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // A refused size, such as one past the device's limit, ends here: the GL name is released and
    // no id is used up.
    if (glGetError() != GL_NO_ERROR) {
        log("WebGL: cannot create a %dx%d texture", width, height);
        glDeleteTextures(1, &e.texture);
        return 0;
    }
    // Ids count up and are not handed out again after destroyTexture, so a stale id finds nothing
    // instead of a newer picture.
    const TextureId id = m_nextId++;
    m_textures[id] = e;
    return id;
}

TextureId WebGlRenderer::createRenderTarget(int width, int height) {
    const TextureId id = createTexture(width, height, nullptr);
    Entry* e = find(id);
    if (!e)
        return 0;
    glGenFramebuffers(1, &e->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, e->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e->texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_target = 0;
    if (!complete) {
        log("WebGL: a %dx%d render target is not complete", width, height);
        destroyTexture(id);
        return 0;
    }
    return id;
}

void WebGlRenderer::destroyTexture(TextureId id) {
    Entry* e = find(id);
    if (!e)
        return;
    if (e->framebuffer)
        glDeleteFramebuffers(1, &e->framebuffer);
    glDeleteTextures(1, &e->texture);
    m_textures.erase(id);
    // The entry is gone by now, so `e` may not be used. If it was the current target, drawing
    // falls back to the screen, with the screen's viewport and uniforms.
    if (m_target == id)
        setTarget(0);
}

// With a target bound, the new size waits until setTarget(0). The next selectKeptFrame compares
// the kept frame with it and replaces one that no longer fits.
void WebGlRenderer::setScreenSize(int width, int height) {
    m_screenWidth = width;
    m_screenHeight = height;
    if (m_target == 0)
        bindTarget();
}

// An unknown id or a plain texture selects the screen. The clip is dropped even when the target
// stays the same, so set a clip after this call.
void WebGlRenderer::setTarget(TextureId target) {
    m_target = find(target) && find(target)->framebuffer ? target : 0;
    bindTarget();
}

void WebGlRenderer::bindTarget() {
    // The clip belongs to the target it was set on.
    if (m_clipOn) {
        m_clipOn = false;
        glDisable(GL_SCISSOR_TEST);
    }
    const Entry* e = m_target ? find(m_target) : nullptr;
    const int w = e ? e->width : m_screenWidth;
    const int h = e ? e->height : m_screenHeight;
    glBindFramebuffer(GL_FRAMEBUFFER, e ? e->framebuffer : 0);
    glViewport(0, 0, w, h);
    if (m_program) {
        glUniform2f(m_targetSizeLocation, float(std::max(w, 1)), float(std::max(h, 1)));
        glUniform1f(m_flipLocation, e ? 1.f : -1.f);
    }
}

void WebGlRenderer::clear(const Color4F& color) {
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void WebGlRenderer::applyBlend(BlendMode blend) {
    // Repeated modes cost no GL calls. That holds as long as blend state changes nowhere but here.
    if (m_blend == int(blend))
        return;
    m_blend = int(blend);
    switch (blend) {
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Straight alpha; the destination's alpha accumulates coverage.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds the colour weighted by its alpha and keeps the destination's alpha: 0.5 at
            // alpha 0.5 over 0.25 gives 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::None:
            glDisable(GL_BLEND);
            break;
    }
}

void WebGlRenderer::drawQuads(TextureId texture, BlendMode blend, const Quad* quads, size_t count) {
    if (!m_program || count == 0)
        return;
    const Entry* e = texture ? find(texture) : nullptr;
    if (texture && !e)
        return;
    if (e && e->framebuffer && texture == m_target)
        return;  // a target cannot sample itself
    glBindTexture(GL_TEXTURE_2D, e ? e->texture : m_white);
    applyBlend(blend);

    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    const size_t batch = std::min(count, kMaxQuadsPerDraw);
    // The index pattern does not depend on the quads drawn, so it is uploaded again just when a
    // larger batch comes: after 100 quads, a draw of 40 reuses it and one of 300 extends it.
    if (m_indices.size() < batch * 6) {
        appendQuadIndices(m_indices, m_indices.size() / 6, batch);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * sizeof(uint16_t)),
                     m_indices.data(), GL_STATIC_DRAW);
    }
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Indices restart at vertex 0 in each batch, because the vertex buffer holds that batch alone.
    // 20000 quads go as 16384, whose last index is 65535, and then 3616.
    for (size_t done = 0; done < count; done += kMaxQuadsPerDraw) {
        const size_t n = std::min(kMaxQuadsPerDraw, count - done);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(Quad)), quads + done, GL_STREAM_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, r)));
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
    }
}

// True means the target still holds the last picture, so redrawing the changed parts is enough.
// False means the whole screen must be drawn: after the first call, a resize or a failed creation.
bool WebGlRenderer::selectKeptFrame() {
    Entry* kept = m_kept ? find(m_kept) : nullptr;
    bool held = kept && kept->width == m_screenWidth && kept->height == m_screenHeight;
    if (!held) {
        if (m_kept)
            destroyTexture(m_kept);
        m_kept = createRenderTarget(std::max(m_screenWidth, 1), std::max(m_screenHeight, 1));
        if (Entry* e = find(m_kept)) {
            // Copied 1:1 to the canvas.
            glBindTexture(GL_TEXTURE_2D, e->texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
    }
    // Without a kept frame the screen is drawn directly, and present has nothing to copy.
    if (!m_kept) {
        setTarget(0);
        return false;
    }
    setTarget(m_kept);
    m_keptDrawn = true;
    return held;
}

void WebGlRenderer::applyClip() {
    if (!m_clipOn) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Entry* e = m_target ? find(m_target) : nullptr;
    // GL counts scissor rows from the bottom. On a screen 600 pixels high, a clip from 100 to 150
    // starts at 600 - 150 = 450; in a target it starts at 100.
    const int h = e ? e->height : m_screenHeight;
    // A target's first row is the picture's top; the canvas's is its bottom.
    const int y = e ? m_clip.y0 : h - m_clip.y1;
    glEnable(GL_SCISSOR_TEST);
    // GL rejects a negative size and would keep the previous scissor, so an inverted rectangle
    // becomes an empty one.
    glScissor(m_clip.x0, y, std::max(m_clip.x1 - m_clip.x0, 0), std::max(m_clip.y1 - m_clip.y0, 0));
}

void WebGlRenderer::setClip(const PixelRect* rect) {
    m_clipOn = rect != nullptr;
    if (rect)
        m_clip = *rect;
    applyClip();
}

void WebGlRenderer::fillRect(const PixelRect& rect, const Color4F& color) {
    // A clear limited by the scissor: within both the rectangle and the clip.
    const bool wasOn = m_clipOn;
    // Saved because the fill borrows the clip: with a clip of x 0 to 100, a rectangle from 50 to
    // 200 fills 50 to 100, and then the caller's clip returns. A clear does not blend, so a
    // translucent colour replaces what was there.
    const PixelRect was = m_clip;
    m_clip = wasOn ? rect.intersection(was) : rect;
    m_clipOn = true;
    applyClip();
    if (!m_clip.empty()) {
        glClearColor(color.r, color.g, color.b, color.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    m_clipOn = wasOn;
    m_clip = was;
    applyClip();
}

void WebGlRenderer::present() {
    // The browser shows the drawing buffer when the frame's callback returns;
    // what the frame drew went into the kept frame, copied over here.
    if (!m_keptDrawn || !find(m_kept))
        return;
    m_keptDrawn = false;
    // Leaving the kept frame comes first, since drawQuads refuses to sample the current target.
    setTarget(0);
    m_clipOn = false;
    applyClip();
    const float w = float(m_screenWidth), h = float(m_screenHeight);
    const Quad whole{{{0.f, 0.f, 0.f, 0.f, 255, 255, 255, 255},
                      {0.f, h, 0.f, 1.f, 255, 255, 255, 255},
                      {w, 0.f, 1.f, 0.f, 255, 255, 255, 255},
                      {w, h, 1.f, 1.f, 255, 255, 255, 255}}};
    // Blending is off, so the copy replaces the canvas whatever alpha the kept frame gathered.
    drawQuads(m_kept, BlendMode::None, &whole, 1);
}

// Rows come back top first for the screen and for targets alike. An id that is not a render target
// gives false and leaves the outputs untouched.
bool WebGlRenderer::readPixels(TextureId target, int& width, int& height, std::vector<uint8_t>& rgba) {
    const TextureId previous = m_target;
    const Entry* e = target ? find(target) : nullptr;
    if (target && (!e || !e->framebuffer))
        return false;
    m_target = target;
    bindTarget();
    width = e ? e->width : m_screenWidth;
    height = e ? e->height : m_screenHeight;
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (!e) {
        // The screen's first row in GL is its bottom one.
        const size_t row = size_t(width) * 4;
        std::vector<uint8_t> line(row);
        // Swaps rows from the outside in: of 5 rows, 0 with 4, then 1 with 3, while the middle one
        // stays.
        for (int y = 0; y < height / 2; ++y) {
            uint8_t* a = rgba.data() + size_t(y) * row;
            uint8_t* b = rgba.data() + size_t(height - 1 - y) * row;
            std::memcpy(line.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, line.data(), row);
        }
    }
    m_target = previous;
    bindTarget();
    return true;
}

}  // namespace eng

// For the page (tests/web): what the renderer has drawn so far, summed over the
// frames. Sampled twice, the differences give the screen pixels redrawn per
// drawn frame apart from the kept frame's copy to the canvas.
extern "C" {
// Exported under its plain C name for the page's script; the count is a double because JavaScript
// numbers are.
EMSCRIPTEN_KEEPALIVE double isleguard_drawn_frames() {
    const eng::RenderStats& s = eng::Renderer::shared().getStats();
    return double(s.wholeFrames + s.partialFrames);
}
EMSCRIPTEN_KEEPALIVE double isleguard_redrawn_pixels() {
    return eng::Renderer::shared().getStats().redrawnPixels;
}
EMSCRIPTEN_KEEPALIVE double isleguard_kept_copy_pixels() {
    return eng::Renderer::shared().getStats().keptCopyPixels;
}
}
