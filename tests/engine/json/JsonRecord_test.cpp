/*
 * Checks that structs described by a field list convert to JSON text and back through ToJson and
 * FromJson. The small records at the top supply the shapes: nesting, templates, optionals, enums,
 * renamed members and extreme integers. Writing tests compare exact text, while reading tests
 * parse into a record that already holds values, because a read patches its target. A bad member
 * costs a warning and goes back to its default, but a bad document fails as a whole and leaves the
 * target alone. Where logging matters, a LogCapture is opened before the read so that it sees the
 * warnings.
 */
#include "engine/json/JsonRecord.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"

namespace json = engine::json;
using engine::LogCapture;
using engine::LogType;

namespace {

struct Balance {
    std::int32_t Quantity = 0;
    RRS_JSON_FIELDS(Balance, Quantity)
};

// The field list works inside a template, so T may be a record with its own list. With Balance the
// output nests as {"data":{"Quantity":1250},...}.
template <class T> struct Envelope {
    T data{};
    std::string deviceId;
    RRS_JSON_FIELDS(Envelope, data, deviceId)
};

struct Inner {
    int x = 1;
    int y = 2;
    bool operator==(const Inner&) const = default;
    RRS_JSON_FIELDS(Inner, x, y)
};

// Travels through JSON as its number, so Ostra is written as 2, not as a name. The gap at 1 keeps
// the value apart from the enumerator's position.
enum class Mode : std::uint8_t { Off = 0, Ostra = 2 };

// Members deliberately not in alphabetical order, with non-zero defaults.
struct Sample {
    int lives = 3;
    std::string name = "pilot";
    float speed = 1.5f;
    bool on = true;
    std::vector<int> ids{7};
    Inner inner;
    std::vector<Inner> kids;
    // Holds a value by default, which lets a test tell "null cleared it" from "nothing touched
    // it".
    std::optional<std::string> note = "n";
    Mode mode = Mode::Off;
    bool operator==(const Sample&) const = default;
    RRS_JSON_FIELDS(Sample, lives, name, speed, on, ids, inner, kids, note, mode)
};

// A JSON name that differs from the member's.
struct Link {
    std::string imgUrl;
    std::string playUrl;
    // Written by hand because RRS_JSON_FIELDS takes only member names and so cannot give a
    // different JSON name.
    static constexpr auto Fields() {
        return std::tuple{json::Field("ImgUrl", &Link::imgUrl), json::Field("PlayUrl", &Link::playUrl)};
    }
};

struct Numbers {
    std::int8_t i8 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    double d = 0;
    bool operator==(const Numbers&) const = default;
    RRS_JSON_FIELDS(Numbers, i8, u32, i64, u64, d)
};

} // namespace

TEST(JsonRecord, EnvelopeTextIsExact) {
    EXPECT_EQ(json::ToJson(Envelope<Balance>{{1250}, "abc"}),
              R"({"data":{"Quantity":1250},"deviceId":"abc"})");
    // A zero equal to the member's default is still written; members are not dropped for holding
    // their default.
    EXPECT_EQ(json::ToJson(Envelope<Balance>{{0}, "abc"}), R"({"data":{"Quantity":0},"deviceId":"abc"})");
    const auto back = json::FromJson<Envelope<Balance>>(R"({"data":{"Quantity":42},"deviceId":"abc"})");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data.Quantity, 42);
    EXPECT_EQ(back->deviceId, "abc");
}

TEST(JsonRecord, WritesDeclarationOrderCompactly) {
    Sample s;
    s.name = "a\"b\\c\n\x01 \xc3\xa9/";
    // Has to appear as 0.1. Widening the float to double and printing that would give
    // 0.10000000149011612.
    s.speed = 0.1f;
    s.ids = {1, -2};
    // The empty braces make an Inner with its defaults, hence {"x":1,"y":2} as the second kid.
    s.kids = {{5, 6}, {}};
    s.note.reset();
    s.mode = Mode::Ostra;
    EXPECT_EQ(json::ToJson(s),
              "{\"lives\":3,\"name\":\"a\\\"b\\\\c\\n\\u0001 \xc3\xa9/\",\"speed\":0.1,\"on\":true,"
              "\"ids\":[1,-2],\"inner\":{\"x\":1,\"y\":2},\"kids\":[{\"x\":5,\"y\":6},{\"x\":1,"
              "\"y\":2}],\"note\":null,\"mode\":2}");
    EXPECT_EQ(json::ToJson(std::vector<Link>{{"i", "p"}}), R"([{"ImgUrl":"i","PlayUrl":"p"}])");
    EXPECT_EQ(json::ToJson(std::vector<Link>{}), "[]");
}

