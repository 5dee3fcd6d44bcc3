#pragma once
// The first minutes of a new game, as the rooms see them: three steps that the rooms announce at
// fixed moments, each recorded under "G.Tutorial.<step>" once done, so that it never shows again.
//   1. the counter starts            -> Step(counter's point, 1); the counter's first finished
//                                       registration -> StepDone(1)
//   2. that registration sends the patient to a room
//                                    -> Step(none, 2), SetCameraFollowTarget(patient, 2),
//                                       StepDone(2) (recorded in the moment it shows)
//   3. a patient lies down           -> Step(none, 3)
//      the first dental room finishes an action
//                                    -> StepDone(3) (which completes the event "教学"), Hide()
//
// What the player sees (the hand, the tip, the arrow, the held player, the camera on the patient)
// is the HUD's: it publishes itself as ITutorial while it exists, so the rooms never include the
// UI's layer. Recording does not need it: without a HUD a step is still recorded and "教学" still
// completes, so the rungs waiting for it are offered.
#include <string>
#include <string_view>

#include "data/GameSettings.h"

namespace engine {
class Transform;
}

class ITutorial {
public:
    virtual ~ITutorial() = default;

    virtual void TutorialStep(engine::Transform* target, int step) = 0;
    virtual void TutorialSetCameraFollowTarget(engine::Transform* target, int step) = 0;
    virtual void TutorialStepDone(int step) = 0;
    virtual void Hide() = 0;

    static ITutorial* current() { return s_Current; }

protected:
    static void set_current(ITutorial* tutorial) { s_Current = tutorial; }
    static void clear_current(ITutorial* tutorial) {
        if (s_Current == tutorial) s_Current = nullptr;
    }

private:
    static inline ITutorial* s_Current = nullptr;
};

namespace Tutorial {

constexpr int kSteps = 3;
// The event the last step completes.
constexpr std::string_view kEvent = GameSettings::kTutorialEvent;

// "G.Tutorial.<step>".
std::string SaveKey(int step);
// The step's record reads "1" (a missing record reads "0").
bool IsStepDone(int step);
// Every step recorded.
bool IsFinished();
// Records the step ("1", whatever the save switch says); step 3 first completes "教学". A step
// recorded already changes nothing.
void RecordStepDone(int step);

// The rooms' calls: to the HUD's tutorial when there is one; a step done is recorded either way.
void Step(engine::Transform* target, int step);
void SetCameraFollowTarget(engine::Transform* target, int step);
void StepDone(int step);
void Hide();

}  // namespace Tutorial
