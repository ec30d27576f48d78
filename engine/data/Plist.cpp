/*
 * Turns property-list XML into a tree of PlistValue objects and reads the brace-text geometry
 * stored in its strings. The file and string readers load the XML with pugixml and hand it to
 * parseDocument, which finds the top value; parseNode and parseDict then call each other down the
 * tree. A parse error at one level ends the whole read: the message travels up to parseDocument,
 * which logs it and returns a null value instead of a partial tree. Callers query the result
 * through conversions and lookups that fall back to empty or zero values.
 */
#include "engine/data/Plist.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace eng {

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.m_type = Type::String;
    v.m_string = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(long long i) {
    PlistValue v;
    v.m_type = Type::Integer;
    v.m_integer = i;
    return v;
}

PlistValue PlistValue::makeReal(double r) {
    PlistValue v;
    v.m_type = Type::Real;
    v.m_real = r;
    return v;
}

PlistValue PlistValue::makeBoolean(bool b) {
    PlistValue v;
    v.m_type = Type::Boolean;
    v.m_boolean = b;
    return v;
}

// The container sits behind a shared_ptr, so copying a PlistValue copies the pointer and both
// copies refer to the same elements. The same holds for dicts.
PlistValue PlistValue::makeArray(Array a) {
    PlistValue v;
    v.m_type = Type::Array;
    v.m_array = std::make_shared<Array>(std::move(a));
    return v;
}

PlistValue PlistValue::makeDict(Dict d) {
    PlistValue v;
    v.m_type = Type::Dict;
    v.m_dict = std::make_shared<Dict>(std::move(d));
    return v;
}

std::string PlistValue::asString() const {
    switch (m_type) {
        case Type::String:
            return m_string;
        case Type::Integer:
            return std::to_string(m_integer);
        case Type::Real: {
            char buffer[64];
            // 17 significant digits are enough for a double to survive the trip to text and back,
            // at the price of forms such as 0.10000000000000001 for 0.1.
            std::snprintf(buffer, sizeof(buffer), "%.17g", m_real);
            return buffer;
        }
        case Type::Boolean:
            return m_boolean ? "true" : "false";
        default:
            return {};
    }
}

long long PlistValue::asInteger() const {
    switch (m_type) {
        case Type::String:
            return std::atoll(m_string.c_str());
        case Type::Integer:
            return m_integer;
        case Type::Real:
            // The cast drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
            return static_cast<long long>(m_real);
        case Type::Boolean:
            return m_boolean ? 1 : 0;
        default:
            return 0;
    }
}

double PlistValue::asReal() const {
    switch (m_type) {
        case Type::String:
            return std::strtod(m_string.c_str(), nullptr);
        case Type::Integer:
            return static_cast<double>(m_integer);
        case Type::Real:
            return m_real;
        case Type::Boolean:
            return m_boolean ? 1.0 : 0.0;
        default:
            return 0.0;
    }
}

bool PlistValue::asBoolean() const {
    switch (m_type) {
        case Type::String: {
            const std::string& s = m_string;
            if (s == "true" || s == "YES" || s == "yes") {
                return true;
            }
            // Other text counts as true when its leading integer is non-zero: "1" and "12px" are
            // true, while "0", "True" and "0.5" are false because atoll reads 0 from them.
            return std::atoll(s.c_str()) != 0;
        }
        case Type::Integer:
            return m_integer != 0;
        case Type::Real:
            return m_real != 0.0;
        case Type::Boolean:
            return m_boolean;
        default:
            return false;
    }
}

const PlistValue::Dict& PlistValue::asDict() const {
    // The fallback is static because the function returns a reference, which must stay valid after
    // the call.
    static const Dict empty;
    return (m_type == Type::Dict && m_dict) ? *m_dict : empty;
}

const PlistValue::Array& PlistValue::asArray() const {
    static const Array empty;
    return (m_type == Type::Array && m_array) ? *m_array : empty;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    static const PlistValue null;
    if (m_type != Type::Dict || !m_dict) {
        return null;
    }
    // Uses find because the map's own operator[] would insert a missing key, changing a container
    // that copies of this value share.
    auto it = m_dict->find(key);
    return it == m_dict->end() ? null : it->second;
}

