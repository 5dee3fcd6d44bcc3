// The cash box's offer and a special level's choice drawn over the whole hospital in a real
// window, at 1280x720 and 1920x1080: the offer covers the dimmed hospital, the choice sits low
// with the room in sight above it, wearing the look under the highlighted cell; their buttons stand
// where a finger looks for them in their colours and their texts are large enough to read. Set
// WARDWALK_OFFER_SCREENSHOTS=<folder> to keep the pictures (cashbox_1280x720.png, ...).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "data/SaveManager.h"
#include "framework/GameManager.h"
#include "framework/MessageSystem.h"
#include "framework/UIButton.h"
#include "game/GameScenes.h"
#include "game/HospitalScene.h"
#include "hospital/GameEventManager.h"
#include "hospital/Moneycase.h"
#include "hospital/Tutorial.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/RoomManager.h"
#include "hospital/TreatmentRoom.h"
#include "hospital_ui/PanelParts.h"
#include "hospital_ui/Panel_CashBox.h"
#include "hospital_ui/Panel_SpecialLevelup.h"
#include "platform/AudioManager.h"
#include "platform/Camera.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/UnpacedWindow.h"

using namespace engine;

namespace {

struct OfferScreenSize {
    int w, h;
};

class OffersWindowTest : public testing_support::EngineTest, public ::testing::WithParamInterface<OfferScreenSize> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Forget();
        PlayerPrefs::DeleteAll();
        std::string error;
        ASSERT_TRUE(wardwalk::LoadGameAssets(&error)) << error;
        backend = testing_support::OpenUnpacedWindow(GetParam().w, GetParam().h, &error);
        ASSERT_NE(backend, nullptr) << error;
        // A game past its tutorial: nothing dims the screen but the panels.
        for (int step = 1; step <= Tutorial::kSteps; ++step) Tutorial::RecordStepDone(step);
        SceneManager::RegisterScene(wardwalk::kGameScene, BuildHospitalScene);
        SceneManager::LoadScene(wardwalk::kGameScene);
        for (int i = 0; i < 6; ++i) Frame();
        ASSERT_NE(PlayerManager::GetInstance(), nullptr);
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        Forget();
        AudioController::SetBackend(nullptr);
        PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    static void Forget() { wardwalk::ForgetTheGame(); }
    void Frame() { ASSERT_TRUE(backend->RunFrame()); }
    // Frames until a panel's slide has surely ended: the window's frames take real time, which
    // depends on the machine's load, so a count of frames alone does not say the tween is over.
    void Settle(int minFrames) {
        const float until = engine::Time::unscaledTime() + Panel_Slide::kShowSlide + 0.4f;
        for (int i = 0; i < minFrames || (engine::Time::unscaledTime() < until && i < 2000); ++i) Frame();
    }
    void Snap(const char* name) {
        pixels = backend->Capture(&w, &h);
        ASSERT_EQ(w, GetParam().w);
        if (const char* folder = std::getenv("WARDWALK_OFFER_SCREENSHOTS")) {
            std::filesystem::create_directories(folder);
            backend->WriteScreenshot(std::string(folder) + "/" + name + "_" + std::to_string(w) + "x" +
                                     std::to_string(h) + ".png");
        }
    }
    glm::ivec3 At(const glm::vec2& p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        const std::uint8_t* px = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {px[0], px[1], px[2]};
    }
    static glm::ivec3 Rgb(const glm::vec4& c) { return glm::ivec3(glm::round(glm::vec3(c) * 255.0f)); }
    static bool Near(const glm::ivec3& a, const glm::ivec3& b, int tol = 14) {
        return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
    }
    static Rect ScreenRect(Component* c) { return RectTransform::Of(c->gameObject())->GetScreenRect(nullptr); }
    static glm::vec2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
    // A button's plate, just inside its left end (clear of the caption).
    glm::ivec3 PlateOf(UIButton* b) const {
        const Rect r = ScreenRect(b);
        return At({r.x + r.height * 0.6f, r.y + r.height * 0.5f});
    }
    // Pixels of a label's box that differ from the plate at its corner: the drawn glyphs.
    int InkPixels(Text* label) const {
        const Rect r = ScreenRect(label);
        const glm::ivec3 ground = At({r.x + 1, r.y + 1});
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                if (!Near(At({static_cast<float>(x), static_cast<float>(y)}), ground, 40)) ++n;
        return n;
    }
    float Scale() const { return static_cast<float>(GetParam().w) / 1280.0f; }

    std::unique_ptr<SdlBackend> backend;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
};

TEST_P(OffersWindowTest, TheCashBoxOfferCoversTheHospitalWithItsAmountAndButtons) {
    Panel_CashBox* panel = Panel_CashBox::GetInstance();
    ASSERT_NE(panel, nullptr);
    panel->Show(1250);
    Settle(40);
    Snap("cashbox");
    // The card in the middle of the screen, the hospital dimmed around it.
    const Rect card = ScreenRect(panel->m_PanelLayer);
    EXPECT_NEAR(card.width, 620.0f * Scale(), 2.0f);
    EXPECT_NEAR(Centre(card).x, w * 0.5f, 2.0f);
    EXPECT_NEAR(Centre(card).y, h * 0.5f, 2.0f);
    const glm::ivec3 corner = At({8.0f, 8.0f});
    EXPECT_LT(corner.x + corner.y + corner.z, 3 * 150) << "the hospital behind is dimmed";
    EXPECT_TRUE(Near(PlateOf(panel->m_ConfirmBtn), Rgb(PanelParts::kGreen)));
    EXPECT_TRUE(Near(PlateOf(panel->m_CloseBtn), Rgb(PanelParts::kRed), 20));
    // "$ 1250" readable: tall glyphs, a good many pixels of them.
    EXPECT_EQ(panel->m_CashText->text(), "$ 1250");
    EXPECT_GT(InkPixels(panel->m_CashText), static_cast<int>(600 * Scale() * Scale()));
}

