#include "engine/render/Renderer.h"

#include "engine/render/Texture.h"

namespace eng {

namespace {
// Quads are kept until the texture or blend changes; a frame of a few thousand
// sprites from one sheet goes to the backend in one call.
constexpr size_t kInitialBatchCapacity = 4096;
}  // namespace

Renderer& Renderer::shared() {
    // Never destroyed: textures released during static destruction still ask it
    // whether their backend is alive.
    static Renderer* instance = new Renderer();
    return *instance;
}

void Renderer::setBackend(RenderBackend* backend) {
    m_pending.clear();
    m_targets.clear();
    m_backend = backend;
    ++m_generation;
    if (m_pending.capacity() < kInitialBatchCapacity)
        m_pending.reserve(kInitialBatchCapacity);
}

void Renderer::beginScreen(const AffineTransform& designToPixels, const Color4F& clear) {
    flush();
    m_targets.clear();
    m_targets.push_back({0, designToPixels});
    if (!m_backend)
        return;
    m_backend->setTarget(0);
    ++m_stats.targetSwitches;
    m_backend->clear(clear);
}

void Renderer::endScreen() {
    flush();
    m_targets.clear();
    if (m_backend)
        m_backend->present();
}

void Renderer::pushTarget(TextureId target, const AffineTransform& designToPixels) {
    flush();
    m_targets.push_back({target, designToPixels});
    if (!m_backend)
        return;
    m_backend->setTarget(target);
    ++m_stats.targetSwitches;
}

void Renderer::popTarget() {
    flush();
    if (m_targets.empty())
        return;
    m_targets.pop_back();
    // Back to whatever was being drawn before (the screen mid-frame, or nothing).
    if (m_backend && !m_targets.empty()) {
        m_backend->setTarget(m_targets.back().target);
        ++m_stats.targetSwitches;
    }
}

Quad* Renderer::allocateQuad(const Texture* texture, BlendMode blend) {
    if (m_targets.empty() || !m_backend)
        return nullptr;
    TextureId id = texture ? texture->getId() : 0;
    if (!m_pending.empty() && (id != m_pendingTexture || blend != m_pendingBlend))
        flush();
    m_pendingTexture = id;
    m_pendingBlend = blend;
    m_pending.emplace_back();
    return &m_pending.back();
}

void Renderer::addQuad(const Texture* texture, BlendMode blend, const Quad& designQuad) {
    Quad* slot = allocateQuad(texture, blend);
    if (!slot)
        return;
    const AffineTransform& m = m_targets.back().toPixels;
    *slot = designQuad;
    for (Vertex& v : slot->v) {
        float x = v.x;
        float y = v.y;
        v.x = m.a * x + m.c * y + m.tx;
        v.y = m.b * x + m.d * y + m.ty;
    }
}

const AffineTransform& Renderer::getToPixels() const {
    static const AffineTransform kIdentity;
    return m_targets.empty() ? kIdentity : m_targets.back().toPixels;
}

void Renderer::flush() {
    if (m_pending.empty())
        return;
    if (m_backend) {
        m_backend->drawQuads(m_pendingTexture, m_pendingBlend, m_pending.data(), m_pending.size());
        ++m_stats.batches;
        m_stats.quads += m_pending.size();
    }
    m_pending.clear();
}

}  // namespace eng
