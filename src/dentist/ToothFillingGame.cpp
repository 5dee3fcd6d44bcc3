#include "dentist/ToothFillingGame.h"

#include <string_view>

#include "dentist/HoldItemOverItem.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/SmallTools.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace DentistGame {

namespace {

void SetAlpha(engine::GameObject* go, float a) {
    if (go)
        if (auto* g = go->GetComponent<engine::CanvasGroup>()) g->set_alpha(a);
}

// "Star4" -> 4; a name without a number after its "r" -> 0.
int StarNumber(std::string_view name) {
    const std::size_t r = name.rfind('r');
    if (r == std::string_view::npos || r + 1 >= name.size()) return 0;
    int n = 0;
    for (char c : name.substr(r + 1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

void ToothFillingGame::ResetGame() {
    lastColliderName.clear();
    gameWon = false;
    starsCollected = 0;
    isHoldingFingerDown = false;
    // A press still down as the popup opens (the one that brought the tool) is not a trace.
    m_WasHeld = engine::Input::GetMouseButton(0);
    ClearTrail();
}

void ToothFillingGame::LightAllStars() {
    for (auto& s : stars) SetAlpha(s.get(), 1.0f);
}

void ToothFillingGame::ClearTrail() {
    for (auto& d : trailDots)
        if (engine::GameObject* go = d.get()) go->SetActive(false);
    m_HasDot = false;
    m_NextDot = 0;
}

void ToothFillingGame::LayTrail() {
    if (trailDots.empty()) return;
    const glm::vec3 here = transform()->localPosition();
    if (m_HasDot && glm::distance(glm::vec2(here), glm::vec2(m_LastDot)) < trailSpacing) return;
    engine::GameObject* dot = trailDots[m_NextDot % trailDots.size()].get();
    m_NextDot = (m_NextDot + 1) % trailDots.size();
    m_LastDot = here;
    m_HasDot = true;
    if (!dot) return;
    // The dots share the finger's parent, so the finger's local position is theirs too.
    dot->transform()->set_localPosition(glm::vec3(here.x, here.y, 0.0f));
    dot->SetActive(true);
}

void ToothFillingGame::Update() {
    // Presses and releases are read off the held state as well as the input's edges: a hand that
    // writes only the button's state (the automatic player's) presses all the same.
    const bool held = engine::Input::GetMouseButton(0);
    const bool pressed = engine::Input::GetMouseButtonDown(0) || (held && !m_WasHeld);
    const bool released = engine::Input::GetMouseButtonUp(0) || (!held && m_WasHeld);
    m_WasHeld = held;
    if (pressed) isHoldingFingerDown = true;
    if (held && !gameWon && isHoldingFingerDown) {
        const glm::vec2 p = engine::Input::mousePosition();
        transform()->set_position(glm::vec3(p.x, p.y, transform()->position().z));
        LayTrail();
    }
    // Lifting the finger mid-trace starts over. A release with no trace under way (the one that
    // let go of the filling tool as the popup opened) is no mistake of the player's.
    if (released && !gameWon && isHoldingFingerDown) {
        isHoldingFingerDown = false;
        lastColliderName.clear();
        OrchidSoundManager::PlaySound("WrongFruitBlenderedSound");
        LightAllStars();
        starsCollected = 0;
        ClearTrail();
    }
}

void ToothFillingGame::StarTouched(engine::GameObject* star) {
    if (!star || star->name().rfind("Star", 0) != 0) return;
    const std::string& name = star->name();
    const int number = StarNumber(name);
    const int last = lastColliderName.empty() ? 0 : StarNumber(lastColliderName);
    if (gameWon) return;
    if (number == last + 1 && number >= 1 && number <= 5) {
        ++starsCollected;
        lastColliderName = name;
        SetAlpha(star, 0.5f);
        OrchidSoundManager::PlaySound("FruitInBlenderSound");
        return;
    }
    if (number == 6 && last == 5) {
        gameWon = true;
        ++starsCollected;
        SetAlpha(star, 0.5f);
        if (engine::Animator* a = fillingAnimationHolder.get(); a && a->HasState("Filling Animation")) {
            a->gameObject()->SetActive(true);
            a->Play("Filling Animation");
        }
        isHoldingFingerDown = false;
        OrchidSoundManager::PlaySound("FruitInBlenderSound");
        StartCoroutine(Closing());
        return;
    }
    // A star already collected (the finger crossing back over the trace) keeps the progress.
    if (starsCollected >= number) return;
    lastColliderName.clear();
    isHoldingFingerDown = false;
    starsCollected = 0;
    OrchidSoundManager::PlaySound("WrongFruitInBlenderSound");
    LightAllStars();
    ClearTrail();
}

engine::Routine ToothFillingGame::Closing() {
    if (engine::Button* b = closeFillingWindowButton.get()) b->set_interactable(false);
    co_await engine::WaitForSeconds{1.0f};
    if (HoldItemOverItem* tool = itemForThisGame.get()) {
        const int index = tool->IndexOfTarget(tool->activeTargetObject.get());
        engine::Log::Debug("ITEM INDEX " + std::to_string(index));
        if (index >= 0) tool->MarkTargetFinished(index);
        if (tool->CheckIfAllItemsAreFinished()) {
            engine::Log::Debug("补牙 完成");
            if (LevelManager* lm = LevelManager::levelManager()) lm->CheckIsDone(LevelManager::T_ToothFilling);
            if (engine::GameObject* mark = tool->finishedUsingItemMarkHolder.get()) {
                mark->SetActive(true);
                if (auto* a = mark->GetComponent<engine::Animator>(); a && a->HasState("ItemDoneAnimation"))
                    a->Play("ItemDoneAnimation");
            }
        }
    }
    if (engine::Image* hole = holeInToothImageHolder.get()) hole->set_enabled(false);
    co_await engine::WaitForSeconds{2.0f};
    if (engine::Button* b = closeFillingWindowButton.get()) b->set_interactable(true);
    if (engine::GameObject* done = closeButtonFinishedAnimationHolder.get()) done->SetActive(true);
    if (engine::Transform* parent = transform()->parent())
        if (auto* game = parent->gameObject()->GetComponent<ItemGame>()) game->GameFinished();
}

}  // namespace DentistGame
