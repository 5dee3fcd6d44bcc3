// The HUD in the built hospital, as the player sees it: the counters show the player's numbers,
// a shortfall at a pad shows its tip, and the camera looks at the player from its set offset.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "EngineFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "data/GameSettings.h"
#include "framework/GameConst.h"
#include "framework/GameManager.h"
#include "game/GameScenes.h"
#include "framework/MessageSystem.h"
#include "game/HospitalScene.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/MainUIManager.h"
#include "hospital_ui/UI_Cash.h"
#include "hospital_ui/UI_Exp.h"
#include "platform/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ObjectPool.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// Builds the whole game scene for each test and looks up the HUD's parts in it. The numbers are
// then changed on the player and announced through MessageSystem, which is how the counters learn
// of them.
class HudInHospitalTest : public testing_support::EngineTest {
protected:
    // State kept outside the scene is cleared first, so nothing from an earlier test reaches the
    // new hospital. The silent audio backend is in place before the scene loads.
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        MessageSystem::Clear();
        AvatarManager::ResetForTests();
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        AudioController::SetBackend(std::make_unique<SilentAudioBackend>());
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so the tests can use the
        // pointers found here without checking them again.
        ASSERT_TRUE(wardwalk::LoadGameAssets(&error)) << error;
        SceneManager::RegisterScene(wardwalk::kGameScene, BuildHospitalScene);
        SceneManager::LoadScene(wardwalk::kGameScene);
        // The scene gets two frames to start before its objects are looked up.
        Frames(2);
        player = PlayerManager::GetInstance();
        ASSERT_TRUE(player);
        cash = GameObject::FindObjectOfType<UI_Cash>();
        exp = GameObject::FindObjectOfType<UI_Exp>();
        ASSERT_TRUE(cash && exp);
    }
    void TearDown() override {
        AvatarManager::ResetForTests();
        MessageSystem::Clear();
        EngineTest::TearDown();
        Prefabs::Clear();
        GameManager::ResetForTests();
        AudioController::SetBackend(nullptr);
        // Comes last, so anything saved during the test or the steps above is wiped too.
        PlayerPrefs::DeleteAll();
    }
    PlayerManager* player = nullptr;
    UI_Cash* cash = nullptr;
    UI_Exp* exp = nullptr;
};

TEST_F(HudInHospitalTest, CountersShowThePlayersNumbers) {
    EXPECT_EQ(cash->m_CashTxt->text(), UI_Cash::CashText(player->cash()));  // since "message.init"
    player->set_cash(2500);
    // The test sends the message itself after setting the cash, and the counter then shows 2500 in
    // its short form.
    MessageSystem::TriggerListener(GameConst::Message_Change_Cash(), nullptr);
    EXPECT_EQ(cash->m_CashTxt->text(), "2.5K");

    const auto& levels = GameSettings::GetInstance().levelExps;
    ASSERT_GE(levels.size(), 2u);
    // One point past the first threshold makes the player level 2. The text shows the total, not
    // the points gained since the last level, against the second threshold.
    player->set_exp(levels[0] + 1);
    MessageSystem::TriggerListener(GameConst::Message_Change_Exp(), nullptr);
    EXPECT_EQ(exp->m_LevelTxt->text(), "2");
    EXPECT_EQ(exp->m_ExpTxt->text(), std::to_string(levels[0] + 1) + "/" + std::to_string(levels[1]));
}

TEST_F(HudInHospitalTest, AShortfallShowsItsTip) {
    MessageSystem::TriggerListener(GameConst::Message_NotEnough_Cash(), nullptr);
    // Tips are drawn from a pool, so the number spawned tells how many are on screen without
    // looking for the objects.
    ObjectPool* tips = ObjectPools::Find(MainUIManager::GetInstance()->m_PoolID);
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->CountSpawned(), 1);
    // The tip goes back to its pool by itself, with 200 frames allowed for it.
    FramesUntil([&] { return tips->CountSpawned() == 0; }, 200);
}

TEST_F(HudInHospitalTest, TheCameraLooksAtThePlayerFromItsOffset) {
    CameraManager* camera = CameraManager::GetInstance();
    ASSERT_TRUE(camera);
    const GameSettings& s = GameSettings::GetInstance();
    // The offset comes from the settings and not from a constant here, so the test still holds
    // when the game's data changes. No frames are run beyond those of SetUp: the camera has to be
    // in place from the start.
    const glm::vec3 want = player->transform()->position() + s.playerCameraDistance;
    EXPECT_NEAR(glm::distance(camera->transform()->position(), want), 0.0f, 1e-3f);
}

}  // namespace
