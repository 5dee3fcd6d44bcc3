#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Scratch.h"

namespace engine {
namespace {

TextMeasureFn& Hook() {
    static TextMeasureFn fn = nullptr;
    return fn;
}

// A laid-out line: its pieces start at `first` and run to the next line's first.
struct Line {
    size_t first;
    float width;
    float height;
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
    std::vector<TextPiece> out;
    LayoutText(runs, rect, o, out);
    return out;
}

void LayoutText(const std::vector<TextRun>& runs, const Rect& rect, const TextLayoutOptions& o,
                std::vector<TextPiece>& out) {
    // Pieces go straight into `out`, line after line; a line is the range from its first piece to
    // the next line's. Pieces already in `out` are overwritten in place so that their strings keep
    // their storage, and the line list's storage is kept for the next label.
    static thread_local detail::Scratch<std::vector<Line>> scratch;
    detail::ScratchUse use(scratch);
    std::vector<Line>& lines = use.get();
    lines.push_back(Line{0, 0.0f, 0.0f});
    size_t count = 0;  // pieces placed so far; out[count..] are left over from before
    auto lineEmpty = [&] { return count == lines.back().first; };
    auto sizeOf = [&](const TextRun& run) { return run.size > 0 ? run.size : o.fontSize; };
    auto measure = [&](const TextRun& run, std::string_view s) {
        return TextMetrics::Measure({s, sizeOf(run), o.font, run.bold, run.italic});
    };
    auto place = [&](const TextRun& run, std::string_view s) {
        Line& line = lines.back();
        const glm::vec2 m = measure(run, s);
        line.height = std::max(line.height, m.y);
        if (s.empty()) return;
        // Same style as the previous piece on this line: extend it.
        if (!lineEmpty()) {
            TextPiece& last = out[count - 1];
            if (last.color == run.color && last.bold == run.bold && last.italic == run.italic &&
                last.fontSize == sizeOf(run)) {
                last.text += s;
                last.size.x = measure(run, last.text).x;
                line.width = last.position.x + last.size.x;
                return;
            }
        }
        if (count == out.size()) out.emplace_back();
        TextPiece& p = out[count++];
        p.text.assign(s);
        p.color = run.color;
        p.bold = run.bold;
        p.italic = run.italic;
        p.fontSize = sizeOf(run);
        p.position = {line.width, 0.0f};
        p.size = m;
        line.width += m.x;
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
                const std::string_view word = segment.substr(i, j - i);
                i = j;
                if (o.wrap && !space && !lineEmpty()) {
                    const float w = measure(run, word).x;
                    if (lines.back().width + w > rect.width + 0.01f) {
                        // Trailing spaces do not count at a break.
                        Line& l = lines.back();
                        while (!lineEmpty() && !out[count - 1].text.empty() && out[count - 1].text.back() == ' ') {
                            TextPiece& last = out[count - 1];
                            last.text.pop_back();
                            last.size.x = TextMetrics::Measure({last.text, last.fontSize, o.font, last.bold, last.italic}).x;
                            l.width = last.position.x + last.size.x;
                            if (last.text.empty()) --count;
                        }
                        lines.push_back(Line{count, 0.0f, 0.0f});
                    }
                }
                if (space && lineEmpty() && lines.size() > 1 && o.wrap) continue;
                place(run, word);
            }
            if (segment.empty()) place(run, std::string_view());
            if (nl == std::string_view::npos) break;
            lines.push_back(Line{count, 0.0f, 0.0f});
            rest = rest.substr(nl + 1);
        }
    }
    out.resize(count);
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
    float y = top;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        y -= l.height;
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - l.width) * 0.5f;
        if (column == 2) x = rect.x + rect.width - l.width;
        const size_t last = li + 1 < lines.size() ? lines[li + 1].first : count;
        for (size_t k = l.first; k < last; ++k) out[k].position = {x + out[k].position.x, y};
    }
}

}  // namespace engine
