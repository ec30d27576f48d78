/*
 * Draws the engine's textured and plain quads through an SDL renderer, and keeps a finished frame
 * between presents so that a new one need not be drawn whole. Textures live in a table keyed by
 * id, where 0 stands for the screen as a target and for plain colour as a texture. The kept frame
 * is either the back buffer itself, shown in parts by the sub-buffer object, or a screen-sized
 * texture that present copies to the window. Draws end in drawGeometry or, for quads SDL can copy
 * exactly, in drawWithCopies. The software renderer gets its quads adjusted first.
 */
#include "engine/backend/sdl/SdlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "engine/backend/sdl/SdlClipBottom.h"
#include "engine/backend/sdl/SdlCopyQuad.h"
#include "engine/backend/sdl/SdlGlxSubBuffer.h"
#include "engine/backend/sdl/SdlTexelRange.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

SDL_BlendMode toSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha:
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// Clamping comes before scaling, so values out of range saturate instead of wrapping in the byte:
// 1.5 gives 255, and 0.5 gives 127.5, which rounds to 128.
uint8_t toByte(float f) {
    return uint8_t(std::lround(std::clamp(f, 0.f, 1.f) * 255.f));
}

// The engine's vertex is laid out so SDL can read it in place.
static_assert(offsetof(Vertex, u) == offsetof(Vertex, x) + 2 * sizeof(float));
// The colour bytes must follow directly after the four floats x, y, u and v, because drawGeometry
// passes &v->r to SDL as an SDL_Color.
static_assert(offsetof(Vertex, r) == offsetof(Vertex, x) + 4 * sizeof(float));
static_assert(sizeof(SDL_Color) == 4);

}  // namespace

// The renderer's OpenGL context, if it has one, must be current here, because GlxSubBuffer::create
// asks GLX about it. The renderer must also outlive this object, whose destructor still calls SDL
// with it.
SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : m_renderer(renderer) {
    SDL_RendererInfo info;
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // ISLEGUARD_KEEP_FRAME=0 draws every frame whole, straight into the window.
    const char* keep = std::getenv("ISLEGUARD_KEEP_FRAME");
    m_keepFrame = !(keep && std::string(keep) == "0");
    m_subBuffer = sdl::GlxSubBuffer::create(renderer);
    refreshScreenSize();
}

SdlRenderBackend::~SdlRenderBackend() {
    // Targets must not be selected while they are destroyed.
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_textures.clear();
}

void SdlRenderBackend::refreshScreenSize() {
    // The output size follows the selected target, so read it with the screen selected.
    SDL_Texture* current = SDL_GetRenderTarget(m_renderer);
    if (current)
        SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_GetRendererOutputSize(m_renderer, &m_screenWidth, &m_screenHeight);
    if (current)
        SDL_SetRenderTarget(m_renderer, current);
    // While a texture is the target its own height stays in force, as the software clipping works
    // from the height of what is being drawn into.
    if (m_target == 0)
        m_targetHeight = m_screenHeight;
}

// Takes ownership of the texture and files it under a fresh id. The target flag is what later lets
// readPixels tell a render target from an ordinary picture.
TextureId SdlRenderBackend::add(sdl::TexturePtr texture, int width, int height, bool target) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Sprites are scaled to the window, so sample smoothly.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    TextureId id = m_nextId++;
    Entry& e = m_textures[id];
    e.texture = std::move(texture);
    e.width = width;
    e.height = height;
    e.target = target;
    return id;
}

SdlRenderBackend::Entry* SdlRenderBackend::find(TextureId id) {
    auto it = m_textures.find(id);
    return it == m_textures.end() ? nullptr : &it->second;
}

SDL_Texture* SdlRenderBackend::getSdlTexture(TextureId id) const {
    auto it = m_textures.find(id);
    return it == m_textures.end() ? nullptr : it->second.texture.get();
}