TEST(JsonRecord, RoundTripIsExact) {
    Sample s;
    // Spelled as a subtraction because 2147483648 does not fit an int, so -2147483648 would not be
    // an int expression.
    s.lives = -2147483647 - 1;
    s.name = "\xe2\x82\xac \xf0\x9f\x98\x80";
    s.speed = 3.14159274f;
    s.on = false;
    s.ids = {};
    s.inner = {-1, 1 << 30};
    s.kids = {{1, 2}, {3, 4}, {5, 6}};
    // An empty string is still a value: it must come back as "" and not as an empty optional.
    s.note = "";
    s.mode = Mode::Ostra;
    const auto back = json::FromJson<Sample>(json::ToJson(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    // Each integer sits at an end of its type's range. INT64_MIN and UINT64_MAX would lose digits
    // if they passed through a double.
    Numbers n{-128, 4294967295u, INT64_MIN, UINT64_MAX, 1e-300};
    EXPECT_EQ(json::FromJson<Numbers>(json::ToJson(n)), n);
}

TEST(JsonRecord, ReadsAsPatchWithDefaults) {
    // One document, the change it should make to a default Sample, and the number of warnings. An
    // unknown name or a null costs no warning, and a wrong type costs one per member, so the row
    // that breaks all nine members expects 9. A whole number such as 4.0 is accepted for an int,
    // but 4.5 is not, nor is 3000000000, which is past the int range. 1e300 is too large for a
    // float.
    struct Case {
        const char* text;
        std::function<void(Sample&)> expect; // applied to a default Sample
        int warnings;
    } cases[] = {
        {"{}", [](Sample&) {}, 0},
        {R"({"unknown":1,"lives":5,"deeper":{"a":[1]}})", [](Sample& s) { s.lives = 5; }, 0},
        {R"({"Lives":9})", [](Sample&) {}, 0}, // names are case-sensitive
        {R"({"lives":null,"name":null,"ids":null,"inner":null,"note":null})",
         [](Sample& s) { s.note.reset(); }, 0},
        {R"({"lives":"five","name":7,"speed":"x","on":1,"ids":{},"inner":[1],"kids":3,"note":5,"mode":"a"})",
         [](Sample&) {}, 9},
        {R"({"lives":3000000000})", [](Sample&) {}, 1},
        {R"({"lives":4.0,"speed":2})", [](Sample& s) { s.lives = 4, s.speed = 2; }, 0},
        {R"({"lives":4.5})", [](Sample&) {}, 1},
        {R"({"speed":1e300})", [](Sample&) {}, 1},
        {R"({"inner":{"x":9}})", [](Sample& s) { s.inner.x = 9; }, 0},
        {R"({"inner":{"x":"bad","y":8}})", [](Sample& s) { s.inner.y = 8; }, 1},
        {R"({"ids":[1,"a",null,3]})",
         [](Sample& s) {
             // A bad element keeps its place so that later ones do not shift. Elements have no
             // declared default, so "a" and null both become 0, and only "a" warns.
             s.ids = {1, 0, 0, 3};
         },
         1},
        {R"({"kids":[{"x":4},{"x":"bad"},null,7]})",
         [](Sample& s) {
             // The first kid keeps y at its default 2. The bad x and the 7 warn once each, and the
             // null is silent, giving 2 warnings and four kids.
             s.kids = {{4, 2}, {1, 2}, {1, 2}, {1, 2}};
         },
         2},
        {R"({"lives":1,"lives":2})", [](Sample& s) { s.lives = 2; }, 0}, // the last duplicate wins
        {"\xEF\xBB\xBF{\"lives\":6}", [](Sample& s) { s.lives = 6; }, 0},
        {R"({"mode":2})", [](Sample& s) { s.mode = Mode::Ostra; }, 0},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the count starts from zero.
        LogCapture cap;
        Sample got;
        const json::ReadResult r = json::FromJson(c.text, got);
        Sample expected;
        c.expect(expected);
        ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
        EXPECT_EQ(got, expected) << c.text << " -> " << json::ToJson(got);
        EXPECT_EQ(r.warnings, c.warnings) << c.text;
        // The returned count and the logged lines must agree, so a caller may rely on either.
        EXPECT_EQ(cap.Count(LogType::Warning, "json: member"), c.warnings) << c.text;
    }
}

TEST(JsonRecord, WarningNamesTheMember) {
    LogCapture cap;
    Sample s;
    json::FromJson(R"({"kids":[{"x":1},{"y":"no"}],"inner":{"x":true}})", s);
    // The path counts elements from zero, so the second kid is kids[1].
    EXPECT_EQ(cap.Count(LogType::Warning, "\"kids[1].y\" should be integer but is string"), 1);
    EXPECT_EQ(cap.Count(LogType::Warning, "\"inner.x\" should be integer but is boolean"), 1);
}

TEST(JsonRecord, NullAndWrongTypeResetToDeclaredDefaultOnAPatchedRecord) {
    LogCapture cap;
    Sample s;
    // Values that differ from both the defaults and the input show that the reset goes to the
    // declared 3, not to zero and not back to 99.
    s.lives = 99;
    s.name = "changed";
    s.inner.x = 50;
    s.ids = {1, 2, 3};
    ASSERT_TRUE(json::FromJson(R"({"lives":null,"inner":null,"name":false,"ids":"x"})", s));
    EXPECT_EQ(s.lives, 3);
    EXPECT_EQ(s.inner, Inner{});
    EXPECT_EQ(s.name, "pilot");
    EXPECT_EQ(s.ids, std::vector<int>{7});
}

TEST(JsonRecord, DocumentOfWrongShapeFailsAndTouchesNothing) {
    for (const char* text :
         {"null", "[1]", "5", "\"s\"", "", "not json", "{\"lives\":", "{} {}", "{\"a\":1,}", "/* c */ {}"}) {
        Sample s;
        // 77 is not the default 3, so the check below notices a reset as well as a write.
        s.lives = 77;
        const json::ReadResult r = json::FromJson(text, s);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_EQ(s.lives, 77) << text;
        EXPECT_FALSE(json::FromJson<Sample>(text).has_value()) << text;
    }
    std::vector<Link> links;
    // A vector at the root needs an array, and a lone object is not wrapped into one.
    EXPECT_FALSE(json::FromJson(R"({"ImgUrl":"x"})", links));
    ASSERT_TRUE(json::FromJson(R"([{"ImgUrl":"x","PlayUrl":"y"},{"PlayUrl":"z"}])", links));
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].imgUrl, "x");
    EXPECT_EQ(links[1].playUrl, "z");
}

