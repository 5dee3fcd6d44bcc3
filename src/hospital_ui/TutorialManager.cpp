/*
 * Drives the tutorial's guidance from step calls to the screen. TutorialStep only stores the
 * target and the tip text, and Update finds that target on the next frame, brings the parts up and
 * keeps the hand and the mask's hole on it until Hide clears it. The camera target is kept apart
 * from the hand target, so either can be set without the other. Build creates the objects first
 * and hands them to the component afterwards, which is why the methods test each part before using
 * it.
 */
#include "hospital_ui/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "avatars/PlayerManager.h"
#include "data/GameSettings.h"
#include "framework/TipCellWorld.h"
#include "framework/TutorialMask.h"
#include "hospital/GameEventManager.h"
#include "hospital/HospitalLayout.h"
#include "hospital/ModelRoom.h"
#include "hospital/RoomManager.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/PanelParts.h"
#include "platform/Camera.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

const glm::vec4 kInk{0.1f, 0.13f, 0.2f, 1.0f};
const glm::vec4 kSkin{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kArrowColour{1.0f, 0.56f, 0.1f, 1.0f};

constexpr float kArrowBob = 0.18f;  // metres
constexpr float kBobSpeed = 5.0f;   // radians a second

// A plate of the hand, placed from the fingertip (the bottom middle of the hand's rectangle).
void Shape(const char* name, engine::Transform* hand, const glm::vec2& pos, const glm::vec2& size,
           const glm::vec4& colour, float radius, float angle = 0.0f) {
    // Plates are placed from the middle of the hand, so half its height of 150 comes off: a finger
    // at {0, 40} above the tip lands at {0, -35}.
    const glm::vec2 fromCentre = pos - glm::vec2(0.0f, TutorialManager::kHandSize.y * 0.5f);
    engine::Image* plate = PanelParts::Plate(name, hand, fromCentre, size, colour, radius);
    if (angle != 0.0f) plate->transform()->set_localEulerAngles({0.0f, 0.0f, angle});
}

// A white hand pointing down, outlined in ink, drawn up from the fingertip at the bottom middle of
// `hand`.
void DrawHand(engine::Transform* bob) {
    // Outlines first, then the fills over them.
    Shape("FingerLine", bob, {0, 40}, {34, 84}, kInk, 17);
    Shape("PalmLine", bob, {4, 104}, {84, 70}, kInk, 24);
    Shape("ThumbLine", bob, {-40, 96}, {30, 52}, kInk, 15, -35);
    // Each fill shares its outline's centre and angle but is 10 units smaller both ways, which
    // leaves a rim of ink 5 units wide. Move or resize the two together.
    Shape("Finger", bob, {0, 40}, {24, 74}, kSkin, 12);
    Shape("Palm", bob, {4, 104}, {74, 60}, kSkin, 20);
    Shape("Thumb", bob, {-40, 96}, {20, 42}, kSkin, 10, -35);
}

// A fat arrow pointing down at the floor, its tip at the object's origin.
GameObject* BuildArrow() {
    GameObject* root = GameObject::Create("TutorialArrow");
    // The bob moves this child in local space, so it never disturbs the root, whose position is
    // the target's.
    GameObject* bob = GameObject::Create("Bob", root->transform());  // its first child, which bobs
    GameObject* head = GameObject::Create("Head", bob->transform());
    head->transform()->set_localPosition({0.0f, 0.55f, 0.0f});
    // Turned by 45 degrees, the square box stands on one corner, which makes the arrow's point.
    head->transform()->set_localEulerAngles({0.0f, 0.0f, 45.0f});
    head->transform()->set_localScale({0.55f, 0.55f, 0.2f});
    head->AddComponent<engine::MeshRenderer>(engine::Primitive::Box, kArrowColour);
    GameObject* shaft = GameObject::Create("Shaft", bob->transform());
    shaft->transform()->set_localPosition({0.0f, 1.3f, 0.0f});
    shaft->transform()->set_localScale({0.28f, 0.9f, 0.2f});
    shaft->AddComponent<engine::MeshRenderer>(engine::Primitive::Box, kArrowColour);
    return root;
}

// Hiding by scale 0 leaves the object active; a null transform is ignored.
void ScaleTo(engine::Transform* t, float s) {
    if (t) t->set_localScale(glm::vec3(s));
}

}  // namespace

