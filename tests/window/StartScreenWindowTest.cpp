// The first thing a player sees: the start screen's title and progress bar, drawn from the first
// frames on (never an empty window), at 1280x720 and at 1920x1080; and a terminal that shows only
// the game's own lines, even where the sound library has complaints of its own (no sound card).
//
// WARDWALK_WINDOW_TEST_PNG=<prefix> writes the pictures looked at (<prefix>-<width>.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "EngineFixture.h"
#include "WindowFixture.h"
#include "framework/LoadingScreen.h"
#include "platform/GameObject.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "support/UnpacedWindow.h"
#include "platform/ui/Slider.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

using namespace engine;
using testing_support::Looks;
using testing_support::Rgb;
using testing_support::RgbOf;

namespace fs = std::filesystem;

namespace {

// Pixels of a picture, read with the origin at the bottom left as the game measures.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    Rgb At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, w - 1);
        const int py = std::clamp(h - 1 - static_cast<int>(y), 0, h - 1);
        const std::uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels within `tol` of `c` in a box centred on (x, y).
    int Count(float x, float y, float halfW, float halfH, Rgb c, int tol = 24) const {
        int n = 0;
        for (int yy = static_cast<int>(y - halfH); yy <= static_cast<int>(y + halfH); ++yy)
            for (int xx = static_cast<int>(x - halfW); xx <= static_cast<int>(x + halfW); ++xx)
                n += static_cast<bool>(Looks(At(static_cast<float>(xx), static_cast<float>(yy)), c, tol));
        return n;
    }
};

// What a player must see, whatever the size: the backdrop all round, the emblem, white title
// letters, and the bar with its fill (up to `filled`, 0..1 of the bar) and its empty rest.
void ExpectStartScreen(const Picture& p, float filled) {
    const float s = static_cast<float>(p.w) / 1280.0f;
    const float cx = p.w / 2.0f, cy = p.h / 2.0f;
    const Rgb backdrop = RgbOf(LoadingScreen::kBackdrop);
    for (glm::vec2 corner : {glm::vec2(5, 5), glm::vec2(p.w - 5, 5), glm::vec2(5, p.h - 5), glm::vec2(p.w - 5, p.h - 5)})
        EXPECT_TRUE(Looks(p.At(corner.x, corner.y), backdrop)) << "corner " << corner.x << "," << corner.y;
    EXPECT_TRUE(Looks(p.At(cx + LoadingScreen::kEmblemCentre.x * s, cy + LoadingScreen::kEmblemCentre.y * s),
                      RgbOf(LoadingScreen::kEmblemCross)))
        << "the emblem's cross";
    // The title: a good share of white in its box, and backdrop between the letters.
    const float tx = cx + LoadingScreen::kTitleCentre.x * s, ty = cy + LoadingScreen::kTitleCentre.y * s;
    const float halfW = 200 * s, halfH = 30 * s;
    const int box = static_cast<int>((2 * halfW + 1) * (2 * halfH + 1));
    const int white = p.Count(tx, ty, halfW, halfH, RgbOf(LoadingScreen::kTitle));
    EXPECT_GT(white, box / 8) << "the title's letters";
    EXPECT_GT(p.Count(tx, ty, halfW, halfH, backdrop), box / 4) << "the title is letters, not a block";
    // The bar: filled from the left, empty to the right.
    const float by = cy + LoadingScreen::kBarCentre.y * s;
    const float left = cx - (LoadingScreen::kBarSize.x / 2 - LoadingScreen::kBarPadding) * s;
    const float inner = (LoadingScreen::kBarSize.x - 2 * LoadingScreen::kBarPadding) * s;
    EXPECT_TRUE(Looks(p.At(left + 4 * s, by), RgbOf(LoadingScreen::kBarFill), 24)) << "the bar's fill";
    if (filled < 0.9f) {
        EXPECT_TRUE(Looks(p.At(left + inner - 4 * s, by), RgbOf(LoadingScreen::kBarBack), 24)) << "the bar's empty end";
    }
    if (filled > 0.1f && filled < 0.9f) {
        EXPECT_TRUE(Looks(p.At(left + inner * filled - 6 * s, by), RgbOf(LoadingScreen::kBarFill), 24));
        EXPECT_TRUE(Looks(p.At(left + inner * filled + 6 * s, by), RgbOf(LoadingScreen::kBarBack), 24));
    }
}

class StartScreenWindow : public testing_support::EngineTest, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        backend = testing_support::OpenUnpacedWindow(GetParam().x, GetParam().y, &error);
        ASSERT_NE(backend, nullptr) << error;
        ASSERT_EQ(backend->drawableWidth(), GetParam().x);
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        EngineTest::TearDown();
    }
    std::unique_ptr<SdlBackend> backend;
};

}  // namespace

TEST_P(StartScreenWindow, TitleAndHalfFullBarAtEverySize) {
    const LoadingScreen::Objects screen = LoadingScreen::Build(0);
    screen.bar->set_value(0.5f);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(backend->RunFrame());
    Picture p;
    p.rgba = backend->Capture(&p.w, &p.h);
    ASSERT_EQ(p.w, GetParam().x);
    if (const char* dump = std::getenv("WARDWALK_WINDOW_TEST_PNG"))
        backend->WriteScreenshot(std::string(dump) + "-" + std::to_string(p.w) + ".png");
    ExpectStartScreen(p, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartScreenWindow, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(1920, 1080)),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

// The real program, as a player starts it: its third frame already shows the title and a bar
// that has begun to fill, and its terminal holds only the game's own log lines (no "ALSA lib"
// lines on a machine without a sound card: the sound device is probed for real here).
TEST(StartScreenProgram, FirstFramesShowTheTitleAndTheBarAndTheTerminalStaysQuiet) {
    const fs::path dir = fs::temp_directory_path() / ("wardwalk-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path png = dir / "start.png";
    const std::string cmd = std::string("env -u SDL_AUDIODRIVER -u WARDWALK_LOG ") + WARDWALK_EXE +
                            " --frames 3 --screenshot " + png.string() + " --data-dir " + (dir / "data").string() +
                            " 2>&1";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int st = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;

    const std::regex ours(R"(^\[\d\d:\d\d:\d\d\.\d{3}\] \[(info|warning|error)\] .+$)");
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
        EXPECT_TRUE(std::regex_match(line, ours)) << "not one of the game's lines: " << line;
    }
    EXPECT_LE(count, 4) << out;  // data folder, renderer, sound device (or its one warning)

    Picture p;
    stbi_uc* px = stbi_load(png.string().c_str(), &p.w, &p.h, nullptr, 4);
    ASSERT_NE(px, nullptr) << out;
    p.rgba.assign(px, px + static_cast<size_t>(p.w) * p.h * 4);
    stbi_image_free(px);
    ExpectStartScreen(p, 1.0f);  // how far the bar has got depends on the machine's pace
    fs::remove_all(dir);
}
