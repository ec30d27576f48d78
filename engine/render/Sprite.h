#pragma once
// A node showing one picture: a sprite frame, a whole texture or a rectangle of one.
// Its content size is the frame's original (untrimmed) size, and a trimmed frame is
// drawn at its offset inside that box. Colour tints and opacity fades the picture;
// neither reaches the children.
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

// The convex polygon `corners` (in order around it) as quads that share its
// first corner: one per two corners beyond the first two.
void fanQuads(const Vertex* corners, size_t count, std::vector<Quad>& out);

class Sprite : public Node {
public:
    // An empty sprite: no texture, zero size; frames or textures come later.
    static Sprite* create();
    // From an image file through the texture cache. Null (and a log line) when the
    // file is missing or unreadable.
    static Sprite* create(const std::string& imageName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // By full frame name ("plist/creep.plist::fire.png"). Null when absent.
    static Sprite* createWithSpriteFrameName(const std::string& fullName);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rectInPixels);

    bool init() override;
    virtual bool initWithTexture(Texture* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Changes texture, rectangle, trim and content size. Null clears the picture.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // By full frame name; false (picture unchanged) when no frame has that name.
    bool setSpriteFrame(const std::string& fullName);
    // The frame shown; for sprites made from textures, a frame describing them.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Shows the whole texture (null clears texture and rectangle).
    virtual void setTexture(Texture* texture);
    // From an image file; false (picture unchanged) when it cannot be loaded.
    bool setTexture(const std::string& imageName);
    Texture* getTexture() const { return m_texture.get(); }
    // Part of the current texture, upright and untrimmed; the content size follows.
    virtual void setTextureRect(const Rect& rectInPixels);
    void setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }
    const Vec2& getOffsetPosition() const { return m_offset; }

    // The box the (trimmed) picture is centred in; frames set it to their original size.
    void setContentSize(const Size& size) override;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // Where the picture came from: the full frame name, the image file, or the name
    // of the texture; empty for an empty sprite.
    const std::string& getResourceName() const { return m_resourceName; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

    // The picture's quad in node space (y up) with uvs, coloured white and opaque.
    // False when there is nothing to draw.
    bool getLocalQuad(Quad& out) const;

protected:
    Sprite() = default;

private:
    void setPicture(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                    const Size& originalSize);
    void drawPicture(Renderer& renderer, const AffineTransform& world);
    void updateLocalQuad() const;
    void cutIntoPieces() const;
    void cutAlongOutline() const;

    RefPtr<Texture> m_texture;
    mutable RefPtr<SpriteFrame> m_frame;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendMode m_blend = BlendMode::Alpha;
    std::string m_resourceName;

    // The corners and uvs in node space, rebuilt only when the picture changes.
    mutable Quad m_localQuad{};
    // The picture cut into the parts of it that are not fully transparent, when
    // that leaves out enough to be worth more quads; empty otherwise.
    mutable std::vector<Quad> m_pieces;
    mutable bool m_outlinePieces = false;  // m_pieces follow the frame's outline
    mutable bool m_hasPicture = false;
    mutable bool m_quadDirty = true;
};

}  // namespace eng
