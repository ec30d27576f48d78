#pragma once
// An off-screen picture that nodes can be drawn into at any moment. Between
// begin() (or beginWithClear) and end(), visiting a node draws it into the target
// at once, so the picture shows the node as it is at that call. One design unit is
// one target pixel, origin bottom-left. The result is shown by getSprite(), a
// sprite of the target's texture, upright; the sprite and its texture may outlive
// the target.
#include <cstdint>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class RenderTarget : public Node {
public:
    // Null (and a log line) when no backend is installed or the size is not positive.
    static RenderTarget* create(int width, int height);
    virtual bool initWithSize(int width, int height);

    // Starts drawing into the target, keeping what it already shows.
    void begin();
    // Starts drawing into the target after filling it with the colour (straight alpha).
    void beginWithClear(float r, float g, float b, float a);
    // Sends what was drawn since begin to the target.
    void end();
    // Fills the whole target with the colour now.
    void clear(float r, float g, float b, float a);
    // Between begin and end: draws `node` and its children at the node's own
    // position, as if its parent sat at the origin unscaled.
    void drawNode(Node* node);

    Sprite* getSprite() const { return m_sprite.get(); }
    Texture* getTexture() const { return m_texture.get(); }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    // The target's pixels where the backend keeps them (false headless).
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) const;

protected:
    RenderTarget() = default;
    ~RenderTarget() override;

private:
    RefPtr<Texture> m_texture;
    RefPtr<Sprite> m_sprite;
    int m_width = 0;
    int m_height = 0;
    int m_openBegins = 0;
};

}  // namespace eng
