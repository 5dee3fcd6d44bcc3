#include "dentist/BonePuzzle.h"

#include <algorithm>
#include <cmath>

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/SmallTools.h"
#include "dentist/ToolHelpers.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasPhysics.h"

namespace DentistGame {

using tool::PlayIf;

namespace {

void ShowMark(engine::GameObject* mark, std::string_view state) {
    if (!mark) return;
    mark->SetActive(true);
    PlayIf(mark->GetComponent<engine::Animator>(), state);
}

}  // namespace

// ---- the puzzle ----

void BonePuzzleManager::OnEnable() {
    s_Manager = this;
    // Shown again after its set-up, the puzzle goes on as it was left.
    StartGame();
}

void BonePuzzleManager::OnDestroy() {
    if (s_Manager == this) s_Manager = nullptr;
}

void BonePuzzleManager::StartGame() {
    // Hidden before the set-up's wait was over, it begins again the next time it shows (a hidden
    // panel's routines stop).
    if (!gameStarted) StartCoroutine(SetUp(), "SetUp");
}

engine::Routine BonePuzzleManager::SetUp() {
    // The pieces have recorded where they lie (their first frame) by now.
    co_await engine::WaitForSeconds{0.02f};
    gameStarted = true;
    s_Points = 0;
    m_Completed = false;
    for (auto& ref : boneParts) {
        engine::GameObject* go = ref.get();
        if (!go) continue;
        if (auto* piece = go->GetComponent<BonePartScript>()) {
            piece->boneMatched = false;
            piece->holdingThisPart = false;
            go->transform()->set_localPosition(piece->startPosition);
        }
        if (auto* drag = go->GetComponent<ItemDragScript>()) {
            drag->set_enabled(true);
            drag->ItemDragAwake();
            drag->draggingSpeed = bonePartsDraggingSpeed;
        }
    }
}

void BonePuzzleManager::UpdateProgressBar() {
    ++s_Points;
    StartCoroutine(CheckAtEndOfFrame());
}

engine::Routine BonePuzzleManager::CheckAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    if (CheckForLevelFinished()) GameCompleted();
}

bool BonePuzzleManager::CheckForLevelFinished() {
    if (s_Points != maxPoints) return false;
    engine::Log::Debug("Game finished points!");
    return true;
}

void BonePuzzleManager::GameCompleted() {
    // Once: two matches checked at the end of one frame would otherwise finish it twice.
    if (m_Completed) return;
    m_Completed = true;
    StartCoroutine(Completion(), "Completion");
}

engine::Routine BonePuzzleManager::Completion() {
    if (engine::Button* close = closeButton.get()) close->set_interactable(false);
    co_await engine::WaitForSeconds{0.2f};
    PlayIf(brokenToothAnimator.get(), "ToothFixed");
    if (auto* game = gameObject()->GetComponent<ItemGame>()) game->GameFinished();
    HoldItemOverItem* xray = rendgenItem.get();
    if (xray) xray->MarkTargetFinished(xray->IndexOfTarget(xray->activeTargetObject.get()));
    ShowMark(closeButtonFinishedAnimationHolder.get(), "FinishedShow");
    if (xray && xray->CheckIfAllItemsAreFinished()) {
        engine::Log::Debug("完成，打勾");
        if (LevelManager* lm = LevelManager::levelManager()) lm->CheckIsDone(LevelManager::T_XRay);
        ShowMark(xray->finishedUsingItemMarkHolder.get(), "ItemDoneAnimation");
    }
    co_await engine::WaitForSeconds{1.0f};
    // The X-ray tool was frozen when it opened the panel: it is the player's again.
    if (HoldItemOverItem* t = rendgenItem.get())
        if (auto* drag = t->gameObject()->GetComponent<ItemDragScript>()) {
            drag->set_enabled(true);
            drag->isHoldingItem = false;
            drag->returningToStartPosition = true;
        }
    if (engine::Button* close = closeButton.get()) close->set_interactable(true);
    engine::Log::Debug("Game finished!");
}

// ---- a piece or a place ----

void BonePartScript::Start() {
    boneMatched = false;
    startPosition = transform()->localPosition();
    m_Started = true;
}

