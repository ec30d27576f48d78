#include "engine/render/RenderTarget.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

RenderTarget* RenderTarget::create(int width, int height) {
    auto* target = new RenderTarget();
    if (!target->initWithSize(width, height)) {
        target->release();
        return nullptr;
    }
    target->autorelease();
    return target;
}

RenderTarget::~RenderTarget() {
    // A forgotten end() must not leave the renderer drawing into a dead target.
    while (m_openBegins > 0)
        end();
}

bool RenderTarget::initWithSize(int width, int height) {
    if (!Node::init())
        return false;
    RenderBackend* backend = Renderer::shared().getBackend();
    if (!backend || width <= 0 || height <= 0) {
        log("RenderTarget: cannot create a %dx%d target", width, height);
        return false;
    }
    TextureId id = backend->createRenderTarget(width, height);
    if (id == 0) {
        log("RenderTarget: the backend refused a %dx%d target", width, height);
        return false;
    }
    static unsigned counter = 0;
    m_texture = Texture::createWithId(id, width, height, "<render target " + std::to_string(++counter) + ">");
    m_width = width;
    m_height = height;
    m_sprite = Sprite::createWithTexture(m_texture.get());
    addChild(m_sprite.get());
    return true;
}

void RenderTarget::begin() {
    // Design units are target pixels; y up in the scene, y down in the target.
    AffineTransform toPixels{1.f, 0.f, 0.f, -1.f, 0.f, float(m_height)};
    Renderer::shared().pushTarget(m_texture->getId(), toPixels, m_width, m_height);
    ++m_openBegins;
}

void RenderTarget::beginWithClear(float r, float g, float b, float a) {
    begin();
    // Whatever is drawn over an opaque fill blends into opaque pixels, so the
    // target stays opaque until it is cleared with a see-through colour.
    m_texture->setOpaque(a >= 1.f);
    if (RenderBackend* backend = Renderer::shared().getBackend())
        backend->clear(Color4F{r, g, b, a});
}

void RenderTarget::end() {
    if (m_openBegins == 0)
        return;
    --m_openBegins;
    Renderer::shared().popTarget();
}

void RenderTarget::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTarget::drawNode(Node* node) {
    if (!node || m_openBegins == 0)
        return;
    node->visit(Renderer::shared(), AffineTransform::identity());
}

bool RenderTarget::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) const {
    RenderBackend* backend = Renderer::shared().getBackend();
    if (!backend || !m_texture)
        return false;
    Renderer::shared().flush();
    return backend->readPixels(m_texture->getId(), width, height, rgba);
}

}  // namespace eng
