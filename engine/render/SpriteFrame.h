#pragma once
// A picture inside a texture: the rectangle it occupies, whether it is stored
// turned 90 degrees clockwise, and how it was trimmed from its original size.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // `rect` is in texture pixels, origin at the texture's top-left, and its size is
    // the trimmed picture upright: a rotated frame covers rect.size turned in the
    // texture. `offset` moves the trimmed picture's centre from the original's
    // centre (pixels, y up). `name` is the full name it is known by.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize, const std::string& name);
    // The whole texture, untrimmed, named after the texture.
    static SpriteFrame* createWithTexture(Texture* texture);
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    const std::string& getName() const { return m_name; }

    // A convex polygon around every pixel of the picture that is not fully
    // transparent, in texels from the top-left of the stored block (y down), in
    // order around it; empty when the rectangle is drawn whole. Sprites and
    // particles draw only what lies inside it. Three corners at least; a list that
    // is not a polygon inside the block is refused (false, outline unchanged).
    bool setOutline(std::vector<Vec2> corners);
    const std::vector<Vec2>& getOutline() const { return m_outline; }
    // Several such polygons, side by side without overlapping, for pictures a
    // single convex polygon would hold loosely (a tail boom, rotor blades);
    // sprites draw them in place of the outline, particles keep the outline. All
    // or nothing: one broken polygon refuses the list (false, pieces unchanged).
    bool setPieces(std::vector<std::vector<Vec2>> pieces);
    const std::vector<std::vector<Vec2>>& getPieces() const { return m_pieces; }

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
    std::string m_name;
    std::vector<Vec2> m_outline;
    std::vector<std::vector<Vec2>> m_pieces;

    bool isPolygonInside(const std::vector<Vec2>& corners) const;
};

}  // namespace eng
