/*
 * Reads a text font description into glyph, kerning and page tables and ties them to page
 * textures. getOrLoad reads the file, createFromText parses it, loadPages fetches the textures and
 * checks the glyphs against their sizes, and only then does the font enter the cache. fileProblem
 * makes similar checks without asking the texture cache or filling the font cache, and answers in
 * words. Parsing must come before loadPages, which walks the page list that parse filled.
 */
#include "engine/data/BitmapFont.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileService.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

std::map<std::string, RefPtr<BitmapFont>>& fontCache() {
    // Never destroyed, like the texture cache its pages live in.
    static auto* cache = new std::map<std::string, RefPtr<BitmapFont>>();
    return *cache;
}

// Splits one .fnt line into its tag and key=value pairs; values may be quoted
// and contain spaces. Views into the line: a font has thousands of lines, and
// start-up should not allocate for each of their fields.
struct FntLine {
    // These views point into the text being parsed, so a FntLine must not be used after that text
    // is gone.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    // The last of repeated keys counts.
    const std::string_view* find(std::string_view key) const {
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (it->first == key)
                return &it->second;
        return nullptr;
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The fallback stands in for a missing key only. A value that is present but not numeric reads
    // as 0, "12abc" reads as 12 and "+5" as 5.
    long number(std::string_view key, long fallback = 0) const {
        const std::string_view* value = find(key);
        if (!value)
            return fallback;
        // Plain numbers (the usual case) are read in place; anything else (a plus,
        // an overflow, trailing text) goes the way strtol reads it.
        long number = 0;
        const char* end = value->data() + value->size();
        auto [stop, error] = std::from_chars(value->data(), end, number, 10);
        if (error == std::errc() && stop == end)
            return number;
        const std::string copy(*value);  // short: no allocation; strtol needs the end
        return std::strtol(copy.c_str(), nullptr, 10);
    }
    std::string text(std::string_view key) const {
        const std::string_view* value = find(key);
        return value ? std::string(*value) : std::string();
    }
};

// Reuses `out` from line to line: clearing the vector keeps its capacity. For `char id=65 x=2` the
// tag is "char" and the pairs are id/65 and x/2. An empty line gives an empty tag, which parse
// ignores.
void splitLine(std::string_view line, FntLine& out) {
    out.tag = {};
    out.values.clear();
    size_t i = 0;
    const size_t n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
    };
    skipSpace();
    size_t from = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        ++i;
    out.tag = line.substr(from, i - from);
    for (;;) {
        skipSpace();
        if (i >= n)
            break;
        from = i;
        // A word without '=' becomes a key with an empty value.
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            ++i;
        const std::string_view key = line.substr(from, i - from);
        std::string_view value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                from = i;
                // Spaces inside quotes belong to the value. A missing closing quote makes the
                // value run to the end of the line; escapes are not interpreted.
                while (i < n && line[i] != '"')
                    ++i;
                value = line.substr(from, i - from);
                if (i < n)
                    ++i;
            } else {
                from = i;
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    ++i;
                value = line.substr(from, i - from);
            }
        }
        // A stray '=' yields an empty key and is dropped; it has been stepped over by now, so the
        // loop still moves on.
        if (!key.empty())
            out.values.emplace_back(key, value);
    }
}

// Puts the first character in the high 32 bits and the second in the low ones, so the pair (A, V)
// has a different key from (V, A).
uint64_t pairKey(char32_t first, char32_t second) {
    return (uint64_t(first) << 32) | uint64_t(second);
}

// Keeps the trailing slash so a file name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and a name without a slash gives an empty folder.
std::string folderOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

BitmapFont* BitmapFont::createFromText(const std::string& text, const std::string& fontName) {
    auto* font = new BitmapFont();
    // Must be set before parse, which takes the folder of the page files from it.
    font->m_name = fontName;
    if (!font->parse(text)) {
        font->release();
        return nullptr;
    }
    // The creator's reference goes to the frame's pool, so a caller that keeps the font beyond the
    // frame must retain it.
    font->autorelease();
    return font;
}

BitmapFont* BitmapFont::getOrLoad(const std::string& fontName) {
    auto& cache = fontCache();
    auto it = cache.find(fontName);
    if (it != cache.end())
        return it->second.get();

    std::string text;
    if (!FileService::shared().readFile(fontName, text)) {
        log("BitmapFont: cannot read font [%s]", fontName.c_str());
        return nullptr;
    }
    BitmapFont* font = createFromText(text, fontName);
    if (!font) {
        log("BitmapFont: cannot parse font [%s]", fontName.c_str());
        return nullptr;
    }
    // On failure the font is left to the pool and not cached, so a later request for the same name
    // tries the whole load again.
    if (!font->loadPages())
        return nullptr;
    // The cache's own reference keeps the font alive after the pool drains; callers get a plain
    // pointer that they do not own.
    cache[fontName] = font;
    return font;
}

// Drops the cache's references only: a font lives on where something else still holds one, and the
// next getOrLoad of its name reads the file again.
void BitmapFont::purgeCache() {
    fontCache().clear();
}

