#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TexCoords.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
template <class T>
T* finishCreate(T* object, bool ok) {
    if (!ok) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}
}  // namespace

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return finishCreate(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& imageName) {
    Texture* texture = TextureCache::shared().addImage(imageName);
    if (!texture) {
        log("Sprite: cannot create a sprite from image [%s]", imageName.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    auto* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& fullName) {
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(fullName);
    if (!frame) {
        log("Sprite: no sprite frame named [%s]", fullName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture)
        return nullptr;
    return createWithTexture(texture, Rect(Vec2{}, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rectInPixels) {
    if (!texture)
        return nullptr;
    auto* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithTexture(texture, rectInPixels));
}

bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!init())
        return false;
    setPicture(texture, rect, false, Vec2{}, rect.size);
    m_resourceName = texture ? texture->getName() : std::string();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init())
        return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setPicture(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& originalSize) {
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_quadDirty = true;
    setContentSize(originalSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        m_frame.reset();
        setPicture(nullptr, Rect{}, false, Vec2{}, Size{});
        m_resourceName.clear();
        return;
    }
    RefPtr<SpriteFrame> keep(frame);  // the old frame may be the only holder of itself
    m_frame = frame;
    setPicture(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
               frame->getOriginalSize());
    m_resourceName = frame->getName();
}

bool Sprite::setSpriteFrame(const std::string& fullName) {
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(fullName);
    if (!frame) {
        log("Sprite: no sprite frame named [%s]", fullName.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!m_frame && m_texture) {
        m_frame = SpriteFrame::create(m_texture.get(), m_rect, m_rotated, m_offset, getContentSize(),
                                      m_resourceName);
    }
    return m_frame.get();
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame)
        return false;
    if (m_frame.get() == frame)
        return true;
    return frame->getTexture() == m_texture.get() && frame->getRect() == m_rect &&
           frame->isRotated() == m_rotated;
}

void Sprite::setTexture(Texture* texture) {
    m_frame.reset();
    if (!texture) {
        setPicture(nullptr, Rect{}, false, Vec2{}, Size{});
        m_resourceName.clear();
        return;
    }
    Rect whole(Vec2{}, texture->getContentSize());
    setPicture(texture, whole, false, Vec2{}, whole.size);
    m_resourceName = texture->getName();
}

bool Sprite::setTexture(const std::string& imageName) {
    Texture* texture = TextureCache::shared().addImage(imageName);
    if (!texture)
        return false;
    setTexture(texture);
    return true;
}

void Sprite::setTextureRect(const Rect& rectInPixels) {
    setTextureRect(rectInPixels, false, rectInPixels.size);
}

void Sprite::setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedSize) {
    m_frame.reset();
    setPicture(m_texture.get(), rectInPixels, rotated, Vec2{}, untrimmedSize);
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    m_quadDirty = true;
}

void Sprite::setFlippedX(bool flipped) {
    if (m_flipX == flipped)
        return;
    m_flipX = flipped;
    m_quadDirty = true;
}

void Sprite::setFlippedY(bool flipped) {
    if (m_flipY == flipped)
        return;
    m_flipY = flipped;
    m_quadDirty = true;
}

void Sprite::updateLocalQuad() const {
    m_quadDirty = false;
    const float w = m_rect.size.width;
    const float h = m_rect.size.height;
    m_hasPicture = w > 0.f && h > 0.f;
    if (!m_hasPicture)
        return;

    // Trimmed picture inside the untrimmed box; a flip mirrors the trim too.
    const Size& box = getContentSize();
    float ox = m_flipX ? -m_offset.x : m_offset.x;
    float oy = m_flipY ? -m_offset.y : m_offset.y;
    float left = box.width * 0.5f + ox - w * 0.5f;
    float bottom = box.height * 0.5f + oy - h * 0.5f;
    float right = left + w;
    float top = bottom + h;

    float u[4], v[4];
    float tw = m_texture ? float(m_texture->getPixelsWide()) : 0.f;
    float th = m_texture ? float(m_texture->getPixelsHigh()) : 0.f;
    computeCornerUVs(m_rect, m_rotated, tw, th, u, v);
    // Flipping swaps which texel corner lands on which screen corner.
    int order[4] = {0, 1, 2, 3};
    if (m_flipX) {
        std::swap(order[0], order[2]);
        std::swap(order[1], order[3]);
    }
    if (m_flipY) {
        std::swap(order[0], order[1]);
        std::swap(order[2], order[3]);
    }
    const float px[4] = {left, left, right, right};
    const float py[4] = {top, bottom, top, bottom};
    for (int i = 0; i < 4; ++i) {
        Vertex& vert = m_localQuad.v[i];
        vert.x = px[i];
        vert.y = py[i];
        vert.u = u[order[i]];
        vert.v = v[order[i]];
        vert.r = vert.g = vert.b = vert.a = 255;
    }
    cutIntoPieces();
}

namespace {
// Maps texels of a texture to the node space of a picture's quad, from the
// quad's corners and uvs (any turn, flip or trim the quad has).
struct TexelToNode {
    float t0x, t0y, ox, oy, a, b, c, d;
    float tw, th;
    bool init(const Quad& quad, float textureWidth, float textureHeight) {
        tw = textureWidth;
        th = textureHeight;
        const Vertex& v0 = quad.v[0];
        const Vertex& v1 = quad.v[1];
        const Vertex& v2 = quad.v[2];
        t0x = v0.u * tw, t0y = v0.v * th;
        const float d1x = v1.u * tw - t0x, d1y = v1.v * th - t0y;
        const float d2x = v2.u * tw - t0x, d2y = v2.v * th - t0y;
        const float det = d1x * d2y - d2x * d1y;
        if (det == 0.f)
            return false;
        const float p1x = v1.x - v0.x, p1y = v1.y - v0.y;
        const float p2x = v2.x - v0.x, p2y = v2.y - v0.y;
        // A = [p1 p2] * inverse([d1 d2]).
        a = (p1x * d2y - p2x * d1y) / det, b = (p2x * d1x - p1x * d2x) / det;
        c = (p1y * d2y - p2y * d1y) / det, d = (p2y * d1x - p1y * d2x) / det;
        ox = v0.x, oy = v0.y;
        return true;
    }
    Vertex at(float tx, float ty) const {
        const float dx = tx - t0x, dy = ty - t0y;
        Vertex v;
        v.x = ox + a * dx + b * dy;
        v.y = oy + c * dx + d * dy;
        v.u = tx / tw;
        v.v = ty / th;
        v.r = v.g = v.b = v.a = 255;
        return v;
    }
};
}  // namespace

void fanQuads(const Vertex* corners, size_t count, std::vector<Quad>& out) {
    // Corners a, b, c, d of each piece go to the quad's top-left, bottom-left,
    // bottom-right and top-right, so its triangles (0,1,2) and (2,1,3) are abd and
    // dbc. An odd corner left over makes the last piece the triangle abc, given
    // as a quad whose fourth corner halves the edge from c back to a: no triangle
    // of no area (which some rasterisers mishandle).
    for (size_t j = 1; j + 1 < count; j += 2) {
        Quad q;
        q.v[0] = corners[0];
        q.v[1] = corners[j];
        q.v[3] = corners[j + 1];
        if (j + 2 < count) {
            q.v[2] = corners[j + 2];
        } else {
            const Vertex &a = corners[0], &c = corners[j + 1];
            Vertex m = c;
            m.x = (a.x + c.x) * 0.5f;
            m.y = (a.y + c.y) * 0.5f;
            m.u = (a.u + c.u) * 0.5f;
            m.v = (a.v + c.v) * 0.5f;
            q.v[2] = m;
        }
        out.push_back(q);
    }
}

void Sprite::cutAlongOutline() const {
    TexelToNode map;
    if (!map.init(m_localQuad, float(m_texture->getPixelsWide()), float(m_texture->getPixelsHigh())))
        return;
    std::vector<Vertex> corners;
    auto cut = [&](const std::vector<Vec2>& polygon) {
        corners.clear();
        for (const Vec2& p : polygon)
            corners.push_back(map.at(m_rect.origin.x + p.x, m_rect.origin.y + p.y));
        fanQuads(corners.data(), corners.size(), m_pieces);
    };
    if (m_frame->getPieces().empty()) {
        cut(m_frame->getOutline());
    } else {
        for (const std::vector<Vec2>& piece : m_frame->getPieces())
            cut(piece);
    }
    m_outlinePieces = true;
}

void Sprite::cutIntoPieces() const {
    m_pieces.clear();
    m_outlinePieces = false;
    const Texture* texture = m_texture.get();
    if (!texture)
        return;
    if (m_frame && (!m_frame->getOutline().empty() || !m_frame->getPieces().empty()) &&
        m_frame->getTexture() == texture) {
        cutAlongOutline();
        return;
    }
    if (!texture->hasCellMap())
        return;
    // The picture's block in the texture (a rotated picture lies turned there).
    const float rx = m_rect.origin.x;
    const float ry = m_rect.origin.y;
    const float rw = m_rotated ? m_rect.size.height : m_rect.size.width;
    const float rh = m_rotated ? m_rect.size.width : m_rect.size.height;
    constexpr float kMinSide = 2.f * Texture::kCellSize;
    if (rw < kMinSide || rh < kMinSide)
        return;

    // Runs of cells holding something, row by row of cells, clipped to the block;
    // a run that continues one of the row above at the same width extends it.
    struct Piece {
        float x0, y0, x1, y1;
    };
    std::vector<Piece> pieces;
    std::vector<size_t> open, nextOpen;
    const int c = Texture::kCellSize;
    const int cx0 = int(rx) / c, cx1 = int(std::ceil(rx + rw)) / c;
    const int cy0 = int(ry) / c, cy1 = int(std::ceil(ry + rh)) / c;
    for (int cy = cy0; cy <= cy1; ++cy) {
        const float y0 = std::max(ry, float(cy * c)), y1 = std::min(ry + rh, float((cy + 1) * c));
        if (y1 <= y0)
            continue;
        nextOpen.clear();
        for (int cx = cx0; cx <= cx1;) {
            if (!texture->isCellVisible(cx, cy)) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end + 1 <= cx1 && texture->isCellVisible(end + 1, cy))
                ++end;
            const float x0 = std::max(rx, float(cx * c)), x1 = std::min(rx + rw, float((end + 1) * c));
            cx = end + 1;
            if (x1 <= x0)
                continue;
            auto above = std::find_if(open.begin(), open.end(), [&](size_t i) {
                return pieces[i].x0 == x0 && pieces[i].x1 == x1 && pieces[i].y1 == y0;
            });
            if (above != open.end()) {
                pieces[*above].y1 = y1;
                nextOpen.push_back(*above);
            } else {
                nextOpen.push_back(pieces.size());
                pieces.push_back({x0, y0, x1, y1});
            }
        }
        open.swap(nextOpen);
    }
    // Every quad has a cost of its own: a software rasteriser spends about as long
    // setting one up as filling a thousand pixels. Cut only when each extra quad
    // leaves out at least that many.
    constexpr float kPixelsPerQuad = 1024.f;
    float kept = 0.f;
    for (const Piece& p : pieces)
        kept += (p.x1 - p.x0) * (p.y1 - p.y0);
    if (pieces.empty() || rw * rh - kept < kPixelsPerQuad * float(pieces.size() - 1))
        return;

    // The whole picture's quad maps texels to node space; each piece takes its
    // corners from the same mapping, so the pieces fall exactly where the picture
    // had them.
    TexelToNode map;
    if (!map.init(m_localQuad, float(texture->getPixelsWide()), float(texture->getPixelsHigh())))
        return;
    m_pieces.reserve(pieces.size());
    for (const Piece& p : pieces) {
        Quad q;
        const float tx[4] = {p.x0, p.x0, p.x1, p.x1};
        const float ty[4] = {p.y0, p.y1, p.y0, p.y1};
        for (int i = 0; i < 4; ++i)
            q.v[i] = map.at(tx[i], ty[i]);
        m_pieces.push_back(q);
    }
}

