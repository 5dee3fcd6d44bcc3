#pragma once
// Shared test fixture: a fresh world and clocks for every test, and a helper to run frames.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        RestoreHeadlessScreen();
        engine::Engine::ResetWorld();
        engine::SceneManager::ForgetBuilders();
        engine::SceneManager::SetLoadFrames(3);
        engine::Log::SetConsole(false);
        engine::Log::StartCapture();
    }
    void TearDown() override {
        engine::Engine::ResetWorld();
        engine::Log::StopCapture();
        RestoreHeadlessScreen();
    }
    // The screen is process-wide: a test that sizes it for a larger window must not hand that
    // window to whichever test the shuffled order runs next.
    static void RestoreHeadlessScreen() {
        engine::Screen::SetSize(1280, 720);
        engine::Screen::SetDpi(96.0f);
        engine::Screen::SetFullScreen(false);
        engine::Screen::TakeFullScreenRequest();
    }
    // Runs `n` frames of `dt` seconds, real time advancing with game time as when headless.
    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine::Engine::Frame(dt, dt);
    }
    // One frame with the primary pointer at `p`, pressed (`down`) or let go (`up`) in it; the
    // frame's edges are cleared afterwards, as the backend does before the next frame's events.
    static void PointerFrame(glm::vec2 p, bool down = false, bool up = false) {
        auto& s = engine::Input::Mutable();
        s.mouse = p;
        if (down) s.held[0] = true, s.down[0] = true;
        if (up) s.held[0] = false, s.up[0] = true;
        Frames(1);
        engine::Input::BeginFrame();
    }
    template <typename Pred>
    static int FramesUntil(Pred pred, int limit = 10000, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return i;
            engine::Engine::Frame(dt, dt);
        }
        ADD_FAILURE() << "condition not reached within " << limit << " frames";
        return limit;
    }
};

}  // namespace testing_support