TextureId SdlRenderBackend::createTexture(int width, int height, const uint8_t* pixels) {
    if (width <= 0 || height <= 0)
        return 0;
    sdl::TexturePtr t(
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height));
    if (!t) {
        log("texture %dx%d not created: %s", width, height, SDL_GetError());
        return 0;
    }
    // A failed upload is only logged: the texture is still registered and the caller gets a usable
    // id.
    if (pixels && SDL_UpdateTexture(t.get(), nullptr, pixels, width * 4) != 0) {
        log("texture %dx%d not filled: %s", width, height, SDL_GetError());
    }
    return add(std::move(t), width, height, false);
}

TextureId SdlRenderBackend::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0)
        return 0;
    sdl::TexturePtr t(
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!t) {
        log("render target %dx%d not created: %s", width, height, SDL_GetError());
        return 0;
    }
    // A new target's memory is undefined; the engine promises transparent.
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    // The texture is not in the table yet, so it is selected directly and m_target stays as it
    // was; the previous SDL target is put back right after the clear.
    switchTarget(t.get());
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    switchTarget(previous);
    return add(std::move(t), width, height, true);
}

void SdlRenderBackend::destroyTexture(TextureId id) {
    auto it = m_textures.find(id);
    if (it == m_textures.end())
        return;
    // The target is given up before the erase, so SDL is not left drawing into a destroyed texture
    // and m_target does not keep a dead id.
    if (m_target == id)
        setTarget(0);
    m_textures.erase(it);
}

void SdlRenderBackend::setKeepFrame(bool on) {
    m_keepFrame = on;
    if (!on) {
        // With keeping off, nothing vouches for the back buffer any more, so a later
        // selectKeptFrame must not report it as held.
        m_backHeld = false;
        if (SDL_GetRenderTarget(m_renderer) == m_kept.get() ||
            SDL_GetRenderTarget(m_renderer) == m_scratchFrame.get())
            SDL_SetRenderTarget(m_renderer, nullptr);
        m_kept.reset();
        m_scratchFrame.reset();
    }
}

void SdlRenderBackend::switchTarget(SDL_Texture* texture) {
    // What is queued goes out first, and always by way of the screen: else
    // draws queued around a switch of target textures came out of the wrong
    // textures (SDL 2.26, OpenGL and software alike).
    SDL_RenderFlush(m_renderer);
    if (SDL_GetRenderTarget(m_renderer) && texture)
        SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_SetRenderTarget(m_renderer, texture);
}

// Returns true only when the existing picture already had the screen's size, so its contents still
// count. A newly created picture gives false even on success, because nothing has been drawn into
// it; callers tell failure apart by looking for a null picture.
bool SdlRenderBackend::screenSized(sdl::TexturePtr& picture) {
    int w = 0, h = 0;
    if (picture && SDL_QueryTexture(picture.get(), nullptr, nullptr, &w, &h) == 0 && w == m_screenWidth &&
        h == m_screenHeight) {
        return true;
    }
    // Deselected first, since the reset below destroys the old texture.
    if (SDL_GetRenderTarget(m_renderer) == picture.get())
        SDL_SetRenderTarget(m_renderer, nullptr);
    picture.reset(SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                    std::max(m_screenWidth, 1), std::max(m_screenHeight, 1)));
    if (picture.get() == m_kept.get()) {
        m_keptWidth = m_screenWidth;
        m_keptHeight = m_screenHeight;
    }
    if (picture) {
        // Copied 1:1 and unblended, so it stays exactly what was drawn into it.
        SDL_SetTextureBlendMode(picture.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeNearest);
    } else {
        log("kept frame %dx%d not created: %s", m_screenWidth, m_screenHeight, SDL_GetError());
    }
    return false;
}

// Selects the screen or one of the screen-sized pictures. To the engine both count as the screen,
// hence m_target 0 and the screen's height, and any clip left from earlier drawing is dropped.
void SdlRenderBackend::selectPicture(SDL_Texture* picture) {
    m_target = 0;
    switchTarget(picture);
    setClip(nullptr);
    m_targetHeight = m_screenHeight;
}

