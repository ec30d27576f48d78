/*
 * Turns the text forms used by the data files into values; the point, table and sheet readers
 * answer unusable input with nullopt. Property lists are walked as runs of key and value siblings:
 * topDict finds the outer dictionary and forEachEntry hands its pairs to a callback, which
 * readStringTable does once and readSheetFrames nests three deep. Both load through loadXml, and
 * resourcePath places relative names under the compiled-in root.
 */
#include "content_files.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace content {

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (true) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) {
            // "a,,b" gives a, an empty piece and b, while "a,b," gives only a and b. The
            // out.empty() test makes empty text yield one empty piece, so the result is never an
            // empty list.
            if (start < text.size() || out.empty()) {
                out.push_back(text.substr(start));
            }
            break;
        }
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

static std::optional<float> parseNumber(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof stops at the first character it cannot use, so the text counts as a number only if it
    // stopped at the very end: "12px" is refused.
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<Pt> parsePoint(const std::string& text) {
    auto x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    // "120x80" gives x 120 and y 80; "x80" fails because its left part is empty.
    auto a = parseNumber(text.substr(0, x));
    auto b = parseNumber(text.substr(x + 1));
    if (!a || !b) {
        return std::nullopt;
    }
    return Pt{*a, *b};
}

bool isUnsignedNumber(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

float distance(Pt a, Pt b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

static float distanceToSegment(Pt p, Pt a, Pt b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float l2 = dx * dx + dy * dy;
    // t is how far along the segment the nearest point lies, 0 at a and 1 at b. Equal ends would
    // divide by zero, so they use a. For a segment from (0,0) to (10,0), p at (15,3) gives 1.5,
    // which is clamped to 1, and the distance is measured to b.
    float t = l2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
    t = std::fmax(0.f, std::fmin(1.f, t));
    return distance(p, Pt{a.x + dx * t, a.y + dy * t});
}

float distanceToPolyline(Pt p, const std::vector<Pt>& line) {
    if (line.empty()) {
        return INFINITY;
    }
    if (line.size() == 1) {
        return distance(p, line[0]);
    }
    float best = INFINITY;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        best = std::fmin(best, distanceToSegment(p, line[i], line[i + 1]));
    }
    return best;
}

// The dictionary element of a property-list document, or an empty node.
static pugi::xml_node topDict(const pugi::xml_document& doc) {
    auto plist = doc.child("plist");
    return plist ? plist.child("dict") : doc.child("dict");
}

// Value element that follows each <key> of a dictionary.
template <typename F>
static void forEachEntry(pugi::xml_node dict, F f) {
    for (auto key = dict.child("key"); key; key = key.next_sibling("key")) {
        // This steps to whatever node follows the key, so keys and values must alternate; a nested
        // dictionary arrives as one value.
        auto value = key.next_sibling();
        f(std::string(key.text().get()), value);
    }
}

std::optional<std::map<std::string, std::string>> readStringTable(const std::string& path) {
    pugi::xml_document doc;
    if (!loadXml(doc, path)) {
        return std::nullopt;
    }
    auto dict = topDict(doc);
    if (!dict) {
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    forEachEntry(dict, [&](const std::string& key, pugi::xml_node value) { out[key] = value.text().get(); });
    return out;
}

// "{w,h}" or "{{x,y},{w,h}}": the last two numbers.
static Frame sizeFromText(const std::string& text) {
    std::vector<float> nums;
    std::string cur;
    // The added comma ends a last number that has no bracket after it. "{{2,4},{60,80}}" collects
    // 2, 4, 60, 80 and gives a frame of 60 by 80.
    for (char c : text + ",") {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
            cur += c;
        } else if (!cur.empty()) {
            nums.push_back(std::strtof(cur.c_str(), nullptr));
            cur.clear();
        }
    }
    if (nums.size() < 2) {
        return {};
    }
    return Frame{nums[nums.size() - 2], nums[nums.size() - 1]};
}

std::optional<std::map<std::string, Frame>> readSheetFrames(const std::string& path) {
    pugi::xml_document doc;
    if (!loadXml(doc, path)) {
        return std::nullopt;
    }
    auto dict = topDict(doc);
    pugi::xml_node frames;
    forEachEntry(dict, [&](const std::string& key, pugi::xml_node value) {
        if (key == "frames") {
            frames = value;
        }
    });
    if (!frames) {
        return std::nullopt;
    }
    std::map<std::string, Frame> out;
    forEachEntry(frames, [&](const std::string& name, pugi::xml_node value) {
        Frame f;
        forEachEntry(value, [&](const std::string& key, pugi::xml_node v) {
            // The two keys may come in either order: sourceSize overwrites a size taken from
            // frame, and frame fills in only while the width is still 0.
            if (key == "sourceSize") {
                f = sizeFromText(v.text().get());
            } else if (key == "frame" && f.width == 0) {
                f = sizeFromText(v.text().get());
            }
        });
        out[name] = f;
    });
    return out;
}

const std::string& resourceRoot() {
    static const std::string root = ISLEGUARD_CONTENT_ROOT;
    return root;
}

std::string resourcePath(const std::string& relative) {
    return resourceRoot() + "/" + relative;
}

bool fileExists(const std::string& path) {
    return std::filesystem::is_regular_file(path);
}

pugi::xml_parse_result loadXml(pugi::xml_document& doc, const std::string& path) {
    return doc.load_file(path.c_str());
}

}  // namespace content
