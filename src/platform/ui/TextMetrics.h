#pragma once
// How big a piece of text is, and how a label's runs break into lines.
//
// The window backend measures with its real font (SetTextMeasure); without one (headless runs and
// tests) a monospace approximation stands in: every character is half the font size wide and a line
// is 1.2 font sizes high. Layout happens in the label's own units (canvas units); the renderer
// scales by the element's pixel scale when it draws.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Camera.h"
#include "platform/ui/RichText.h"

namespace engine {

struct TextMeasureRequest {
    std::string_view text;    // one line, no '\n'
    int fontSize = 14;        // pixels at the size it will be measured
    std::string_view font;    // empty: the default font
    bool bold = false;
    bool italic = false;
};

// Width and line height of `text` in pixels.
using TextMeasureFn = glm::vec2 (*)(const TextMeasureRequest& request);

class TextMetrics {
public:
    static void SetTextMeasure(TextMeasureFn fn);  // none: back to the approximation
    static TextMeasureFn textMeasure();
    static glm::vec2 Measure(const TextMeasureRequest& request);
    // The headless approximation.
    static glm::vec2 ApproximateMeasure(const TextMeasureRequest& request);
    // Code points in UTF-8 text (an invalid byte counts as one).
    static int CodePointCount(std::string_view text);
};

// A styled piece of one laid-out line, placed relative to the label's rectangle.
struct TextPiece {
    std::string text;
    glm::vec4 color{1.0f};
    bool bold = false;
    bool italic = false;
    int fontSize = 14;         // the run's own size, or the label's
    glm::vec2 position{0.0f};  // lower-left of the piece in the rectangle's local space
    glm::vec2 size{0.0f};      // width and line height
};

struct TextLayoutOptions {
    int fontSize = 14;
    std::string_view font;
    int alignment = 0;       // TextAnchor as an int: 0 upper-left .. 8 lower-right
    bool wrap = true;        // break at spaces to fit the width
    float lineSpacing = 1.0f;
};

// Breaks `runs` into lines inside `rect` (local space, origin at the pivot) and aligns them.
std::vector<TextPiece> LayoutText(const std::vector<TextRun>& runs, const Rect& rect,
                                  const TextLayoutOptions& options);
// The same into `out`, replacing what it held; the pieces and strings already there are reused,
// so laying out a label again every frame allocates nothing once its text stops growing.
void LayoutText(const std::vector<TextRun>& runs, const Rect& rect, const TextLayoutOptions& options,
                std::vector<TextPiece>& out);

}  // namespace engine
