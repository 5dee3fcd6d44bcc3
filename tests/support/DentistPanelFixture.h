#pragma once
// A panel of the dentist screen opened the way a player opens it: the automatic player plays the
// treatment (pointer events only) until the panel is up, then lets the test take the pointer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/DentistScreenFixture.h"
#include "game/DentistAutoPlayer.h"
#include "game/PointerHand.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace testing_support {

class DentistPanelTest : public DentistScreenTest {
protected:
    PointerHand hand;

    // A treatment of `complaint` (draws seeded with `seed`) played by the automatic player until
    // `shown` holds, then the panel given a moment to pop in. False (and a failure naming `what`)
    // when it never shows.
    template <typename Pred>
    bool OpenWithAutoPlayer(int complaint, std::uint64_t seed, Pred shown, const std::string& what) {
        StartTreatment(complaint, seed);
        if (::testing::Test::HasFatalFailure()) return false;
        auto* autoHand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
        const bool up = StepUntil([&] { return shown(*autoHand); }, 60 * 30);
        EXPECT_TRUE(up) << what << " never opened; the hand: " << autoHand->doing();
        engine::GameObject::Destroy(autoHand->gameObject());
        engine::Input::Reset();
        Step(30);  // the panel pops in
        return up;
    }
    // A press and release on the middle of `go`, as a finger taps it.
    void Tap(engine::GameObject* go) {
        glm::vec2 at{0.0f};
        ASSERT_TRUE(PointerHand::ScreenCentre(go, at)) << go->name();
        TapAt(at);
    }
    void TapAt(glm::vec2 at) {
        hand.JumpTo(at);
        Step();
        hand.Press();
        Step();
        hand.Release();
        Step();
    }
};

}  // namespace testing_support