// Null when no target is set or its object is gone, so Update then leaves the hand where it is.
engine::Transform* TutorialManager::handTarget() const {
    GameObject* go = m_HandTarget.get();
    return go ? go->transform() : nullptr;
}

engine::Transform* TutorialManager::cameraFollowTarget() const {
    GameObject* go = m_CameraFollowTarget.get();
    return go ? go->transform() : nullptr;
}

void TutorialManager::Awake() {
    m_Instance = this;
    ITutorial::set_current(this);
    // The parts may still be unset here, since Build assigns them after adding the component; Hide
    // skips those, and Build calls it again at the end.
    Hide();
}

void TutorialManager::OnDestroy() {
    // Cleared only while it still points here, so a newer instance that has taken over is kept.
    if (m_Instance == this) m_Instance = nullptr;
    ITutorial::clear_current(this);
}

void TutorialManager::SkipIfTheDeskWorks() {
    // The question is settled once; later steps go straight on.
    if (m_SkipChecked) return;
    ModelRoom* reception = nullptr;
    for (ModelRoom* room : RoomManager::GetInstance()->GetAllRooms())
        if (room->roomType() == RoomType::receptionDesk) reception = room;
    // The desk's record tells whether it works: wait until it has been read.
    if (reception && !reception->initialised()) return;
    // Set only past the early return above, so an unread record is asked for again at the next
    // step. With no reception room at all, the event alone decides.
    m_SkipChecked = true;
    const bool deskWorks = (reception && reception->npcData.unlock) ||
                           GameEventManager::GetInstance()->IsEventComplete(Tutorial::kEvent);
    if (!deskWorks || Tutorial::IsFinished()) return;
    for (int step = 1; step <= Tutorial::kSteps; ++step) Tutorial::RecordStepDone(step);
}

void TutorialManager::TutorialStep(engine::Transform* target, int step) {
    // Must come before the check below: a skip records every step, and that check then stops this
    // one from showing.
    SkipIfTheDeskWorks();
    if (Tutorial::IsStepDone(step)) return;
    m_CameraFollowTarget = nullptr;
    // From here on TutorialSetCameraFollowTarget accepts targets for this step only, so it has to
    // be called after TutorialStep.
    m_Step = step;
    PlayerManager* player = PlayerManager::GetInstance();
    auto pointAt = [this](engine::Transform* at, const char* tip) {
        m_HandTarget = at ? at->gameObject() : nullptr;
        // The arrow is placed once per step, whereas the hand is projected again every frame.
        if (at && m_Arrow) m_Arrow->transform()->set_position(at->position());
        if (m_Tip) m_Tip->set_text(tip);
    };
    switch (step) {
        case 1:
            pointAt(target, kStep1Tip);
            break;
        case 2:
            // The caller's target is not used in this step; the hand points at the fixed marker
            // made by Build.
            pointAt(m_Step2_Target ? m_Step2_Target->transform() : nullptr, kStep2Tip);
            if (player) player->set_pause(true);
            break;
        case 3:
            // The camera target was cleared above, so Update no longer steers the camera when the
            // player gets it back. The hand target is left as it was, and taking the hand down is
            // up to Hide.
            if (player) {
                player->set_pause(false);
                player->CameraFollow(true);
            }
            break;
        default:
            break;
    }
}

// A call for another step, or for one already recorded, is dropped: step 2's target does nothing
// while step 1 is current. A null target ends the following.
void TutorialManager::TutorialSetCameraFollowTarget(engine::Transform* target, int step) {
    if (step == m_Step && !Tutorial::IsStepDone(step)) m_CameraFollowTarget = target ? target->gameObject() : nullptr;
}

