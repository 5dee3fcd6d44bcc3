// The pustule treatment in a real window at both sizes: the stitching panel while the automatic
// player sews (one stitch made, the needle's point on the thread it sews), and the blood-pressure
// meter on the patient's arm showing a reading. Screenshots are written for a person to look at;
// the checks are what must hold whatever the art.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/HospitalGameFixture.h"
#include "support/UnpacedWindow.h"
#include "dentist/BloodPressureGenerator.h"
#include "dentist/LevelManager.h"
#include "dentist/NeedleControls.h"
#include "dentist/TapingItem.h"
#include "framework/SceneSplash.h"
#include "game/DentistAutoPlayer.h"
#include "game/GameScenes.h"
#include "game/PointerHand.h"
#include "game/Scene_Game.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"

namespace {

using DentistGame::LevelManager;
using DentistGame::NeedleControls;

struct Size {
    int w, h;
};

class DentistNeedleWindowTest : public testing_support::HospitalGameTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        backend = testing_support::OpenUnpacedWindow(GetParam().w, GetParam().h, &error);
        ASSERT_TRUE(backend) << error;
        SceneSplash::ResetForTests();
        engine::Input::Reset();
        HospitalGameTest::SetUp();
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        HospitalGameTest::TearDown();
        LevelManager::set_forcedComplaint(-1);
        engine::Input::Reset();
    }
    void Start() override {
        wardwalk::RegisterGameContent();
        HospitalGameTest::Start();
    }
    template <typename Pred>
    bool RunFrames(Pred pred, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            if (!backend->RunFrame()) return false;
        }
        return pred();
    }
    void Shot(const char* what) {
        const std::string name = std::string("wardwalk-dentist-") + what + "-" + std::to_string(GetParam().w) + "x" +
                                 std::to_string(GetParam().h) + ".png";
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        EXPECT_TRUE(backend->WriteScreenshot(path));
        EXPECT_GT(std::filesystem::file_size(path), 2000u);
    }
    std::unique_ptr<engine::SdlBackend> backend;
};

TEST_P(DentistNeedleWindowTest, StitchingTheWoundAndThePressureMeterOnTheArm) {
    engine::Random::InitState(4);
    auto* player = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    LevelManager::set_forcedComplaint(LevelManager::T_Pustule);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});

    // One stitch made, and the needle led along the next thread.
    NeedleControls* panel = nullptr;
    ASSERT_TRUE(RunFrames([&] {
        panel = NeedleControls::needleControls();
        return panel && panel->threadsPatched == 1 && panel->holdingMouseDown && player->doing() == "stitch";
    }, 60 * 60)) << "the hand is at " << player->doing();
    ASSERT_TRUE(RunFrames([&] { return panel->needle->GetComponent<DentistGame::NeedleScript>()->lastColliderName == "Collider21"; },
                          60 * 5));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("stitching");
    // The needle's point is on the panel, near the finger leading it.
    glm::vec2 point, body;
    ASSERT_TRUE(PointerHand::ScreenCentre(panel->needle.get(), point));
    ASSERT_TRUE(PointerHand::ScreenCentre(panel->woundAnimationHolder.get(), body));
    EXPECT_LT(glm::distance(point, player->hand().position()), GetParam().h * 0.08f);
    EXPECT_LT(glm::distance(point, body), GetParam().h * 0.3f);

    // The meter on the arm, its readout showing a reading.
    engine::GameObject* meter = engine::GameObject::Find("PressureMeter");
    ASSERT_NE(meter, nullptr);
    auto* taping = meter->GetComponent<DentistGame::TapingItem>();
    auto* readings = meter->GetComponent<DentistGame::BloodPressureGenerator>();
    ASSERT_TRUE(RunFrames([&] { return taping->readyForTapping && taping->tapsOnItem >= 1; }, 60 * 60))
        << "the hand is at " << player->doing();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(backend->RunFrame());
    Shot("pressure-meter");
    EXPECT_TRUE(readings->changing());
    EXPECT_EQ(readings->bloodPressureText->text(),
              DentistGame::BloodPressureGenerator::Format(readings->upperPressure, readings->lowerPressure, readings->heartRate));
    // It sits on the arm, clear of the face and of the tool bar.
    glm::vec2 at, arm, bar;
    ASSERT_TRUE(PointerHand::ScreenCentre(meter, at));
    ASSERT_TRUE(PointerHand::ScreenCentre(taping->targetItems[0].get(), arm));
    ASSERT_TRUE(PointerHand::ScreenCentre(engine::GameObject::Find("ItemsHolder"), bar));
    EXPECT_LT(glm::distance(at, arm), 2.0f);
    EXPECT_GT(at.x, GetParam().w * 0.7f);
    EXPECT_GT(at.y, bar.y);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, DentistNeedleWindowTest, ::testing::Values(Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
