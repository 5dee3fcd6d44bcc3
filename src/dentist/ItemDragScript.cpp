/*
 * Moves a draggable tool between its resting place and the pointer. A press sets isHoldingItem,
 * and Update then eases the tool toward the pointer each frame; a release or Drop clears that flag
 * and sets returningToStartPosition, so Update glides the tool home instead. ItemDragAwake has to
 * run once the tool stands at its resting place, because the position and scale it records are
 * what later returns restore. FollowPointer works on the world position and GlideTo on the local
 * one, so their goals must not be mixed.
 */
#include "dentist/ItemDragScript.h"

#include <algorithm>

#include "dentist/BonePuzzle.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/LevelManager.h"
#include "dentist/MagicPotion.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/SideTools.h"
#include "dentist/SmallTools.h"
#include "dentist/TapingItem.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace DentistGame {

namespace {
// How far from the resting place (canvas units) a tap may end and still open a selector.
constexpr float kTapDistance = 250.0f;

}  // namespace

// Gives 1 when no canvas lies above go, so offsets are then taken as plain pixels.
float CanvasScaleOf(engine::GameObject* go) {
    if (auto* c = go->GetComponentInParent<engine::Canvas>())
        if (engine::Canvas* root = c->rootCanvas()) return root->scaleFactor();
    return 1.0f;
}

// The cap applies to the goal, not to the tool, so a tool already above topY eases down instead of
// jumping. With a canvas scale of 2, an offset.y of 50 and the pointer at y 700, the goal is 800,
// or topY if that is lower. The tool keeps its own z.
void FollowPointer(engine::Transform* t, const glm::vec3& offset, float topY, float fraction) {
    const glm::vec2 pointer = engine::Input::mousePosition();
    const float k = CanvasScaleOf(t->gameObject());
    const glm::vec3 world = t->position();
    const glm::vec3 goal(pointer.x + offset.x * k, std::min(pointer.y + offset.y * k, topY), world.z);
    // The clamp stops a slow frame from overshooting: a speed of 12 and a frame of 0.1 s give 1.2,
    // which is cut to 1 and lands on the goal.
    t->set_position(world + (goal - world) * std::clamp(fraction, 0.0f, 1.0f));
}

bool GlideTo(engine::Transform* t, const glm::vec3& goal, float fraction) {
    const glm::vec3 local = t->localPosition();
    const glm::vec3 next = local + (goal - local) * std::clamp(fraction, 0.0f, 1.0f);
    // Each step covers only a share of the gap, so without this snap the arrival would come late
    // or not at all. With a fraction of 0.5 a gap of 10 becomes 5, 2.5 and so on, and the sixth
    // step, about 0.16 away, is put on the goal.
    if (glm::distance(next, goal) < 0.2f) {
        t->set_localPosition(goal);
        return true;
    }
    t->set_localPosition(next);
    return false;
}

void ItemDragScript::Start() { FindTopLimit(); }

// Without a line in the scene topLimit keeps its last value, which starts at 1e9 and so limits
// nothing.
void ItemDragScript::FindTopLimit() {
    // The top limit line is a screen height: tools never follow the pointer above it.
    if (engine::GameObject* line = engine::GameObject::Find("TopLimit")) {
        if (auto* rt = line->GetComponent<engine::RectTransform>()) rt->RefreshChain();
        glm::vec3 p = line->transform()->position();
        if (gameObject()->name() == "GasMask") p.y -= 2.0f;
        topLimit = glm::vec2(p);
    }
}

// Call it once per placement: for the tools in the branch below, each call adds offsetVector to
// the position it finds.
void ItemDragScript::ItemDragAwake() {
    if (selectorType) selectorStartTime = 0.0f;
    isHoldingItem = false;
    engine::Transform* t = transform();
    startPosition = t->localPosition();
    returningToStartPosition = false;
    m_OriginalScale = t->localScale();
    auto* tool = gameObject()->GetComponent<HoldItemOverItem>();
    // The id must be set before this runs, as LevelManager::SetItemsIndices does; -1 matches none
    // of the ids below.
    const int id = tool ? tool->itemID() : -1;
    // A bone piece rests like these tools, and at half its size (it grows to fit its place when held).
    const bool bone = gameObject()->GetComponent<BonePartScript>() != nullptr;
    if (id == 4 || id == 9 || id == 20 || bone) {
        startPosition = t->localPosition() + offsetVector;
        m_OriginalScale = scaleVector;
        t->set_localPosition(startPosition);
        t->set_localScale(m_OriginalScale);
        if (bone) t->set_localScale(glm::vec3(0.5f));
    }
}

