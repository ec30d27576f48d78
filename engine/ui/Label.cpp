/*
 * Turns a string into textured quads in node space and hands them to the renderer. Changes to
 * text, width or alignment go through relayout(), which rebuilds the layout, the content size and
 * the quads together. draw() only transforms the cached corners and applies the current colour and
 * opacity, so changing those needs no new layout.
 */
#include "engine/ui/Label.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TexCoords.h"

namespace eng {

Label* Label::createWithBMFont(const std::string& fontName, const std::string& text, TextAlignment alignment,
                               float maxLineWidth) {
    auto* label = new Label();
    if (!label->initWithBMFont(fontName, text, alignment, maxLineWidth)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWithBMFont(const std::string& fontName, const std::string& text, TextAlignment alignment,
                           float maxLineWidth) {
    if (!Node::init())
        return false;
    // Loaded before any member is set, so a failed init leaves the label without a font or text.
    BitmapFont* font = BitmapFont::getOrLoad(fontName);
    if (!font) {
        log("Label: cannot use font [%s]", fontName.c_str());
        return false;
    }
    m_font = font;
    m_fontName = fontName;
    m_text = text;
    m_alignment = alignment;
    m_maxLineWidth = maxLineWidth;
    // Replaces the plain node's (0, 0) anchor, so the position marks the middle of the text block.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    if (width == m_maxLineWidth)
        return;
    m_maxLineWidth = width;
    relayout();
}

void Label::setAlignment(TextAlignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    relayout();
}

void Label::relayout() {
    // Both lists are cleared and filled together, because draw() pairs quad k with texture k.
    m_localQuads.clear();
    m_quadTextures.clear();
    if (!m_font)
        return;
    m_layout = layoutText(*m_font, m_text, m_alignment, m_maxLineWidth);
    setContentSize(m_layout.size);
    m_localQuads.reserve(m_layout.glyphs.size());
    m_quadTextures.reserve(m_layout.glyphs.size());
    for (const PlacedGlyph& g : m_layout.glyphs) {
        const Texture* page = m_font->getPageTexture(g.page);
        float u[4], v[4];
        computeCornerUVs(g.source, false, page ? float(page->getPixelsWide()) : 0.f,
                         page ? float(page->getPixelsHigh()) : 0.f, u, v);
        const float l = g.box.getMinX(), r = g.box.getMaxX(), b = g.box.getMinY(), t = g.box.getMaxY();
        // Corners run top-left, bottom-left, top-right, bottom-right, and must match the order of
        // the uvs. A box with x 10 to 18 and y 0 to 12 gives (10, 12), (10, 0), (18, 12), (18, 0).
        const float px[4] = {l, l, r, r};
        const float py[4] = {t, b, t, b};
        Quad q;
        for (int i = 0; i < 4; ++i)
            q.v[i] = {px[i], py[i], u[i], v[i], 255, 255, 255, 255};
        m_localQuads.push_back(q);
        m_quadTextures.push_back(page);
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    if (m_localQuads.empty())
        return;
    const Color3B& color = getColor();
    const uint8_t alpha = getOpacity();
    Quad q;
    for (size_t k = 0; k < m_localQuads.size(); ++k) {
        const Quad& src = m_localQuads[k];
        for (int i = 0; i < 4; ++i) {
            const Vertex& s = src.v[i];
            // With a = d = 2, b = c = 0 and a translation of (100, 50), corner (10, 12) lands at
            // (120, 74). The white stored by relayout() is not used here.
            q.v[i] = {world.a * s.x + world.c * s.y + world.tx,
                      world.b * s.x + world.d * s.y + world.ty,
                      s.u,
                      s.v,
                      color.r,
                      color.g,
                      color.b,
                      alpha};
        }
        renderer.addQuad(m_quadTextures[k], m_blend, q);
    }
}

}  // namespace eng