// Selects the surface that holds the frame between presents and tells whether the last frame is
// still on it. On false the caller cannot rely on any old pixels, be it after a resize, after a
// swap or with keeping switched off.
bool SdlRenderBackend::selectKeptFrame() {
    if (!m_keepFrame)
        return false;
    switchTarget(nullptr);
    refreshScreenSize();
    // The comparison must come before the two assignments below: a back buffer recorded at 800x600
    // under a window now 1024x768 is not held, and the new size is then stored for the next frame.
    if (m_subBuffer) {
        // The back buffer holds the last frame as long as nothing swapped it.
        const bool backHeld = m_backHeld && m_backWidth == m_screenWidth && m_backHeight == m_screenHeight;
        m_backWidth = m_screenWidth;
        m_backHeight = m_screenHeight;
        selectPicture(nullptr);
        // Tells present that this frame went into the kept surface and so needs showing from
        // there.
        m_keptDrawn = true;
        return backHeld;
    }
    const bool held = screenSized(m_kept);
    if (!m_kept) {
        // Without one, draw straight onto the screen, whole.
        m_keepFrame = false;
        // m_keepFrame stays off from here on, so creation is not retried for each frame until
        // setKeepFrame turns it on again.
        setTarget(0);
        return false;
    }
    selectPicture(m_kept.get());
    m_keptDrawn = true;
    return held;
}

// Reads the kept frame back without disturbing the caller: the SDL target selected before is
// restored whether or not the read succeeds.
bool SdlRenderBackend::readKeptFrame(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!m_kept && !(m_subBuffer && m_keepFrame))
        return false;
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    switchTarget(keptPicture());
    width = m_subBuffer ? m_backWidth : m_keptWidth;
    height = m_subBuffer ? m_backHeight : m_keptHeight;
    const bool ok = readCurrent(width, height, rgba);
    switchTarget(previous);
    return ok;
}

// When the scratch picture cannot be created, drawing goes straight to the kept frame, and
// copyScratchToKept then has nothing to copy and just selects it.
void SdlRenderBackend::selectScratch() {
    screenSized(m_scratchFrame);
    selectPicture(m_scratchFrame ? m_scratchFrame.get() : keptPicture());
}

void SdlRenderBackend::copyScratchToKept(const PixelRect* rects, size_t count) {
    selectPicture(keptPicture());
    if (!m_scratchFrame)
        return;
    for (size_t i = 0; i < count; ++i) {
        // Source and destination are the same rectangle, so pixels land where they were drawn,
        // unscaled. Edges are exclusive: x0 10 and x1 40 make a width of 30.
        const SDL_Rect r{rects[i].x0, rects[i].y0, rects[i].x1 - rects[i].x0, rects[i].y1 - rects[i].y0};
        SDL_RenderCopy(m_renderer, m_scratchFrame.get(), &r, &r);
    }
}

void SdlRenderBackend::setClip(const PixelRect* rect) {
    if (!rect) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // An inverted rectangle is clamped to zero size, so SDL is not handed a negative width or
    // height.
    const SDL_Rect r{rect->x0, rect->y0, std::max(rect->x1 - rect->x0, 0), std::max(rect->y1 - rect->y0, 0)};
    SDL_RenderSetClipRect(m_renderer, &r);
}

void SdlRenderBackend::fillRect(const PixelRect& rect, const Color4F& color) {
    // As a plain-colour quad, the way every other plain colour is drawn: SDL's
    // own rectangle fill left later draws into targets sampling wrong textures.
    const float x0 = float(rect.x0), y0 = float(rect.y0), x1 = float(rect.x1), y1 = float(rect.y1);
    const uint8_t r = toByte(color.r), g = toByte(color.g), b = toByte(color.b), a = toByte(color.a);
    // Corners go top-left, bottom-left, top-right, bottom-right, the order the other quad code
    // here expects. BlendMode::None below makes the fill replace what is there, alpha included.
    const Quad quad{{{x0, y0, 0.f, 0.f, r, g, b, a},
                     {x0, y1, 0.f, 0.f, r, g, b, a},
                     {x1, y0, 0.f, 0.f, r, g, b, a},
                     {x1, y1, 0.f, 0.f, r, g, b, a}}};
    drawQuads(0, BlendMode::None, &quad, 1);
}

