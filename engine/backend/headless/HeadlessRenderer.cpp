/*
 * Turns texture, target, clear and draw calls into records that can be read back, without
 * producing a pixel. setTarget decides where later clears and quads are filed. Target 0 is the
 * screen, whose batches gather in m_screen until present hands them to m_lastFrame; batches for
 * other targets pile up in m_batches until clearRecording. Switching recording off stops these
 * logs, but not the texture records or the draw totals.
 */
#include "engine/backend/headless/HeadlessRenderer.h"

#include <algorithm>
#include <utility>

namespace eng {

HeadlessRenderer::HeadlessRenderer(int screenWidth, int screenHeight) {
    setScreenSize(screenWidth, screenHeight);
}

void HeadlessRenderer::setScreenSize(int width, int height) {
    m_screenWidth = std::max(width, 0);
    m_screenHeight = std::max(height, 0);
}

TextureId HeadlessRenderer::createTexture(int width, int height, const uint8_t*) {
    // 0 reports failure and is no texture's id, because ids count up from 1 and 0 selects the
    // screen in setTarget.
    if (width <= 0 || height <= 0)
        return 0;
    TextureId id = m_nextId++;
    m_textures[id] = {width, height, false, true};
    return id;
}

TextureId HeadlessRenderer::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0)
        return 0;
    TextureId id = m_nextId++;
    m_textures[id] = {width, height, true, true};
    return id;
}

// The record stays, marked dead, so a destroyed texture can still be looked up; unknown ids are
// ignored.
void HeadlessRenderer::destroyTexture(TextureId id) {
    auto it = m_textures.find(id);
    if (it != m_textures.end())
        it->second.alive = false;
}

const HeadlessRenderer::TextureRecord* HeadlessRenderer::texture(TextureId id) const {
    auto it = m_textures.find(id);
    return it == m_textures.end() ? nullptr : &it->second;
}

size_t HeadlessRenderer::liveTextureCount() const {
    return size_t(std::count_if(m_textures.begin(), m_textures.end(),
                                [](const auto& entry) { return entry.second.alive; }));
}

void HeadlessRenderer::setTarget(TextureId target) {
    m_target = target;
    if (m_recording)
        m_targetsSet.push_back(target);
}

void HeadlessRenderer::clear(const Color4F& color) {
    if (m_recording)
        m_clears.push_back({m_target, color});
}

void HeadlessRenderer::drawQuads(TextureId texture, BlendMode blend, const Quad* quads, size_t count) {
    ++m_totalBatches;
    m_totalQuads += count;
    if (!m_recording)
        return;
    Batch* batch = nullptr;
    if (m_target != 0) {
        batch = &m_batches.emplace_back();
    } else if (m_screenCount < m_screen.size()) {
        batch = &m_screen[m_screenCount++];  // reuses the buffer of an older frame
    } else {
        batch = &m_screen.emplace_back();
        ++m_screenCount;
    }
    batch->target = m_target;
    batch->texture = texture;
    batch->blend = blend;
    batch->quads.assign(quads, quads + count);
}

void HeadlessRenderer::present() {
    ++m_presents;
    // Drops slots left from a longer, older frame: with 5 slots and 3 used, the last 2 must not
    // reach m_lastFrame.
    m_screen.resize(m_screenCount);
    std::swap(m_screen, m_lastFrame);
    m_screenCount = 0;
    // The target log would otherwise grow by a few entries every frame forever.
    if (m_targetsSet.size() > 4096)
        m_targetsSet.erase(m_targetsSet.begin(), m_targetsSet.end() - 1024);
    if (m_clears.size() > 4096)
        m_clears.erase(m_clears.begin(), m_clears.end() - 1024);
}

bool HeadlessRenderer::readPixels(TextureId, int& width, int& height, std::vector<uint8_t>& rgba) {
    width = 0;
    height = 0;
    rgba.clear();
    return false;
}

// The pointers lead into the recorder's own vectors, so use them before the next draw, present or
// clearRecording.
std::vector<const HeadlessRenderer::Batch*> HeadlessRenderer::batchesInto(TextureId target) const {
    std::vector<const Batch*> out;
    if (target == 0) {
        for (size_t i = 0; i < m_screenCount; ++i)
            out.push_back(&m_screen[i]);
        return out;
    }
    for (const Batch& b : m_batches) {
        if (b.target == target)
            out.push_back(&b);
    }
    return out;
}

size_t HeadlessRenderer::quadCountInto(TextureId target) const {
    size_t n = 0;
    for (const Batch* b : batchesInto(target))
        n += b->quads.size();
    return n;
}

void HeadlessRenderer::clearRecording() {
    m_targetsSet.clear();
    m_clears.clear();
    m_batches.clear();
    // Resetting the count is enough, since slots beyond it are never read before being refilled.
    m_screenCount = 0;
    m_lastFrame.clear();
}

}  // namespace eng
