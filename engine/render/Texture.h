#pragma once
// A picture uploaded to the backend. Shared by sprites, frames and fonts through
// reference counting; the backend's copy goes when the last reference does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class Texture : public Ref {
public:
    // Uploads `pixels` (may be null) through the current renderer's backend. Null
    // when no backend is installed or the backend refused.
    static Texture* create(int width, int height, const uint8_t* pixels, const std::string& name);
    // Wraps a backend id that the caller created; the texture takes ownership of it.
    static Texture* createWithId(TextureId id, int width, int height, const std::string& name);

    TextureId getId() const { return m_id; }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return {float(m_width), float(m_height)}; }
    // Resource name the picture came from ("images/square.png"), or a made-up name
    // such as "<render target 3>" for generated textures.
    const std::string& getName() const { return m_name; }

    // True when every pixel is fully opaque (known from the pixels at upload, or
    // told by the owner of a render target). Opaque pictures are drawn as plain
    // copies and hide what lies under them.
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    // Whether all `count` RGBA pixels have alpha 255.
    static bool allOpaque(const uint8_t* rgba, size_t count);

    // Smooth (linear) filtering wish; kept for backends that can honour it.
    void setSmooth(bool smooth) { m_smooth = smooth; }
    bool isSmooth() const { return m_smooth; }

protected:
    Texture(TextureId id, int width, int height, std::string name);
    ~Texture() override;

private:
    TextureId m_id;
    int m_width;
    int m_height;
    std::string m_name;
    bool m_smooth = false;
    bool m_opaque = false;
    unsigned m_backendGeneration;
};

}  // namespace eng
