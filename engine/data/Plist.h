#pragma once
// A small XML property-list reader (dict, array, string, integer, real, true,
// false). Sprite sheets and language tables are written in this format.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Array, Dict };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(long long v);
    static PlistValue makeReal(double v);
    static PlistValue makeBoolean(bool v);
    static PlistValue makeArray(Array a);
    static PlistValue makeDict(Dict d);

    Type getType() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }

    // Every scalar converts to text ("true"/"false" for booleans); containers give "".
    std::string asString() const;
    long long asInteger() const;  // text is read like atoll
    double asReal() const;        // text is read like strtod
    bool asBoolean() const;

    // Empty containers for other types, so lookups chain safely.
    const Dict& asDict() const;
    const Array& asArray() const;
    // Null value when absent or not a dict.
    const PlistValue& operator[](const std::string& key) const;

private:
    Type m_type = Type::Null;
    std::string m_string;
    long long m_integer = 0;
    double m_real = 0;
    bool m_boolean = false;
    std::shared_ptr<Array> m_array;
    std::shared_ptr<Dict> m_dict;
};

// Parses a whole file; the top-level value (normally a dict). Null on failure.
PlistValue readPlistFile(const std::string& fullPath);
PlistValue readPlistString(const std::string& xml);

// Property-list geometry texts: "{x,y}" and "{{x,y},{w,h}}".
bool parsePlistPoint(const std::string& text, float& x, float& y);
bool parsePlistRect(const std::string& text, float& x, float& y, float& w, float& h);

}  // namespace eng
