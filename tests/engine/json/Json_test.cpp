/*
 * Exercises the JSON layer below the records: parsing under limits, dumping, UTF-8 repair and
 * float output. Parse reports failure through its result, with ok false, a message and a null
 * value, so the tests inspect that instead of catching exceptions. Size and depth limits are
 * passed per call or left at their defaults. Invalid UTF-8 is repaired both when text is parsed
 * and when a value is dumped.
 */
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace json = engine::json;

TEST(Json, ParsesAndDumpsCompactInOrder) {
    // "b" comes before "a" on purpose: sorted keys would fail the comparison.
    const json::ParseResult r = json::Parse(R"( { "b" : 1, "a" : [ true, null, 2.5, "t" ] } )");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(json::Dump(r.value), R"({"b":1,"a":[true,null,2.5,"t"]})");
    EXPECT_EQ(json::Dump(r.value, 1), "{\n \"b\": 1,\n \"a\": [\n  true,\n  null,\n  2.5,\n  \"t\"\n ]\n}");
}

TEST(Json, ErrorsAreValues) {
    // Includes a leading zero, a number too large for a double, an unpaired surrogate escape and
    // text after a complete document.
    for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "01", "1e400", "\"\\ud800\"", "{} x", "nul"}) {
        const json::ParseResult r = json::Parse(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_TRUE(r.value.is_null()) << text;
    }
}

TEST(Json, NestingDepthIsLimited) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The limit itself is still allowed: 10 levels pass and 11 fail. The mixed document below has
    // six objects and six arrays inside one another, which makes 12.
    const json::ParseLimits limits{.maxDepth = 10};
    EXPECT_TRUE(json::Parse(nested(10), limits).ok);
    const json::ParseResult deep = json::Parse(nested(11), limits);
    EXPECT_FALSE(deep.ok);
    EXPECT_NE(deep.error.find("deeper than 10"), std::string::npos) << deep.error;
    // Mixed containers count together; brackets inside strings do not count.
    EXPECT_FALSE(json::Parse(R"({"a":[{"b":[{"c":[{"d":[{"e":[{"f":[1]}]}]}]}]}]})", limits).ok);
    // The real depth is 2, an object within an array. The escaped quote must not end the string
    // early, or the brackets behind it would count.
    EXPECT_TRUE(json::Parse(R"(["[[[[[[[[[[[[[[\"[[[[[[", {"}}}}":"{{{{{{{{{{{{{{{{{"}])", limits).ok);
    // A hostile document far past the limit is refused without recursing into it.
    EXPECT_FALSE(json::Parse(nested(1000000)).ok);
    // Never closed, so the depth has to be noticed while opening brackets are read, not by
    // matching pairs.
    EXPECT_FALSE(json::Parse(std::string(1000000, '[')).ok);
    EXPECT_TRUE(json::Parse(nested(64)).ok); // the default limit
}

TEST(Json, SizeIsLimited) {
    const std::string text = "[" + std::string(98, ' ') + "]"; // 100 bytes
    // The bound is inclusive: 100 bytes pass at 100 and fail at 99. The blanks count too.
    EXPECT_TRUE(json::Parse(text, {.maxBytes = 100}).ok);
    const json::ParseResult big = json::Parse(text, {.maxBytes = 99});
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.error.find("100 bytes"), std::string::npos) << big.error;
}

TEST(Json, InvalidUtf8IsReplacedByMaximalSubparts) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        // Some inputs are split into two literals because a following A or b would be read as part
        // of the hex escape. The one with a zero byte gives its length, since a plain literal
        // would stop at the zero.
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"a\xff"
         "b",
         "a" + R + "b"},
        {"\x80", R},
        {"\xc0\x80", R + R},         // overlong
        {"\xed\xa0\x80", R + R + R}, // surrogate
        {"\xe2\x82", R},             // cut short at the end
        {"\xe2\x82"
         "A",
         R + "A"},                           // cut short by a new character
        {"\xf4\x90\x80\x80", R + R + R + R}, // past U+10FFFF
        {"\xf0\x9f\x98", R},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::SanitizeUtf8(c.in), c.out) << c.in;
        // Text is valid exactly when repairing it changes nothing, so one table covers both
        // functions.
        EXPECT_EQ(json::IsValidUtf8(c.in), c.in == c.out) << c.in;
    }
    const json::ParseResult r = json::Parse("[\"\xc0\x80 ok \xed\xa0\x80\"]");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value[0].get<std::string>(), R + R + " ok " + R + R + R);
    EXPECT_EQ(json::Dump(json::Value(std::string("x\xffy"))), "\"x" + R + "y\"");
}

TEST(Json, FloatsAreWrittenShortest) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.1f, "0.1"},     {1.5f, "1.5"},
                 {-2.0f, "-2.0"},   {3.4028235e38f, "3.4028235e+38"},
                 {1e-45f, "1e-45"}, {std::numeric_limits<float>::infinity(), "null"}};
    for (const auto& c : cases) {
        // The shortest digits that still give the same float are expected, and whole values keep
        // ".0", as in -2.0.
        EXPECT_EQ(json::Dump(json::Value(json::FloatValue(c.value))), c.text) << c.value;
        // JSON has no infinity. It is written as null, so the way back is checked for finite
        // values only.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(static_cast<float>(json::FloatValue(c.value)), c.value);
        }
    }
}
