#pragma once
// The whole game (hospital, loading screen, dentist screens) in a real window under Xvfb, at the
// test's size: the window opens before the game boots and shuts after it, and frames run as fast
// as the machine draws them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/HospitalGameFixture.h"
#include "support/UnpacedWindow.h"
#include "framework/SceneSplash.h"
#include "game/GameScenes.h"
#include "platform/Input.h"

namespace testing_support {

struct WindowSize {
    int w, h;
};

class GameWindowTest : public HospitalGameTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        backend = OpenUnpacedWindow(GetParam().w, GetParam().h, &error);
        ASSERT_TRUE(backend) << error;
        SceneSplash::ResetForTests();
        engine::Input::Reset();
        HospitalGameTest::SetUp();
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        HospitalGameTest::TearDown();
        engine::Input::Reset();
    }
    void Start() override {
        wardwalk::RegisterGameContent();
        HospitalGameTest::Start();
    }
    // Runs window frames until `pred` holds (true), or until `limit` frames and as many sixtieths
    // of a second have both passed (false). The waits are counted at 60 frames a second, but the
    // unpaced window of a quiet machine draws several times as many, and the game's own waits
    // (the mouth opening, a pop-up) run on its clock, which follows real time here.
    template <typename Pred>
    bool RunFrames(Pred pred, int limit) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit / 60.0);
        for (int i = 0;; ++i) {
            if (pred()) return true;
            if (i >= limit && std::chrono::steady_clock::now() >= until) return false;
            if (!backend->RunFrame()) return false;
        }
    }
    std::unique_ptr<engine::SdlBackend> backend;
};

}  // namespace testing_support
