// Every picture of the dentist game laid out on one sheet, drawn at 1280x720 and 1920x1080: each
// one shows (its cell is not left blank) and a patient put together from the pictures looks whole.
// WARDWALK_ART_SHEET=<folder> keeps the four screenshots there, to look at the art.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SpriteArt.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/UnpacedWindow.h"

using namespace engine;

namespace {

// The names are file stems, to which Picture adds the "dentist/" folder. They are sorted because a
// directory is listed in no particular order, and the sheet should come out the same each time.
std::vector<std::string> DentistPictures() {
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(Resources::FilePath("dentist/art")))
        if (f.path().extension() == ".svg") names.push_back(f.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

Canvas* MakeCanvas() {
    GameObject* root = CreateUIObject("Sheet");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    GameObject* back = CreateUIObject("Back", root->transform());
    RectTransform::Of(back)->Stretch();
    // Inked measures against this ground: times 255, the colour is about 237, 242, 247, the
    // numbers it subtracts. Change both together.
    back->AddComponent<Image>()->set_color({0.93f, 0.95f, 0.97f, 1});
    return canvas;
}

// `centre` is an offset from the middle of the parent, with y upwards. The aspect is preserved, so
// a picture may fill only part of `size`.
Image* Picture(Transform* parent, const std::string& sprite, glm::vec2 centre, glm::vec2 size, glm::vec4 tint = glm::vec4(1)) {
    GameObject* go = CreateUIObject(sprite, parent);
    RectTransform::Of(go, {0.5f, 0.5f}, {0.5f, 0.5f}, centre, size);
    auto* img = go->AddComponent<Image>();
    img->set_sprite("dentist/" + sprite);
    img->set_color(tint);
    img->preserveAspect = true;
    return img;
}

class ArtSheetWindowTest : public testing_support::EngineTest, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    // Fills pixels, w and h, which Inked reads, so it has to run before any Inked call. A file
    // kept on disk is named like art_sheet_1280x720.png.
    void Shoot(SdlBackend& backend, const std::string& name) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(backend.RunFrame());
        pixels = backend.Capture(&w, &h);
        if (const char* dir = std::getenv("WARDWALK_ART_SHEET"))
            backend.WriteScreenshot(std::string(dir) + "/" + name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    }
    // How many pixels of a canvas cell differ from the sheet's ground.
    int Inked(glm::vec2 centre, glm::vec2 size) const {
        // Canvas units to pixels, 1.5 at 1920 wide. The width alone is enough, as both tested
        // sizes have the canvas's 16:9 shape.
        const float s = static_cast<float>(w) / 1280.0f;
        // Moves the origin from the canvas centre to its lower left corner. At 1920x1080, centre
        // (0, -10) with size (400, 200) covers x 660 to 1260 and y 375 to 675.
        const int x0 = static_cast<int>((640 + centre.x - size.x / 2) * s), x1 = static_cast<int>((640 + centre.x + size.x / 2) * s);
        const int y0 = static_cast<int>((360 + centre.y - size.y / 2) * s), y1 = static_cast<int>((360 + centre.y + size.y / 2) * s);
        int n = 0;
        // Every second pixel of every second row is looked at, so the count is about a quarter of
        // the area that differs.
        for (int y = std::max(0, y0); y < std::min(h, y1); y += 2)
            for (int x = std::max(0, x0); x < std::min(w, x1); x += 2) {
                // The capture has its top row first while y here counts from the bottom, hence the
                // flip; each pixel takes 4 bytes.
                const std::uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
                // The three channel differences are added up, and a sum of 40 or less still passes
                // for ground.
                if (std::abs(p[0] - 237) + std::abs(p[1] - 242) + std::abs(p[2] - 247) > 40) ++n;
            }
        return n;
    }
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
};

TEST_P(ArtSheetWindowTest, EveryPictureShowsAndThePatientLooksWhole) {
    std::string error;
    auto backend = testing_support::OpenUnpacedWindow(GetParam().x, GetParam().y, &error);
    ASSERT_TRUE(backend) << error;
    SpriteArt::Forget();
    const std::vector<std::string> names = DentistPictures();
    // With no names the row count below would be zero, and the loop of checks would pass without
    // checking anything.
    ASSERT_FALSE(names.empty());
    {
        Canvas* canvas = MakeCanvas();
        const int columns = 9;
        // Rows are rounded up so that the last, partly filled one has room: 20 pictures would make
        // (20 + 8) / 9 = 3 rows of cells 240 high.
        const glm::vec2 cell(1280.0f / columns, 720.0f / ((static_cast<int>(names.size()) + columns - 1) / columns));
        std::vector<glm::vec2> centres;
        for (size_t i = 0; i < names.size(); ++i) {
            // Fills rows from the top left, the half placing each picture in the middle of its
            // cell. With 3 rows, i = 10 is column 1, row 1, centred at about (-427, 0).
            const glm::vec2 c(-640 + cell.x * (static_cast<float>(i % columns) + 0.5f),
                              360 - cell.y * (static_cast<float>(i / columns) + 0.5f));
            Picture(canvas->transform(), names[i], c, cell * 0.86f);
            centres.push_back(c);
        }
        Shoot(*backend, "art_sheet");
        // Uses the same 0.86 as the drawing, so only the picture's own box is counted, not the gap
        // around it.
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_GT(Inked(centres[i], cell * 0.86f), 20) << names[i] << " does not show";
        // Removed at once, so that the sheet is not in the patient's screenshot.
        GameObject::DestroyImmediate(canvas->gameObject());
    }
    {
        // The patient as the treatment screen stacks it, with each tool beside.
        Canvas* canvas = MakeCanvas();
        Transform* t = canvas->transform();
        Picture(t, "background", {0, 0}, {1280, 720});
        Picture(t, "face", {0, 60}, {620, 620}, {0.96f, 0.82f, 0.71f, 1});
        Picture(t, "hair2", {0, 60 + 223}, {570, 260});
        Image* open = Picture(t, "mouth_open", {0, -10}, {560, 330});
        // What follows under `m` is placed from the mouth's centre, not the canvas's: an upper
        // tooth at y 55 sits at 45 on the canvas.
        Transform* m = open->transform();
        Picture(m, "gums_top", {0, 90}, {500, 90});
        Picture(m, "gums_bottom", {0, -110}, {500, 90});
        const float topX[] = {-190, -120, -42, 42, 120, 190}, bottomX[] = {-180, -112, -38, 38, 112, 180};
        for (int i = 0; i < 6; ++i) {
            // The third upper tooth is a different picture and is tilted by 8 degrees; the second
            // and fifth lower ones are the bad ones.
            Picture(m, i == 2 ? "tooth_front" : "tooth", {topX[i], 55}, {64, 82})
                ->transform()->set_localEulerAngles({0, 0, i == 2 ? 8.0f : 0.0f});
            Picture(m, i == 1 || i == 4 ? "tooth_bad" : "tooth", {bottomX[i], -82}, {62, 72});
        }
        Picture(m, "plaque", {-120, 56}, {60, 74});
        Picture(m, "tartar", {42, 24}, {60, 32});
        Picture(m, "crumb", {-60, -20}, {46, 40});
        Picture(m, "pustule", {80, 115}, {44, 44});
        Picture(m, "breath_cloud", {130, -5}, {110, 70});
        Picture(t, "tool_bar", {0, -290}, {1280, 140});
        const char* tools[] = {"tool_braces", "tool_tweezers", "tool_toothbrush", "tool_spray", "tool_drill", "tool_scaler",
                               "tool_lancet"};
        // Seven tools 160 apart run from -480 to 480, centred on the bar at the same height.
        for (int i = 0; i < 7; ++i) Picture(t, tools[i], {-480 + 160.0f * i, -290}, {120, 120});
        Picture(t, "button_quit", {580, 300}, {80, 80});
        Picture(t, "clock", {-560, 290}, {110, 110});
        Picture(t, "check_mark", {-400, 290}, {80, 80});
        Shoot(*backend, "patient");
        // Looks at the middle of the mouth only. At 1280x720 that is 200 x 100 = 20000 samples, of
        // which more than 500 must differ from the ground.
        EXPECT_GT(Inked({0, -10}, {400, 200}), 500);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ArtSheetWindowTest, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(1920, 1080)),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

}  // namespace
