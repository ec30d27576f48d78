#pragma once
// A horizontal bar showing the left `percentage` of a sprite's picture: 0 shows
// nothing, 100 the whole picture. Its content size is the sprite's.
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

namespace eng {

class ProgressBar : public Node {
public:
    static ProgressBar* create(Sprite* sprite);
    virtual bool initWithSprite(Sprite* sprite);

    // Clamped to [0, 100].
    virtual void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }

    // The bar's own colour and opacity modulate the sprite's.
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    ProgressBar() = default;

private:
    RefPtr<Sprite> m_sprite;
    float m_percentage = 0.f;
};

}  // namespace eng
