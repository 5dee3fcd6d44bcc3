// Pictures' sizes come from their SVG text alone; names map to files under assets/; a missing or
// broken picture is said once, naming its file, and leaves the image a plain rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SpriteArt.h"
#include "platform/SvgSize.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {

// An explicit width and height win, a missing side is worked out from the viewBox's proportions,
// and the viewBox alone serves when neither side is usable.
TEST(SvgSize, ReadsTheRootElementsSize) {
    struct Case {
        const char* name;
        const char* text;
        float w, h;
    };
    // From width 100 and viewBox 0 0 200 50 the height is 100 * 50 / 200 = 25; from height 10 the
    // width is 10 * 200 / 50 = 40. Only the last two viewBox numbers are a size, so an origin of
    // -10,-10 changes nothing. The > inside a comment or an id must not be taken for the end of a
    // tag.
    const Case cases[] = {
        {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"></svg>)", 120, 80},
        {"px and spaces", "<svg  width = ' 64px ' height=\"32px\"/>", 64, 32},
        {"viewBox only", R"(<svg viewBox="0 0 300 150"><rect/></svg>)", 300, 150},
        {"viewBox with commas", R"(<svg viewBox="-10,-10, 40,20"/>)", 40, 20},
        {"width and viewBox", R"(<svg width="100" viewBox="0 0 200 50"/>)", 100, 25},
        {"height and viewBox", R"(<svg height="10" viewBox="0 0 200 50"/>)", 40, 10},
        {"percent falls back to viewBox", R"(<svg width="100%" height="100%" viewBox="0 0 30 60"/>)", 30, 60},
        {"units", R"(<svg width="1in" height="72pt"/>)", 96, 96},
        {"prolog, comments, doctype", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a > b -->\n"
                                       "<!DOCTYPE svg [ <!ENTITY x \"y\"> ]>\n<svg width=\"5\" height=\"6\"/>", 5, 6},
        {"other attributes first", R"(<svg xmlns:xlink="x" id="a>b" width="7" height="8"/>)", 7, 8},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto size = ReadSvgSize(c.text, &error);
        // A refusal stops the test here, since the next lines dereference the size.
        ASSERT_TRUE(size) << c.name << ": " << error;
        EXPECT_FLOAT_EQ(size->x, c.w) << c.name;
        EXPECT_FLOAT_EQ(size->y, c.h) << c.name;
    }
}

TEST(SvgSize, RefusesWhatDeclaresNoUsableSizeAndSaysWhy) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // 1e9 is a finite number and fails as a size, while 1e99 is beyond a float's range and fails
    // already as a length. Percentages alone leave nothing to measure without a viewBox to fall
    // back on.
    const Case cases[] = {
        {"empty", "", "no <svg> element"},
        {"not xml", "hello", "no <svg> element"},
        {"another element", "<html width=\"1\" height=\"1\">", "<html>, not <svg>"},
        {"unclosed tag", "<svg width=\"1\" height=\"1\"", "not closed"},
        {"unclosed value", "<svg width=\"1", "is not closed"},
        {"no value", "<svg width height=\"1\">", "has no value"},
        {"unquoted", "<svg width=1 height=1>", "no quoted value"},
        {"not a number", "<svg width=\"wide\" height=\"1\">", "width \"wide\" is not a length"},
        {"em", "<svg width=\"2em\" height=\"1\">", "not a length"},
        {"no size at all", "<svg><rect/></svg>", "no width and height"},
        {"percent only", "<svg width=\"50%\" height=\"50%\">", "no width and height"},
        {"three numbers", "<svg viewBox=\"0 0 10\">", "four numbers"},
        {"flat viewBox", "<svg viewBox=\"0 0 10 0\">", "four numbers"},
        {"zero", "<svg width=\"0\" height=\"5\">", "not a positive number"},
        {"negative", "<svg width=\"-3\" height=\"5\">", "not a positive number"},
        {"huge", "<svg width=\"1e9\" height=\"5\">", "not a positive number"},
        {"infinite", "<svg width=\"1e99\" height=\"5\">", "not a length"},
        {"unended comment", "<!-- <svg width=\"1\" height=\"1\">", "ends inside"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadSvgSize(c.text, &error)) << c.name;
        // Only a fragment has to match: the rest of a message may be reworded, these words may
        // not.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_FALSE(ReadSvgSize("<svg width=\"1\">"));  // no error wanted: still just nothing
}

