/*
 * Holds a label's text and style and turns them into styled runs on demand. Setters ignore an
 * equal value and otherwise mark the runs stale; runs() rebuilds them on the next request, so
 * several changes in a row cost one parse.
 */
#include "platform/ui/Text.h"

namespace engine {

void Text::Changed() {
    m_RunsDirty = true;
    SetVerticesDirty();
}

void Text::set_text(std::string t) {
    if (t == m_Text) return;
    m_Text = std::move(t);
    Changed();
}
void Text::set_font(std::string name) {
    if (name == m_Font) return;
    m_Font = std::move(name);
    Changed();
}
void Text::set_fontSize(int size) {
    if (size == m_FontSize) return;
    m_FontSize = size;
    Changed();
}
void Text::set_fontStyle(FontStyle s) {
    if (s == m_FontStyle) return;
    m_FontStyle = s;
    Changed();
}
void Text::set_alignment(TextAnchor a) {
    if (a == m_Alignment) return;
    m_Alignment = a;
    Changed();
}
void Text::set_supportRichText(bool on) {
    if (on == m_RichText) return;
    m_RichText = on;
    Changed();
}
void Text::set_color(const glm::vec4& c) {
    // Compared before the base class stores the new colour. Runs carry their own copy of the
    // colour, so they must be rebuilt.
    if (c == color()) return;
    Graphic::set_color(c);
    m_RunsDirty = true;
}

// The reference is to the cached member, whose contents are replaced by the first call after a
// change.
const std::vector<TextRun>& Text::runs() {
    if (m_RunsDirty) {
        const bool bold = m_FontStyle == FontStyle::bold || m_FontStyle == FontStyle::boldAndItalic;
        const bool italic = m_FontStyle == FontStyle::italic || m_FontStyle == FontStyle::boldAndItalic;
        if (m_RichText) {
            m_Runs = ParseRichText(m_Text, color(), bold, italic);
        } else {
            m_Runs.clear();
            // Size 0 makes LayoutText use the label's font size. Empty text gives no runs.
            if (!m_Text.empty()) m_Runs.push_back(TextRun{m_Text, color(), bold, italic, 0});
        }
        m_RunsDirty = false;
    }
    return m_Runs;
}

std::string Text::plainText() {
    std::string out;
    for (const TextRun& r : runs()) out += r.text;
    return out;
}

void Text::OnPopulateMesh(VertexHelper& /*vh*/) {}

}  // namespace engine
