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
    texture->setOpaque(pixels && allOpaque(pixels, size_t(width) * size_t(height)));
    return texture;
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
    texture->autorelease();
    return texture;
}

}  // namespace eng
