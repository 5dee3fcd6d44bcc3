#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

TextMeasureFn& Hook() {
    static TextMeasureFn fn = nullptr;
    return fn;
}

struct Word {
    size_t run;
    std::string text;  // may be only spaces
    bool space;
};

}  // namespace

void TextMetrics::SetTextMeasure(TextMeasureFn fn) { Hook() = fn; }
TextMeasureFn TextMetrics::textMeasure() { return Hook() ? Hook() : &ApproximateMeasure; }

glm::vec2 TextMetrics::Measure(const TextMeasureRequest& request) { return textMeasure()(request); }

int TextMetrics::CodePointCount(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

glm::vec2 TextMetrics::ApproximateMeasure(const TextMeasureRequest& r) {
    const float size = static_cast<float>(std::max(1, r.fontSize));
    return {0.5f * size * static_cast<float>(CodePointCount(r.text)), 1.2f * size};
}

std::vector<TextPiece> LayoutText(const std::vector<TextRun>& runs, const Rect& rect, const TextLayoutOptions& o) {
    struct Line {
        std::vector<TextPiece> pieces;
        float width = 0.0f;
        float height = 0.0f;
    };
    std::vector<Line> lines(1);
    auto sizeOf = [&](const TextRun& run) { return run.size > 0 ? run.size : o.fontSize; };
    auto measure = [&](const TextRun& run, std::string_view s) {
        return TextMetrics::Measure({s, sizeOf(run), o.font, run.bold, run.italic});
    };
    auto place = [&](const TextRun& run, const std::string& s) {
        Line& line = lines.back();
        const glm::vec2 m = measure(run, s);
        line.height = std::max(line.height, m.y);
        if (s.empty()) return;
        // Same style as the previous piece on this line: extend it.
        if (!line.pieces.empty()) {
            TextPiece& last = line.pieces.back();
            if (last.color == run.color && last.bold == run.bold && last.italic == run.italic &&
                last.fontSize == sizeOf(run)) {
                last.text += s;
                last.size.x = measure(run, last.text).x;
                line.width = last.position.x + last.size.x;
                return;
            }
        }
        TextPiece p;
        p.text = s;
        p.color = run.color;
        p.bold = run.bold;
        p.italic = run.italic;
        p.fontSize = sizeOf(run);
        p.position = {line.width, 0.0f};
        p.size = m;
        line.width += m.x;
        line.pieces.push_back(std::move(p));
    };
    for (const TextRun& run : runs) {
        std::string_view rest = run.text;
        while (true) {
            const size_t nl = rest.find('\n');
            std::string_view segment = rest.substr(0, nl);
            // Words and the spaces between them, so that a line can break at a space.
            size_t i = 0;
            while (i < segment.size()) {
                const bool space = segment[i] == ' ';
                size_t j = i;
                while (j < segment.size() && (segment[j] == ' ') == space) ++j;
                const std::string word(segment.substr(i, j - i));
                i = j;
                if (o.wrap && !space && !lines.back().pieces.empty()) {
                    const float w = measure(run, word).x;
                    if (lines.back().width + w > rect.width + 0.01f) {
                        // Trailing spaces do not count at a break.
                        Line& l = lines.back();
                        while (!l.pieces.empty() && !l.pieces.back().text.empty() && l.pieces.back().text.back() == ' ') {
                            TextPiece& last = l.pieces.back();
                            last.text.pop_back();
                            last.size.x = TextMetrics::Measure({last.text, last.fontSize, o.font, last.bold, last.italic}).x;
                            l.width = last.position.x + last.size.x;
                            if (last.text.empty()) l.pieces.pop_back();
                        }
                        lines.emplace_back();
                    }
                }
                if (space && lines.back().pieces.empty() && lines.size() > 1 && o.wrap) continue;
                place(run, word);
            }
            if (segment.empty()) place(run, std::string());
            if (nl == std::string_view::npos) break;
            lines.emplace_back();
            rest = rest.substr(nl + 1);
        }
    }
    // Empty lines take the label's line height.
    const float defaultHeight = TextMetrics::Measure({"", o.fontSize, o.font, false, false}).y;
    float total = 0.0f;
    for (Line& l : lines) {
        if (l.height <= 0.0f) l.height = defaultHeight;
        l.height *= o.lineSpacing;
        total += l.height;
    }
    const int column = std::clamp(o.alignment, 0, 8) % 3;  // 0 left, 1 centre, 2 right
    const int row = std::clamp(o.alignment, 0, 8) / 3;     // 0 upper, 1 middle, 2 lower
    float top = rect.y + rect.height;
    if (row == 1) top = rect.y + (rect.height + total) * 0.5f;
    if (row == 2) top = rect.y + total;
    std::vector<TextPiece> out;
    float y = top;
    for (Line& l : lines) {
        y -= l.height;
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - l.width) * 0.5f;
        if (column == 2) x = rect.x + rect.width - l.width;
        for (TextPiece& p : l.pieces) {
            p.position = {x + p.position.x, y};
            out.push_back(std::move(p));
        }
    }
    return out;
}

}  // namespace engine
