// The action bar: its drain on the manual clock, the percentage, the colour, forced restarts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "EngineFixture.h"
#include "hospital/UI_Progress.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace {

// Drives a single bar on two clocks: the manual one, which the tests can hold still, and the
// engine's frames, which run on regardless.
class UI_ProgressTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bar = UI_Progress::Build(engine::GameObject::Create("Spot")->transform(), {0, 2, 0});
        // Counts instead of setting a flag, so a second completion would be noticed.
        bar->onComplete = [this] { ++completions; };
    }
    // `seconds` of hospital frames; the manual clock only while not paused.
    void Run(float seconds, bool paused = false) {
        const float dt = 1.0f / 60.0f;
        // The half step guards against rounding in the summed `t`. For 0.25 s the loop runs 15
        // frames: the last starts near 0.233, and at 0.25 the sum is past the limit. A plain `t <
        // seconds` could slip in a sixteenth.
        for (float t = 0; t + dt * 0.5f < seconds; t += dt) {
            if (!paused) engine::Tweens::ManualUpdate(dt, dt);
            Frames(1, dt);
        }
    }
    UI_Progress* bar = nullptr;
    int completions = 0;
};

TEST_F(UI_ProgressTest, StartsHiddenAndEmpty) {
    EXPECT_TRUE(bar->isHide());
    EXPECT_FALSE(bar->isRunning());
    EXPECT_EQ(bar->layerScale(), 0.0f);
    EXPECT_EQ(bar->text(), "");
}

