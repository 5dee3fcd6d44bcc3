#pragma once
// The dentist screen played through the frame loop from the hospital's main scene, for the tests
// of its tools and panels: the whole game's scenes, a treatment of a chosen complaint started as
// the hospital's mini-game button starts it, and its result; the input and the dentist's statics
// are forgotten after each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "support/FrameSteps.h"
#include "support/HospitalGameFixture.h"
#include "dentist/LevelManager.h"
#include "framework/SceneSplash.h"
#include "game/AutoPlayer.h"
#include "game/GameScenes.h"
#include "game/Scene_Game.h"
#include "platform/Input.h"
#include "platform/Random.h"

namespace testing_support {

class DentistScreenTest : public HospitalGameTest {
protected:
    std::optional<bool> result;

    void SetUp() override {
        SceneSplash::ResetForTests();
        engine::Input::Reset();
        HospitalGameTest::SetUp();
    }
    void TearDown() override {
        HospitalGameTest::TearDown();
        SceneSplash::ResetForTests();
        DentistGame::LevelManager::set_forcedComplaint(-1);
        AutoPlayer::set_enabled(false);
        AutoPlayer::ResetForTests();
        engine::Input::Reset();
    }
    void Start() override {
        wardwalk::RegisterGameContent();
        HospitalGameTest::Start();
        ASSERT_NE(Scene_Game::GetInstance(), nullptr);
    }
    static void Step(int n = 1) { StepFrames(n); }
    template <typename Pred>
    static bool StepUntil(Pred pred, int limit) {
        return StepFramesUntil(pred, limit);
    }
    // A treatment of `complaint`, the draws seeded with `seed`, up to its started screen.
    void StartTreatment(int complaint, std::uint64_t seed) {
        engine::Random::InitState(seed);
        DentistGame::LevelManager::set_forcedComplaint(complaint);
        Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [this](bool ok) { result = ok; });
        ASSERT_TRUE(StepUntil([] { return DentistGame::LevelManager::levelManager() != nullptr; }, 600));
    }
};

}  // namespace testing_support