void SdlRenderBackend::setTarget(TextureId target) {
    Entry* e = target ? find(target) : nullptr;
    if (target && (!e || !e->target)) {
        log("render target %u does not exist; drawing to the screen", target);
        target = 0;
    }
    m_target = target;
    switchTarget(e ? e->texture.get() : nullptr);
    // The window's size may have changed while a texture was selected, so it is read again on the
    // way back.
    if (target == 0)
        refreshScreenSize();
    m_targetHeight = e ? e->height : m_screenHeight;
}

void SdlRenderBackend::clear(const Color4F& color) {
    SDL_SetRenderDrawColor(m_renderer, toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a));
    SDL_RenderClear(m_renderer);
}

// e.mod mirrors what SDL holds for this texture, which spares a call when nothing changed. Any
// change of the modulation has to go through here, or the mirror goes stale and a needed call is
// skipped.
void SdlRenderBackend::setModulation(Entry& e, const SDL_Color& c) {
    if (c.r != e.mod.r || c.g != e.mod.g || c.b != e.mod.b) {
        SDL_SetTextureColorMod(e.texture.get(), c.r, c.g, c.b);
    }
    if (c.a != e.mod.a)
        SDL_SetTextureAlphaMod(e.texture.get(), c.a);
    e.mod = c;
}

const Quad* SdlRenderBackend::avoidSoftwareQuarterTurnBug(const Quad* quads, size_t count) {
    // SDL's software renderer draws an upright rectangle whose picture is turned
    // a quarter (its top edge runs down the screen) as a plain copy, transposed.
    // Moving one corner by a thousandth of a pixel keeps it off that shortcut.
    auto affected = [](const Quad& q) {
        const Vertex &tl = q.v[0], &bl = q.v[1], &tr = q.v[2], &br = q.v[3];
        // True for a picture turned clockwise, for example: top-left (10,0), top-right (10,20),
        // bottom-left (0,0), bottom-right (0,20). An unturned rectangle fails at once, as its top
        // corners differ in x.
        return tl.x == tr.x && bl.x == br.x && tl.y == bl.y && tr.y == br.y && tl.y != tr.y;
    };
    size_t first = 0;
    while (first < count && !affected(quads[first]))
        ++first;
    if (first == count)
        return quads;
    // The caller's quads are const, so they are copied, but only once one is known to need the
    // nudge. The result points into m_scratch and lasts until the next call that refills it.
    m_scratch.assign(quads, quads + count);
    for (size_t i = first; i < count; ++i) {
        if (affected(m_scratch[i]))
            m_scratch[i].v[0].x += 1e-3f;
    }
    return m_scratch.data();
}

// Cuts quads that reach below the safe line and updates count to match the returned array; a quad
// wholly below the line disappears. On a target 600 rows high the line is 599.75, just under the
// last row's centres at 599.5. Order is kept, so overlapping quads still cover each other as
// before.
const Quad* SdlRenderBackend::keepSoftwareTrianglesInside(const Quad* quads, size_t& count) {
    const float limit = sdl::safeBottom(m_targetHeight);
    size_t first = 0;
    while (first < count && !sdl::reachesBelow(quads[first], limit))
        ++first;
    if (first == count)
        return quads;
    m_clipped.assign(quads, quads + first);
    for (size_t i = first; i < count; ++i) {
        if (sdl::reachesBelow(quads[i], limit))
            sdl::clipBelow(quads[i], limit, m_clipped);
        else
            m_clipped.push_back(quads[i]);
    }
    count = m_clipped.size();
    return m_clipped.data();
}

