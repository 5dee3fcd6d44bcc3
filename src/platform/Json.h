#pragma once
// JSON for stored records and authored assets, over an order-keeping document type.
//
// Records come back from disk written by older builds, by hand or half-written, so every read
// here is defensive: a text that does not parse is "nothing", a member of the wrong type counts
// as missing, and no exception leaves these functions (the library's own value()/get() throw on a
// wrong type, which is why callers go through these instead).
#include <nlohmann/json.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EnumNames.h"

namespace engine::json {

using Value = nlohmann::ordered_json;

// What a reader accepts. Everything stored or authored is read through these bounds, so that a
// damaged or hostile text is refused as such instead of exhausting the stack, the memory or the
// clock: a reader's recursion (printing, checking) follows the nesting, and a document's size
// follows the text's. The defaults lie far above anything the game writes or ships (the deepest
// record nests about 6 levels, the largest table holds a few hundred elements).
struct Limits {
    std::size_t maxBytes = 16u << 20;    // length of the text
    std::size_t maxDepth = 64;           // objects and arrays inside each other
    std::size_t maxMembers = 50000;      // members of one object
    std::size_t maxElements = 50000;     // elements of one array
    std::size_t maxValues = 1000000;     // values in the whole document
};

// Any JSON text within `limits`, or nothing when it does not parse or breaks a limit. Silent.
std::optional<Value> Parse(std::string_view text);
// The same, saying where and why a text is refused ("parse error at line 3, column 5: ...",
// "rooms[2].walls: more than 50000 elements"). Duplicate members: the last one counts, in the
// place of the first. Parsing time grows linearly with the text, also with many members.
std::optional<Value> Parse(std::string_view text, std::string* error, const Limits& limits = Limits{});

// A stored record: the object it holds, or nothing. A text that does not parse or holds no object
// counts as missing and is logged as an error naming `context` (the record's key or file).
std::optional<Value> ParseObject(std::string_view text, std::string_view context);

// Compact print (no blanks, no line breaks, members in order). Invalid UTF-8 in strings is
// replaced by U+FFFD rather than failing.
std::string Dump(const Value& value);

// Appends `text` as a JSON string literal, quotes included, exactly as Dump prints a string
// (only '"', '\\' and control characters escaped), reusing `out`'s memory; invalid UTF-8 becomes
// U+FFFD. For printers that must not allocate per call.
void AppendQuoted(std::string& out, std::string_view text);
// Append a number exactly as Dump prints it (a double as its shortest round-trip form, "1.0" for a
// whole one, "null" for one that is not finite), without allocating beyond `out`'s growth.
void AppendNumber(std::string& out, double value);
void AppendNumber(std::string& out, long long value);

// "a string", "a number", ... for error texts.
std::string_view TypeName(const Value& value);

// The value itself, typed. Integers must be whole numbers within 32 bits (5.0 counts, 5.5 not);
// numbers must be finite and, for AsFloat, within a float's range (1e39 is no float).
std::optional<std::string> AsString(const Value& value);
std::optional<int> AsInt(const Value& value);
std::optional<float> AsFloat(const Value& value);
std::optional<double> AsDouble(const Value& value);
std::optional<bool> AsBool(const Value& value);

// A member of an object; nullptr when `object` is no object or has no such member.
const Value* Find(const Value& object, std::string_view key);

// Typed member reads: a missing member and one of another type are both "nothing".
std::optional<std::string> GetString(const Value& object, std::string_view key);
std::optional<int> GetInt(const Value& object, std::string_view key);
std::optional<float> GetFloat(const Value& object, std::string_view key);
std::optional<double> GetDouble(const Value& object, std::string_view key);
std::optional<bool> GetBool(const Value& object, std::string_view key);
// ...and with the caller's default in place of nothing.
std::string GetString(const Value& object, std::string_view key, std::string_view def);
int GetInt(const Value& object, std::string_view key, int def);
float GetFloat(const Value& object, std::string_view key, float def);
double GetDouble(const Value& object, std::string_view key, double def);
bool GetBool(const Value& object, std::string_view key, bool def);
// Nested containers, or nullptr when missing or of another type.
const Value* GetObject(const Value& object, std::string_view key);
const Value* GetArray(const Value& object, std::string_view key);

// Reads an authored asset whose every field must be present with its type. Numbers must be
// finite (a float field holding 1e39 is refused rather than read as infinity). The first fault is
// kept as "<file>: <field path>: <what>", e.g.
// "settings/GameSettings.json: roomDataProperties[2].npcData.poolID: expected a string (found a number)";
// once a fault is kept the later reads do nothing. Paths are dotted member names with [i] for
// array elements; `path` arguments name the object that holds `key` ("" for the top level).
class StrictReader {
public:
    explicit StrictReader(std::string fileName);

