#pragma once
// A line or block of text in a bitmap font. The content size is the laid-out
// text's size (widest line by lines x line height); lines are aligned inside the
// widest one and wrapped at the maximum line width when it is positive.
// Characters the font lacks are skipped.
#include <string>
#include <vector>

#include "engine/data/BitmapFont.h"
#include "engine/data/TextLayout.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Node.h"

namespace eng {

class Label : public Node {
public:
    // Null (and a log line) when the font cannot be loaded.
    static Label* createWithBMFont(const std::string& fontName, const std::string& text,
                                   TextAlignment alignment = TextAlignment::Center, float maxLineWidth = 0.f);
    virtual bool initWithBMFont(const std::string& fontName, const std::string& text, TextAlignment alignment,
                                float maxLineWidth);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return m_maxLineWidth; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return m_alignment; }
    const std::string& getFontName() const { return m_fontName; }
    BitmapFont* getFont() const { return m_font.get(); }
    void setBlendMode(BlendMode mode) { m_blend = mode; }

    // Laid-out line widths, for layout code and tests.
    const std::vector<float>& getLineWidths() const { return m_layout.lineWidths; }
    size_t getLineCount() const { return m_layout.lineWidths.size(); }
    size_t getGlyphCount() const { return m_layout.glyphs.size(); }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Label() = default;

private:
    void relayout();

    std::string m_fontName;
    std::string m_text;
    TextAlignment m_alignment = TextAlignment::Center;
    float m_maxLineWidth = 0.f;
    RefPtr<BitmapFont> m_font;
    BlendMode m_blend = BlendMode::Alpha;
    TextLayoutResult m_layout;
    // Node-space corners and uvs of every glyph, rebuilt with the layout.
    std::vector<Quad> m_localQuads;
    std::vector<const Texture*> m_quadTextures;
};

}  // namespace eng
