// The hospital HUD drawn in a real window: the effects show in the 3D view, the cash counter shows a new amount once the bus says
// the cash changed, and the corners look as they were approved (a block-averaged reference of the
// two HUD corners at 1280x720, compared with a tolerance for font and driver differences), and
// the same at 1920x1080, where everything is half as large again.
//
// After a deliberate change of the HUD's look, write a new reference by running this test with
// WARDWALK_UPDATE_GOLDEN=1 in the environment (under xvfb-run, as ctest runs the window tests), and
// look at the picture WARDWALK_WINDOW_TEST_PNG=<file> writes before you commit it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "support/HudTestScene.h"
#include "data/GameSettings.h"
#include "framework/GameConst.h"
#include "framework/GameManager.h"
#include "framework/MessageSystem.h"
#include "hospital_ui/HudBuilder.h"
#include "hospital_ui/HudReadout.h"
#include "hospital_ui/ParticleManager.h"
#include "hospital_ui/UI_Cash.h"
#include "platform/AudioManager.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/ObjectPool.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "support/UnpacedWindow.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBlock = 4;  // the reference keeps the mean colour of each 4x4 block

// The two HUD corners, in pixels of the 1280x720 screen from the bottom left.
struct Region {
    const char* name;
    int x, y, w, h;
};
constexpr Region kRegions[] = {{"top-left", 0, kHeight - 180, 360, 180}, {"top-right", kWidth - 120, kHeight - 120, 120, 120}};

std::string GoldenPath() { return std::string(WARDWALK_SOURCE_DIR) + "/tests/window/golden/hud_1280x720.txt"; }

class HudWindowTest : public testing_support::EngineTest {
protected:
    explicit HudWindowTest(int width = kWidth, int height = kHeight) : m_Width(width), m_Height(height) {}
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        std::string error;
        backend = testing_support::OpenUnpacedWindow(m_Width, m_Height, &error);
        ASSERT_NE(backend, nullptr) << error;
        ASSERT_EQ(backend->drawableWidth(), m_Width);
        ASSERT_EQ(backend->drawableHeight(), m_Height);

        testing_support::LoadHudScene(hud, cash, exp);
        for (int i = 0; i < 3; ++i) Frame();
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        HudReadout::SetSource({});
        GameSettings::ResetForTests();
        GameManager::ResetForTests();
        AudioController::SetBackend(nullptr);
        PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    void Frame() { ASSERT_TRUE(backend->RunFrame()); }
    void Snap() {
        pixels = backend->Capture(&w, &h);
        ASSERT_EQ(w, m_Width);
        ASSERT_EQ(h, m_Height);
        if (const char* dump = std::getenv("WARDWALK_WINDOW_TEST_PNG")) backend->WriteScreenshot(dump);
    }
    // RGB at a screen point (origin bottom left).
    glm::ivec3 At(int x, int y) const {
        const std::uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Near-white pixels (the HUD's labels) inside a screen rectangle.
    int BrightPixels(const Rect& r) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const glm::ivec3 c = At(x, y);
                if (c.r > 200 && c.g > 200 && c.b > 200) ++n;
            }
        return n;
    }
    // Block means of the HUD corners, every channel of every block in order. On a larger screen
    // the regions and blocks grow with it (the HUD scales with the screen), so the values compare
    // with the 1280x720 reference.
    std::vector<int> Blocks() const {
        const int scaleNum = m_Width, scaleDen = kWidth;  // 1 or 3/2
        const int block = kBlock * scaleNum / scaleDen;
        const int n = block * block;
        std::vector<int> out;
        for (const Region& r : kRegions) {
            const int x0 = r.x * scaleNum / scaleDen, y0 = r.y * scaleNum / scaleDen;
            for (int by = 0; by < r.h / kBlock; ++by)
                for (int bx = 0; bx < r.w / kBlock; ++bx) {
                    glm::ivec3 sum(0);
                    for (int y = 0; y < block; ++y)
                        for (int x = 0; x < block; ++x) sum += At(x0 + bx * block + x, y0 + by * block + y);
                    for (int c = 0; c < 3; ++c) out.push_back((sum[c] + n / 2) / n);
                }
        }
        return out;
    }
    // Draws the approved state and compares the corners with the reference.
    void CompareCorners(double maxMean, double farShare) {
        cash = 2500;
        exp = 150;
        MessageSystem::TriggerListener(GameConst::Message_Init(), nullptr);
        Frame();
        Snap();
        const std::vector<int> got = Blocks();

        if (m_Width == kWidth && std::getenv("WARDWALK_UPDATE_GOLDEN")) {
            std::ofstream out(GoldenPath(), std::ios::trunc);
            out << "hud-corners 1280x720 block " << kBlock << " values " << got.size() << "\n";
            for (size_t i = 0; i < got.size(); ++i) out << got[i] << ((i + 1) % 30 == 0 ? "\n" : " ");
            out << "\n";
            ASSERT_TRUE(out.good()) << GoldenPath();
            GTEST_SKIP() << "wrote " << GoldenPath();
        }

        std::ifstream in(GoldenPath());
        ASSERT_TRUE(in) << "no reference at " << GoldenPath() << " (see the top of this file)";
        std::string header;
        std::getline(in, header);
        std::vector<int> want;
        for (int v; in >> v;) want.push_back(v);
        ASSERT_EQ(want.size(), got.size()) << header;

        // Font rasterising and blending may differ by a little everywhere and by more at glyph
        // edges; a moved, missing or recoloured element differs by a lot over many blocks.
        double sum = 0;
        int far = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            const int d = std::abs(got[i] - want[i]);
            sum += d;
            if (d > 48) ++far;
        }
        const double mean = sum / static_cast<double>(got.size());
        EXPECT_LT(mean, maxMean) << far << " values far off";
        EXPECT_LT(far, static_cast<int>(static_cast<double>(got.size()) * farShare))
            << "values far from the reference; mean difference " << mean;
    }

    const int m_Width;
    const int m_Height;

    std::unique_ptr<SdlBackend> backend;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    HudObjects hud;
    std::optional<int> cash = 0;
    std::optional<int> exp = 0;
};

