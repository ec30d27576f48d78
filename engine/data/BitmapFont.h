#pragma once
// A bitmap font read from the text .fnt format: glyph rectangles on PNG pages,
// advances and kerning pairs. Character ids are Unicode code points. Fonts are
// cached by name for the life of the textures they use.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture.h"

namespace eng {

struct Glyph {
    Rect rect;  // on its page, pixels, origin top-left
    float xOffset = 0.f;
    float yOffset = 0.f;  // from the line's top down to the glyph's top
    float xAdvance = 0.f;
    int page = 0;
};

class BitmapFont : public Ref {
public:
    // The cached font of that resource name ("fonts/buttons.fnt"), loading it if
    // needed. Null (and a log line) when the file or one of its pages is missing.
    static BitmapFont* getOrLoad(const std::string& fontName);
    // Parses .fnt text without loading pages (pages stay unloaded: for layout only).
    static BitmapFont* createFromText(const std::string& text, const std::string& fontName);
    static void purgeCache();
    // What keeps the font file from being used, read without loading pages: empty when
    // it parses and every glyph lies on its page. For checking an install at start.
    static std::string fileProblem(const std::string& fontName);

    const std::string& getName() const { return m_name; }
    float getLineHeight() const { return m_lineHeight; }
    float getBase() const { return m_base; }
    const Glyph* getGlyph(char32_t codePoint) const;
    float getKerning(char32_t first, char32_t second) const;
    // Page file names relative to the .fnt file's folder, as resource names.
    const std::vector<std::string>& getPageFiles() const { return m_pageFiles; }
    Texture* getPageTexture(int page) const;
    size_t getGlyphCount() const { return m_glyphs.size(); }

protected:
    BitmapFont() = default;

private:
    bool parse(const std::string& text);
    bool loadPages();
    std::string glyphProblem(const std::vector<Size>& pageSizes) const;

    std::string m_name;
    float m_lineHeight = 0.f;
    float m_base = 0.f;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::unordered_map<uint64_t, float> m_kerning;
    std::vector<std::string> m_pageFiles;
    std::vector<RefPtr<Texture>> m_pages;
};

}  // namespace eng
