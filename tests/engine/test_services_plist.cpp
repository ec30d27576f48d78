// The property-list reader: value types, nesting, geometry texts, and failures
// that must come back as a null value instead of half a result.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/data/Plist.h"

namespace {

// ENGINE_TEST_FIXTURES must be defined by the build as a string holding the fixture directory.
std::string fixture(const std::string& name) {
    return std::string(ENGINE_TEST_FIXTURES) + "/services/" + name;
}

using eng::PlistValue;

TEST(ServicesPlist, ReadsNestedSheetWithEveryType) {
    const PlistValue root = eng::readPlistFile(fixture("sheet.plist"));
    ASSERT_TRUE(root.isDict());

    const PlistValue& frames = root["frames"];
    ASSERT_TRUE(frames.isDict());
    EXPECT_EQ(frames.asDict().size(), 2u);
    const PlistValue& first = frames["tower_01.png"];
    // The reader leaves geometry as text, with its uneven spacing intact. Turning it into numbers
    // is a separate step, done by parsePlistRect.
    EXPECT_EQ(first["frame"].asString(), "{{2, 4}, {30,40}}");
    // The type is checked as well as the value because asBoolean also converts other types: a
    // string "true" would pass the value check alone.
    EXPECT_EQ(first["rotated"].getType(), PlistValue::Type::Boolean);
    EXPECT_TRUE(first["rotated"].asBoolean());
    EXPECT_FALSE(frames["tower_02.png"]["rotated"].asBoolean());

    const PlistValue& meta = root["metadata"];
    EXPECT_EQ(meta["format"].getType(), PlistValue::Type::Integer);
    EXPECT_EQ(meta["format"].asInteger(), 2);
    EXPECT_EQ(meta["scale"].getType(), PlistValue::Type::Real);
    EXPECT_DOUBLE_EQ(meta["scale"].asReal(), 0.5);
    EXPECT_EQ(meta["textureFileName"].asString(), "sheet.png");
    // Dates are kept as their text.
    EXPECT_EQ(meta["made"].getType(), PlistValue::Type::String);
    EXPECT_EQ(meta["made"].asString(), "2026-12-01T10:00:00Z");
    // Entities decoded, UTF-8 kept.
    EXPECT_EQ(meta["note"].asString(),
              "Tom & Jerry <3 \xE2\x80\x94 \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    // An empty string element must stay a String. A null value also gives "" from asString, so
    // only the type check tells the two apart.
    EXPECT_EQ(meta["empty"].getType(), PlistValue::Type::String);
    EXPECT_EQ(meta["empty"].asString(), "");

    const PlistValue::Array& layers = meta["layers"].asArray();
    // This stops the test on a wrong size, since the indexing below would otherwise run past the
    // end.
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0].asString(), "base");
    EXPECT_EQ(layers[1].asInteger(), -7);
    ASSERT_TRUE(layers[2].isArray());
    EXPECT_TRUE(layers[2].asArray().at(0).asBoolean());
    // An empty dict is still a dict. asDict gives an empty container for other types too, so
    // emptiness proves nothing without this check.
    EXPECT_TRUE(layers[3].isDict());
    EXPECT_TRUE(layers[3].asDict().empty());
}

TEST(ServicesPlist, LookupsChainSafelyThroughMissingAndWrongTypes) {
    const PlistValue root = eng::readPlistFile(fixture("sheet.plist"));
    // A missing key gives null and indexing null gives null again, so callers can look up several
    // levels and test once at the end.
    EXPECT_TRUE(root["nothing"]["deeper"]["still"].isNull());
    // A string is not a dict: indexing it gives null, containers of it are empty.
    const PlistValue& text = root["metadata"]["textureFileName"];
    EXPECT_TRUE(text["x"].isNull());
    EXPECT_TRUE(text.asDict().empty());
    EXPECT_TRUE(text.asArray().empty());
    // The same holds the other way round: a container read as text gives an empty string.
    EXPECT_EQ(root["frames"].asString(), "");
}

TEST(ServicesPlist, ScalarConversions) {
    struct Case {
        PlistValue value;
        std::string text;
        long long integer;
        double real;
        bool boolean;
    };
    // Text converts by its leading number, so "42abc" gives 42, and fractions are cut, so 2.75
    // gives 2. The string "true" is true as a boolean but 0 as a number, whereas a real Boolean
    // true gives 1.
    const Case cases[] = {
        {PlistValue::makeString("42abc"), "42abc", 42, 42.0, true},
        {PlistValue::makeString("2.75"), "2.75", 2, 2.75, true},
        {PlistValue::makeString("true"), "true", 0, 0.0, true},
        {PlistValue::makeString("0"), "0", 0, 0.0, false},
        {PlistValue::makeString(""), "", 0, 0.0, false},
        {PlistValue::makeInteger(-3), "-3", -3, -3.0, true},
        {PlistValue::makeReal(1.5), "1.5", 1, 1.5, true},
        {PlistValue::makeBoolean(true), "true", 1, 1.0, true},
        {PlistValue::makeBoolean(false), "false", 0, 0.0, false},
        {PlistValue(), "", 0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.asString(), c.text);
        EXPECT_EQ(c.value.asInteger(), c.integer);
        EXPECT_DOUBLE_EQ(c.value.asReal(), c.real);
        EXPECT_EQ(c.value.asBoolean(), c.boolean);
    }
}