const Quad* SdlRenderBackend::keepSoftwareTexelMathInRange(SDL_Texture* texture, const Quad* quads,
                                                           size_t& count) {
    int w = 0, h = 0;
    // Plain colour has no texels to compute, so those quads pass through unchanged.
    if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0)
        return quads;
    size_t first = 0;
    while (first < count && !sdl::quadOverflowsTexelMath(quads[first], w, h))
        ++first;
    if (first == count)
        return quads;
    // Goes to a vector of its own because quads may already point into m_clipped, filled by the
    // step before.
    m_split.assign(quads, quads + first);
    for (size_t i = first; i < count; ++i) {
        if (sdl::quadOverflowsTexelMath(quads[i], w, h))
            sdl::splitForTexelMath(quads[i], w, h, m_split);
        else
            m_split.push_back(quads[i]);
    }
    count = m_split.size();
    return m_split.data();
}

void SdlRenderBackend::drawGeometry(SDL_Texture* texture, const Quad* quads, size_t count) {
    // Batches of at most this many quads keep the index table small and the ints in range.
    constexpr size_t kChunk = 16384;
    if (m_indices.size() < std::min(count, kChunk) * 6) {
        const size_t want = std::min(std::max(count, size_t(256)), kChunk);
        appendQuadIndices(m_indices, m_indices.size() / 6, want);
    }
    // The quarter-turn nudge comes last because cutting can leave pieces that are themselves
    // upright, turned rectangles. It moves a corner in x alone, so it cannot push anything back
    // below the bottom limit.
    if (m_software) {
        quads = keepSoftwareTrianglesInside(quads, count);
        quads = keepSoftwareTexelMathInRange(texture, quads, count);
        quads = avoidSoftwareQuarterTurnBug(quads, count);
    }
    // Indices count from the first vertex of each batch, so the same table serves again from its
    // start: 20000 quads go out as 16384 and then 3616.
    for (size_t start = 0; start < count; start += kChunk) {
        size_t n = std::min(kChunk, count - start);
        const Vertex* v = &quads[start].v[0];
        // Positions, colours and uvs are read from the same Vertex array, each with a stride of
        // one whole Vertex.
        SDL_RenderGeometryRaw(m_renderer, texture, &v->x, sizeof(Vertex),
                              reinterpret_cast<const SDL_Color*>(&v->r), sizeof(Vertex), &v->u,
                              sizeof(Vertex), int(n * 4), m_indices.data(), int(n * 6), sizeof(int));
    }
}

// Draws each quad as a copy where quadAsCopy allows it and gathers the others into runs, keeping
// the given order because later quads may cover earlier ones. With five quads of which only number
// 2 fits, the calls are geometry for 0 to 1, a copy, then geometry for 3 to 4.
void SdlRenderBackend::drawWithCopies(Entry& e, const Quad* quads, size_t count) {
    // Runs of quads the copy cannot express still go out as one geometry call.
    size_t runStart = 0;
    sdl::CopyQuad copy;
    auto flushRun = [&](size_t end) {
        if (end > runStart) {
            // Geometry takes its tint from the vertices, so the tint left by an earlier copy must
            // be reset or it would be applied as well.
            setModulation(e, SDL_Color{255, 255, 255, 255});
            drawGeometry(e.texture.get(), quads + runStart, end - runStart);
        }
    };
    for (size_t i = 0; i < count; ++i) {
        if (!sdl::quadAsCopy(quads[i], e.width, e.height, copy))
            continue;
        // The pending run ends just before this quad and must be drawn first; the next run starts
        // after it.
        flushRun(i);
        runStart = i + 1;
        setModulation(e, copy.color);
        // The null centre makes SDL turn the picture about the middle of dst, which is what
        // copy.angle is measured for.
        SDL_RenderCopyExF(m_renderer, e.texture.get(), &copy.src, &copy.dst, copy.angle, nullptr, copy.flip);
    }
    flushRun(count);
}

void SdlRenderBackend::drawQuads(TextureId texture, BlendMode blend, const Quad* quads, size_t count) {
    if (count == 0)
        return;
    SDL_BlendMode mode = toSdl(blend);
    if (texture == 0) {
        // Without a texture SDL takes the blend mode from the renderer's draw state; with one it
        // takes the texture's own, set further down.
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
        drawGeometry(nullptr, quads, count);
        return;
    }
    // An unknown id, such as that of a destroyed texture, draws nothing.
    Entry* e = find(texture);
    if (!e)
        return;
    if (e->blend != mode) {
        SDL_SetTextureBlendMode(e->texture.get(), mode);
        e->blend = mode;
    }
    if (m_copyPath) {
        drawWithCopies(*e, quads, count);
    } else {
        // Vertex colours carry the tint; the texture's own modulation stays neutral.
        setModulation(*e, SDL_Color{255, 255, 255, 255});
        drawGeometry(e->texture.get(), quads, count);
    }
}