    bool ok() const { return m_Error.empty(); }
    const std::string& error() const { return m_Error; }
    const std::string& fileName() const { return m_FileName; }

    void Fail(std::string_view path, std::string_view what);

    void Read(const Value& object, std::string_view path, std::string_view key, std::string& out);
    void Read(const Value& object, std::string_view path, std::string_view key, int& out);
    void Read(const Value& object, std::string_view path, std::string_view key, float& out);
    void Read(const Value& object, std::string_view path, std::string_view key, bool& out);
    void Read(const Value& object, std::string_view path, std::string_view key, std::vector<std::string>& out);
    void Read(const Value& object, std::string_view path, std::string_view key, std::vector<int>& out);
    // A fixed-length array of numbers (vectors, colours).
    void ReadFloats(const Value& object, std::string_view path, std::string_view key, float* out, std::size_t count);
    // A colour written "#RRGGBB" or "#RRGGBBAA" (hex digits of either case), as 0..1 floats.
    void ReadColour(const Value& object, std::string_view path, std::string_view key, glm::vec4& out);

    // An enumeration written by member name; `choices` lists the names for the error text.
    template <typename E, typename FromName>
    void ReadEnum(const Value& object, std::string_view path, std::string_view key, E& out, FromName fromName,
                  std::string_view choices) {
        std::string name;
        Read(object, path, key, name);
        if (!ok()) return;
        if (auto v = fromName(name)) {
            out = *v;
            return;
        }
        Fail(Join(path, key), "expected one of " + std::string(choices) + " (found \"" + name + "\")");
    }

    // Range checks on a value already read from `key` (nothing happens after an earlier fault):
    // "<path.key>: must be at least 0 (found -3)", "must be above 0", "must be from 0 to 1".
    void AtLeast(std::string_view path, std::string_view key, double value, double lo);
    void Above(std::string_view path, std::string_view key, double value, double lo);
    void Within(std::string_view path, std::string_view key, double value, double lo, double hi);
    // A list that must hold something: "<path.key>: must not be empty".
    void NotEmpty(std::string_view path, std::string_view key, std::size_t size);

    // The same from an enumeration's name table; the choices come from the table.
    template <typename E, std::size_t N>
    void ReadEnum(const Value& object, std::string_view path, std::string_view key, E& out,
                  const EnumTable<E, N>& table) {
        ReadEnum(object, path, key, out, [&](std::string_view n) { return table.FromName(n); }, table.Choices());
    }

    // The member as an object / array, or nullptr after recording a fault. An optional array that
    // is absent gives nullptr without a fault.
    const Value* Object(const Value& object, std::string_view path, std::string_view key);
    const Value* Array(const Value& object, std::string_view path, std::string_view key, bool optional = false);
    // A value (the document or an array element) that must be an object.
    bool ExpectObject(const Value& value, std::string_view path);

    // Members the reader does not know are logged as warnings (a misspelt optional field would
    // otherwise be ignored in silence).
    void WarnUnknown(const Value& object, std::string_view path, std::initializer_list<std::string_view> known) const;

    static std::string Join(std::string_view path, std::string_view key);
    static std::string Index(std::string_view path, std::size_t i);

private:
    const Value* Member(const Value& object, std::string_view path, std::string_view key, std::string_view expected);

    std::string m_FileName;
    std::string m_Error;
};

// Bounds for authored assets: far above what ships (the largest table holds a few dozen rows), low
// enough that a checker comparing rows with each other stays quick.
inline constexpr Limits kAssetLimits{4u << 20, 32, 10000, 10000, 500000};

// The first step of every asset loader: the text parsed within `limits`, holding an object at the
// top level. Otherwise nothing, with the fault kept in `reader` ("<file>: not valid JSON: parse
// error at line 3, ..." or "<file>: expected an object at the top level (found an array)").
std::optional<Value> ParseAsset(std::string_view text, StrictReader& reader, const Limits& limits = kAssetLimits);

}  // namespace engine::json