TEST(ServicesPlist, FailuresYieldNullAndALogLine) {
    struct Case {
        const char* what;
        std::string xml;
    };
    // One bad element refuses the whole document, even when it sits three containers down as in
    // the last case, so a caller never sees the part that was read before it.
    const Case cases[] = {
        {"not xml", "this is not a property list"},
        {"unknown element", "<plist><dict><key>a</key><blob>1</blob></dict></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        {"empty plist", "<plist></plist>"},
        {"unknown element deep inside",
         "<plist><array><array><dict><key>k</key><data>x</data></dict></array></array></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::LogCapture capture;
        EXPECT_TRUE(eng::readPlistString(c.xml).isNull());
        // Exactly one line is expected. A reader that logged again at each level while backing out
        // would fail on the deeply nested case.
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    {
        eng::LogCapture capture;
        EXPECT_TRUE(eng::readPlistFile(fixture("broken.plist")).isNull());
        // For files the log line must name the file, both when it cannot be parsed and when it
        // does not exist.
        EXPECT_TRUE(capture.contains("broken.plist"));
    }
    {
        eng::LogCapture capture;
        EXPECT_TRUE(eng::readPlistFile(fixture("no-such-file.plist")).isNull());
        EXPECT_TRUE(capture.contains("no-such-file.plist"));
    }
}

TEST(ServicesPlist, HostileNestingIsRefusedNotACrash) {
    // The 5000 opening tags are matched by 5000 closing ones, so the text is well formed and depth
    // is the only reason to refuse it. A reader that recursed without a limit could run out of
    // stack here.
    std::string xml = "<plist>";
    for (int i = 0; i < 5000; ++i) {
        xml += "<array>";
    }
    for (int i = 0; i < 5000; ++i) {
        xml += "</array>";
    }
    xml += "</plist>";
    eng::LogCapture capture;
    EXPECT_TRUE(eng::readPlistString(xml).isNull());
}

TEST(ServicesPlist, RepeatedKeyKeepsTheLastValue) {
    // A repeated key is not an error: 2 replaces 1 and the dict ends up with a single entry.
    const PlistValue v = eng::readPlistString(
        "<plist><dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict></plist>");
    EXPECT_EQ(v["a"].asInteger(), 2);
    EXPECT_EQ(v.asDict().size(), 1u);
}

TEST(ServicesPlist, GeometryTexts) {
    struct PointCase {
        const char* text;
        bool ok;
        float x, y;
    };
    // Spaces, signs and exponents are accepted, so "2e1" reads as 20. A wrong count of numbers,
    // letters, missing braces or an extra level of nesting is refused.
    const PointCase points[] = {
        {"{1,2}", true, 1, 2},          {"{ -1.5 , 2e1 }", true, -1.5f, 20},
        {"{0,0}", true, 0, 0},          {"{1}", false, 0, 0},
        {"{1,2,3}", false, 0, 0},       {"{a,b}", false, 0, 0},
        {"1,2", false, 0, 0},           {"", false, 0, 0},
        {"{{1,2},{3,4}}", false, 0, 0},
    };
    for (const PointCase& c : points) {
        SCOPED_TRACE(c.text);
        // No case expects 99, so an output that was written to can be told from one left alone,
        // even where zero would be a plausible result.
        float x = 99, y = 99;
        EXPECT_EQ(eng::parsePlistPoint(c.text, x, y), c.ok);
        if (c.ok) {
            EXPECT_FLOAT_EQ(x, c.x);
            EXPECT_FLOAT_EQ(y, c.y);
        } else {
            // A refused text leaves the outputs alone.
            EXPECT_EQ(x, 99);
            EXPECT_EQ(y, 99);
        }
    }

    float x, y, w, h;
    // The first pair is the origin and the second the size. Spaces between and inside the pairs do
    // not matter.
    ASSERT_TRUE(eng::parsePlistRect("{{2, 4}, {30,40}}", x, y, w, h));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 40);
    ASSERT_TRUE(eng::parsePlistRect("{{-0.5,1.25},{3,4}}", x, y, w, h));
    EXPECT_FLOAT_EQ(x, -0.5f);
    EXPECT_FLOAT_EQ(y, 1.25f);
    EXPECT_FALSE(eng::parsePlistRect("{{1,2},{3}}", x, y, w, h));
    EXPECT_FALSE(eng::parsePlistRect("{1,2}", x, y, w, h));
    // Geometry is stricter than the scalar conversions: "4x" is refused here, while the string
    // "42abc" still reads as the integer 42.
    EXPECT_FALSE(eng::parsePlistRect("{{1,2},{3,4x}}", x, y, w, h));
}

}  // namespace