// The 4 s of work begin after the pop-up of 0.25 s, so each time below is counted from there: 1 s
// in is 25%, and 3.1 s more makes 4.1 s, just past the end.
TEST_F(UI_ProgressTest, CountsUpOverTheWorkTimeAfterItsPopUpAndCompletesOnce) {
    bar->InitData();
    bar->Show(4.0f, true);
    EXPECT_EQ(bar->fillColor(), UI_Progress::kStartColor);
    Run(0.25f);  // the pop-up
    EXPECT_NEAR(bar->layerScale(), 1.0f, 1e-4f);
    Run(1.0f);
    EXPECT_EQ(bar->text(), "25%");
    EXPECT_NEAR(bar->progress(), 0.25f, 0.01f);
    // The fill is the share still left, 1 - progress, so it falls from 1 while the percentage
    // climbs.
    EXPECT_NEAR(bar->fillAmount(), 0.75f, 0.01f);
    Run(3.1f);
    EXPECT_EQ(bar->text(), "100%");
    EXPECT_EQ(bar->progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(bar->isRunning());
    EXPECT_NEAR(bar->fillColor().g, 1.0f, 0.02f) << "green at the end";
    // Another second after the end shows that completion is not reported again.
    Run(1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(UI_ProgressTest, AShowWhileDrainingKeepsTheDrainUnlessForced) {
    bar->InitData();
    bar->Show(4.0f, true);
    // 0.25 s of pop-up and 2 s of the 4 s drain, hence a progress of one half.
    Run(2.25f);
    const float progress = bar->progress();
    EXPECT_NEAR(progress, 0.5f, 0.01f);
    // Without the force flag a new time is ignored while a drain runs: neither the progress nor
    // the rest of the drain starts over.
    bar->Show(5.0f, false);
    Run(0.1f);
    EXPECT_GT(bar->progress(), progress) << "the running drain goes on";
    bar->InitData();
    bar->Show(5.0f, true);
    EXPECT_EQ(bar->text(), "0%");
    // The restart pops up again before it counts, and then 1 s of the new 5 s reads 20%. With the
    // old 4 s it would read 25%.
    Run(0.25f + 1.0f);
    EXPECT_EQ(bar->text(), "20%") << "restarted with the new time";
}

TEST_F(UI_ProgressTest, ThePauseFreezesThePercentageButNotTheColour) {
    bar->InitData();
    bar->Show(4.0f, true);
    Run(0.25f + 1.0f);
    const std::string text = bar->text();
    const float green = bar->fillColor().g;
    // The manual clock stands still while the engine's frames go on, which separates what hangs on
    // each of them.
    Run(1.0f, /*paused=*/true);
    EXPECT_EQ(bar->text(), text);
    EXPECT_EQ(completions, 0);
    // The colour moves with the engine's frames, so it keeps turning greener although the
    // percentage stands.
    EXPECT_GT(bar->fillColor().g, green + 0.1f);
}

TEST_F(UI_ProgressTest, ResetAndHideStopTheDrain) {
    bar->InitData();
    bar->Show(2.0f, true);
    // With the pop-up taken off, 0.75 s of the 2 s have drained, so the reset lands in the middle
    // of a drain.
    Run(1.0f);
    bar->ResetState();
    EXPECT_FALSE(bar->isRunning());
    EXPECT_EQ(bar->text(), "0%");
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    // Longer than the 1.25 s that were left, so a drain that had survived the reset would have
    // completed by now.
    Run(3.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(bar->text(), "0%");

    // Show without a time pops the bar up but starts no drain.
    bar->Show();
    Run(0.3f);
    EXPECT_NEAR(bar->layerScale(), 1.0f, 1e-4f);
    EXPECT_FALSE(bar->isRunning()) << "an empty bar only shows that someone waits";
    bar->Hide();
    Run(0.2f);
    EXPECT_TRUE(bar->isHide());
    EXPECT_NEAR(bar->layerScale(), 0.0f, 1e-4f);
}

// The two looks are switched by scale: the one in use has scale 1 and the other 0, and going back
// must restore both.
TEST_F(UI_ProgressTest, TheMiniGameLookSwapsTheBackgrounds) {
    bar->set_isMiniGame(true);
    EXPECT_EQ(bar->m_MiniGameBG->localScale().x, 1.0f);
    EXPECT_EQ(bar->m_CommonBG->localScale().x, 0.0f);
    bar->set_isMiniGame(false);
    EXPECT_EQ(bar->m_MiniGameBG->localScale().x, 0.0f);
    EXPECT_EQ(bar->m_CommonBG->localScale().x, 1.0f);
}

// The bar's face stays parallel to the screen: it follows every turn of the camera and of the spot
// it stands on, and a turn given to it by anyone else is put right at the next update, while a
// frame in which nothing turned leaves it exactly as it was.
TEST_F(UI_ProgressTest, FacesTheCameraWhateverTurned) {
    engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
    camObject->AddComponent<engine::Camera>();
    engine::Transform* cam = camObject->transform();
    engine::Transform* spot = bar->transform()->parent();
    auto facesCamera = [&] {
        const glm::quat a = bar->m_Layer->rotation();
        const glm::quat b = cam->rotation();
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. The dot is the cosine of half the angle between them, so the tolerance of 1e-5
        // allows about half a degree.
        return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
    };
    struct Step {
        const char* what;
        std::function<void()> turn;
    };
    // The steps run in order on the same objects, and each starts from the pose the last one left.
    // "nothing turned" therefore checks a bar that has already followed the tilted camera.
    const Step steps[] = {
        {"first look", [] {}},
        {"camera tilted down", [&] { cam->set_localEulerAngles({55, 0, 0}); }},
        {"nothing turned", [] {}},
        {"spot turned", [&] { spot->set_localEulerAngles({0, 90, 0}); }},
        {"camera turned back and forth", [&] {
             // The update in between makes the bar follow the turn to 30, so coming back to 0 is a
             // fresh change it has to notice.
             cam->set_localEulerAngles({55, 30, 0});
             bar->UpdateAngle();
             cam->set_localEulerAngles({55, 0, 0});
         }},
        {"layer turned by someone else", [&] { bar->m_Layer->set_localEulerAngles({0, 0, 40}); }},
        {"spot moved under another parent", [&] {
             // The new parent is turned itself, so the spot faces another way although nobody set
             // the spot's own angles.
             engine::GameObject* room = engine::GameObject::Create("Room");
             room->transform()->set_localEulerAngles({0, -45, 10});
             spot->SetParent(room->transform(), false);
         }},
    };
    for (const Step& s : steps) {
        s.turn();
        // Taken after the turn and before the update, so any difference comes from UpdateAngle
        // alone.
        const glm::quat before = bar->m_Layer->localRotation();
        const std::uint64_t version = bar->m_Layer->version();
        bar->UpdateAngle();
        EXPECT_TRUE(facesCamera()) << s.what;
        // Compared exactly, with no tolerance. The version must stay the same as well, so an
        // update with nothing to do has to leave the layer untouched.
        if (std::string(s.what) == "nothing turned") {
            EXPECT_EQ(bar->m_Layer->localRotation(), before) << s.what;
            EXPECT_EQ(bar->m_Layer->version(), version) << s.what;
        }
    }
}

}  // namespace
