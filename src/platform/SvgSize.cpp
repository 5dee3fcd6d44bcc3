/*
 * Finds the root tag of an SVG text by hand, without an XML parser, and works out one pixel size
 * from its width, height and viewBox. ReadSvgSize skips what stands before the root, collects the
 * tag's attributes, reads the three it needs and then picks a size from those present. The helpers
 * return false on the first problem after writing its message through Fail, so the caller only has
 * to stop. Nothing after the root's opening tag is looked at.
 */
#include "platform/SvgSize.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr float kLargest = 100000.0f;

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns false every time, so that a helper can set the message and give up in one return
// statement; error may be null.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Skips white space, then anything that may stand before the root element. False when the text
// ends inside one of them.
bool SkipProlog(std::string_view s, std::size_t& i) {
    // Goes round again after each piece, so declarations, comments and a doctype may come in any
    // order and number. The index never passes the end of the text, which substr needs in order
    // not to throw.
    for (;;) {
        while (i < s.size() && Space(s[i])) ++i;
        if (s.substr(i, 2) == "<?") {
            const std::size_t end = s.find("?>", i + 2);
            if (end == std::string_view::npos) return false;
            i = end + 2;
        } else if (s.substr(i, 4) == "<!--") {
            // Comments are tested before the general "<!" case, which would otherwise end one at
            // the first '>' inside it.
            const std::size_t end = s.find("-->", i + 4);
            if (end == std::string_view::npos) return false;
            i = end + 3;
        } else if (s.substr(i, 2) == "<!") {
            // A doctype, possibly with an internal subset in brackets.
            std::size_t j = i + 2;
            // Inside brackets a '>' closes only an inner declaration: in <!DOCTYPE svg [<!ENTITY a
            // "b">]> the first '>' is met at depth 1 and passed over, and the last one, at depth
            // 0, ends the doctype.
            int depth = 0;
            while (j < s.size() && !(s[j] == '>' && depth == 0)) {
                if (s[j] == '[') ++depth;
                if (s[j] == ']' && depth > 0) --depth;
                ++j;
            }
            if (j >= s.size()) return false;
            i = j + 1;
        } else {
            return true;
        }
    }
}

// Both are views into the text being parsed, so they hold only as long as that text does.
struct Attribute {
    std::string_view name, value;
};

