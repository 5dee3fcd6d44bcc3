/*
 * Drives the engine's JSON layer from text to values and back. Texts go through Parse, ParseObject
 * or ParseAsset, and the values are then read with the lenient Get functions, which answer
 * "missing" on a wrong type, or with a StrictReader, which records a fault with its path. Writing
 * is checked the other way round: the append functions must give the same characters as Dump. The
 * later tests feed generated texts to the size and depth limits, to duplicate members and to
 * numbers too large for a float.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Log.h"

namespace json = engine::json;
using engine::Log;
using engine::LogLevel;

namespace {

// Log::Contains searches captured lines, so the capture must be running before a test calls
// ParseObject, which reports a refusal through the log instead of through its result.
class JsonTest : public ::testing::Test {
protected:
    void SetUp() override { Log::StartCapture(); }
    void TearDown() override { Log::StopCapture(); }
};

TEST_F(JsonTest, ParseObjectTakesOnlyObjectsAndLogsTheRest) {
    struct Case {
        const char* text;
        bool object;
    };
    // Valid JSON is not enough: arrays, strings, numbers and null are refused as well. Text after
    // a complete object also refuses the whole input, as does a byte pair that can't be UTF-8.
    const Case cases[] = {
        {R"({"a":1})", true}, {"{}", true},           {"", false},           {"not json", false},
        {R"({"a":)", false},  {"[1,2]", false},       {R"("text")", false},  {"42", false},
        {"null", false},      {R"({"a":1} x)", false}, {"\xff\xfe", false},
    };
    for (const auto& c : cases) {
        // Without this, the error left by one refused text would satisfy the check for the next
        // one, and a refusal that logged nothing would go unnoticed.
        Log::ClearCapture();
        auto v = json::ParseObject(c.text, "G.room.dentalRoom1");
        EXPECT_EQ(v.has_value(), c.object) << c.text;
        // Checked in both directions: a refusal must log an error naming the given context, and an
        // accepted text must not.
        EXPECT_EQ(Log::Contains("G.room.dentalRoom1", LogLevel::error), !c.object) << c.text;
    }
}

TEST_F(JsonTest, ParseWithErrorSaysWhere) {
    std::string why;
    EXPECT_FALSE(json::Parse("{\n  \"a\": 1,\n  \"b\": ]\n}", &why));
    EXPECT_NE(why.find("line 3"), std::string::npos) << why;
    // The library starts its exception texts with a bracketed tag, which must not get through to
    // the reader of the message.
    EXPECT_EQ(why.find("[json.exception"), std::string::npos) << why;
}

TEST_F(JsonTest, MemberOfTheWrongTypeCountsAsMissing) {
    // The members cover the ways a number can be held: "whole" is written as a floating-point
    // number without a fraction, "big" needs more than 32 bits, and "huge" is 2 to the power 32,
    // one more than an unsigned 32-bit integer holds.
    const auto o = *json::Parse(
        R"({"s":"x","i":3,"neg":-2,"f":2.5,"whole":5.0,"big":1e12,"huge":4294967296,"b":true,"n":null,"o":{},"a":[]})");

    EXPECT_EQ(json::GetString(o, "s"), "x");
    EXPECT_EQ(json::GetString(o, "i"), std::nullopt);
    EXPECT_EQ(json::GetString(o, "n"), std::nullopt);
    // With a default given, a missing member and one of the wrong type give the same answer, so a
    // caller can't tell them apart.
    EXPECT_EQ(json::GetString(o, "missing", "def"), "def");
    EXPECT_EQ(json::GetString(o, "i", "def"), "def");

    EXPECT_EQ(json::GetInt(o, "i"), 3);
    EXPECT_EQ(json::GetInt(o, "neg"), -2);
    // 5.0 is taken as 5 because nothing is lost, while 2.5 below is refused instead of being
    // rounded.
    EXPECT_EQ(json::GetInt(o, "whole"), 5);
    EXPECT_EQ(json::GetInt(o, "f"), std::nullopt);     // not whole
    EXPECT_EQ(json::GetInt(o, "big"), std::nullopt);   // beyond 32 bits
    EXPECT_EQ(json::GetInt(o, "huge"), std::nullopt);  // beyond 32 bits, unsigned
    EXPECT_EQ(json::GetInt(o, "b"), std::nullopt);     // booleans are no numbers
    EXPECT_EQ(json::GetInt(o, "s", 7), 7);

    // An integer is accepted where a float is wanted. Exact comparison is fine here because 3 and
    // 2.5 have exact binary forms.
    EXPECT_EQ(json::GetFloat(o, "i"), 3.0f);
    EXPECT_EQ(json::GetFloat(o, "f"), 2.5f);
    EXPECT_EQ(json::GetFloat(o, "s"), std::nullopt);
    EXPECT_EQ(json::GetBool(o, "b"), true);
    EXPECT_EQ(json::GetBool(o, "i"), std::nullopt);
    EXPECT_EQ(json::GetBool(o, "i", false), false);

    // Both containers are empty in the text, so a non-null pointer tells "present but empty" from
    // "missing or of another type".
    EXPECT_NE(json::GetObject(o, "o"), nullptr);
    EXPECT_EQ(json::GetObject(o, "a"), nullptr);
    EXPECT_NE(json::GetArray(o, "a"), nullptr);
    EXPECT_EQ(json::GetArray(o, "o"), nullptr);

    // Reading a member of something that is no object is "missing" too, not an exception.
    const auto arr = *json::Parse("[1,2]");
    EXPECT_EQ(json::GetInt(arr, "0"), std::nullopt);
    EXPECT_EQ(json::Find(arr, "x"), nullptr);
}

TEST_F(JsonTest, DumpIsCompactKeepsOrderAndSurvivesBadUtf8) {
    json::Value v = json::Value::object();
    // "z" goes in before "a", so a container that sorted its keys would fail the comparison below.
    // The line break, the quotes and the tab must come out as two-character escapes.
    v["z"] = "line\nbreak \"quoted\"\ttab";
    v["a"] = 1;
    v["m"] = json::Value::array({1, 2});
    EXPECT_EQ(json::Dump(v), R"({"z":"line\nbreak \"quoted\"\ttab","a":1,"m":[1,2]})");

    // The byte 0xFF can't occur in UTF-8. The library's default, strict output throws on such a
    // string, so Dump has to replace the byte instead.
    v["bad"] = std::string("ok\xff");
    std::string text;
    EXPECT_NO_THROW(text = json::Dump(v));
    EXPECT_NE(text.find("\"bad\":\"ok\xEF\xBF\xBD\""), std::string::npos) << text;  // U+FFFD
}

TEST_F(JsonTest, AppendQuotedPrintsStringsExactlyAsDump) {
    // The fourth text is built with an explicit length of 4 because its first byte is zero and
    // would end a C string at once. The one after it ends in the UTF-8 form of U+10FFFF, the
    // highest code point, which must pass through unreplaced.
    const std::string texts[] = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        "\b\f\n\r\t",
        std::string("\0\x01\x1f\x7f", 4),
        "牙1房_锁 é ß 😀 \xF4\x8F\xBF\xBF",
        R"({"roomData":"{\"unlock\":true}","cashInStack":30})",
    };
    for (const auto& t : texts) {
        // Starting with text in the buffer shows that AppendQuoted adds at the end and leaves what
        // is there alone.
        std::string out = "prefix";
        json::AppendQuoted(out, t);
        EXPECT_EQ(out, "prefix" + json::Dump(json::Value(t))) << t;
    }
    // Broken UTF-8 (stray continuation, cut sequence, overlong, surrogate, beyond U+10FFFF)
    // still gives a string literal that reads back.
    for (const char* bad : {"a\x80" "b", "\xE7\x89", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        // In the list above, "a\x80" and "b" are separate literals because a hex escape takes in
        // every hex digit that follows, and b is one.
        std::string out;
        json::AppendQuoted(out, bad);
        auto back = json::Parse(out);
        // The fatal check guards the next line, where get would throw on a value that is no
        // string.
        ASSERT_TRUE(back && back->is_string()) << out;
        EXPECT_NE(back->get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
    }
}

TEST_F(JsonTest, AppendNumberPrintsNumbersExactlyAsDump) {
    // denorm_min is the smallest positive double. It and the two extremes need the longest
    // exponents, so they test the room a number printer sets aside.
    const double lim = std::numeric_limits<double>::max(), tiny = std::numeric_limits<double>::denorm_min();
    // The powers of ten lie on both sides of where printing may switch between plain and exponent
    // form. The two widened floats bring the long digits of an inexact float. NaN and infinity
    // have no JSON number, so the rule is just to match whatever Dump writes for them.
    for (double d : {0.0, -0.0, 1.0, -1.0, 0.1, 2.5, 1e15, 1e16, 1e17, 1e20, 1e-4, 1e-5, 1.5e-7, 123456789.0,
                     0.30000000000000004, lim, -lim, tiny, static_cast<double>(3.4028235e38f),
                     static_cast<double>(0.1f), std::nan(""), std::numeric_limits<double>::infinity()}) {
        std::string out = "[";
        json::AppendNumber(out, d);
        EXPECT_EQ(out, "[" + json::Dump(json::Value(d))) << d;
    }
    // The casts give the list one element type. The smallest long long is included because its
    // magnitude doesn't fit in a positive long long, so a printer that simply negates it would
    // overflow.
    for (long long n : {0LL, -1LL, 42LL, static_cast<long long>(std::numeric_limits<int>::min()),
                        std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()}) {
        std::string out;
        json::AppendNumber(out, n);
        EXPECT_EQ(out, json::Dump(json::Value(n))) << n;
    }
}

TEST_F(JsonTest, StrictReaderKeepsTheFirstFaultWithItsPath) {
    // Two members have the wrong type, rooms[1].name and count, so the test can tell which of them
    // the reader reports.
    const auto doc = *json::Parse(R"({"rooms":[{"name":"a"},{"name":7}],"count":"three"})");
    json::StrictReader r("dir/file.json");
    const json::Value* rooms = r.Array(doc, "", "rooms");
    ASSERT_NE(rooms, nullptr);
    std::string name;
    // The first element reads fine and the second holds a number. Index("rooms", 1) gives the path
    // of the element, and the reader joins the member name to it, as in rooms[1].name.
    for (std::size_t i = 0; i < rooms->size(); ++i)
        r.Read((*rooms)[i], json::StrictReader::Index("rooms", i), "name", name);
    int count = 0;
    r.Read(doc, "", "count", count);  // a second fault, not reported over the first
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "dir/file.json: rooms[1].name: expected a string (found a number)");

    json::StrictReader missing("f.json");
    bool flag = false;
    missing.Read(doc, "", "flag", flag);
    // With an empty parent path the member name stands alone, without a leading dot, and since
    // nothing was there the message has no "found" part.
    EXPECT_EQ(missing.error(), "f.json: flag: missing (expected true or false)");
}

}  // namespace

namespace {

// The outermost array counts as a level: Nested(3) gives [[[]]].
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// ManyMembers(2) gives {"k0":0,"k1":1}. Each value equals the number in its key, so a test can
// look up a member and know what it must hold.
std::string ManyMembers(std::size_t n) {
    std::string s = "{";
    for (std::size_t i = 0; i < n; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return s + "}";
}

std::string ManyElements(std::size_t n) {
    std::string s = "[";
    for (std::size_t i = 0; i < n; ++i) s += i ? ",0" : "0";
    return s + "]";
}

// Every text a reader takes is bounded; what breaks a bound is refused with the place named,
// never followed down the stack or into the memory.
TEST_F(JsonTest, ParseRefusesWhatBreaksALimit) {
    // The limits are this small so that short texts can break them one at a time. Four arrays of
    // ten elements make more than 40 values together, although no single array exceeds its own
    // limit.
    json::Limits small;
    small.maxBytes = 4096;
    small.maxDepth = 8;
    small.maxMembers = 10;
    small.maxElements = 10;
    small.maxValues = 40;
    struct Case {
        const char* name;
        std::string text;
        // A reference, not a copy, because the loop compares its address with that of the
        // defaults. Both limit objects must therefore be declared before the cases and outlive
        // them.
        const json::Limits& limits;
        const char* refusal;  // nullptr: accepted
    };
    const json::Limits defaults;
    // For "deep objects" the outer object is level 1, the array in "a" level 2 and
    // a[0][0][0][0][0][0] level 8. The path thus names the deepest container still allowed, inside
    // which the ninth level opens. In the last case the stray bracket is the sixth character,
    // hence column 6.
    const Case cases[] = {
        {"80,000 arrays deep", Nested(80000), defaults, "nested more than 64 levels deep"},
        {"64 deep is fine", Nested(64), defaults, nullptr},
        {"65 deep", Nested(65), defaults, "nested more than 64 levels deep"},
        {"deep objects", std::string(R"({"a":)") + Nested(8) + "}", small, "a[0][0][0][0][0][0]: nested more than 8"},
        {"members", R"({"x":{"rooms":)" + ManyMembers(11) + "}}", small, "x.rooms: more than 10 members"},
        {"members at the limit", ManyMembers(10), small, nullptr},
        {"elements", R"({"rooms":[1,)" + ManyElements(11) + "]}", small, "rooms[1]: more than 10 elements"},
        {"values", "[" + ManyElements(10) + "," + ManyElements(10) + "," + ManyElements(10) + "," + ManyElements(10) + "]",
         small, "more than 40 values in the document"},
        {"bytes", std::string(5000, ' ') + "1", small, "5001 bytes, more than the 4096"},
        {"still a parse error", "{\"a\":]", defaults, "parse error at line 1, column 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto v = json::Parse(c.text, &why, c.limits);
        if (!c.refusal) {
            EXPECT_TRUE(v) << why;
            continue;
        }
        EXPECT_FALSE(v);
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        // The silent form refuses the same texts under the default limits.
        if (&c.limits == &defaults) {
            EXPECT_FALSE(json::Parse(c.text));
        }
    }
}

// Members are appended without the order-keeping map's scan; duplicates still behave as the
// library's own parser had them: the last value counts, in the place of the first.
TEST_F(JsonTest, ParseKeepsOrderAndTheLastOfDuplicateMembers) {
    // The later b replaces the value 1 with 3 but stays in front of a.
    const auto small = json::Parse(R"({"b":1,"a":2,"b":3})");
    ASSERT_TRUE(small);
    EXPECT_EQ(json::Dump(*small), R"({"b":3,"a":2})");

    // Past the members found by scanning, duplicates are found by the index.
    std::string text = ManyMembers(40000);
    // Inserts just before the closing brace, so the two repeated keys come last. One repeats an
    // early member and the other the very last one.
    text.insert(text.size() - 1, R"(,"k7":"again","k39999":"last")");
    const auto big = json::Parse(text);
    ASSERT_TRUE(big);
    // The count stays at 40000 because both additions overwrite existing members.
    EXPECT_EQ(big->size(), 40000u);
    EXPECT_EQ(json::GetString(*big, "k7"), "again");
    EXPECT_EQ(json::GetString(*big, "k39999"), "last");
    EXPECT_EQ(big->begin().key(), "k0");
    EXPECT_EQ(json::GetInt(*big, "k20000"), 20000);
}

TEST_F(JsonTest, NumbersBeyondAFloatAreNoFloats) {
    // The largest float is about 3.4028e38, so 3.4e38 just fits and 1e39 doesn't, though a double
    // holds it easily.
    const auto o = *json::Parse(R"({"big":1e39,"max":3.4e38,"ok":2.5})");
    EXPECT_EQ(json::GetFloat(o, "big"), std::nullopt);  // used to be read as infinity
    EXPECT_TRUE(json::GetFloat(o, "max"));
    EXPECT_EQ(json::GetDouble(o, "big"), 1e39);
    EXPECT_EQ(json::GetFloat(o, "ok"), 2.5f);
    EXPECT_FALSE(json::Parse(R"({"huge":1e400})"));  // beyond a double: no JSON we take

    json::StrictReader r{"f.json"};
    float f = 0;
    r.Read(o, "", "big", f);
    EXPECT_EQ(r.error(), "f.json: big: expected a finite number within a float's range (found 1e+39)");
    float v[2];
    json::StrictReader arr{"f.json"};
    // The first element is fine, so the fault must carry the index of the second one, v[1].
    arr.ReadFloats(*json::Parse(R"({"v":[1,1e39]})"), "", "v", v, 2);
    EXPECT_EQ(arr.error(), "f.json: v[1]: expected a finite number within a float's range (found 1e+39)");
}

TEST_F(JsonTest, ParseAssetWantsAnObjectAndNamesTheFile) {
    // Here error is the expected start of the message, and an empty one marks the text as
    // accepted. The array nested 40 deep is refused although Parse takes 64 levels by default, so
    // ParseAsset works with a tighter depth limit.
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {R"({"a":1})", ""},
        {"[1]", "dir/a.json: expected an object at the top level (found an array)"},
        {"{", "dir/a.json: not valid JSON: parse error at line 1, column 2"},
        {R"({"a":)" + Nested(40) + "}", "dir/a.json: a[0][0][0]"},
        {R"({"rooms":)" + ManyElements(10001) + "}", "dir/a.json: rooms: more than 10000 elements"},
    };
    for (const auto& c : cases) {
        json::StrictReader r{"dir/a.json"};
        const auto doc = json::ParseAsset(c.text, r);
        EXPECT_EQ(doc.has_value(), std::string(c.error).empty()) << c.text.substr(0, 80);
        // Compares only as many characters as the case gives, so a case can leave out the tail of
        // a long message.
        EXPECT_EQ(r.error().substr(0, std::string(c.error).size()), c.error) << r.error().substr(0, 200);
    }
}

}  // namespace
