/*
 * Parses JSON text within set limits, reads typed values out of it and writes values back as text.
 * Parse feeds the library's event parser into BoundedBuilder, which builds the tree and stops at
 * the first limit passed. On top of it sit two ways of reading: the As and Get functions answer a
 * missing or wrongly typed member with nothing or a default, while StrictReader records an error
 * that names the file and the member. StrictReader keeps its first error and turns later reads
 * into no-ops, so a caller can read a whole object and check ok() once at the end.
 */
#include "platform/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/Log.h"

namespace engine::json {

// Without the last pair of digits alpha stays 1, and on an error out keeps its value. For example
// "#FF8000" gives 1, 128 / 255 (about 0.502), 0 and 1.
void StrictReader::ReadColour(const Value& object, std::string_view path, std::string_view key, glm::vec4& out) {
    std::string s;
    Read(object, path, key, s);
    if (!ok()) return;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bool good = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // i walks the digit pairs at 0, 2, 4 and 6, one behind the text because of the leading #, and
    // i / 2 is the channel. The size check above guarantees that s[i + 2] exists.
    for (std::size_t i = 0; good && i + 1 < s.size(); i += 2) {
        const int hi = hex(s[i + 1]), lo = hi < 0 ? -1 : hex(s[i + 2]);
        if (hi < 0 || lo < 0) good = false;
        else c[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    if (!good) return Fail(Join(path, key), "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\" (found \"" + s + "\")");
    out = {c[0], c[1], c[2], c[3]};
}

namespace {

// Builds the document from the parser's events (the library's parser itself is iterative, so
// only this builder decides how deep and how large a document may grow). Members are appended
// to the object's storage directly: the order-keeping object looks a key up by scanning, which
// made every insertion cost the object's size so far. Duplicates are found by a hash index once
// an object has more than a handful of members.
class BoundedBuilder {
public:
    using object_t = Value::object_t;
    using array_t = Value::array_t;

    BoundedBuilder(Value& root, const Limits& limits) : m_Root(root), m_Limits(limits) {}

    const std::string& refusal() const { return m_Refusal; }

    bool null() { return Put(Value(nullptr)); }
    bool boolean(bool v) { return Put(Value(v)); }
    bool number_integer(Value::number_integer_t v) { return Put(Value(v)); }
    bool number_unsigned(Value::number_unsigned_t v) { return Put(Value(v)); }
    bool number_float(Value::number_float_t v, const std::string&) { return Put(Value(v)); }
    bool string(std::string& v) { return Put(Value(std::move(v))); }
    bool binary(Value::binary_t&) { return Refuse("binary data is not JSON"); }

    bool start_object(std::size_t) { return Open(Value::object()); }
    bool start_array(std::size_t) { return Open(Value::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Makes room for a member and leaves f.slot pointing at it; the value event that follows fills
    // it through Slot(). A repeated name reuses the first one's place, so the last value wins and
    // the member count does not grow.
    bool key(std::string& k) {
        Frame& f = m_Stack.back();
        auto& members = static_cast<object_t::Container&>(*f.value->get_ptr<object_t*>());
        f.key = k;
        if (f.index) {
            if (auto it = f.index->find(k); it != f.index->end()) return Reuse(f, members[it->second].second);
        } else {
            for (auto& m : members)
                if (m.first == k) return Reuse(f, m.second);
        }
        if (members.size() >= m_Limits.maxMembers)
            return Refuse("more than " + std::to_string(m_Limits.maxMembers) + " members");
        members.emplace_back(std::move(k), nullptr);
        f.slot = &members.back().second;
        if (f.index) {
            f.index->emplace(members.back().first, members.size() - 1);
        } else if (members.size() > kScanMembers) {
            // Built when the 17th member arrives and kept up from then on. It holds positions
            // rather than pointers, as the container may move its members when it grows.
            f.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < members.size(); ++i) f.index->emplace(members[i].first, i);
        }
        return true;
    }

    // Keeps a reason the builder gave before; the library's own text is used only when there is
    // none.
    bool parse_error(std::size_t, const std::string&, const Value::exception& e) {
        if (m_Refusal.empty()) {
            // Drop the library's "[json.exception.parse_error.101] " prefix.
            std::string what = e.what();
            if (auto pos = what.find("] "); what.rfind("[json.exception", 0) == 0 && pos != std::string::npos)
                what.erase(0, pos + 2);
            m_Refusal = std::move(what);
        }
        return false;
    }

private:
    static constexpr std::size_t kScanMembers = 16;

    // One open object or array. value points into the parent's storage, which stays put because
    // the parent gains no member or element until this container is closed.
    struct Frame {
        Value* value = nullptr;
        Value* slot = nullptr;  // an object's member waiting for its value
        std::string key;        // that member's name, for refusals
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };

    bool Reuse(Frame& f, Value& slot) {
        slot = nullptr;
        f.slot = &slot;
        return true;
    }

    // Where the next value goes, or nullptr after a refusal.
    Value* Slot() {
        // Counts containers as well as plain values, and a repeated member's value again, so the
        // total bounds the work done and not just the size of the result.
        if (++m_Values > m_Limits.maxValues) {
            m_Refusal = "more than " + std::to_string(m_Limits.maxValues) + " values in the document";
            return nullptr;
        }
        if (m_Stack.empty()) return &m_Root;
        Frame& f = m_Stack.back();
        // The exchange empties the slot, as a member takes exactly one value; the next key sets it
        // again.
        if (f.value->is_object()) return std::exchange(f.slot, nullptr);
        auto& elements = *f.value->get_ptr<array_t*>();
        if (elements.size() >= m_Limits.maxElements) {
            Refuse("more than " + std::to_string(m_Limits.maxElements) + " elements");
            return nullptr;
        }
        elements.emplace_back();
        return &elements.back();
    }

    bool Put(Value v) {
        Value* slot = Slot();
        if (!slot) return false;
        *slot = std::move(v);
        return true;
    }

    bool Open(Value container) {
        // Checked before Slot(), so the path names the container that would have held the refused
        // one. With a maxDepth of 2, [[ is accepted and a third [ is refused.
        if (m_Stack.size() >= m_Limits.maxDepth)
            return Refuse("nested more than " + std::to_string(m_Limits.maxDepth) + " levels deep");
        Value* slot = Slot();
        if (!slot) return false;
        *slot = std::move(container);
        m_Stack.push_back(Frame{slot, nullptr, {}, nullptr});
        return true;
    }

    bool Close() {
        m_Stack.pop_back();
        return true;
    }

    // Names the place ("rooms[2].walls: ...") so that an author finds it: the path of the
    // innermost open container.
    bool Refuse(const std::string& what) {
        std::string path;
        // The innermost frame is left out, as its parents' keys and positions already spell its
        // path; an array's open child is its last element. With a root object, its rooms array,
        // the third room and that room's walls open, the loop adds rooms, [2] and .walls.
        for (std::size_t i = 0; i + 1 < m_Stack.size() && path.size() < kMaxPathChars; ++i) {
            const Frame& f = m_Stack[i];
            path = f.value->is_object() ? StrictReader::Join(path, f.key)
                                        : StrictReader::Index(path, f.value->size() - 1);
        }
        if (path.size() >= kMaxPathChars) path += "...";
        m_Refusal = path.empty() ? what : path + ": " + what;
        return false;
    }

    static constexpr std::size_t kMaxPathChars = 60;

    Value& m_Root;
    const Limits& m_Limits;
    std::vector<Frame> m_Stack;
    std::size_t m_Values = 0;
    std::string m_Refusal;
};

}  // namespace

std::optional<Value> Parse(std::string_view text) { return Parse(text, nullptr); }

// error may be null and is written only on failure. The byte limit is tested before any parsing,
// so an oversized text costs nothing but the message.
std::optional<Value> Parse(std::string_view text, std::string* error, const Limits& limits) {
    auto refuse = [&](std::string why) -> std::optional<Value> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > limits.maxBytes)
        return refuse(std::to_string(text.size()) + " bytes, more than the " + std::to_string(limits.maxBytes) +
                      " a document may hold");
    // The catch is for allocation failure, the only exception left once the builder refuses
    // instead of throwing.
    try {
        Value root;
        BoundedBuilder builder(root, limits);
        if (Value::sax_parse(text.begin(), text.end(), &builder)) return root;
        return refuse(builder.refusal().empty() ? std::string("not valid JSON") : builder.refusal());
    } catch (const std::bad_alloc&) {
        return refuse("out of memory");
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
}

// Logs the reason and returns nothing for text that does not parse or whose top level is not an
// object, so a caller can go on as if nothing had been stored. context opens the log line.
std::optional<Value> ParseObject(std::string_view text, std::string_view context) {
    auto v = Parse(text);
    if (!v) {
        Log::Error(std::string(context) + ": stored text is not valid JSON; treated as missing");
        return std::nullopt;
    }
    if (!v->is_object()) {
        Log::Error(std::string(context) + ": stored text holds " + std::string(TypeName(*v)) +
                   ", not an object; treated as missing");
        return std::nullopt;
    }
    return v;
}

// Gives one line without spaces, with valid UTF-8 left unescaped. Running out of memory gives an
// empty string rather than an exception.
std::string Dump(const Value& value) {
    try {
        return value.dump(-1, ' ', /*ensure_ascii=*/false, Value::error_handler_t::replace);
    } catch (...) {
        // Only allocation can fail here once invalid UTF-8 is replaced.
        return std::string();
    }
}

namespace {
// Length of the valid UTF-8 sequence at `p` (1..4), or 0 when it is not one.
std::size_t Utf8Length(const unsigned char* p, std::size_t left) {
    // Needs left to be at least 1. The lead byte sets the length n, the smallest code point that
    // needs that length and the first bits of cp: C3 A9 gives n = 2 and cp = 3, then 3 * 64 + 41 =
    // 0xE9.
    const unsigned char c = p[0];
    std::size_t n;
    unsigned min;
    unsigned cp;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) n = 2, min = 0x80, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, min = 0x800, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, min = 0x10000, cp = c & 0x07;
    else return 0;
    if (left < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 for zero, values past the last code point and the
    // surrogate range: their bits fit the pattern, but they are not valid UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

// JSON has no way to write NaN or infinity, so both become null; this has to come first because
// the digit routine takes finite values only.
void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The printer's own routine, so that the text is the one Dump gives.
    char digits[64];
    out.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value));
}

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Appends text as a JSON string, quotes included. Each turn of the loop handles a plain run, an
// escape, a control character or one multi-byte sequence and moves i past it; the continue inside
// the switch belongs to the loop.
void AppendQuoted(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = p[i];
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            // Copy a run of plain characters at once.
            std::size_t j = i + 1;
            while (j < size && p[j] >= 0x20 && p[j] < 0x80 && p[j] != '"' && p[j] != '\\') ++j;
            out.append(text.data() + i, j - i);
            i = j;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            default: break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
            continue;
        }
        // A bad byte gives one replacement character and moves on by one byte, so what follows is
        // tried afresh: E2 82 followed by A writes two replacements and then the A.
        const std::size_t n = Utf8Length(p + i, size - i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.data() + i, n);
            i += n;
        }
    }
    out += '"';
}

