#pragma once
// A label: text in a rectangle with a font size, colour and one of nine alignments. With rich text
// on, colour, bold, italic and size tags are parsed into runs (see RichText.h); the renderer lays
// out and draws the runs, so the label's own mesh is empty. There is no best fit: the text is drawn
// at its font size and wraps or overflows as set.
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace engine {

enum class TextAnchor {
    upperLeft, upperCenter, upperRight,
    middleLeft, middleCenter, middleRight,
    lowerLeft, lowerCenter, lowerRight,
};
enum class FontStyle { normal, bold, italic, boldAndItalic };
enum class HorizontalWrapMode { wrap, overflow };
enum class VerticalWrapMode { truncate, overflow };

class Text : public Graphic {
public:
    const std::string& text() const { return m_Text; }
    void set_text(std::string t);
    const std::string& font() const { return m_Font; }  // empty: the default font
    void set_font(std::string name);
    int fontSize() const { return m_FontSize; }
    void set_fontSize(int size);
    FontStyle fontStyle() const { return m_FontStyle; }
    void set_fontStyle(FontStyle s);
    TextAnchor alignment() const { return m_Alignment; }
    void set_alignment(TextAnchor a);
    bool supportRichText() const { return m_RichText; }
    void set_supportRichText(bool on);
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::truncate;

    void set_color(const glm::vec4& c) override;

    // The text as styled runs: the parsed markup, or the whole text as one run.
    const std::vector<TextRun>& runs();
    // The text without its markup.
    std::string plainText();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Changed();
    std::string m_Text;
    std::string m_Font;
    int m_FontSize = 14;
    FontStyle m_FontStyle = FontStyle::normal;
    TextAnchor m_Alignment = TextAnchor::upperLeft;
    bool m_RichText = true;
    bool m_RunsDirty = true;
    std::vector<TextRun> m_Runs;
};

}  // namespace engine