// Only sets the flags and the scale, and Update does the flying. Unlike OnPointerUp it makes no
// tap check, so it cannot open a selector.
void ItemDragScript::Drop() {
    isHoldingItem = false;
    if (scaleWhenGrabbed) transform()->set_localScale(m_OriginalScale);
    returningToStartPosition = true;
}

void ItemDragScript::OnPointerDown(engine::PointerEventData&) {
    // Only the tools the dentist's Parts know follow the pointer.
    engine::GameObject* go = gameObject();
    if (!go->GetComponent<HoldItemOverItem>() && !go->GetComponent<StickerTool>() && !go->GetComponent<TapingItem>() &&
        !go->GetComponent<SideTool>() && !go->GetComponent<DressingItem>() && !go->GetComponent<BonePartScript>() &&
        !go->GetComponent<PotionScript>())
        return;
    // A taping tool sitting on its spot takes taps, not grabs.
    if (auto* taping = go->GetComponent<TapingItem>(); taping && taping->readyForTapping) return;
    // returningToStartPosition may still be set from an unfinished flight home. Update tests
    // isHoldingItem first, so the new grab wins.
    isHoldingItem = true;
    m_LeftScreen = false;
    // Read again at each grab: the line sits where the canvas's layout put it, which follows the
    // window's size.
    FindTopLimit();
    if (scaleWhenGrabbed) transform()->set_localScale(scaleVector);
    selectorStartTime = engine::Time::timeSinceLevelLoad();
}

void ItemDragScript::OnPointerUp(engine::PointerEventData&) {
    // A side tool at work stays where it works; it goes home when the work ends.
    if (auto* side = gameObject()->GetComponent<SideTool>(); side && side->doingWork) return;
    isHoldingItem = false;
    if (scaleWhenGrabbed) transform()->set_localScale(m_OriginalScale);
    returningToStartPosition = true;
    // A tap must be both short and near: with the default delay of 0.3 s, a release after 0.2 s at
    // 100 units from home opens the popup, and one after 0.4 s does not. The flags are already
    // set, so the tool flies home either way.
    if (selectorType && engine::Time::timeSinceLevelLoad() - selectorStartTime < selectorTimeDelay &&
        glm::distance(transform()->localPosition(), startPosition) < kTapDistance)
        if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ShowPopUpMenu(selectorPopup.get());
}

void ItemDragScript::Update() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    if (isHoldingItem) {
        const glm::vec2 pointer = engine::Input::mousePosition();
        const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        if (pointer.x < 0 || pointer.y < 0 || pointer.x > w || pointer.y > h) {
            // One log line per grab, since only the next OnPointerDown clears m_LeftScreen.
            if (!m_LeftScreen)
                engine::Log::Info("Dentist: the pointer left the screen at (" + std::to_string(int(pointer.x)) + ", " +
                              std::to_string(int(pointer.y)) + "); " + gameObject()->name() + " goes back to its place");
            m_LeftScreen = true;
            if (auto* tool = gameObject()->GetComponent<HoldItemOverItem>()) tool->StopHoldingItem();
            else Drop();
            return;
        }
        FollowPointer(t, offsetVector, topLimit.y, draggingSpeed * dt);
        return;
    }
    if (returnToStartPosition && returningToStartPosition) {
        // Dividing by 1.5 makes the flight home gentler than the drag: at speed 12 and a frame of
        // 0.02 s the fraction is 0.16 instead of 0.24. The goal's z is fixed at 10, whatever
        // startPosition.z holds.
        if (GlideTo(t, glm::vec3(startPosition.x, startPosition.y, 10.0f), draggingSpeed * dt / 1.5f)) {
            returningToStartPosition = false;
            t->set_localScale(m_OriginalScale);
            // The inactive graphics come back on arrival, not on release, so the tool does not
            // change its look in mid-flight.
            if (auto* tool = gameObject()->GetComponent<HoldItemOverItem>(); tool && tool->swapItemGraphics) {
                if (auto* g = tool->inactiveItemGraphicsHoler.get()) g->SetActive(true);
                if (auto* g = tool->activeItemGraphicsHolder.get()) g->SetActive(false);
            }
        }
    }
}

}  // namespace DentistGame
