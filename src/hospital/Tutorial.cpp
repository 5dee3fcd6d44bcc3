/*
 * Passes the rooms' tutorial calls to the HUD while one is published, and keeps each step's record
 * in the save. Without a HUD, StepDone writes the record itself, and the calls that only show
 * something do nothing.
 */
#include "hospital/Tutorial.h"

#include "data/SaveManager.h"
#include "hospital/GameEventManager.h"

namespace Tutorial {

std::string SaveKey(int step) { return "G.Tutorial." + std::to_string(step); }

bool IsStepDone(int step) { return SaveManager::Load(SaveKey(step), "0").value_or("0") == "1"; }

bool IsFinished() {
    for (int step = 1; step <= kSteps; ++step)
        if (!IsStepDone(step)) return false;
    return true;
}

void RecordStepDone(int step) {
    // Returning here keeps a repeated last step from completing the event again.
    if (IsStepDone(step)) return;
    if (step == kSteps) GameEventManager::GetInstance()->SetEventComplete(kEvent);
    SaveManager::Save(SaveKey(step), "1");
}

void Step(engine::Transform* target, int step) {
    if (ITutorial* t = ITutorial::current()) t->TutorialStep(target, step);
}

void SetCameraFollowTarget(engine::Transform* target, int step) {
    if (ITutorial* t = ITutorial::current()) t->TutorialSetCameraFollowTarget(target, step);
}

void StepDone(int step) {
    if (ITutorial* t = ITutorial::current()) t->TutorialStepDone(step);
    else RecordStepDone(step);
}

void Hide() {
    if (ITutorial* t = ITutorial::current()) t->Hide();
}

}  // namespace Tutorial