bool Sprite::getLocalQuad(Quad& out) const {
    if (m_quadDirty)
        updateLocalQuad();
    if (!m_hasPicture)
        return false;
    out = m_localQuad;
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (m_quadDirty)
        updateLocalQuad();
    if (!m_hasPicture || !renderer.hasTarget())
        return;
    if (renderer.isBreakingDown()) {
        renderer.setSource(m_resourceName);
        drawPicture(renderer, world);
        renderer.setSource(std::string());
        return;
    }
    drawPicture(renderer, world);
}

void Sprite::drawPicture(Renderer& renderer, const AffineTransform& world) {
    // One matrix from node space straight to target pixels.
    const AffineTransform m = renderer.getToPixels().concat(world);
    const Color3B& color = getColor();
    const uint8_t alpha = getOpacity();
    // Blending an opaque picture at full opacity changes nothing; a copy is cheaper
    // and lets the renderer skip what the picture hides.
    BlendMode blend = m_blend;
    if (blend == BlendMode::Alpha && alpha == 255 && m_texture && m_texture->isOpaque())
        blend = BlendMode::None;
    // One quad of the picture, its corners put in target pixels by place(src, dst).
    auto emitPlaced = [&](const Quad& local, auto&& place) {
        Quad q;
        for (int i = 0; i < 4; ++i) {
            const Vertex& src = local.v[i];
            Vertex& dst = q.v[i];
            place(src, dst);
            dst.u = src.u;
            dst.v = src.v;
            dst.r = color.r;
            dst.g = color.g;
            dst.b = color.b;
            dst.a = alpha;
        }
        renderer.addPixelQuad(m_texture.get(), blend, q);
    };
    auto emit = [&](const Quad& local) {
        emitPlaced(local, [&](const Vertex& src, Vertex& dst) {
            dst.x = m.a * src.x + m.c * src.y + m.tx;
            dst.y = m.b * src.x + m.d * src.y + m.ty;
        });
    };
    if (m_pieces.empty()) {
        emit(m_localQuad);
        return;
    }
    if (renderer.drawsCutPicturesSeamlessly()) {
        for (const Quad& piece : m_pieces)
            emit(piece);
        return;
    }
    // The outline's slanted pieces would leave the copy call for SDL's software
    // triangles, which place pictures differently from its copies and fail on
    // some shapes: there the picture is drawn whole.
    if (m_outlinePieces) {
        emit(m_localQuad);
        return;
    }
    // A renderer that puts each quad on whole pixels by itself: cut only a picture
    // drawn upright at its own size (neither turned nor mirrored, on screen or in
    // its texture: those it places around each quad's own centre), and place every
    // piece a whole number of pixels from the picture's corner, so all of them
    // round the same way.
    const bool upright = m.b == 0.f && m.c == 0.f && m.a == 1.f && m.d == -1.f;
    if (!upright || m_rotated || m_flipX || m_flipY) {
        emit(m_localQuad);
        return;
    }
    const Vertex& corner = m_localQuad.v[0];
    const float cornerX = corner.x + m.tx;
    const float cornerY = m.ty - corner.y;
    // Between pixels the renderer's own rounding of each piece may part them.
    if (cornerX != std::floor(cornerX) || cornerY != std::floor(cornerY)) {
        emit(m_localQuad);
        return;
    }
    for (const Quad& piece : m_pieces) {
        emitPlaced(piece, [&](const Vertex& src, Vertex& dst) {
            // Whole texels from the corner (the cut runs along texel edges).
            dst.x = cornerX + std::round(src.x - corner.x);
            dst.y = cornerY - std::round(src.y - corner.y);
        });
    }
}

}  // namespace eng