// Reads the target selected now. The null rectangle asks SDL for all of it, so width and height
// must be that target's own, or the buffer would not fit. On failure rgba is left empty.
bool SdlRenderBackend::readCurrent(int width, int height, std::vector<uint8_t>& rgba) {
    rgba.resize(size_t(width) * size_t(height) * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        log("reading pixels failed: %s", SDL_GetError());
        rgba.clear();
        return false;
    }
    return true;
}

void SdlRenderBackend::setDrawnRegions(const PixelRect* rects, size_t count) {
    m_drawnRegions.assign(rects, rects + count);
}

// Shows the frame in one of three ways: parts of the back buffer without a swap, the kept texture
// copied to the window and swapped, or a plain swap of what was drawn on the screen. The screen is
// selected first, since both the capture and the copy work on it.
void SdlRenderBackend::present() {
    if (m_target != 0 || SDL_GetRenderTarget(m_renderer))
        setTarget(0);
    if (m_keptDrawn && m_subBuffer) {
        // Only what was drawn is shown; no swap, so the back buffer lasts.
        m_keptDrawn = false;
        // SDL may still hold queued draws, and GLX copies only what has reached the back buffer.
        SDL_RenderFlush(m_renderer);
        captureIfRequested();
        m_subBuffer->show(m_drawnRegions.data(), m_drawnRegions.size(), m_screenHeight);
        // No swap took place, so the next selectKeptFrame may report the frame as held if the size
        // is unchanged.
        m_backHeld = true;
        return;
    }
    if (m_keptDrawn && m_kept) {
        // The one copy of the kept frame to the window.
        m_keptDrawn = false;
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderCopy(m_renderer, m_kept.get(), nullptr, nullptr);
    }
    // Must come before the swap, after which the back buffer can no longer be read reliably.
    captureIfRequested();
    SDL_RenderPresent(m_renderer);
    m_backHeld = false;  // a swap leaves the back buffer undefined
}

void SdlRenderBackend::captureIfRequested() {
    if (!m_captureRequested)
        return;
    // One request gives one attempt. The sizes are zeroed before reading, so after a failed read
    // takeCapture finds width 0 and returns false instead of handing out an older picture.
    m_captureRequested = false;
    m_captureWidth = m_captureHeight = 0;
    if (readCurrent(m_screenWidth, m_screenHeight, m_capture)) {
        m_captureWidth = m_screenWidth;
        m_captureHeight = m_screenHeight;
    }
}

bool SdlRenderBackend::takeCapture(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (m_captureWidth <= 0)
        return false;
    width = m_captureWidth;
    height = m_captureHeight;
    // The pixels are moved out rather than copied, so each capture can be taken once; the zeroed
    // sizes make a second call return false.
    rgba = std::move(m_capture);
    m_capture.clear();
    m_captureWidth = m_captureHeight = 0;
    return true;
}

// Reads a render target, or the screen for 0, and refuses ids that are unknown or belong to
// ordinary textures. If the wanted target is already the current one, no switch is made.
bool SdlRenderBackend::readPixels(TextureId target, int& width, int& height, std::vector<uint8_t>& rgba) {
    TextureId previous = m_target;
    if (target != 0) {
        Entry* e = find(target);
        if (!e || !e->target)
            return false;
        width = e->width;
        height = e->height;
    } else {
        width = m_screenWidth;
        height = m_screenHeight;
    }
    if (previous != target)
        setTarget(target);
    bool ok = readCurrent(width, height, rgba);
    if (previous != target)
        setTarget(previous);
    return ok;
}

}  // namespace eng
