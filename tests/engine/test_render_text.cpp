// Bitmap fonts, text layout and labels. The fixture font has A (advance 10),
// B (12), C (9), space (5) and the Cyrillic Zhe (11), a kerning of -2 for "AB",
// and a line height of 16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/data/BitmapFont.h"
#include "engine/data/TextLayout.h"
#include "engine/ui/Label.h"
#include "test_render_env.h"

using namespace eng;

namespace {

// Checks the path from font text to drawn glyphs: parsing a .fnt description, laying out lines
// with the resulting metrics, and the label that turns the layout into quads. Each test starts
// with the fixture font loaded through the font cache. Expected widths and positions are sums of
// that font's advances, offsets and kerning, so changing the font file means recalculating them.
// Layout boxes are measured with y running up from the bottom of the text block.
class RenderText : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        font = BitmapFont::getOrLoad("font.fnt");
        ASSERT_NE(font, nullptr);
    }
    // Borrowed from the font cache: the fixture does not release it.
    BitmapFont* font = nullptr;
};

TEST_F(RenderText, FontFileIsParsedWithPagesRelativeToIt) {
    EXPECT_FLOAT_EQ(font->getLineHeight(), 16.f);
    EXPECT_FLOAT_EQ(font->getBase(), 12.f);
    ASSERT_NE(font->getGlyph(U'A'), nullptr);
    EXPECT_EQ(font->getGlyph(U'B')->rect, Rect(10, 0, 10, 10));
    EXPECT_FLOAT_EQ(font->getGlyph(U'A')->xOffset, 1.f);
    EXPECT_NE(font->getGlyph(U'\u0416'), nullptr);
    EXPECT_EQ(font->getGlyph(U'Z'), nullptr);
    // Kerning belongs to an ordered pair, so "AB" is tightened and "BA" is not.
    EXPECT_FLOAT_EQ(font->getKerning(U'A', U'B'), -2.f);
    EXPECT_FLOAT_EQ(font->getKerning(U'B', U'A'), 0.f);
    ASSERT_EQ(font->getPageFiles().size(), 1u);
    EXPECT_EQ(font->getPageFiles()[0], "font.png");
    ASSERT_NE(font->getPageTexture(0), nullptr);
    EXPECT_EQ(BitmapFont::getOrLoad("font.fnt"), font);  // cached by name

    LogCapture logs;
    EXPECT_EQ(BitmapFont::getOrLoad("nopage.fnt"), nullptr);
    EXPECT_EQ(BitmapFont::getOrLoad("absent.fnt"), nullptr);
    // A page id far beyond the number of pages given makes the whole font fail, even though the
    // line itself is well formed.
    EXPECT_EQ(BitmapFont::createFromText("page id=9999999 file=\"x.png\"\ncommon lineHeight=1\n", "big.fnt"),
              nullptr);
}

