// A pay pad filling and a full money stack in a real window: they draw where the camera puts them,
// in the floor plan's colours, and a screenshot of them is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WindowFixture.h"
#include "avatars/Avatar.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "hospital/EconomyLooks.h"
#include "hospital/ModelCore.h"
#include "hospital/ModelMoney.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/PayPadLook.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

using testing_support::Looks;
using testing_support::Rgb;
using testing_support::RgbOf;

// Puts a pay pad and a money stack before a fixed camera, brings both to a known state and checks
// the drawn picture. SetUp and TearDown clear the save, settings and sight anchor, which are
// shared statics and would otherwise leak between tests. The test steps the objects by hand, draws
// one frame, then projects world points through the camera to find the pixels it compares.
class EconomyWindowTest : public testing_support::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure()) return;
        PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        GameSettings s;
        s.playerSightDistance = 50;
        s.moneyStackMaxLayerNum = 3;
        s.moneyStackPerCashNum = 10;
        GameSettings::SetInstanceForTests(s);
        ModelMoney::RegisterTemplate(MoneyLook{});
    }
    void TearDown() override {
        ModelCore::set_sightAnchor(nullptr);
        GameSettings::ResetForTests();
        PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        WindowTest::TearDown();
        Prefabs::Clear();
    }
};

TEST_F(EconomyWindowTest, APadFillingAndAFullStack) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->set_position({0, 7, -5});
    // From height 7, a 55 degree pitch meets the floor about 7 / tan 55 = 4.9 ahead, at z near
    // -0.1, so the pad and stack sit either side of the view's middle.
    camGo->transform()->set_eulerAngles({55, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->set_localScale({14, 1, 14});
    floor->AddComponent<MeshRenderer>(Primitive::Plane, glm::vec4(0.85f, 0.83f, 0.78f, 1));
    ModelCore::set_sightAnchor(camGo->transform());

    // The same look builds the pad and supplies the expected colours, so a palette change needs no
    // edit here.
    const PayPadLook look;
    auto* pad = GameObject::Create("RoomPad")->AddComponent<ModelRoomChangeTrigger>();
    pad->transform()->set_position({-1.6f, 0, 0});
    BuildPayPad(pad, look);
    auto* stack = GameObject::Create("MoneyStack")->AddComponent<ModelMoneyStack>();
    stack->transform()->set_position({1.8f, 0, 0});
    auto* player = GameObject::Create("Player")->AddComponent<Avatar>();
    player->avatarType = AvatarType::player;
    Frame();  // start hooks

    pad->Init();
    pad->gameObject()->SetActive(true);
    pad->SetLevel(1);
    pad->SetCash(1500);
    player->Init();
    player->set_cash(2000);
    pad->EnterByAvatar(player);
    // Fixed steps make the fill independent of frame time: 22 x 0.1 = 2.2 s, of which 1.2 s fills.
    for (int i = 0; i < 22; ++i) pad->DoUpdate(0.1f);  // the 1 s delay, then 60 % of the fill
    ASSERT_NEAR(pad->fillAmount(), 0.6f, 0.06f);

    stack->Init(0);
    stack->ChangeCash(100000);
    stack->DoUpdate(0.1f);
    ASSERT_EQ(stack->billCount(), stack->capacity()) << "a full stack";
    // Three layers of 3 x 4 places make 36.
    EXPECT_EQ(stack->billCount(), 36);
    Frame();
    Snap();
    const std::string shot = (std::filesystem::temp_directory_path() / "wardwalk-economy-window.png").string();
    EXPECT_TRUE(backend->WriteScreenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    auto screen = [&](glm::vec3 p) { return glm::vec2(cam->WorldToScreenPoint(p)); };
    const glm::vec3 centre = pad->transform()->position();
    // The fill sweeps clockwise from the top: 60 % covers the right half, not the upper left.
    const glm::vec3 right = centre + glm::vec3(look.size.x * 0.25f, 0.05f, 0.0f);
    // On a square pad this point lies about 42 degrees left of the top, or 88 % of the way round
    // clockwise, well past the 60 % filled.
    const glm::vec3 upperLeft = centre + glm::vec3(-look.size.x * 0.2f, 0.05f, look.size.y * 0.22f);
    const Rgb filled = At(screen(right));
    // The fill is translucent, so the expected colour is its blend over the plate, weighted by
    // alpha.
    EXPECT_TRUE(Looks(filled, RgbOf(look.fillColour * look.fillColour.a + look.plateColour * (1 - look.fillColour.a)), 40))
        << "the filled part";
    EXPECT_FALSE(Looks(At(screen(upperLeft)), filled, 20)) << "the part still to fill";
    // The frame of the level on offer, at the pad's edge.
    const glm::vec3 edge = centre + glm::vec3(0.0f, 0.05f, -look.size.y * 0.445f);
    // Levels count from zero: level 1 takes the second colour and reads LV.2.
    EXPECT_TRUE(Looks(At(screen(edge)), RgbOf(look.levelColours[1]), 40)) << "the level look";
    EXPECT_EQ(pad->m_CashText->text(), "1.5K");
    EXPECT_EQ(pad->m_LevelText->text(), "LV.2");

    // The top of the pile shows bill green (with the paper bands between).
    int green = 0, samples = 0;
    // Layer index 2 is the top one of three; its 12 places are sampled once each.
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 4; ++k, ++samples) {
            const glm::vec3 place = stack->transform()->position() + ModelMoneyStack::PlacePosition(2, j, k) +
                                    glm::vec3(0.0f, 0.14f, 0.1f);
            const Rgb c = At(screen(place));
            green += c.g > c.r + 20 && c.g > c.b + 20;
        }
    // At least 8 of the 12 samples must be green, which leaves room for some to land on a band.
    EXPECT_GE(green, samples * 2 / 3) << "bills on the stack";
}

}  // namespace
