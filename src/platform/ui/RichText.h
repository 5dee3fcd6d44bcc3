#pragma once
// The rich-text markup of UI labels, turned into runs of plain text with one style each.
//
//   <color=#RRGGBB>..</color>  <color=#RRGGBBAA>..</color>  <color=red>..</color> (a few names)
//   <b>..</b>  <i>..</i>  <size=N>..</size>
//
// Tags nest. A tag that is malformed, not closed, or closed out of order is shown as the text it is,
// so a stray "<" never eats a label. Adjacent pieces with the same style merge into one run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct TextRun {
    std::string text;
    glm::vec4 color{1.0f};
    bool bold = false;
    bool italic = false;
    int size = 0;  // 0: the label's font size
    bool operator==(const TextRun& o) const = default;
};

// Runs of `text` with `baseColor` and `bold` where no tag says otherwise. An empty text gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text, const glm::vec4& baseColor, bool bold = false,
                                   bool italic = false);

// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name; none when it is neither.
std::optional<glm::vec4> ParseHtmlColor(std::string_view value);

}  // namespace engine
