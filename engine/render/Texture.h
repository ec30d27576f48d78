#pragma once
// A picture uploaded to the backend. Shared by sprites, frames and fonts through
// reference counting; the backend's copy goes when the last reference does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

    // Which square cells of kCellSize texels hold a pixel that is not fully
    // transparent, known when the texture was made from pixels. Sprites use it to
    // leave out the empty parts of their pictures.
    static constexpr int kCellSize = 8;
    bool hasCellMap() const { return !m_visibleCells.empty(); }
    int getCellsWide() const { return (m_width + kCellSize - 1) / kCellSize; }
    int getCellsHigh() const { return (m_height + kCellSize - 1) / kCellSize; }
    // Cells outside the texture count as empty.
    bool isCellVisible(int cx, int cy) const;
    void buildCellMap(const uint8_t* rgba);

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
    std::vector<uint8_t> m_visibleCells;
    unsigned m_backendGeneration;
};

}  // namespace eng
