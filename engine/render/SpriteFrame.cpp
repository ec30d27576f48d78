/*
 * Builds frames that describe a rectangle of a texture and vets the polygons that narrow what is
 * drawn from it. Both polygon setters go through one check, which measures against the frame's
 * rectangle and rotation, so those have to be in place before an outline or pieces are given. A
 * refused list leaves the stored one as it was.
 */
#include "engine/render/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize, const std::string& name) {
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    frame->m_name = name;
    frame->autorelease();
    return frame;
}

bool SpriteFrame::setOutline(std::vector<Vec2> corners) {
    if (corners.empty()) {
        m_outline.clear();
        return true;
    }
    if (!isPolygonInside(corners))
        return false;
    m_outline = std::move(corners);
    return true;
}

bool SpriteFrame::setPieces(std::vector<std::vector<Vec2>> pieces) {
    for (const std::vector<Vec2>& piece : pieces)
        if (!isPolygonInside(piece))
            return false;
    m_pieces = std::move(pieces);
    return true;
}

// Corners are measured in the block as stored, so a rotated frame swaps its sides: a 30 by 10
// rectangle takes (5,25) when rotated and refuses (25,5).
bool SpriteFrame::isPolygonInside(const std::vector<Vec2>& corners) const {
    const float w = m_rotated ? m_rect.size.height : m_rect.size.width;
    const float h = m_rotated ? m_rect.size.width : m_rect.size.height;
    if (corners.size() < 3)
        return false;
    // Inside the block, and turning the same way at every corner (convex).
    float turn = 0.f;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = corners[i];
        // Written as a negated "inside" test so that a NaN coordinate, which fails every
        // comparison, is refused too.
        if (!(a.x >= 0.f && a.y >= 0.f && a.x <= w && a.y <= h))
            return false;
        const Vec2& b = corners[(i + 1) % n];
        const Vec2& c = corners[(i + 2) % n];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Three corners in line, or a repeated corner, give no turn and don't count against the
        // polygon.
        if (cross == 0.f)
            continue;
        if (turn != 0.f && (cross > 0.f) != (turn > 0.f))
            return false;
        turn = cross;
    }
    // Still zero when no corner turned, as with points all on one line, which enclose no area.
    return turn != 0.f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture)
        return nullptr;
    return createWithTexture(texture, Rect(Vec2{}, texture->getContentSize()));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture)
        return nullptr;
    return create(texture, rect, false, Vec2{}, rect.size, texture->getName());
}

}  // namespace eng
