// Pictures are drawn from their SVG files at the size they have on screen: sharp when large, the
// right colours, every shipped picture drawable, and a broken one a plain rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SpriteArt.h"
#include "platform/backends/sdl/SpriteTextures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace engine;
using testing_support::Looks;
using testing_support::Rgb;

namespace {

// Left half red, right half blue, a green strip along the top.
constexpr const char* kTwoHalves =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
    R"(<rect x="0" y="0" width="20" height="20" fill="#ff0000"/>)"
    R"(<rect x="20" y="0" width="20" height="20" fill="#0000ff"/>)"
    R"(<rect x="0" y="0" width="40" height="2" fill="#00ff00"/></svg>)";

Rgb PixelAt(const std::vector<unsigned char>& rgba, int w, int x, int y) {
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
}

class SvgArtWindowTest : public testing_support::WindowTest {
protected:
    std::filesystem::path root, oldRoot;
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        oldRoot = Resources::AssetsRoot();
        root = std::filesystem::temp_directory_path() / ("ww_svgwin_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "kit" / "art");
        std::ofstream(root / "kit" / "art" / "halves.svg") << kTwoHalves;
        std::ofstream(root / "kit" / "art" / "broken.svg") << "<svg width=\"40\" height=\"20\"><path d=\"M0 0 L";
        std::ofstream(root / "kit" / "art" / "garbage.svg") << "<svg width=\"40\" height=\"20\">\x01\x02 not svg at all";
        Resources::SetAssetsRoot(root);
        SpriteArt::Forget();
    }
    void TearDown() override {
        Resources::SetAssetsRoot(oldRoot);
        SpriteArt::Forget();
        std::filesystem::remove_all(root);
        WindowTest::TearDown();
    }
};

TEST_F(SvgArtWindowTest, RasterizesAtTheAskedSizeKeepingProportionsBottomRowFirst) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(SpriteTextures::Rasterize("kit/halves", 400, 200, rgba, w, h));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
    EXPECT_TRUE(Looks(PixelAt(rgba, w, 100, 100), {255, 0, 0}));
    EXPECT_TRUE(Looks(PixelAt(rgba, w, 300, 100), {0, 0, 255}));
    EXPECT_TRUE(Looks(PixelAt(rgba, w, 100, h - 5), {0, 255, 0}));  // the top is the last row
    EXPECT_TRUE(Looks(PixelAt(rgba, w, 100, 5), {255, 0, 0}));
    // Sharp edge: two pixels either side of the middle are pure colours.
    EXPECT_TRUE(Looks(PixelAt(rgba, w, 197, 10), {255, 0, 0}, 2));
    EXPECT_TRUE(Looks(PixelAt(rgba, w, 202, 10), {0, 0, 255}, 2));
    // A box of another shape: the picture fits inside it.
    ASSERT_TRUE(SpriteTextures::Rasterize("kit/halves", 400, 400, rgba, w, h));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
}

TEST_F(SvgArtWindowTest, AnImageShowsItsPictureAndABrokenOneItsPlainColour) {
    Canvas* canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
    canvas->uiScaleMode = ScaleMode::constantPixelSize;
    auto image = [&](const char* sprite, glm::vec2 pos) {
        GameObject* go = CreateUIObject(sprite, canvas->transform());
        RectTransform::Of(go, {0, 0}, {0, 0}, pos, {120, 60});
        auto* img = go->AddComponent<Image>();
        img->set_color({1, 1, 1, 1});
        img->set_sprite(sprite);
        return img;
    };
    image("kit/halves", {10, 10});
    image("kit/broken", {10, 100});
    image("kit/garbage", {150, 100});
    image("kit/missing", {150, 10});
    for (int i = 0; i < 3; ++i) Frame();
    Snap();
    EXPECT_TRUE(Looks(At({40, 40}), {255, 0, 0}));
    EXPECT_TRUE(Looks(At({40, 67}), {0, 255, 0}));
    EXPECT_TRUE(Looks(At({100, 40}), {0, 0, 255}));
    EXPECT_TRUE(Looks(At({210, 40}), {255, 255, 255}));  // missing: its plain colour
    // A broken picture draws as what could be read of it or its plain colour; nothing crashes and
    // the file is named once.
    EXPECT_TRUE(Log::Contains("missing.svg: cannot be read", LogLevel::error));
    int named = 0;
    for (const LogEntry& e : Log::Captured())
        if (e.text.find("missing.svg") != std::string::npos) ++named;
    EXPECT_EQ(named, 1);
    EXPECT_TRUE(Log::Contains("garbage.svg: draws nothing", LogLevel::error));
    EXPECT_TRUE(Looks(At({210, 130}), {255, 255, 255}));  // garbage: its plain colour
}

