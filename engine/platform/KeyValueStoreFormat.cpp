// The store's file format: a header line, one line per value, and a closing
// line with the number of values and a checksum of everything before it, so a
// truncated or damaged file is recognised instead of half read.
//
//   isleguard-store 1
//   <type> TAB <key> TAB <value>        type: i integer, f float, b boolean (0/1), s text
//   end TAB <count> TAB <checksum>      FNV-1a 64 of all bytes before this line, in hex
//
// Keys and texts escape backslash, tab, newline, carriage return and NUL as
// \\ \t \n \r \0; every other byte (UTF-8 included) is written as it is.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/FloatText.h"
#include "engine/platform/KeyValueStore.h"

namespace eng {

namespace {

// parse() compares the whole line, so changing this text makes existing stores read as damaged.
constexpr const char* kHeader = "isleguard-store 1";

// serialize() and parse() both rely on this function, so changing its constants or the order of
// its steps makes existing files fail their check. The multiplication wraps, which is well defined
// for unsigned integers.
uint64_t fnv1a(const char* data, size_t size) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        // Where char is signed, a byte above 127 would otherwise be sign-extended and change the
        // upper bits of the hash too.
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Raw tabs and newlines are the format's separators, so none may survive inside a key or text. The
// backslash is escaped as well, or a text holding a backslash followed by t would come back as a
// tab.
void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
}

bool unescape(const std::string& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps on to the letter after the backslash; a backslash at the very end has none, and
        // the text is refused.
        if (++i == text.size()) {
            return false;
        }
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            // appendEscaped() writes no other escape, so an unknown one marks the whole file as
            // damaged.
            default:
                return false;
        }
    }
    return true;
}

std::string floatText(float value) {
    return shortestFloatText(value);
}

bool parseInt(const std::string& text, int& out) {
    if (text.empty()) {
        return false;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto result = std::from_chars(begin, end, out);
    // Both checks are needed: "2147483648" is consumed completely but reports overflow, while
    // "12x" converts without error and stops before the x.
    return result.ec == std::errc() && result.ptr == end;
}

bool parseFloat(const std::string& text, float& out) {
    // strtof would skip leading spaces and accept an empty text as 0, neither of which serialize()
    // writes.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) {
        return false;
    }
    out = v;
    return true;
}

// Splits "a TAB b TAB c" into exactly three fields.
bool splitThree(const std::string& line, std::string& a, std::string& b, std::string& c) {
    const size_t first = line.find('\t');
    if (first == std::string::npos) {
        return false;
    }
    const size_t second = line.find('\t', first + 1);
    // A third tab refuses the line, since escaped fields cannot contain one. Empty fields are
    // allowed, as an empty key or text is valid.
    if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos) {
        return false;
    }
    a = line.substr(0, first);
    // For "i TAB score TAB 12" the tabs are at 1 and 7, so this takes 7 - 1 - 1 = 5 characters
    // from position 2: "score".
    b = line.substr(first + 1, second - first - 1);
    c = line.substr(second + 1);
    return true;
}

}  // namespace

std::string KeyValueStore::serialize(const Values& values) {
    std::string out = kHeader;
    out += '\n';
    // The map is ordered by key, so equal contents give the same lines in the same order.
    for (const auto& [key, value] : values) {
        std::string text;
        char type = 's';
        if (const int* i = std::get_if<int>(&value)) {
            type = 'i';
            text = std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            type = 'f';
            text = floatText(*f);
        } else if (const bool* b = std::get_if<bool>(&value)) {
            type = 'b';
            text = std::string(1, *b ? '1' : '0');
        } else {
            appendEscaped(text, std::get<std::string>(value));
        }
        out += type;
        out += '\t';
        appendEscaped(out, key);
        out += '\t';
        out += text;
        out += '\n';
    }
    // Room enough: 4 characters for "end" and its tab, up to 20 digits, a tab, 16 hex digits, a
    // newline and the closing NUL make 43.
    char trailer[64];
    // The checksum is taken before the trailer is appended and covers the header and the value
    // lines. An empty store still gets both lines, with count 0.
    std::snprintf(trailer, sizeof(trailer), "end\t%zu\t%016" PRIx64 "\n", values.size(),
                  fnv1a(out.data(), out.size()));
    out += trailer;
    return out;
}

bool KeyValueStore::parse(const std::string& text, Values& out) {
    out.clear();
    // Values gather here and reach the caller only once the closing line agrees, so a failed parse
    // leaves the result empty.
    Values values;
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        const size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) {
            return false;  // every line, the last included, ends with a newline
        }
        const std::string line = text.substr(pos, eol - pos);
        const size_t lineStart = pos;
        pos = eol + 1;
        if (first) {
            if (line != kHeader) {
                return false;
            }
            first = false;
            continue;
        }
        std::string type, field1, field2;
        if (!splitThree(line, type, field1, field2)) {
            return false;
        }
        // Tested before unescaping, because the closing line carries a count and a checksum
        // instead of a key and a value.
        if (type == "end") {
            char expected[32];
            // Hashes up to the start of this line, the same bytes serialize() had when it computed
            // the checksum.
            std::snprintf(expected, sizeof(expected), "%016" PRIx64, fnv1a(text.data(), lineStart));
            // The count is that of distinct keys, so a repeated key makes a count of lines
            // disagree. Anything after the closing line is refused too.
            if (field1 != std::to_string(values.size()) || field2 != expected || pos != text.size()) {
                return false;
            }
            out = std::move(values);
            return true;
        }
        std::string key;
        if (!unescape(field1, key)) {
            return false;
        }
        if (type == "i") {
            int v = 0;
            if (!parseInt(field2, v)) {
                return false;
            }
            values[key] = v;
        } else if (type == "f") {
            float v = 0;
            if (!parseFloat(field2, v)) {
                return false;
            }
            values[key] = v;
        } else if (type == "b") {
            if (field2 != "0" && field2 != "1") {
                return false;
            }
            values[key] = field2 == "1";
        } else if (type == "s") {
            std::string v;
            if (!unescape(field2, v)) {
                return false;
            }
            values[key] = std::move(v);
        } else {
            // An unknown type fails the whole file; skipping the line would silently lose a value.
            return false;
        }
    }
    // An empty file ends up here as well, since the loop never runs.
    return false;  // no closing line: truncated
}

}  // namespace eng