TEST_F(HudWindowTest, CashTextShowsAfterTheCashChanges) {
    Text* label = hud.cash->m_CashTxt.get();
    ASSERT_TRUE(label);
    MessageSystem::TriggerListener(GameConst::Message_Change_Cash(), nullptr);
    Frame();
    Snap();
    const Rect box = label->rectTransform()->GetScreenRect(nullptr);
    // "0" fills the left of the box; the right two thirds are empty plate.
    const Rect right{box.x + box.width / 3, box.y, box.width * 2 / 3, box.height};
    const int zeroAll = BrightPixels(box);
    EXPECT_GT(zeroAll, 20) << "the 0 is drawn";
    EXPECT_EQ(BrightPixels(right), 0);

    cash = 2500000;
    MessageSystem::TriggerListener(GameConst::Message_Change_Cash(), nullptr);
    Frame();
    Snap();
    EXPECT_EQ(label->text(), "2.5M");
    EXPECT_GT(BrightPixels(box), zeroAll * 2);
    EXPECT_GT(BrightPixels(right), 20) << "the longer amount reaches across the box";
}

// The effects are real particles in the 3D view: fired in front of the camera, they show in their
// colours, and they are gone again once the effect has gone back to its pool.
TEST_F(HudWindowTest, EffectsShowInFrontOfTheCamera) {
    // Plain functions rather than pointers to members: GCC 12's UndefinedBehaviorSanitizer
    // mistakes a call through a pointer to member in this loop for a null access.
    using Fire = void (*)(ParticleManager&, const glm::vec3&);
    struct Effect {
        Fire fire;
        glm::ivec3 colour;
    };
    const Effect effects[] = {
        {[](ParticleManager& p, const glm::vec3& at) { p.CastCash(at); }, {255, 209, 38}},
        {[](ParticleManager& p, const glm::vec3& at) { p.GetCash(at); }, {115, 242, 115}},
        {[](ParticleManager& p, const glm::vec3& at) { p.Heal(at); }, {77, 255, 140}}};
    auto near = [](glm::ivec3 a, glm::ivec3 b) {
        return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
    };
    auto count = [&](glm::ivec3 colour) {
        int n = 0;
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2) n += near(At(x, y), colour) ? 1 : 0;
        return n;
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.colour.g);
        Frame();
        Snap();
        const int before = count(e.colour);
        e.fire(*hud.particles, {0, 0, 10});
        for (int i = 0; i < 4; ++i) Frame();
        Snap();
        EXPECT_GT(count(e.colour), before + 20);
        // A window's frames take the wall clock's time: run until the effect is back in its pool.
        ObjectPool* pool = ObjectPools::Find(hud.particles->m_PoolID);
        ASSERT_TRUE(pool);
        const float limit = Time::time() + 3.0f;
        while (pool->CountSpawned() > 0 && Time::time() < limit) Frame();
        EXPECT_EQ(pool->CountSpawned(), 0);
        Frame();
        Snap();
        EXPECT_LE(count(e.colour), before);
    }
}

TEST_F(HudWindowTest, CornersMatchTheApprovedLook) { CompareCorners(1.0, 1.0 / 500); }

// Text is rasterised afresh at the larger size, so its edges differ a little more.
class HudWindowTest1080 : public HudWindowTest {
protected:
    HudWindowTest1080() : HudWindowTest(1920, 1080) {}
};

TEST_F(HudWindowTest1080, CornersLookTheSameHalfAsLargeAgain) { CompareCorners(3.0, 1.0 / 100); }

}  // namespace
