#pragma once
// Small readers shared by the content checks: list and point texts as the game reads
// them, XML property lists, and file access under the resource root.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace content {

struct Pt {
    float x = 0;
    float y = 0;
};

// Comma list as the game splits it: pieces are not trimmed, a trailing comma adds nothing.
std::vector<std::string> splitList(const std::string& text);
// "XxY" text; nullopt when the letter x is missing or a number does not parse.
std::optional<Pt> parsePoint(const std::string& text);
// True when the text is a plain decimal unsigned number.
bool isUnsignedNumber(const std::string& text);

float distance(Pt a, Pt b);
float distanceToPolyline(Pt p, const std::vector<Pt>& line);

// Key -> string table of an XML property-list dictionary. Nullopt when the file is not one.
std::optional<std::map<std::string, std::string>> readStringTable(const std::string& path);
// Frame names and their untrimmed sizes of a sprite sheet. Nullopt when unreadable.
struct Frame {
    float width = 0;
    float height = 0;
};
std::optional<std::map<std::string, Frame>> readSheetFrames(const std::string& path);

// The resource root the checks read (compiled in).
const std::string& resourceRoot();
std::string resourcePath(const std::string& relative);
bool fileExists(const std::string& path);
// Parses a file; the result's status tells whether it worked.
pugi::xml_parse_result loadXml(pugi::xml_document& doc, const std::string& path);

}  // namespace content