// Reads the attributes of the tag whose name ends at `i`, up to its '>' or "/>".
bool ReadAttributes(std::string_view s, std::size_t i, std::vector<Attribute>& out, std::string* error) {
    for (;;) {
        while (i < s.size() && Space(s[i])) ++i;
        if (i >= s.size()) return Fail(error, "the <svg> tag is not closed");
        if (s[i] == '>') return true;
        if (s[i] == '/') {
            if (i + 1 < s.size() && s[i + 1] == '>') return true;
            return Fail(error, "the <svg> tag has a stray '/'");
        }
        const std::size_t nameStart = i;
        while (i < s.size() && !Space(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/') ++i;
        const std::string_view name = s.substr(nameStart, i - nameStart);
        while (i < s.size() && Space(s[i])) ++i;
        if (i >= s.size() || s[i] != '=') return Fail(error, "attribute \"" + std::string(name) + "\" has no value");
        ++i;
        while (i < s.size() && Space(s[i])) ++i;
        if (i >= s.size() || (s[i] != '"' && s[i] != '\''))
            return Fail(error, "attribute \"" + std::string(name) + "\" has no quoted value");
        // Only the same kind of quote closes the value, so the other kind, '>' and '/' may all
        // stand inside it.
        const char quote = s[i++];
        const std::size_t end = s.find(quote, i);
        if (end == std::string_view::npos) return Fail(error, "attribute \"" + std::string(name) + "\" is not closed");
        out.push_back({name, s.substr(i, end - i)});
        i = end + 1;
    }
}

std::string_view Trim(std::string_view v) {
    while (!v.empty() && Space(v.front())) v.remove_prefix(1);
    while (!v.empty() && Space(v.back())) v.remove_suffix(1);
    return v;
}

// A number at the start of v; advances v past it.
bool Number(std::string_view& v, float& out) {
    // from_chars takes a leading minus but not a plus, so the plus is dropped first.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    // from_chars also accepts "inf" and "nan", which are no use as sizes.
    if (r.ec != std::errc() || !std::isfinite(out)) return false;
    v.remove_prefix(static_cast<std::size_t>(r.ptr - v.data()));
    return true;
}

// Keeps a percentage apart from an absent attribute, though ReadSvgSize treats both as no value.
enum class Length { absent, percent, value };

// A length in pixels, a percentage (which says nothing about the size by itself), or an error.
bool ReadLength(const Attribute* a, Length& kind, float& px, std::string* error) {
    kind = Length::absent;
    if (!a) return true;
    std::string_view v = Trim(a->value);
    float n = 0.0f;
    if (!Number(v, n)) return Fail(error, std::string(a->name) + " \"" + std::string(a->value) + "\" is not a length");
    struct Unit {
        std::string_view name;
        float px;
    };
    // Pixels per unit at 96 to the inch: "12pt" gives 12 * 96 / 72 = 16. The empty name matches a
    // bare number, and names are matched case by case, so "PX" is an error.
    static constexpr Unit kUnits[] = {{"", 1.0f},          {"px", 1.0f},         {"pt", 96.0f / 72.0f},
                                      {"pc", 16.0f},       {"mm", 96.0f / 25.4f}, {"cm", 96.0f / 2.54f},
                                      {"in", 96.0f}};
    v = Trim(v);
    if (v == "%") {
        kind = Length::percent;
        return true;
    }
    for (const Unit& u : kUnits) {
        if (v == u.name) {
            kind = Length::value;
            px = n * u.px;
            return true;
        }
    }
    return Fail(error, std::string(a->name) + " \"" + std::string(a->value) + "\" has a unit that is not a length");
}

// An absent viewBox is true with present false; a malformed one is an error. Numbers may be parted
// by white space or commas, but a comma before the first is refused.
bool ReadViewBox(const Attribute* a, bool& present, glm::vec2& size, std::string* error) {
    present = false;
    if (!a) return true;
    std::string_view v = a->value;
    float n[4];
    for (int k = 0; k < 4; ++k) {
        while (!v.empty() && (Space(v.front()) || (k > 0 && v.front() == ','))) v.remove_prefix(1);
        if (!Number(v, n[k])) break;
        if (k == 3) {
            // Anything left after the fourth number, such as a fifth, spoils the whole attribute.
            if (!Trim(v).empty()) break;
            if (!(n[2] > 0.0f && n[3] > 0.0f)) break;
            present = true;
            // The first two numbers are the box's origin and have no bearing on its size.
            size = {n[2], n[3]};
            return true;
        }
    }
    return Fail(error, "viewBox \"" + std::string(a->value) + "\" needs four numbers with a positive width and height");
}

}  // namespace

std::optional<glm::vec2> ReadSvgSize(std::string_view text, std::string* error) {
    std::size_t i = 0;
    // A UTF-8 byte order mark is not white space to SkipProlog, so it is stepped over here.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    if (!SkipProlog(text, i)) {
        Fail(error, "the text ends inside its XML declaration, a comment or the doctype");
        return std::nullopt;
    }
    if (i >= text.size() || text[i] != '<') {
        Fail(error, "no <svg> element");
        return std::nullopt;
    }
    std::size_t nameEnd = i + 1;
    while (nameEnd < text.size() && !Space(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '/') ++nameEnd;
    const std::string_view element = text.substr(i + 1, nameEnd - i - 1);
    // An exact match: a prefixed name such as svg:svg is refused.
    if (element != "svg") {
        Fail(error, "the first element is <" + std::string(element.substr(0, 40)) + ">, not <svg>");
        return std::nullopt;
    }
    std::vector<Attribute> attributes;
    if (!ReadAttributes(text, nameEnd, attributes, error)) return std::nullopt;
    // The first of two attributes with the same name wins. The pointer goes into the vector, which
    // must not grow from here on.
    auto find = [&](std::string_view name) -> const Attribute* {
        for (const Attribute& a : attributes)
            if (a.name == name) return &a;
        return nullptr;
    };
    Length wKind, hKind;
    float w = 0.0f, h = 0.0f;
    bool hasBox = false;
    glm::vec2 box(0.0f);
    // The viewBox is checked even when width and height suffice, so a malformed one still rejects
    // the picture.
    if (!ReadLength(find("width"), wKind, w, error) || !ReadLength(find("height"), hKind, h, error) ||
        !ReadViewBox(find("viewBox"), hasBox, box, error))
        return std::nullopt;
    const bool hasW = wKind == Length::value, hasH = hKind == Length::value;
    glm::vec2 size;
    if (hasW && hasH) {
        size = {w, h};
    } else if (hasBox) {
        // The missing side follows the viewBox's proportions: width 48 with viewBox "0 0 24 12"
        // gives 48 * 12 / 24 = 24, so 48 x 24.
        if (hasW) size = {w, w * box.y / box.x};
        else if (hasH) size = {h * box.x / box.y, h};
        else size = box;
    } else {
        Fail(error, "no width and height, and no viewBox to take them from");
        return std::nullopt;
    }
    // Catches what the steps above let through: a zero or negative length, and a product that
    // overflowed to infinity.
    if (!(std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f && size.x <= kLargest &&
          size.y <= kLargest)) {
        Fail(error, "its size " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                        " is not a positive number up to 100000");
        return std::nullopt;
    }
    return size;
}

}  // namespace engine