// The forms a .fnt file's lines come in: each case is one font whose glyph 'A'
// must end up with the given advance and x position.
TEST_F(RenderText, FontLinesInEveryFormGiveTheSameFields) {
    struct Case {
        const char* what;
        std::string text;
        float advance;
        float x;
    };
    // Shared by most cases. The CRLF case writes its own lines, because there every line must end
    // in "\r\n".
    const std::string head = "common lineHeight=16 base=12\npage id=0 file=\"font.png\"\n";
    const Case cases[] = {
        {"plain", head + "char id=65 x=3 xadvance=10\n", 10, 3},
        {"last line without a newline", head + "char id=65 x=3 xadvance=10", 10, 3},
        {"CRLF line ends",
         "common lineHeight=16\r\npage id=0 file=font.png\r\nchar id=65 x=3 xadvance=10\r\n", 10, 3},
        {"tabs and runs of spaces", head + "char\tid=65   x=3\t\txadvance=10  \n", 10, 3},
        {"quoted numbers", head + "char id=\"65\" x=\"3\" xadvance=\"10\"\n", 10, 3},
        {"a repeated key: the last counts", head + "char id=65 x=1 x=3 xadvance=10\n", 10, 3},
        {"an empty value is zero, not the next field", head + "char id=65 x= 7 xadvance=10\n", 10, 0},
        {"a key without a value", head + "char id=65 flag x=3 xadvance=10\n", 10, 3},
        {"empty lines between", head + "\n\nchar id=65 x=3 xadvance=10\n\n", 10, 3},
        {"a later glyph of the same id wins",
         head + "char id=65 x=1 xadvance=4\nchar id=65 x=3 xadvance=10\n", 10, 3},
    };
    for (const Case& c : cases) {
        // The text is already in memory; the name serves to place the page file. "font.png" beside
        // "forms/font.fnt" becomes "forms/font.png".
        BitmapFont* parsed = BitmapFont::createFromText(c.text, "forms/font.fnt");
        ASSERT_NE(parsed, nullptr) << c.what;
        const Glyph* glyph = parsed->getGlyph(U'A');
        ASSERT_NE(glyph, nullptr) << c.what;
        EXPECT_FLOAT_EQ(glyph->xAdvance, c.advance) << c.what;
        EXPECT_FLOAT_EQ(glyph->rect.origin.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(parsed->getLineHeight(), 16.f) << c.what;
        ASSERT_EQ(parsed->getPageFiles().size(), 1u) << c.what;
        // In the CRLF case the file name is unquoted and last on its line, so a carriage return
        // left in place would show up here.
        EXPECT_EQ(parsed->getPageFiles()[0], "forms/font.png") << c.what;
    }
}

TEST_F(RenderText, LinesWrapAndBreak) {
    struct Case {
        const char* what;
        std::string text;
        // Zero means no limit: lines then end at explicit breaks alone.
        float maxWidth;
        std::vector<float> widths;
    };
    // "AB" is 10 - 2 + 12 = 20, and "A?B" gives the same, so kerning reaches across a skipped
    // character. "AA BB" is 20 + 5 + 24 = 49, which still fits a limit of 49. The space at a wrap
    // counts for neither line. "AAAAAA" has no space and breaks inside the word: two letters take
    // 20, a third would pass 25.
    const Case cases[] = {
        {"kerning", "AB", 0, {20}},
        {"explicit breaks", "A\nBB\n\nC", 0, {10, 24, 0, 9}},
        {"no wrap without a width", "AA BB CC", 0, {72}},
        {"wrap at spaces", "AA BB CC", 30, {20, 24, 18}},
        {"two words fit", "AA BB CC", 49, {49, 18}},
        {"trailing spaces take no room", "AA   ", 0, {20}},
        {"word wider than the line", "AAAAAA", 25, {20, 20, 20}},
        {"wrap inside a paragraph after a break", "A\nBB CC", 30, {10, 24, 18}},
        {"missing characters are skipped", "A?B", 0, {20}},
        {"utf-8",
         "\xD0\x96"
         "A",
         0,
         {21}},
        {"malformed utf-8", "A\xFF\xC0", 0, {10}},
    };
    for (const Case& c : cases) {
        TextLayoutResult r = layoutText(*font, c.text, TextAlignment::Left, c.maxWidth);
        EXPECT_EQ(r.lineWidths, c.widths) << c.what;
        float widest = 0;
        for (float w : c.widths)
            widest = std::max(widest, w);
        // Each line adds 16 to the height, empty ones included: "A\nBB\n\nC" measures 24 by 64.
        EXPECT_EQ(r.size, Size(widest, 16.f * float(c.widths.size()))) << c.what;
    }
    // Empty text has no lines at all, so its height is 0 and not one line height.
    EXPECT_EQ(layoutText(*font, "", TextAlignment::Left, 0).size, Size(0, 0));
}

TEST_F(RenderText, AlignmentPlacesEachLineInsideTheWidest) {
    // Line 1 "A" (10 wide) under line 0 "BB" (24 wide); A's glyph starts 1 right of its pen.
    struct Case {
        TextAlignment alignment;
        float ax;
    };
    // The spare width is 24 - 10 = 14. Left adds none of it, centre 7 and right 14, and the
    // glyph's offset of 1 comes on top: 1, 8 and 15.
    const Case cases[] = {{TextAlignment::Left, 1}, {TextAlignment::Center, 8}, {TextAlignment::Right, 15}};
    for (const Case& c : cases) {
        TextLayoutResult r = layoutText(*font, "BB\nA", c.alignment, 0);
        // The line break produces no glyph, so index 2 is the "A".
        ASSERT_EQ(r.glyphs.size(), 3u);
        const PlacedGlyph& a = r.glyphs[2];
        EXPECT_FLOAT_EQ(a.box.origin.x, c.ax) << int(c.alignment);
        // Second line: top at 16, glyph 2 below it, 10 high.
        EXPECT_FLOAT_EQ(a.box.origin.y, 4.f);
        EXPECT_FLOAT_EQ(r.glyphs[0].box.getMaxY(), 30.f);  // first line's B: 32 - 2
    }
}

TEST_F(RenderText, LabelKeepsItsTextSettingsAndSize) {
    Label* label = Label::createWithBMFont("font.fnt", "AA BB CC", TextAlignment::Center, 30);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "AA BB CC");
    EXPECT_EQ(label->getFontName(), "font.fnt");
    EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 30.f);
    EXPECT_EQ(label->getAlignment(), TextAlignment::Center);
    // A limit of 30 puts each word on its own line: the widest, "BB", is 24, and three lines make
    // 48.
    EXPECT_EQ(label->getContentSize(), Size(24, 48));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    label->setMaxLineWidth(0);
    // The size is read straight after the setter, so a changed setting must already have been laid
    // out again by then.
    EXPECT_EQ(label->getContentSize(), Size(72, 16));
    label->setString("7/10");  // no such glyphs: nothing drawn, no crash
    EXPECT_EQ(label->getGlyphCount(), 0u);
    label->setString("A\nB");
    // The widest line is now "B" with 12, over two lines of 16.
    EXPECT_EQ(label->getContentSize(), Size(12, 32));
    label->setAlignment(TextAlignment::Right);
    EXPECT_EQ(label->getAlignment(), TextAlignment::Right);

    LogCapture logs;
    EXPECT_EQ(Label::createWithBMFont("absent.fnt", "A"), nullptr);
    EXPECT_TRUE(logs.contains("absent.fnt"));
}