namespace {

constexpr int kMaxDepth = 256;  // guards the recursion against hostile files

// Declared ahead because parseDict and parseNode are mutually recursive.
bool parseNode(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error);

// Walks the children as key and value pairs. `out` is assigned only after the last pair has
// parsed, so a failure leaves it untouched.
bool parseDict(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error) {
    PlistValue::Dict dict;
    pugi::xml_node child = node.first_child();
    while (child) {
        // Stray text between elements is a node of its own and must not be taken for a key.
        if (child.type() != pugi::node_element) {
            child = child.next_sibling();
            continue;
        }
        if (std::string(child.name()) != "key") {
            error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
            return false;
        }
        std::string key = child.text().get();
        pugi::xml_node valueNode = child.next_sibling();
        while (valueNode && valueNode.type() != pugi::node_element) {
            valueNode = valueNode.next_sibling();
        }
        if (!valueNode) {
            error = "key '" + key + "' has no value";
            return false;
        }
        PlistValue value;
        if (!parseNode(valueNode, value, depth + 1, error)) {
            return false;
        }
        dict[key] = std::move(value);  // a repeated key keeps the last value
        // Continues after the value, not after the key; otherwise the value element would be read
        // as the next key and rejected.
        child = valueNode.next_sibling();
    }
    out = PlistValue::makeDict(std::move(dict));
    return true;
}

bool parseNode(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error) {
    // The top value has depth 0 and each dict or array adds one, so depth 256 is still accepted
    // and 257 fails.
    if (depth > kMaxDepth) {
        error = "nesting too deep";
        return false;
    }
    const std::string name = node.name();
    if (name == "dict") {
        return parseDict(node, out, depth, error);
    }
    if (name == "array") {
        PlistValue::Array array;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            PlistValue value;
            if (!parseNode(child, value, depth + 1, error)) {
                return false;
            }
            array.push_back(std::move(value));
        }
        out = PlistValue::makeArray(std::move(array));
        return true;
    }
    // Dates are kept as their raw text, so they report Type::String.
    if (name == "string" || name == "date") {
        out = PlistValue::makeString(node.text().get());
        return true;
    }
    if (name == "integer") {
        // Text that is not a number does not fail the parse: atoll yields 0 for it.
        out = PlistValue::makeInteger(std::atoll(node.text().get()));
        return true;
    }
    if (name == "real") {
        out = PlistValue::makeReal(std::strtod(node.text().get(), nullptr));
        return true;
    }
    if (name == "true" || name == "false") {
        // The element's name is the value; its content is not looked at.
        out = PlistValue::makeBoolean(name == "true");
        return true;
    }
    error = "unknown element <" + name + ">";
    return false;
}

PlistValue parseDocument(const pugi::xml_document& doc, const std::string& what) {
    pugi::xml_node top = doc.child("plist");
    if (!top) {
        // Tolerate a bare top value with no <plist> wrapper.
        top = doc;
    }
    pugi::xml_node valueNode;
    // Takes the first element and ignores later siblings. The type test also steps over a
    // declaration or doctype, which can precede the value when there is no wrapper.
    for (pugi::xml_node child : top.children()) {
        if (child.type() == pugi::node_element) {
            valueNode = child;
            break;
        }
    }
    if (!valueNode) {
        log("plist %s: no value", what.c_str());
        return {};
    }
    PlistValue value;
    std::string error;
    if (!parseNode(valueNode, value, 0, error)) {
        log("plist %s: %s", what.c_str(), error.c_str());
        return {};
    }
    return value;
}

}  // namespace

namespace {
// Far above the largest sheet shipped (well under 1 MB).
constexpr std::uintmax_t kMaxPlistBytes = 64u * 1024 * 1024;
}  // namespace

PlistValue readPlistFile(const std::string& fullPath) {
    // A folder or a device in the file's place would have the parser ask for all memory.
    std::error_code ec;
    // The error_code overloads report failure without throwing. If the size can't be read,
    // file_size returns the largest uintmax_t, which exceeds the limit, so that case is refused
    // too.
    if (!std::filesystem::is_regular_file(fullPath, ec) ||
        std::filesystem::file_size(fullPath, ec) > kMaxPlistBytes) {
        log("plist %s: not a regular file of a sensible size", fullPath.c_str());
        return {};
    }
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_file(fullPath.c_str());
    if (!result) {
        log("plist %s: %s", fullPath.c_str(), result.description());
        return {};
    }
    // The tree holds its own copies of the strings, so it outlives `doc`, which is destroyed on
    // return.
    return parseDocument(doc, fullPath);
}

PlistValue readPlistString(const std::string& xml) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        log("plist text: %s", result.description());
        return {};
    }
    return parseDocument(doc, "text");
}

namespace {

// Reads the numbers of a brace text such as "{{1,2},{3,4}}", ignoring braces
// and spaces; true when exactly `count` numbers were found.
bool readNumbers(const std::string& text, float* values, int count) {
    const char* p = text.c_str();
    int found = 0;
    bool sawBrace = false;
    while (*p) {
        const char c = *p;
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        if (c == '{' || c == '}' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            sawBrace = sawBrace || c == '{';
            ++p;
            continue;
        }
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        // strtof consumed nothing, as with "{a,2}"; going on would leave `p` in place and loop
        // forever.
        if (end == p) {
            return false;
        }
        // Tested before the store so that a surplus number, such as the 3 in "{1,2,3}" with a
        // count of 2, never lands past the end of `values`.
        if (found >= count) {
            return false;
        }
        values[found++] = v;
        p = end;
    }
    // Requires at least one opening brace, so "1,2" is refused although it holds two numbers.
    // "{{1,2},{3,4}}" fills 1, 2, 3, 4 and passes with a count of 4.
    return sawBrace && found == count;
}

}  // namespace

bool parsePlistPoint(const std::string& text, float& x, float& y) {
    // Numbers go into a local array first, since readNumbers may have stored some before failing;
    // `x` and `y` change only on success.
    float v[2];
    if (!readNumbers(text, v, 2)) {
        return false;
    }
    x = v[0];
    y = v[1];
    return true;
}

bool parsePlistRect(const std::string& text, float& x, float& y, float& w, float& h) {
    // As with points, the outputs keep their old values on failure. A point text such as "{1,2}"
    // is refused here because it yields two numbers, not four.
    float v[4];
    if (!readNumbers(text, v, 4)) {
        return false;
    }
    x = v[0];
    y = v[1];
    w = v[2];
    h = v[3];
    return true;
}

}  // namespace eng
