/*
 * Draws the left part of a sprite's picture as the bar itself. The sprite is held but not added as
 * a child: draw takes its local quad, texture, blend mode, colour and opacity. It cuts the quad at
 * the fill line in local space, then applies the world transform and passes it to the renderer.
 */
#include "engine/render/ProgressBar.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace eng {

namespace {

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex out = a;
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.u = a.u + (b.u - a.u) * t;
    out.v = a.v + (b.v - a.v) * t;
    return out;
}

uint8_t mul(uint8_t a, uint8_t b) {
    // Adding 127 rounds to the nearest value and keeps 255 neutral: 255 and 200 give 200, 128 and
    // 128 give 64.
    return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u);
}

}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new ProgressBar();
    if (!bar->initWithSprite(sprite)) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ProgressBar::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressBar::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size{});
}

void ProgressBar::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.f, 100.f);
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& world) {
    if (!m_sprite || m_percentage <= 0.f)
        return;
    Quad q;
    if (!m_sprite->getLocalQuad(q))
        return;
    // Cut the picture at the fill line; the trimmed picture may start right of 0.
    const float fillX = getContentSize().width * (m_percentage / 100.f);
    const float left = q.v[0].x;
    const float right = q.v[2].x;
    if (fillX <= left || right <= left)
        return;
    if (fillX < right) {
        // At 25% of width 200 the line lies at 50; a picture from 10 to 170 gives t = 40 / 160 =
        // 0.25, so both right corners move to x = 50 and the texture coordinates follow.
        const float t = (fillX - left) / (right - left);
        q.v[2] = lerp(q.v[0], q.v[2], t);
        q.v[3] = lerp(q.v[1], q.v[3], t);
    }
    const Color3B& own = getColor();
    const Color3B& pic = m_sprite->getColor();
    const uint8_t r = mul(own.r, pic.r), g = mul(own.g, pic.g), b = mul(own.b, pic.b);
    const uint8_t a = mul(getOpacity(), m_sprite->getOpacity());
    for (Vertex& v : q.v) {
        const float x = v.x, y = v.y;
        v.x = world.a * x + world.c * y + world.tx;
        v.y = world.b * x + world.d * y + world.ty;
        v.r = r;
        v.g = g;
        v.b = b;
        v.a = a;
    }
    renderer.addQuad(m_sprite->getTexture(), m_sprite->getBlendMode(), q);
}

}  // namespace eng