class SpriteArtTest : public testing_support::EngineTest {
protected:
    std::filesystem::path root;
    std::filesystem::path oldRoot;
    void SetUp() override {
        EngineTest::SetUp();
        oldRoot = Resources::AssetsRoot();
        // The process id keeps test programs running side by side out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("ww_art_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "kit" / "art");
        Write("kit/art/tooth.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="80"><rect/></svg>)");
        Write("kit/art/broken.svg", "<svg width=\"sixty\" height=\"1\"><rect/></svg>");
        Resources::SetAssetsRoot(root);
        // Bad pictures are reported once, so what earlier tests left in SpriteArt has to go before
        // the counts below can start from nothing.
        SpriteArt::Forget();
    }
    void TearDown() override {
        Resources::SetAssetsRoot(oldRoot);
        SpriteArt::Forget();
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // next line runs. It creates no folders: the one in rel must exist already.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    static int Errors(const std::string& fragment) {
        int n = 0;
        for (const LogEntry& e : Log::Captured())
            if (e.level == LogLevel::error && e.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

// A name is one folder and one file name, with art put between them and .svg added. An empty part,
// a second slash, a step upwards, a space or a backslash gives no file at all.
TEST_F(SpriteArtTest, NamesMapToFilesUnderTheirFoldersArtAndNothingElse) {
    EXPECT_EQ(*SpriteArt::FileFor("kit/tooth"), root / "kit" / "art" / "tooth.svg");
    for (const char* notArt : {"circle", "", "/tooth", "kit/", "kit/../secret", "../kit/tooth", "kit/a/b",
                               "kit/to oth", "/etc/passwd", "kit\\tooth"})
        EXPECT_FALSE(SpriteArt::FileFor(notArt)) << notArt;
}

TEST_F(SpriteArtTest, NativeSizeSizesTheImageAndBadPicturesAreSaidOnceNamingTheFile) {
    GameObject* go = CreateUIObject("Tooth");
    auto* img = go->AddComponent<Image>();
    img->set_sprite("kit/tooth");
    ASSERT_TRUE(img->SetNativeSize());
    EXPECT_EQ(go->GetComponent<RectTransform>()->size(), glm::vec2(60, 80));
    EXPECT_EQ(Errors("[Art]"), 0);

    img->set_sprite("kit/missing");
    img->set_sprite("kit/broken");
    // Only the broken picture is asked for its size here; the missing one was merely set, so its
    // report has to come from set_sprite itself.
    EXPECT_FALSE(img->SetNativeSize());
    EXPECT_EQ(go->GetComponent<RectTransform>()->size(), glm::vec2(60, 80));  // unchanged
    // With the calls above, each name has now been set four times, and the broken one also loaded
    // directly three times, yet each may be reported only once.
    for (int i = 0; i < 3; ++i) {
        img->set_sprite("kit/missing");
        img->set_sprite("kit/broken");
        SpriteArt::Load("kit/broken");
    }
    EXPECT_EQ(Errors((root / "kit" / "art" / "missing.svg").string() + ": cannot be read (missing)"), 1);
    EXPECT_EQ(Errors((root / "kit" / "art" / "broken.svg").string() + ": not a picture we can draw (width \"sixty\""), 1);

    // A name that is not a picture is simply a plain colour, with nothing to say.
    img->set_sprite("circle");
    EXPECT_FALSE(img->SetNativeSize());
    // One report for the missing file and one for the broken one; the plain name added none.
    EXPECT_EQ(Errors("[Art]"), 2);
}

}  // namespace