void BonePartScript::OnEnable() {
    // A hidden panel stops its routines: a glide or a fly-back cut short goes on (or ends) now.
    m_Returning = m_Gliding = false;
    if (!m_Started || !part) return;
    if (boneMatched) {
        if (engine::GameObject* place = m_Place.get()) {
            const glm::vec3 at = place->transform()->localPosition();
            transform()->set_localPosition(at);
        }
    } else if (!holdingThisPart && glm::distance(transform()->localPosition(), startPosition) >= kHome) {
        ReturnToStartPosition();
    }
}

void BonePartScript::SetCollider(bool on) {
    if (auto* body = gameObject()->GetComponent<engine::RectCollider2D>()) body->set_enabled(on);
}

void BonePartScript::OnPointerDown(engine::PointerEventData&) {
    if (!part || boneMatched) return;
    // Taken again while it flies home: the hand has it now.
    if (m_Returning) {
        StopCoroutine("FlyBack");
        m_Returning = false;
    }
    holdingThisPart = true;
    SetCollider(true);
    // The piece in the hand is drawn over the others.
    transform()->SetAsLastSibling();
}

void BonePartScript::OnPointerUp(engine::PointerEventData&) {
    if (part && !boneMatched) {
        holdingThisPart = false;
        SetCollider(false);
        ReturnToStartPosition();
        return;
    }
    // A placed piece keeps the size it has in its place.
    if (auto* drag = gameObject()->GetComponent<ItemDragScript>()) drag->scaleWhenGrabbed = false;
}

void BonePartScript::ReturnToStartPosition() {
    StopCoroutine("FlyBack");
    StartCoroutine(FlyBack(), "FlyBack");
}

engine::Routine BonePartScript::FlyBack() {
    engine::Transform* t = transform();
    t->set_localScale(glm::vec3(0.6f, 0.6f, 1.0f));
    m_Returning = true;
    while (glm::distance(t->localPosition(), startPosition) >= kHome) {
        const BonePuzzleManager* gm = BonePuzzleManager::bonePuzzleManager();
        const float speed = gm ? gm->bonePartsReturningSpeed : 10.0f;
        const float dpi = engine::Screen::dpi() > 0.0f ? engine::Screen::dpi() : 96.0f;
        const float step = speed * dpi / 96.0f;
        const glm::vec3 at = t->localPosition();
        const glm::vec3 way = startPosition - at;
        const float left = glm::length(way);
        t->set_localPosition(left <= step ? startPosition : at + way * (step / left));
        co_await engine::WaitForSeconds{0.01f};
        if (glm::distance(t->localPosition(), startPosition) < kHome) t->set_localPosition(startPosition);
    }
    m_Returning = false;
}

engine::Routine BonePartScript::Glide(engine::ObjectRef<engine::GameObject> place) {
    m_Gliding = true;
    if (auto* drag = gameObject()->GetComponent<ItemDragScript>()) drag->set_enabled(false);
    engine::Transform* t = transform();
    while (engine::GameObject* p = place.get()) {
        const glm::vec3 target = p->transform()->localPosition();
        const glm::vec3 at = t->localPosition();
        if (std::abs(at.x - target.x) <= 0.02f && std::abs(at.y - target.y) <= 0.02f) {
            t->set_localPosition(target);
            break;
        }
        const glm::vec3 goal(target.x, target.y, 0.0f);
        t->set_localPosition(at + (goal - at) * std::clamp(15.0f * engine::Time::deltaTime(), 0.0f, 1.0f));
        co_await engine::WaitForSeconds{0.02f};
    }
    m_Gliding = false;
}

void BonePartScript::OnTriggerEnter(engine::GameObject* other) {
    // Only a held piece has its collider on; a place takes no part of its own.
    if (!part || boneMatched || !other || other == gameObject()) return;
    auto* place = other->GetComponent<BonePartScript>();
    if (!place || place->boneIndex != boneIndex) return;
    m_Place = other;
    StartCoroutine(Glide(other), "Glide");
    boneMatched = true;
    if (auto* drag = gameObject()->GetComponent<ItemDragScript>()) drag->draggingSpeed = 0.0f;
    SetCollider(false);
    OrchidSoundManager::PlaySound("BoneMatchedSound");
    PlayIf(other->GetComponent<engine::Animator>(), "BonesSuccess");
    tool::SetActive(smallImageObject, false);
    if (BonePuzzleManager* gm = BonePuzzleManager::bonePuzzleManager()) gm->UpdateProgressBar();
}

}  // namespace DentistGame
