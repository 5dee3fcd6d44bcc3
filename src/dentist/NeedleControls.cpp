#include "dentist/NeedleControls.h"

#include <algorithm>
#include <cctype>

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/SmallTools.h"
#include "dentist/ToolHelpers.h"
#include "dentist/UIParticle.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"

namespace DentistGame {

namespace {

using tool::PlayIf;
using tool::SetActive;

engine::GameObject* ChildAt(engine::GameObject* go, int i) {
    if (!go || go->transform()->childCount() <= i) return nullptr;
    return go->transform()->GetChild(i)->gameObject();
}

void SetImageEnabled(engine::GameObject* go, bool on) {
    if (go)
        if (auto* img = go->GetComponent<engine::Image>()) img->set_enabled(on);
}

// A thread's finished stitch is its second child's picture.
bool Stitched(engine::GameObject* thread) {
    engine::GameObject* stitch = ChildAt(thread, 1);
    auto* img = stitch ? stitch->GetComponent<engine::Image>() : nullptr;
    return img && img->enabled();
}

}  // namespace

// ---- the panel ----

void NeedleControls::OnEnable() {
    holdingMouseDown = false;
    s_NeedleControls = this;
    StartGame();
}

void NeedleControls::OnDisable() {
    holdingMouseDown = false;
    // Closed before the completion had let the tools go (the close button shows before that, and
    // a closed panel's routines stop): let them go now, or every tool would stay frozen.
    if (m_Completing) ReleaseTools();
    if (s_NeedleControls == this) s_NeedleControls = nullptr;
}

void NeedleControls::ReleaseTools() {
    if (m_ToolsReleased) return;
    m_ToolsReleased = true;
    if (HoldItemOverItem* tool = needleItem.get()) {
        SetActive(tool->buttonsHolder, true);
        tool->EnableMovementForAllItems();
    }
}

void NeedleControls::OnDestroy() {
    if (s_NeedleControls == this) s_NeedleControls = nullptr;
}

void NeedleControls::StartGame() {
    // The two wounds' angles are drawn once for the panel, at its first opening (so building the
    // screen takes nothing from the game's draws).
    if (!m_AnglesDrawn) {
        woundAngle1 = engine::Random::Range(kAngleMin, kAngleMax);
        woundAngle2 = engine::Random::Range(kAngleMin, kAngleMax);
        m_AnglesDrawn = true;
    }
    engine::GameObject* n = needle.get();
    if (n) n->transform()->set_localPosition(needleStartPosition);
    SetNeedleTouching(false);
    if (HoldItemOverItem* tool = needleItem.get()) {
        const int index = tool->IndexOfTarget(tool->activeTargetObject.get());
        if (index == 0 || index == 1) {
            const float angle = static_cast<float>(index == 0 ? woundAngle1 : woundAngle2);
            if (engine::GameObject* wound = woundAnimationHolder.get())
                if (engine::Transform* p = wound->transform()->parent()) p->set_localEulerAngles(glm::vec3(0, 0, angle));
            if (n) n->transform()->set_localEulerAngles(glm::vec3(0, 0, angle + 180.0f));
        }
    }
    SetActive(closeButtonFinishedAnimationHolder, false);
    // The wound and its threads look untouched, and no pass is half made. At once, not after the
    // panel's opening: a stitch made meanwhile would otherwise be wiped.
    threadsPatched = 0;
    m_Completing = false;
    m_ToolsReleased = false;
    for (auto& t : threads)
        if (engine::GameObject* thread = t.get()) {
            PlayIf(thread->GetComponent<engine::Animator>(), "Empty");
            SetImageEnabled(ChildAt(thread, 1), false);
        }
    if (engine::GameObject* wound = woundAnimationHolder.get()) PlayIf(wound->GetComponent<engine::Animator>(), "Empty");
    if (n)
        if (auto* script = n->GetComponent<NeedleScript>()) script->lastColliderName.clear();
}

void NeedleControls::MouseDown() { holdingMouseDown = true; }

void NeedleControls::MouseUp() { holdingMouseDown = false; }

void NeedleControls::SetNeedleTouching(bool on) {
    if (engine::GameObject* n = needle.get())
        if (auto* body = n->GetComponent<engine::RectCollider2D>(); body && body->enabled() != on) body->set_enabled(on);
}

void NeedleControls::Update() {
    engine::GameObject* n = needle.get();
    if (!holdingMouseDown || !n) return;
    // The screen canvas's world units are pixels: the goal is the pointer itself.
    const glm::vec2 pointer = engine::Input::mousePosition();
    engine::Transform* t = n->transform();
    const glm::vec3 here = t->position();
    const glm::vec3 goal(pointer.x, pointer.y, here.z);
    const float k = std::clamp(needleMovementSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    const glm::vec3 now = here + (goal - here) * k;
    t->set_position(now);
    SetNeedleTouching(glm::distance(glm::vec2(now), pointer) <= needleReach * CanvasScaleOf(n));
}

void NeedleControls::AddPoint() {
    ++threadsPatched;
    if (CheckForLevelFinished()) GameCompleted();
}

bool NeedleControls::CheckForLevelFinished() const { return threadsPatched == static_cast<int>(threads.size()); }

void NeedleControls::GameCompleted() {
    // Once a wound: a stitch more than the threads (there is none) would not close it twice.
    if (m_Completing) return;
    m_Completing = true;
    StartCoroutine(CompletionRoutine());
}

engine::Routine NeedleControls::CompletionRoutine() {
    LevelManager* lm = LevelManager::levelManager();
    OrchidSoundManager::PlaySound("BigParticle");
    if (lm) UIParticle::PlayOn(lm->successParticleHolder.get());
    if (auto* game = GetComponent<ItemGame>()) game->GameFinished();
    engine::ObjectRef<HoldItemOverItem> toolRef = needleItem;
    HoldItemOverItem* tool = toolRef.get();
    if (!tool) co_return;
    // The wound this panel was opened on, whatever the tool touches meanwhile.
    engine::ObjectRef<engine::GameObject> wound = tool->activeTargetObject;
    SetActive(tool->buttonsHolder, false);
    co_await engine::WaitForSeconds{0.2f};
    tool = toolRef.get();
    if (!tool) co_return;
    const int index = tool->IndexOfTarget(wound.get());
    tool->MarkTargetFinished(index);
    SetActive(closeButtonFinishedAnimationHolder, true);
    const bool all = tool->CheckIfAllItemsAreFinished();
    lm = LevelManager::levelManager();
    if (all) {
        if (engine::GameObject* mark = tool->finishedUsingItemMarkHolder.get()) {
            mark->SetActive(true);
            PlayIf(mark->GetComponent<engine::Animator>(), "ItemDoneAnimation");
        }
        LevelManager::AddPhaseQuestsCompleted();
        if (lm && lm->CheckIfPhaseIsFinished()) {
            OrchidSoundManager::PlaySound("BigParticle");
            UIParticle::PlayOn(lm->successParticleHolder.get());
            if (lm->currentPhase >= lm->numberOfPhases - 1) lm->CameraButtonPhaseClicked();
            else if (lm->numberOfPhases > 1) SetActive(lm->nextPhaseButton, true);
        }
        // The needle stands for its complaint: every wound closed, the complaint is treated (the
        // treatment still waits for this panel to be closed and for the group's other parts).
        if (lm && tool->itemID() == tool->groupItem) {
            engine::Log::Debug("Needle: every wound is stitched");
            lm->CheckIsDone(tool->itemID());
        }
    }
    // The open wound gives way to the stitched one.
    if (engine::GameObject* w = wound.get()) {
        engine::GameObject* looks = ChildAt(w, 0);
        SetImageEnabled(ChildAt(looks, 0), false);
        SetImageEnabled(ChildAt(looks, 1), true);
        if (tool->playFinishedItemUsingParticle) UIParticle::PlayOn(w);
    }
    if (all) co_await engine::WaitForSeconds{0.7f};
    ReleaseTools();
    co_await engine::WaitForSeconds{1.5f};
    engine::Log::Debug("Game finished!");
}

// ---- the needle ----

bool NeedleScript::ParsePoint(const std::string& name, int& thread, bool& start) {
    constexpr std::string_view kPrefix = "Collider";
    if (name.size() < kPrefix.size() + 2 || name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
    const std::string digits = name.substr(kPrefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    if (digits.size() > 4 || digits.front() == '0') return false;
    const char point = digits.back();
    if (point != '1' && point != '2') return false;
    thread = std::stoi(digits.substr(0, digits.size() - 1));
    start = point == '1';
    return true;
}

void NeedleScript::OnTriggerEnter(engine::GameObject* other) {
    int number = 0;
    bool start = false;
    if (!other || !ParsePoint(other->name(), number, start)) return;
    if (start) {
        lastColliderName = other->name();
        return;
    }
    // An end point counts only right after its own start point.
    if (lastColliderName != "Collider" + std::to_string(number) + "1") return;
    lastColliderName.clear();
    NeedleControls* controls = NeedleControls::needleControls();
    engine::Transform* parent = other->transform()->parent();
    engine::GameObject* thread = parent ? parent->gameObject() : nullptr;
    if (!controls || !thread || Stitched(thread)) return;
    static const char* const kWoundStates[] = {"FirstStich", "SecondStich", "ThirdStich"};
    if (controls->threadsPatched >= 0 && controls->threadsPatched < 3)
        if (engine::GameObject* wound = controls->woundAnimationHolder.get())
            PlayIf(wound->GetComponent<engine::Animator>(), kWoundStates[controls->threadsPatched]);
    OrchidSoundManager::PlaySound("WoundStichedSound");
    PlayIf(thread->GetComponent<engine::Animator>(), "Stiched");
    SetImageEnabled(ChildAt(thread, 1), true);
    controls->AddPoint();
}

}  // namespace DentistGame