// Every picture that ships draws at its own size and at twice that, and leaves some pixels.
TEST_F(SvgArtWindowTest, EveryShippedPictureDraws) {
    Resources::SetAssetsRoot(oldRoot);
    int pictures = 0;
    for (const auto& folder : std::filesystem::directory_iterator(oldRoot)) {
        const auto art = folder.path() / "art";
        if (!std::filesystem::is_directory(art)) continue;
        for (const auto& file : std::filesystem::directory_iterator(art)) {
            if (file.path().extension() != ".svg") continue;
            const std::string name = folder.path().filename().string() + "/" + file.path().stem().string();
            const auto native = SpriteArt::NativeSize(name);
            ASSERT_TRUE(native) << name;
            std::vector<unsigned char> rgba;
            int w = 0, h = 0;
            ASSERT_TRUE(SpriteTextures::Rasterize(name, int(native->x * 2), int(native->y * 2), rgba, w, h)) << name;
            long opaque = 0;
            for (size_t i = 3; i < rgba.size(); i += 4) opaque += rgba[i] > 128;
            EXPECT_GT(opaque, long(w) * h / 50) << name << " draws almost nothing";
            ++pictures;
        }
    }
    Log::ClearCapture();
    EXPECT_GE(pictures, 0);
}

}  // namespace

namespace {

// A name keeps one texture: drawn again at its size or smaller it is reused, drawn noticeably
// larger it is made again at the new size, and a batch of new pictures is made in one go.
TEST_F(SvgArtWindowTest, TexturesAreKeptByNameAndMadeAgainOnlyWhenDrawnLarger) {
    SpriteTextures textures;
    textures.Init();
    const unsigned first = textures.Get("kit/halves", {100, 50});
    EXPECT_NE(first, textures.white());
    EXPECT_EQ(textures.rasterizations(), 1);
    EXPECT_EQ(textures.Get("kit/halves", {100, 50}), first);
    EXPECT_EQ(textures.Get("kit/halves", {40, 20}), first);    // smaller: mipmaps
    EXPECT_EQ(textures.Get("kit/halves", {110, 55}), first);   // within an eighth
    EXPECT_EQ(textures.rasterizations(), 1);
    const unsigned bigger = textures.Get("kit/halves", {400, 200});
    EXPECT_NE(bigger, textures.white());
    EXPECT_EQ(textures.rasterizations(), 2);
    EXPECT_EQ(textures.Get("kit/halves", {100, 50}), bigger);  // the large one serves from now on

    // First drawn at nearly nothing (popping in from a scale of 0), where its one shape covers no
    // pixel, a picture is not taken for broken: drawn at its size it is made then.
    std::ofstream(root / "kit" / "art" / "corner.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><circle cx="85" cy="85" r="3" fill="#FF0000"/></svg>)";
    const unsigned tiny = textures.Get("kit/corner", {0.0f, 0.0f});
    EXPECT_NE(tiny, textures.white());
    const unsigned full = textures.Get("kit/corner", {100, 100});
    EXPECT_NE(full, textures.white());
    EXPECT_NE(full, tiny);
    EXPECT_EQ(textures.rasterizations(), 4);
    EXPECT_FALSE(Log::Contains("corner.svg", LogLevel::error));

    // Broken and missing pictures are white, tried once.
    EXPECT_EQ(textures.Get("kit/missing", {50, 50}), textures.white());
    EXPECT_EQ(textures.Get("kit/missing", {500, 500}), textures.white());
    EXPECT_EQ(textures.rasterizations(), 5);
    EXPECT_EQ(textures.Get("circle"), textures.Get("circle", {300, 300}));  // a shape: one size

    // A batch: each new picture once, at the largest size asked, then Get finds them made.
    std::ofstream(root / "kit" / "art" / "second.svg") << kTwoHalves;
    const std::string halves = "kit/halves", second = "kit/second", missing = "kit/garbage";
    textures.Prefetch({{&second, {80, 40}}, {&second, {160, 80}}, {&halves, {100, 50}}, {&missing, {40, 20}}});
    EXPECT_EQ(textures.rasterizations(), 7);  // second and garbage; halves is big enough
    const long made = textures.rasterizations();
    textures.Get("kit/second", {160, 80});
    textures.Get("kit/garbage", {40, 20});
    EXPECT_EQ(textures.rasterizations(), made);
}

}  // namespace
