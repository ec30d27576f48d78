#pragma once
// Lays out UTF-8 text in a bitmap font: explicit "\n" breaks, word wrap to a
// maximum line width, left/centre/right alignment of each line inside the widest
// line, and kerning. Characters the font lacks are skipped.
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class BitmapFont;

enum class TextAlignment { Left, Center, Right };

struct PlacedGlyph {
    Rect source;  // on the page, pixels, origin top-left
    int page = 0;
    Rect box;  // in the text's space: origin bottom-left of the whole text, y up
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    Size size;  // widest line by the number of lines times the line height
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& text);

// maxLineWidth <= 0 means no wrapping.
TextLayoutResult layoutText(const BitmapFont& font, const std::string& utf8, TextAlignment alignment,
                            float maxLineWidth);

}  // namespace eng