std::string_view TypeName(const Value& value) {
    switch (value.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::object: return "an object";
        case Value::value_t::array: return "an array";
        case Value::value_t::string: return "a string";
        case Value::value_t::boolean: return "a boolean";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float: return "a number";
        case Value::value_t::binary: return "binary data";
        case Value::value_t::discarded: return "nothing";
    }
    return "nothing";
}

std::optional<std::string> AsString(const Value& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get_ref<const std::string&>();
}

std::optional<int> AsInt(const Value& value) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    // Tested first because the library also counts an unsigned number as an integer: reading
    // 18446744073709551615 as signed would give -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
        return static_cast<int>(u);
    }
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (i < lo || i > hi) return std::nullopt;
        return static_cast<int>(i);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // A whole number written with a fraction or exponent is accepted, so 3.0 and 3e0 give 3
        // while 3.5 gives nothing. The range test comes before the cast, which is undefined
        // outside int's range.
        if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

std::optional<double> AsDouble(const Value& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;  // 1e400 parses as infinity
    return d;
}

// Tests the range before narrowing: 1e39 fits a double but no float and gives nothing.
std::optional<float> AsFloat(const Value& value) {
    auto d = AsDouble(value);
    if (!d || std::abs(*d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<bool> AsBool(const Value& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

// Returns null for a missing key and for a value that is no object. The pointer leads into object,
// so it holds only while that lives and is not changed.
const Value* Find(const Value& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

// A missing member, a null and a member of the wrong type all give nothing here, and so the
// default in the overloads below. A caller that has to tell them apart uses Find or StrictReader.
std::optional<std::string> GetString(const Value& object, std::string_view key) {
    const Value* v = Find(object, key);
    return v ? AsString(*v) : std::nullopt;
}
std::optional<int> GetInt(const Value& object, std::string_view key) {
    const Value* v = Find(object, key);
    return v ? AsInt(*v) : std::nullopt;
}
std::optional<float> GetFloat(const Value& object, std::string_view key) {
    const Value* v = Find(object, key);
    return v ? AsFloat(*v) : std::nullopt;
}
std::optional<double> GetDouble(const Value& object, std::string_view key) {
    const Value* v = Find(object, key);
    return v ? AsDouble(*v) : std::nullopt;
}
std::optional<bool> GetBool(const Value& object, std::string_view key) {
    const Value* v = Find(object, key);
    return v ? AsBool(*v) : std::nullopt;
}

std::string GetString(const Value& object, std::string_view key, std::string_view def) {
    auto v = GetString(object, key);
    return v ? std::move(*v) : std::string(def);
}
int GetInt(const Value& object, std::string_view key, int def) { return GetInt(object, key).value_or(def); }
float GetFloat(const Value& object, std::string_view key, float def) { return GetFloat(object, key).value_or(def); }
double GetDouble(const Value& object, std::string_view key, double def) {
    return GetDouble(object, key).value_or(def);
}
bool GetBool(const Value& object, std::string_view key, bool def) { return GetBool(object, key).value_or(def); }

const Value* GetObject(const Value& object, std::string_view key) {
    const Value* v = Find(object, key);
    return v && v->is_object() ? v : nullptr;
}
const Value* GetArray(const Value& object, std::string_view key) {
    const Value* v = Find(object, key);
    return v && v->is_array() ? v : nullptr;
}

// --- StrictReader ---

std::optional<Value> ParseAsset(std::string_view text, StrictReader& reader, const Limits& limits) {
    // Both kinds of failure go to the reader, which keeps an earlier error if it has one. With a
    // reader that has failed before, even a good text gives nothing, as ExpectObject then returns
    // false.
    std::string why;
    auto doc = Parse(text, &why, limits);
    if (!doc) {
        // A limit names its own place ("rooms: more than 10000 elements"); only a text that does
        // not parse is "not valid JSON".
        const bool limit = why.rfind("parse error", 0) != 0 && why.rfind("not valid JSON", 0) != 0;
        reader.Fail("", limit ? why : "not valid JSON: " + why);
        return std::nullopt;
    }
    if (!reader.ExpectObject(*doc, "")) return std::nullopt;
    return doc;
}

StrictReader::StrictReader(std::string fileName) : m_FileName(std::move(fileName)) {}

std::string StrictReader::Join(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    std::string s(path);
    s += '.';
    s += key;
    return s;
}

std::string StrictReader::Index(std::string_view path, std::size_t i) {
    return std::string(path) + "[" + std::to_string(i) + "]";
}

// Only the first failure is kept, as later ones may merely follow from it. The text is file, path
// and reason joined by colons; an empty path stands for the document as a whole and is left out.
void StrictReader::Fail(std::string_view path, std::string_view what) {
    if (!ok()) return;
    m_Error = m_FileName;
    m_Error += ": ";
    if (!path.empty()) {
        m_Error += path;
        m_Error += ": ";
    }
    m_Error += what;
}

// After an earlier failure this returns null without a lookup, which is what makes the Read
// functions do nothing once one of them has failed.
const Value* StrictReader::Member(const Value& object, std::string_view path, std::string_view key,
                                  std::string_view expected) {
    if (!ok()) return nullptr;
    const Value* v = Find(object, key);
    if (!v) Fail(Join(path, key), "missing (expected " + std::string(expected) + ")");
    return v;
}

namespace {
// A number as the author wrote it; one beyond a double's range parsed as infinity, which the
// library would print as null.
std::string NumberText(const Value& v) {
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return "a number beyond any range";
    return v.dump();
}

std::string Expected(std::string_view expected, const Value& found) {
    return "expected " + std::string(expected) + " (found " + std::string(TypeName(found)) + ")";
}
}  // namespace

// On a failure out keeps the value it had, here and in the overloads below, so a default set
// beforehand survives.
void StrictReader::Read(const Value& object, std::string_view path, std::string_view key, std::string& out) {
    const Value* v = Member(object, path, key, "a string");
    if (!v) return;
    if (auto s = AsString(*v)) out = std::move(*s);
    else Fail(Join(path, key), Expected("a string", *v));
}

void StrictReader::Read(const Value& object, std::string_view path, std::string_view key, int& out) {
    const Value* v = Member(object, path, key, "an integer");
    if (!v) return;
    // A number that is no int is quoted in the message, such as 2.5 or 3000000000, since "found a
    // number" would not tell what is wrong.
    if (auto i = AsInt(*v)) out = *i;
    else Fail(Join(path, key), v->is_number() ? "expected an integer (found " + NumberText(*v) + ")" : Expected("an integer", *v));
}

void StrictReader::Read(const Value& object, std::string_view path, std::string_view key, float& out) {
    const Value* v = Member(object, path, key, "a number");
    if (!v) return;
    if (auto f = AsFloat(*v)) out = *f;
    else if (v->is_number()) Fail(Join(path, key), "expected a finite number within a float's range (found " + NumberText(*v) + ")");
    else Fail(Join(path, key), Expected("a number", *v));
}

void StrictReader::Read(const Value& object, std::string_view path, std::string_view key, bool& out) {
    const Value* v = Member(object, path, key, "true or false");
    if (!v) return;
    if (auto b = AsBool(*v)) out = *b;
    else Fail(Join(path, key), Expected("true or false", *v));
}

void StrictReader::Read(const Value& object, std::string_view path, std::string_view key,
                        std::vector<std::string>& out) {
    const Value* arr = Array(object, path, key);
    if (!arr) return;
    const std::string p = Join(path, key);
    // Filled apart and moved over at the end, so a bad element halfway leaves out unchanged. The
    // error names the element, as in names[3].
    std::vector<std::string> result;
    result.reserve(arr->size());
    for (std::size_t i = 0; i < arr->size(); ++i) {
        auto s = AsString((*arr)[i]);
        if (!s) return Fail(Index(p, i), Expected("a string", (*arr)[i]));
        result.push_back(std::move(*s));
    }
    out = std::move(result);
}

void StrictReader::Read(const Value& object, std::string_view path, std::string_view key, std::vector<int>& out) {
    const Value* arr = Array(object, path, key);
    if (!arr) return;
    const std::string p = Join(path, key);
    std::vector<int> result;
    result.reserve(arr->size());
    for (std::size_t i = 0; i < arr->size(); ++i) {
        auto n = AsInt((*arr)[i]);
        if (!n) return Fail(Index(p, i), Expected("an integer", (*arr)[i]));
        result.push_back(*n);
    }
    out = std::move(result);
}

void StrictReader::ReadFloats(const Value& object, std::string_view path, std::string_view key, float* out,
                              std::size_t count) {
    const std::string what = "an array of " + std::to_string(count) + " numbers";
    const Value* v = Member(object, path, key, what);
    if (!v) return;
    const std::string p = Join(path, key);
    if (!v->is_array()) return Fail(p, Expected(what, *v));
    if (v->size() != count)
        return Fail(p, "expected " + what + " (found " + std::to_string(v->size()) + " elements)");
    // Holds the values until the checks are through, so that a bad element never leaves out half
    // written.
    float tmp[8] = {};
    for (std::size_t i = 0; i < count && i < 8; ++i) {
        auto f = AsFloat((*v)[i]);
        if (!f && (*v)[i].is_number())
            return Fail(Index(p, i), "expected a finite number within a float's range (found " + NumberText((*v)[i]) + ")");
        if (!f) return Fail(Index(p, i), Expected("a number", (*v)[i]));
        tmp[i] = *f;
    }
    for (std::size_t i = 0; i < count && i < 8; ++i) out[i] = tmp[i];
}

namespace {
// Gives the shortest text that reads back as the same double: 1.0 is 1 and 0.1 is 0.1, but a float
// 0.1 widened to double is 0.10000000149011612. At most 24 characters are needed, within buf.
std::string Num(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

// Written as !(value >= lo) so that NaN fails too, which value < lo would let through; Above and
// Within do the same. ok() comes first because after a failed Read the value is only what the
// caller had before.
void StrictReader::AtLeast(std::string_view path, std::string_view key, double value, double lo) {
    if (ok() && !(value >= lo)) Fail(Join(path, key), "must be at least " + Num(lo) + " (found " + Num(value) + ")");
}

void StrictReader::Above(std::string_view path, std::string_view key, double value, double lo) {
    if (ok() && !(value > lo)) Fail(Join(path, key), "must be above " + Num(lo) + " (found " + Num(value) + ")");
}

void StrictReader::Within(std::string_view path, std::string_view key, double value, double lo, double hi) {
    if (ok() && !(value >= lo && value <= hi))
        Fail(Join(path, key), "must be from " + Num(lo) + " to " + Num(hi) + " (found " + Num(value) + ")");
}

void StrictReader::NotEmpty(std::string_view path, std::string_view key, std::size_t size) {
    if (ok() && size == 0) Fail(Join(path, key), "must not be empty");
}

const Value* StrictReader::Object(const Value& object, std::string_view path, std::string_view key) {
    const Value* v = Member(object, path, key, "an object");
    if (!v) return nullptr;
    if (!v->is_object()) {
        Fail(Join(path, key), Expected("an object", *v));
        return nullptr;
    }
    return v;
}

const Value* StrictReader::Array(const Value& object, std::string_view path, std::string_view key, bool optional) {
    if (!ok()) return nullptr;
    // An absent optional member gives null without an error, so ok() tells it from a failure. A
    // member that is present but no array, null included, still fails.
    if (optional && !Find(object, key)) return nullptr;
    const Value* v = Member(object, path, key, "an array");
    if (!v) return nullptr;
    if (!v->is_array()) {
        Fail(Join(path, key), Expected("an array", *v));
        return nullptr;
    }
    return v;
}

// Takes the value itself, not a member of it, so it suits the top level and array elements; an
// empty path picks the top-level wording.
bool StrictReader::ExpectObject(const Value& value, std::string_view path) {
    if (!ok()) return false;
    if (value.is_object()) return true;
    Fail(path, path.empty() ? "expected an object at the top level (found " + std::string(TypeName(value)) + ")"
                            : Expected("an object", value));
    return false;
}

// Only warns and leaves ok() as it is, so a misspelt field does not stop the reading but shows up
// in the log. Every unknown member gets its own warning.
void StrictReader::WarnUnknown(const Value& object, std::string_view path,
                               std::initializer_list<std::string_view> known) const {
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (auto k : known)
            if (k == it.key()) found = true;
        if (!found) Log::Warning(m_FileName + ": " + Join(path, it.key()) + ": unknown field, ignored");
    }
}

}  // namespace engine::json
