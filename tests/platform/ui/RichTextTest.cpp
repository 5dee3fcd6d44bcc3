// Colour tags become runs; anything malformed is shown as the text it is.
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"
#include "platform/ui/TextMetrics.h"

using namespace engine;

namespace {

// Uneven channels that match no tag colour used below, so a run that wrongly keeps or loses the
// base colour shows up.
const glm::vec4 kBase{0.1f, 0.2f, 0.3f, 1.0f};
const glm::vec4 kRed{1, 0, 0, 1};

// The brackets make run boundaries part of the comparison: "[Pay ][100]" and "[Pay 100]" hold the
// same text but differ here.
std::string Joined(const std::vector<TextRun>& runs) {
    std::string s;
    for (const TextRun& r : runs) s += "[" + r.text + "]";
    return s;
}

TEST(RichTextTest, ColourTagsSplitTheTextIntoRuns) {
    auto runs = ParseRichText("Pay <color=#FF0000>100</color> cash", kBase);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(Joined(runs), "[Pay ][100][ cash]");
    EXPECT_EQ(runs[0].color, kBase);
    EXPECT_EQ(runs[1].color, kRed);
    EXPECT_EQ(runs[2].color, kBase);

    // Eight hex digits carry alpha last: 80 is 128, so 128 / 255, about 0.502. The nested bold run
    // keeps the colour of the tag around it, and "c" is back to the base.
    runs = ParseRichText("<color=#00FF0080>a<b>b</b></color>c", kBase);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NEAR(runs[0].color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].color, runs[0].color);
    EXPECT_EQ(runs[2].color, kBase);

    // Tag names ignore case, even between an opening tag and its closing one, and a colour may be
    // given by name.
    runs = ParseRichText("<COLOR=red>x</color><size=30>y</size>", kBase);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, kRed);
    EXPECT_EQ(runs[1].size, 30);
    EXPECT_TRUE(ParseRichText("", kBase).empty());
}

TEST(RichTextTest, MalformedTagsStayAsText) {
    struct Case {
        const char* in;
        const char* shown;
    };
    const Case cases[] = {
        {"a < b", "a < b"},
        {"<color=#FF0000>never closed", "<color=#FF0000>never closed"},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
        {"<color=#FF00>x</color>", "<color=#FF00>x</color>"},
        {"stray </color> close", "stray </color> close"},
        {"<b><i>x</b></i>", "<b>x</b>"},  // crossed: only the inner pair closes in order
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"<size=abc>x</size>", "<size=abc>x</size>"},
        {"<", "<"},
        {"<>", "<>"},
        {"<color=>x</color>", "<color=>x</color>"},
        {"x <color=red", "x <color=red"},
    };
    for (const Case& c : cases) {
        // Only the joined text is compared, so a malformed tag may be split over several runs as
        // long as no character is lost.
        std::string shown;
        for (const TextRun& r : ParseRichText(c.in, kBase)) shown += r.text;
        EXPECT_EQ(shown, c.shown) << c.in;
    }
}

TEST(RichTextTest, LayoutWrapsAtSpacesAndAligns) {
    // Approximate metric: a character is half the font size wide, a line 1.2 sizes high.
    std::vector<TextRun> runs{TextRun{"aaaa bbbb", kBase}};
    TextLayoutOptions o;
    o.fontSize = 10;  // 5 units a character, 12 a line
    o.alignment = 4;  // middle centre
    const Rect box{-20, -20, 40, 40};  // "aaaa bbbb" is 45 wide: it breaks
    auto pieces = LayoutText(runs, box, o);
    // The space at the break belongs to neither piece.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].text, "aaaa");
    EXPECT_EQ(pieces[1].text, "bbbb");
    // Four characters are 20 wide, so centring in the box gives -20 + (40 - 20) / 2 = -10.
    EXPECT_FLOAT_EQ(pieces[0].position.x, -10.0f);
    // A position is the bottom of its line, with y growing upwards. Two lines are 24 high and
    // centred span 12 to -12, which puts the first at 0 and the second at -12.
    EXPECT_FLOAT_EQ(pieces[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(pieces[1].position.y, -12.0f);
    // Without wrapping the nine characters stay on one line, 45 wide, even though the box is only
    // 40.
    o.wrap = false;
    o.alignment = 0;
    pieces = LayoutText(runs, box, o);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_FLOAT_EQ(pieces[0].size.x, 45.0f);
    // Alignment 0 starts at the top edge: 20 - 12 = 8.
    EXPECT_FLOAT_EQ(pieces[0].position.y, 8.0f);
}

}  // namespace