// Records only; what is on the screen stays until Hide.
void TutorialManager::TutorialStepDone(int step) { Tutorial::RecordStepDone(step); }

void TutorialManager::Hide() {
    // Without this Update would bring everything up again on its next run. The camera target is
    // not touched, so the camera may go on following after the hand is gone.
    m_HandTarget = nullptr;
    if (m_Tip) m_Tip->set_text("");
    SetShown(false);
}

void TutorialManager::SetShown(bool shown) {
    m_Shown = shown;
    const float s = shown ? 1.0f : 0.0f;
    if (m_Tip) ScaleTo(m_Tip->transform()->parent(), s);
    if (m_Hand) ScaleTo(m_Hand->transform(), s);
    if (m_Arrow) ScaleTo(m_Arrow->transform(), s);
    // The mask goes off rather than to scale 0: its hole is worked out through its transform.
    if (m_Mask && m_Mask->gameObject()->activeSelf() != shown) m_Mask->gameObject()->SetActive(shown);
    // Makes the next showing set the mask's target afresh, even if the hole has not moved.
    if (!shown) m_HoleSet = false;
}

glm::vec2 TutorialManager::HandPosition(const glm::vec2& local, const glm::vec2& halfSize) {
    // The authored box, and within the screen however small it is.
    const float side = std::max(0.0f, std::min(kHandClamp.x, halfSize.x - kHandMargin - kHandSize.x * 0.5f));
    // The hand reaches 150 units up from its fingertip and bobs 14 more, so both come off the top.
    // On a canvas 540 by 400 from its centre, x stays within 425 either way and y between -340 and
    // 236.
    const float top = std::min(kHandClamp.y, halfSize.y - kHandSize.y - kHandBob);
    const float bottom = std::max(-kHandClamp.y, -(halfSize.y - kHandMargin));
    // On a very low canvas the bottom limit can pass the top one: with a half height of 100 they
    // are -40 and -64. Taking the lower of the two keeps the range valid for std::clamp, and the
    // top limit wins.
    return {std::clamp(local.x, -side, side), std::clamp(local.y, std::min(bottom, top), top)};
}

// Goes from world to screen to the hand's parent rectangle, then clamps the point for the hand but
// not for the hole. If the camera or the conversion fails, everything keeps its last place.
void TutorialManager::FollowOnScreen(const glm::vec3& world) {
    engine::Camera* camera = engine::Camera::main();
    RectTransform* hand = m_Hand.get();
    RectTransform* parent = hand ? hand->parentRect() : nullptr;
    if (!camera || !parent) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    glm::vec2 local(0.0f);
    // The hand's canvas is the overlay: no camera between the screen and it.
    if (!RectTransform::ScreenPointToLocalPointInRectangle(parent, glm::vec2(screen), nullptr, local)) return;
    // A point behind the camera projects mirrored, so its sign is turned back; the large factor
    // makes HandPosition's clamp put the hand at a border.
    if (screen.z < 0.0f) local = -local * 1e4f;  // behind the camera: towards the far edge
    const engine::Rect r = parent->rect();
    const glm::vec2 at = HandPosition(local, glm::vec2(r.width, r.height) * 0.5f);
    // Runs from 0 to 14 and never below, so the fingertip rises from its place and the room kept
    // by HandPosition is enough.
    const float bob = kHandBob * 0.5f * (1.0f + std::sin(engine::Time::time() * kBobSpeed));
    hand->set_anchoredPosition(at + glm::vec2(0.0f, bob));
    if (RectTransform* hole = m_Hole.get()) {
        // The distance is taken from the last place applied, so a slow drift adds up until it
        // passes half a unit and is not lost.
        if (glm::length(hole->anchoredPosition() - local) > 0.5f || !m_HoleSet) {
            hole->set_anchoredPosition(local);
            if (TutorialMask* mask = m_Mask.get()) mask->SetTarget(hole);
            m_HoleSet = true;
        }
    }
}

