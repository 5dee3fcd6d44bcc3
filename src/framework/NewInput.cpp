/*
 * Answers pointer questions from touch 0 alone, asking the input afresh on each call and keeping
 * no state. The mouse-named queries go through FirstTouch, and the UI queries cast at the position
 * it yields.
 */
#include "framework/NewInput.h"

#include "platform/Input.h"
#include "platform/ui/EventSystem.h"

namespace {
// Leaves out untouched when it returns false, so callers must test the result before reading it.
bool FirstTouch(engine::Touch& out) {
    if (!engine::Input::touchSupported() || engine::Input::touchCount() == 0) return false;
    out = engine::Input::GetTouch(0);
    return true;
}
}  // namespace

glm::vec2 NewInput::mousePosition() {
    engine::Touch t;
    return FirstTouch(t) ? t.position : glm::vec2(0.0f);
}

bool NewInput::leftMouseButtonDown() {
    engine::Touch t;
    return FirstTouch(t) && t.phase == engine::TouchPhase::Began;
}

bool NewInput::leftMouseButtonUp() {
    engine::Touch t;
    return FirstTouch(t) && t.phase == engine::TouchPhase::Ended;
}

// True from the frame the finger lands, so it overlaps leftMouseButtonDown. A cancelled touch
// counts neither as held nor as released.
bool NewInput::leftMouseButtonHode() {
    engine::Touch t;
    return FirstTouch(t) && t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
}

std::vector<engine::RaycastResult> NewInput::GetOnPointerUI() {
    std::vector<engine::RaycastResult> hits;
    if (engine::EventSystem::current()) engine::EventSystem::RaycastAll(mousePosition(), hits);
    return hits;
}

bool NewInput::IsOnPointerUI() {
    if (!engine::EventSystem::current()) return false;
    return !GetOnPointerUI().empty();
}
