/*
 * Lays out UTF-8 text with a bitmap font and gives back positioned glyph boxes, line widths and a
 * total size. layoutText() decodes the text, splits it at newlines and has wrapParagraph() break
 * each part; it then measures all lines before placing any glyph, since alignment depends on the
 * widest one. Measuring in runWidth() and placing in layoutText() must advance the pen by the same
 * rules, or aligned lines drift from their measured widths. Positions have y up, with the bottom
 * of the last line at 0.
 */
#include "engine/data/TextLayout.h"

#include <algorithm>

#include "engine/data/BitmapFont.h"

namespace eng {

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        uint8_t c = uint8_t(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last continuation byte must still lie inside the text; the loop below reads up to
        // text[i + extra]. As an example, C3 A9 starts with 3 and becomes (3 << 6) | 0x29 = 0xE9.
        bool ok = i + size_t(extra) < n || extra == 0;
        for (int k = 1; ok && k <= extra; ++k) {
            uint8_t cc = uint8_t(text[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms and surrogates are not characters.
        static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Steps over the lead byte only, so a valid character right after a broken sequence is
            // not lost. The overlong pair C0 80 gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Width of a run as the pen advances, kerning included.
float runWidth(const BitmapFont& font, const std::u32string& s, size_t from, size_t to) {
    float pen = 0.f;
    char32_t prev = 0;
    for (size_t i = from; i < to; ++i) {
        const Glyph* g = font.getGlyph(s[i]);
        // A character the font lacks takes no room and leaves `prev` alone, so its neighbours are
        // kerned as if they were adjacent.
        if (!g)
            continue;
        if (prev)
            pen += font.getKerning(prev, s[i]);
        pen += g->xAdvance;
        prev = s[i];
    }
    return pen;
}

// Splits one paragraph (no "\n") into lines no wider than maxWidth: breaks at
// spaces, and inside a word only when the word alone is too wide.
// Trailing spaces take no room at the line's end.
size_t trimmedEnd(const std::u32string& line) {
    size_t end = line.size();
    while (end > 0 && isSpace(line[end - 1]))
        --end;
    return end;
}

void wrapParagraph(const BitmapFont& font, const std::u32string& para, float maxWidth,
                   std::vector<std::u32string>& lines) {
    // A limit of zero or less turns wrapping off. An empty paragraph still yields a line, which
    // keeps blank lines in the text.
    if (maxWidth <= 0.f || para.empty()) {
        lines.push_back(para);
        return;
    }
    std::u32string line;
    bool paragraphStart = true;  // leading spaces of the paragraph are kept, those at a wrap are not
    size_t i = 0;
    const size_t n = para.size();
    while (i < n) {
        size_t spaceEnd = i;
        while (spaceEnd < n && isSpace(para[spaceEnd]))
            ++spaceEnd;
        size_t wordEnd = spaceEnd;
        while (wordEnd < n && !isSpace(para[wordEnd]))
            ++wordEnd;
        std::u32string spaces = para.substr(i, spaceEnd - i);
        std::u32string word = para.substr(spaceEnd, wordEnd - spaceEnd);
        // Each round tries to add the next spaces and word to the current line. With a limit of 10
        // and 3 per character, "ab cde" needs 18, so "ab" is closed and "cde", at 9, starts the
        // next line.
        std::u32string candidate = line.empty() && !paragraphStart ? word : line + spaces + word;
        if (runWidth(font, candidate, 0, trimmedEnd(candidate)) <= maxWidth) {
            line = std::move(candidate);
            i = wordEnd;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
            paragraphStart = false;
            // Moves past the spaces but not the word, which is tried again on the empty line.
            i = spaceEnd;
            continue;
        }
        // A word wider than a whole line: break it between characters, at least one per line.
        size_t k = 0;
        while (k < candidate.size()) {
            size_t end = k + 1;
            while (end < candidate.size() && runWidth(font, candidate, k, end + 1) <= maxWidth)
                ++end;
            if (end < candidate.size()) {
                lines.push_back(candidate.substr(k, end - k));
            } else {
                // The last piece stays open as the current line, so the next word can still join
                // it. With a limit of 10 and 4 per character, seven letters break into 2, 2, 2 and
                // an open 1.
                line = candidate.substr(k);
            }
            k = end;
        }
        paragraphStart = false;
        i = wordEnd;
    }
    lines.push_back(line);
}

}  // namespace

TextLayoutResult layoutText(const BitmapFont& font, const std::string& utf8, TextAlignment alignment,
                            float maxLineWidth) {
    std::u32string text = decodeUtf8(utf8);
    std::vector<std::u32string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find(U'\n', start);
        std::u32string para =
            text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        // Lets text with "\r\n" line ends lay out like text with "\n".
        if (!para.empty() && para.back() == U'\r')
            para.pop_back();
        wrapParagraph(font, para, maxLineWidth, lines);
        if (nl == std::u32string::npos)
            break;
        start = nl + 1;
    }

    TextLayoutResult result;
    float widest = 0.f;
    for (const auto& line : lines) {
        float w = runWidth(font, line, 0, trimmedEnd(line));
        result.lineWidths.push_back(w);
        widest = std::max(widest, w);
    }
    const float lineHeight = font.getLineHeight();
    result.size = Size(widest, lineHeight * float(lines.size()));
    // Empty text still produces one empty line, which would otherwise count as a full line height.
    if (utf8.empty())
        result.size = Size(0.f, 0.f);

    for (size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        float slack = widest - result.lineWidths[li];
        // With a widest line of 100, a line of 60 has a slack of 40: it starts at 0, 20 or 40 for
        // left, centre or right.
        float pen = alignment == TextAlignment::Left    ? 0.f
                    : alignment == TextAlignment::Right ? slack
                                                        : slack * 0.5f;
        float lineTop = result.size.height - lineHeight * float(li);
        char32_t prev = 0;
        for (char32_t c : line) {
            const Glyph* g = font.getGlyph(c);
            if (!g)
                continue;
            if (prev)
                pen += font.getKerning(prev, c);
            prev = c;
            if (g->rect.size.width > 0.f && g->rect.size.height > 0.f) {
                PlacedGlyph placed;
                placed.source = g->rect;
                placed.page = g->page;
                // yOffset points down while y points up, hence the subtraction. A line top of 60,
                // an offset of 4 and a height of 12 put the box from 44 to 56.
                float top = lineTop - g->yOffset;
                placed.box = Rect(pen + g->xOffset, top - g->rect.size.height, g->rect.size.width,
                                  g->rect.size.height);
                result.glyphs.push_back(placed);
            }
            // Outside the size test, so that a space with no picture still moves the pen.
            pen += g->xAdvance;
        }
    }
    return result;
}

}  // namespace eng