void TutorialManager::Update() {
    if (engine::Transform* target = handTarget()) {
        if (!m_Shown) SetShown(true);
        FollowOnScreen(target->position());
        if (m_Arrow) {
            const float bob = kArrowBob * 0.5f * (1.0f + std::sin(engine::Time::time() * kBobSpeed));
            if (m_Arrow->transform()->childCount() > 0) m_Arrow->transform()->GetChild(0)->set_localPosition({0.0f, bob, 0.0f});
        }
    }
    // Independent of the hand: the request is renewed each frame for as long as the target exists.
    if (engine::Transform* follow = cameraFollowTarget()) {
        const GameSettings& settings = GameSettings::GetInstance();
        if (CameraManager* camera = CameraManager::GetInstance())
            camera->Follow(follow, settings.playerCameraDistance, settings.playerCameraAngle,
                           settings.playerCameraActiveTime, true);
    }
}

TutorialManager* TutorialManager::Build(engine::Transform* hud) {
    // Later siblings draw over earlier ones, so the mask comes first and the tip box and hand stay
    // bright above it.
    GameObject* root = engine::CreateUIObject("Tutorial", hud);
    RectTransform::Of(root)->Stretch();
    engine::Transform* t = root->transform();

    // The mask over everything of the HUD built before it, lit round the target.
    GameObject* maskGo = engine::CreateUIObject("Mask", t);
    RectTransform::Of(maskGo)->Stretch();
    auto* mask = maskGo->AddComponent<TutorialMask>();
    mask->set_color(kMaskColour);
    mask->set_raycastTarget(false);
    GameObject* holeGo = engine::CreateUIObject("Hole", t);
    // An empty rectangle that only marks the lit area. It shares the hand's parent and centre
    // anchor, so one local point serves both.
    RectTransform* hole = RectTransform::Of(holeGo, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kHoleSize);

    // The tip box along the bottom, where it hides the least of the hospital.
    GameObject* boxGo = engine::CreateUIObject("TipBox", t);
    RectTransform::Of(boxGo, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 36.0f}, {1000.0f, 84.0f});
    auto* box = boxGo->AddComponent<engine::Image>();
    box->set_color({1.0f, 1.0f, 1.0f, 0.94f});
    box->set_cornerRadius(42.0f);
    box->set_raycastTarget(false);
    GameObject* tipGo = engine::CreateUIObject("Tip", boxGo->transform());
    RectTransform::Of(tipGo)->Stretch();
    auto* tip = tipGo->AddComponent<engine::Text>();
    tip->set_fontSize(28);
    tip->set_fontStyle(engine::FontStyle::bold);
    tip->set_alignment(engine::TextAnchor::middleCenter);
    tip->horizontalOverflow = engine::HorizontalWrapMode::overflow;
    tip->set_raycastTarget(false);
    Wren::TipCellWorld::ApplyLook(box, tip);

    GameObject* handGo = engine::CreateUIObject("Hand", t);
    // The pivot at the bottom middle makes the anchored position that of the fingertip.
    RectTransform* hand = RectTransform::Of(handGo, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, kHandSize);
    DrawHand(handGo->transform());

    GameObject* target = GameObject::Create("TutorialStep2Target");
    if (const HospitalLayout* layout = HospitalLayout::GetInstance())
        if (const auto* p = layout->FindPoint("Markers/TutorialStep2Target")) target->transform()->set_position(p->position);

    auto* manager = root->AddComponent<TutorialManager>();
    manager->m_Tip = tip;
    manager->m_Hand = hand;
    manager->m_Arrow = BuildArrow();
    manager->m_Step2_Target = target;
    manager->m_Mask = mask;
    manager->m_Hole = hole;
    // The parts are assigned only now, so this is the call that really takes them off the screen.
    manager->Hide();
    return manager;
}