TEST_P(OffersWindowTest, TheSpecialChoiceShowsBothLooksAndTheRoomWearsTheHighlightedOne) {
    Panel_SpecialLevelup* panel = Panel_SpecialLevelup::GetInstance();
    ASSERT_NE(panel, nullptr);
    GameObject* go = GameObject::Find("dentalRoom1");
    auto* dental = go ? dynamic_cast<TreatmentRoom*>(go->GetComponent<ModelRoom>()) : nullptr;
    ASSERT_NE(dental, nullptr);
    dental->roomData.level = 1;
    dental->UpdateRoomLevelup();
    PlayerManager::GetInstance()->set_cash(2000);
    // The pad completed: the room shows itself behind the choice.
    dental->DOCheckRoomLevelUp(dental->m_RoomChangeTrigger->cash());
    Settle(70);
    ASSERT_TRUE(panel->isShown());
    Snap("special");
    EXPECT_EQ(panel->m_TitleText->text(), "Level 3");
    const Rect card = ScreenRect(panel->m_PanelLayer);
    EXPECT_NEAR(card.width, 960.0f * Scale(), 2.0f);
    EXPECT_NEAR(Centre(card).x, w * 0.5f, 2.0f);
    // Low on the screen, above its bottom edge, leaving the room in sight above it.
    EXPECT_GT(card.y, 0.0f);
    EXPECT_LT(card.y + card.height, h * 0.6f);
    // Two cells side by side; the first highlighted in orange around its edge.
    const Rect left = ScreenRect(panel->m_Cells[0]), right = ScreenRect(panel->m_Cells[1]);
    EXPECT_LT(left.x + left.width, right.x);
    EXPECT_TRUE(Near(At({left.x - 4.0f * Scale(), Centre(left).y}), Rgb(PanelParts::kOrange), 20));
    EXPECT_FALSE(Near(At({right.x - 4.0f * Scale(), Centre(right).y}), Rgb(PanelParts::kOrange), 20));
    // The plain look's green button, the video look's orange one, each with its caption.
    EXPECT_TRUE(Near(PlateOf(panel->m_Cells[0]->m_ConfirmBtn), Rgb(PanelParts::kGreen)));
    EXPECT_TRUE(Near(PlateOf(panel->m_Cells[1]->m_ConfirmBtnAds), Rgb(PanelParts::kOrange)));
    for (Panel_SpecialLevelupCell* cell : panel->m_Cells) {
        EXPECT_GT(InkPixels(cell->m_ExpText), static_cast<int>(120 * Scale() * Scale()));
        EXPECT_GT(InkPixels(cell->m_CashText), static_cast<int>(120 * Scale() * Scale()));
        // The bars grow with the values: the video look's are the longer.
        EXPECT_GT(ScreenRect(cell->m_ExpImg).width, 20.0f * Scale());
    }
    EXPECT_GT(panel->m_Cells[1]->m_ExpImg->sizeDelta().x, panel->m_Cells[0]->m_ExpImg->sizeDelta().x);
    // The room behind: the first look's layer shown, the other and the common look hidden.
    const auto* looks = dental->SpecialsOf(2);
    ASSERT_NE(looks, nullptr);
    EXPECT_TRUE(looks->details[0].layer->activeInHierarchy());
    EXPECT_FALSE(looks->details[1].layer->activeInHierarchy());
}

TEST_P(OffersWindowTest, TheCashBoxStandsInTheHallOnceTheFirstSurgicalRoomIsOpen) {
    Moneycase* box = Moneycase::GetInstance();
    ASSERT_NE(box, nullptr);
    GameObject* go = GameObject::Find("surgicalRoom1");
    auto* surgical = go ? go->GetComponent<ModelRoom>() : nullptr;
    ASSERT_NE(surgical, nullptr);
    surgical->roomData.unlock = true;
    // Within a check (a second of game time) and its pop.
    const double until = Time::timeAsDouble() + 1.6;
    while (!box->m_Show && Time::timeAsDouble() < until) Frame();
    ASSERT_TRUE(box->m_Show);
    const double popped = Time::timeAsDouble() + 0.5;
    while (Time::timeAsDouble() < popped) Frame();
    Snap("cashbox_hall");
    // The case where the camera sees it: its warm brown and gold, not the hall floor's pale beige.
    Transform* band = box->m_Layer->transform()->Find("Case/Band");
    ASSERT_NE(band, nullptr);
    const glm::vec3 p = Camera::main()->WorldToScreenPoint(band->position());
    ASSERT_GT(p.z, 0.0f);
    const glm::ivec3 c = At({p.x, p.y});
    EXPECT_GT(c.x, 80) << c.x << "," << c.y << "," << c.z;
    EXPECT_GT(c.x, c.z + 50) << c.x << "," << c.y << "," << c.z;
    EXPECT_LT(c.y, 180) << "darker than the floor around it";
}

INSTANTIATE_TEST_SUITE_P(Sizes, OffersWindowTest, ::testing::Values(OfferScreenSize{1280, 720}, OfferScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<OfferScreenSize>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
