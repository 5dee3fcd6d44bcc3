/*
 * Turns marked-up label text into styled runs in three passes. Tokenize cuts the text into plain
 * pieces and well-formed tags, MatchTags marks the tags that pair up, and ParseRichText walks the
 * result with a stack of styles. Tokens only view the caller's text, while the finished runs own
 * copies. A tag that fails in either of the first two passes ends up as literal text.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

enum class TagKind { color, bold, italic, size };

// raw is kept for tags as well, so that an unpaired one can be shown as written. color and size
// mean something only on an opening tag of that kind.
struct Token {
    std::string_view raw;       // the source text of the token
    bool isTag = false;
    bool closing = false;
    TagKind kind = TagKind::bold;
    glm::vec4 color{1.0f};
    int size = 0;
    bool matched = false;       // a tag that pairs with another; unpaired tags stay literal
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // of non-ASCII text can have as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The length check keeps a lone quote from counting as both ends. Quotes that differ are left
    // in place.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Reads a tag starting at '<'; fills `tok` and returns its length, or 0 when it is no tag we know.
size_t ReadTag(std::string_view s, Token& tok) {
    // The first '>' ends the tag, even inside quotes.
    const size_t end = s.find('>');
    if (end == std::string_view::npos) return 0;
    std::string_view body = s.substr(1, end - 1);
    tok.raw = s.substr(0, end + 1);
    tok.isTag = true;
    tok.closing = !body.empty() && body.front() == '/';
    if (tok.closing) body.remove_prefix(1);
    const size_t eq = body.find('=');
    // Without '=' the whole body is the name. Spaces are not trimmed, so "<b >" is not a tag.
    const std::string name = Lower(body.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : Unquote(body.substr(eq + 1));
    if (tok.closing) {
        if (eq != std::string_view::npos) return 0;
        if (name == "color") tok.kind = TagKind::color;
        else if (name == "b") tok.kind = TagKind::bold;
        else if (name == "i") tok.kind = TagKind::italic;
        else if (name == "size") tok.kind = TagKind::size;
        else return 0;
        return tok.raw.size();
    }
    if (name == "b" && eq == std::string_view::npos) {
        tok.kind = TagKind::bold;
    } else if (name == "i" && eq == std::string_view::npos) {
        tok.kind = TagKind::italic;
    } else if (name == "color") {
        auto c = ParseHtmlColor(value);
        if (!c) return 0;
        tok.kind = TagKind::color;
        tok.color = *c;
    } else if (name == "size") {
        // At most four digits, so n cannot overflow and stops at 9999. "24" builds up as 2, then 2
        // * 10 + 4 = 24.
        if (value.empty() || value.size() > 4) return 0;
        int n = 0;
        for (char ch : value) {
            if (ch < '0' || ch > '9') return 0;
            n = n * 10 + (ch - '0');
        }
        // Zero is refused because a run's size of 0 stands for the label's own font size.
        if (n <= 0) return 0;
        tok.kind = TagKind::size;
        tok.size = n;
    } else {
        return 0;
    }
    return tok.raw.size();
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t textStart = 0;
    size_t i = 0;
    auto flushText = [&](size_t upTo) {
        if (upTo > textStart) out.push_back(Token{s.substr(textStart, upTo - textStart)});
    };
    while (i < s.size()) {
        if (s[i] == '<') {
            // A new token for each '<', since a failed read leaves its fields partly filled.
            Token tag;
            if (const size_t n = ReadTag(s.substr(i), tag)) {
                flushText(i);
                out.push_back(tag);
                i += n;
                textStart = i;
                continue;
            }
        }
        // A '<' that opens no tag stays in the pending text and the scan moves on by one
        // character, so "<<b>" yields the text "<" and then a tag.
        ++i;
    }
    flushText(s.size());
    return out;
}

// A closing tag can pair only with the innermost tag still open. In "<b>x<i>y</b>" the open italic
// sits on top, so nothing pairs and all three tags stay literal.
void MatchTags(std::vector<Token>& tokens) {
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.isTag) continue;
        if (!t.closing) {
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
            tokens[open.back()].matched = true;
            t.matched = true;
            open.pop_back();
        }
    }
}

}  // namespace

// Both forms go through here, and a single bad hex digit or an unlisted length gives no colour.
std::optional<glm::vec4> ParseHtmlColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        std::vector<int> d;
        for (char c : hex) {
            const int v = HexDigit(c);
            if (v < 0) return std::nullopt;
            d.push_back(v);
        }
        // The short form doubles each digit: "#f80" gives 255, 136 and 0, each then divided by
        // 255.
        auto byte = [](int hi, int lo) { return static_cast<float>(hi * 16 + lo) / 255.0f; };
        if (d.size() == 3) return glm::vec4(byte(d[0], d[0]), byte(d[1], d[1]), byte(d[2], d[2]), 1.0f);
        if (d.size() == 6) return glm::vec4(byte(d[0], d[1]), byte(d[2], d[3]), byte(d[4], d[5]), 1.0f);
        if (d.size() == 8) return glm::vec4(byte(d[0], d[1]), byte(d[2], d[3]), byte(d[4], d[5]), byte(d[6], d[7]));
        return std::nullopt;
    }
    struct Named {
        const char* name;
        glm::vec4 color;
    };
    static const Named kNames[] = {
        {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}},         {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},            {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},      {"magenta", {1, 0, 1, 1}},          {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}},
    };
    // Lowered to match the table, so "Red" works. A colour tag without a value matches no name and
    // stays literal.
    const std::string lower = Lower(value);
    for (const Named& n : kNames)
        if (lower == n.name) return n.color;
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, const glm::vec4& baseColor, bool bold, bool italic) {
    std::vector<Token> tokens = Tokenize(text);
    MatchTags(tokens);
    std::vector<TextRun> runs;
    // The bottom entry is the label's base style. It is never popped, because each matched closing
    // tag follows its own matched opening tag.
    std::vector<TextRun> styles{TextRun{{}, baseColor, bold, italic, 0}};
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        const TextRun& style = styles.back();
        // Compared field by field, since the run's own equality would include the text. Merging
        // also rejoins a literal tag with the text around it.
        if (!runs.empty() && runs.back().color == style.color && runs.back().bold == style.bold &&
            runs.back().italic == style.italic && runs.back().size == style.size) {
            runs.back().text.append(piece);
            return;
        }
        TextRun run = style;
        run.text = std::string(piece);
        runs.push_back(std::move(run));
    };
    for (const Token& t : tokens) {
        if (!t.isTag || !t.matched) {
            append(t.raw);
            continue;
        }
        if (t.closing) {
            styles.pop_back();
            continue;
        }
        // Starts from a copy of the enclosing style, so bold inside red is both; popping it at the
        // closing tag brings the enclosing style back.
        TextRun next = styles.back();
        switch (t.kind) {
            case TagKind::color: next.color = t.color; break;
            case TagKind::bold: next.bold = true; break;
            case TagKind::italic: next.italic = true; break;
            case TagKind::size: next.size = t.size; break;
        }
        styles.push_back(next);
    }
    return runs;
}

}  // namespace engine