bool BitmapFont::parse(const std::string& text) {
    bool sawCommon = false;
    const std::string folder = folderOf(m_name);
    FntLine line;
    const std::string_view all(text);
    // Lines end at '\n'; a last line without one counts, an empty tail does not.
    for (size_t begin = 0; begin < all.size();) {
        size_t end = all.find('\n', begin);
        if (end == std::string_view::npos)
            end = all.size();
        splitLine(all.substr(begin, end - begin), line);
        begin = end + 1;
        if (line.tag == "common") {
            m_lineHeight = float(line.number("lineHeight"));
            m_base = float(line.number("base"));
            sawCommon = true;
        } else if (line.tag == "page") {
            long id = line.number("id", -1);
            std::string file = line.text("file");
            // Page ids index a small table; refuse absurd ones instead of allocating.
            if (id < 0 || id > 255 || file.empty())
                return false;
            // Ids may come in any order. Page 2 arriving first makes three entries, with 0 and 1
            // left empty until their own lines fill them.
            if (m_pageFiles.size() <= size_t(id))
                m_pageFiles.resize(size_t(id) + 1);
            m_pageFiles[size_t(id)] = folder + file;
        } else if (line.tag == "char") {
            // A glyph line without an id, or with one beyond the Unicode range, is skipped and the
            // rest of the font still loads; a bad page line above refuses the whole font.
            if (!line.has("id"))
                continue;
            long id = line.number("id");
            if (id < 0 || id > 0x10FFFF)
                continue;
            Glyph g;
            g.rect = Rect(float(line.number("x")), float(line.number("y")), float(line.number("width")),
                          float(line.number("height")));
            g.xOffset = float(line.number("xoffset"));
            g.yOffset = float(line.number("yoffset"));
            g.xAdvance = float(line.number("xadvance"));
            g.page = int(line.number("page"));
            m_glyphs[char32_t(id)] = g;
        } else if (line.tag == "kerning") {
            long first = line.number("first", -1);
            long second = line.number("second", -1);
            if (first < 0 || second < 0)
                continue;
            m_kerning[pairKey(char32_t(first), char32_t(second))] = float(line.number("amount"));
        }
    }
    // Checked only after the last line, because a char line may come before the page line it
    // refers to. glyphProblem relies on this when it indexes pages without a test of its own.
    for (const auto& [id, glyph] : m_glyphs) {
        if (glyph.page < 0 || size_t(glyph.page) >= m_pageFiles.size() ||
            m_pageFiles[size_t(glyph.page)].empty()) {
            return false;
        }
    }
    // Text without a common line is refused, since the line height and base would never have been
    // set.
    return sawCommon;
}

// `pages` must hold one size in pixels for each page file, in page order. A glyph may end flush
// with the edge: x = 200 with width 56 fits a page 256 wide, width 57 does not. The first misfit
// found is named; an empty result means all fit.
std::string BitmapFont::glyphProblem(const std::vector<Size>& pages) const {
    for (const auto& [id, glyph] : m_glyphs) {
        const Rect& r = glyph.rect;
        const Size& page = pages[size_t(glyph.page)];
        // A glyph off its page would sample outside the picture: its text would vanish.
        if (!(r.origin.x >= 0 && r.origin.y >= 0 && r.size.width >= 0 && r.size.height >= 0 &&
              r.origin.x + r.size.width <= page.width && r.origin.y + r.size.height <= page.height)) {
            return "glyph " + std::to_string(uint32_t(id)) + " lies outside its page";
        }
    }
    return {};
}

bool BitmapFont::loadPages() {
    m_pages.clear();
    std::vector<Size> sizes;
    for (const std::string& file : m_pageFiles) {
        // A gap in the page ids leaves an empty name, which fails the load here even if no glyph
        // uses that page.
        Texture* texture = file.empty() ? nullptr : TextureCache::shared().addImage(file);
        if (!texture) {
            log("BitmapFont: page [%s] of font [%s] cannot be loaded", file.c_str(), m_name.c_str());
            return false;
        }
        m_pages.emplace_back(texture);
        sizes.push_back(Size(float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    }
    if (std::string problem = glyphProblem(sizes); !problem.empty()) {
        log("BitmapFont: font [%s]: %s", m_name.c_str(), problem.c_str());
        m_pages.clear();
        return false;
    }
    return true;
}

std::string BitmapFont::fileProblem(const std::string& fontName) {
    std::string text;
    if (!FileService::shared().readFile(fontName, text))
        return "cannot be read";
    // Holds a reference for the length of the check, and takes a null result as it is, which the
    // next test catches.
    RefPtr<BitmapFont> font(createFromText(text, fontName));
    if (!font)
        return "is not a bitmap font, or names pages it does not have";
    std::vector<Size> sizes;
    for (const std::string& file : font->m_pageFiles) {
        int width = 0;
        int height = 0;
        std::string why =
            file.empty() ? "is missing"
            : !FileService::shared().isFileExist(file)
                ? "is missing"
                : imageFileProblem(FileService::shared().fullPathForFilename(file), width, height);
        if (!why.empty())
            return "page " + (file.empty() ? std::string("?") : file) + " " + why;
        // Pushed for each page in turn, so the index in `sizes` matches the page number that the
        // glyphs carry.
        sizes.push_back(Size(float(width), float(height)));
    }
    return font->glyphProblem(sizes);
}

// Null when the font has no such character, so callers must test the result.
const Glyph* BitmapFont::getGlyph(char32_t codePoint) const {
    auto it = m_glyphs.find(codePoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

float BitmapFont::getKerning(char32_t first, char32_t second) const {
    if (m_kerning.empty())
        return 0.f;
    // A pair that is not listed needs no adjustment; fonts without any kerning skip building the
    // key and searching.
    auto it = m_kerning.find(pairKey(first, second));
    return it == m_kerning.end() ? 0.f : it->second;
}

// Gives null for a page out of range, and for every page until loadPages has succeeded, as with a
// font that came straight from createFromText.
Texture* BitmapFont::getPageTexture(int page) const {
    if (page < 0 || size_t(page) >= m_pages.size())
        return nullptr;
    return m_pages[size_t(page)].get();
}

}  // namespace eng