TEST_F(RenderText, LabelDrawsGlyphQuadsFromItsPage) {
    Label* label = Label::createWithBMFont("font.fnt", "AB", TextAlignment::Left);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 50);
    label->setColor(Color3B{128, 128, 128});
    label->setOpacity(64);
    const auto& batches = drawAlone(label);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, font->getPageTexture(0)->getId());
    ASSERT_EQ(batches[0].quads.size(), 2u);
    // Quad 0 is the "A"; the second glyph is the one that shows the kerning.
    const Quad& b = batches[0].quads[1];
    // B's pen is at 10 - 2 = 8; top at 16 - 2 = 14, 10 high.
    EXPECT_FLOAT_EQ(b.v[0].x, 108.f);
    // The label's lower edge is at 50, so B's top is at 50 + 14 = 64 and its bottom at 54.
    EXPECT_FLOAT_EQ(b.v[0].y, 64.f);
    EXPECT_FLOAT_EQ(b.v[3].x, 118.f);
    EXPECT_FLOAT_EQ(b.v[3].y, 54.f);
    // B's rectangle starts at texel 10 on a page 64 wide, and it is 10 texels high.
    EXPECT_FLOAT_EQ(b.v[0].u, 10.f / 64);
    EXPECT_FLOAT_EQ(b.v[3].v, 10.f / 64);
    // The tint keeps its full value at opacity 64, as it does for sprites: alpha is passed on
    // separately.
    EXPECT_EQ(b.v[0].r, 128);
    EXPECT_EQ(b.v[0].a, 64);
}

}  // namespace
