/*
 * Ties a backend image to a reference-counted object and records what its alpha lets drawing skip.
 * Creation uploads the pixels, wraps the returned id, then scans alpha: the texture is either
 * marked opaque or given the cell map from which sprites cut away empty areas. Null pixels leave
 * it with neither.
 */
#include "engine/render/Texture.h"

#include "engine/render/Renderer.h"

namespace eng {

Texture::Texture(TextureId id, int width, int height, std::string name)
    : m_id(id),
      m_width(width),
      m_height(height),
      m_name(std::move(name)),
      m_backendGeneration(Renderer::shared().getBackendGeneration()) {}

Texture::~Texture() {
    // A texture that outlives its backend (tests install a fresh one per case) must
    // not free an id that now belongs to someone else.
    Renderer& renderer = Renderer::shared();
    if (m_id != 0 && renderer.getBackend() && renderer.getBackendGeneration() == m_backendGeneration) {
        renderer.getBackend()->destroyTexture(m_id);
        renderer.noteTextureChanged(m_id);
    }
}

Texture* Texture::create(int width, int height, const uint8_t* pixels, const std::string& name) {
    RenderBackend* backend = Renderer::shared().getBackend();
    if (!backend || width <= 0 || height <= 0)
        return nullptr;
    TextureId id = backend->createTexture(width, height, pixels);
    if (id == 0)
        return nullptr;
    Texture* texture = createWithId(id, width, height, name);
    if (pixels) {
        texture->setOpaque(allOpaque(pixels, size_t(width) * size_t(height)));
        // An opaque picture has no empty cells, so it goes without a map and sprites draw it
        // whole.
        if (!texture->isOpaque())
            texture->buildCellMap(pixels);
    }
    return texture;
}

void Texture::buildCellMap(const uint8_t* rgba) {
    const int cw = getCellsWide();
    const int ch = getCellsHigh();
    // Sizes round up, so a 20x10 texture gets 3x2 cells; pixel (17, 9) marks column 2 of row 1,
    // index 5.
    m_visibleCells.assign(size_t(cw) * size_t(ch), 0);
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* row = rgba + size_t(y) * size_t(m_width) * 4;
        uint8_t* cells = m_visibleCells.data() + size_t(y / kCellSize) * size_t(cw);
        for (int x = 0; x < m_width; ++x) {
            if (row[size_t(x) * 4 + 3] != 0)
                cells[x / kCellSize] = 1;
        }
    }
}

bool Texture::isCellVisible(int cx, int cy) const {
    // Without a map every cell reads as empty, so callers must check hasCellMap() first or they
    // would drop the whole picture.
    if (m_visibleCells.empty() || cx < 0 || cy < 0 || cx >= getCellsWide() || cy >= getCellsHigh())
        return false;
    return m_visibleCells[size_t(cy) * size_t(getCellsWide()) + size_t(cx)] != 0;
}

bool Texture::allOpaque(const uint8_t* rgba, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (rgba[i * 4 + 3] != 255)
            return false;
    }
    return true;
}

Texture* Texture::createWithId(TextureId id, int width, int height, const std::string& name) {
    auto* texture = new Texture(id, width, height, name);
    // The caller must take a reference to keep the texture beyond the autorelease.
    texture->autorelease();
    return texture;
}

}  // namespace eng