TEST(JsonRecord, IntegerRangesAreChecked) {
    // An integer outside its member's range leaves the default and warns; it is never wrapped or
    // clamped, so 128 for i8 gives 0, not -128 or 127. 1.8446744073709552e19 reads as 2^64, one
    // past the largest u64. -0.0 counts as the whole number 0.
    struct Case {
        const char* text;
        Numbers expected;
        int warnings;
    } cases[] = {
        {R"({"i8":127,"u32":4294967295})", {127, 4294967295u, 0, 0, 0}, 0},
        {R"({"i8":128})", {}, 1},
        {R"({"i8":-129})", {}, 1},
        {R"({"u32":-1})", {}, 1},
        {R"({"u32":4294967296})", {}, 1},
        {R"({"i64":-9223372036854775808,"u64":18446744073709551615})", {0, 0, INT64_MIN, UINT64_MAX, 0}, 0},
        {R"({"i64":9223372036854775808})", {}, 1},
        {R"({"u64":1.8446744073709552e19})", {}, 1},
        {R"({"d":1,"i8":-0.0})", {0, 0, 0, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        LogCapture cap;
        Numbers got;
        const json::ReadResult r = json::FromJson(c.text, got);
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(got, c.expected) << c.text;
        EXPECT_EQ(r.warnings, c.warnings) << c.text;
    }
}

TEST(JsonRecord, InvalidUtf8IsReplacedBothWays) {
    Sample s;
    // The space after \xff ends the hex escape; a b right behind it would be taken as another
    // digit.
    ASSERT_TRUE(json::FromJson("{\"name\":\"a\xff b\"}", s));
    EXPECT_EQ(s.name, "a\xEF\xBF\xBD b");
    // \xc3 announces a two-byte character, but "(" cannot continue it. Only the \xc3 is replaced
    // and the bracket survives.
    s.name = "x\xc3(y";
    EXPECT_EQ(json::ToJson(Inner{}), R"({"x":1,"y":2})");
    const std::string text = json::ToJson(s);
    EXPECT_NE(text.find("\"name\":\"x\xEF\xBF\xBD(y\""), std::string::npos) << text;
    EXPECT_TRUE(json::IsValidUtf8(text));
}
