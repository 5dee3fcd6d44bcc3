/*
 * Runs a small panel game inside the mirror tool: one sub-game is drawn, or every one present is
 * played, and in the hunt a dragged light uncovers bacteria for the player to press. The light
 * entering a bacterium makes it visible and touchable; a press adds to the shared count s_Points,
 * and the press that reaches pointsForLevelComplete starts the completion, which works upwards
 * from the sub-tool to the parent tool and the phase, as far as their checks allow. Bacteria find
 * the panel through the static manager set in Awake, so without a living panel a press does
 * nothing.
 */
#include "dentist/MouthBacteria.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/ToolHelpers.h"
#include "dentist/UIParticle.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace DentistGame {

namespace {

constexpr const char* kLightName = "BlacknessHolder";

using tool::PlayIf;

// Null for a null object or one without children, so calls can be chained; a bacterium's drawn
// body and the throat's collider are both found as a first child.
engine::GameObject* FirstChild(engine::GameObject* go) {
    if (!go || go->transform()->childCount() == 0) return nullptr;
    return go->transform()->GetChild(0)->gameObject();
}

void Place(engine::GameObject* go, glm::vec2 anchored) {
    if (!go) return;
    if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->set_anchoredPosition(anchored);
}

// The scene has no tags: a bacterium's name begins with its kind.
bool IsBacterium(const engine::GameObject* go) { return go && go->name().rfind("Bacteria", 0) == 0; }

// Every drawn spot of a tool counts as worked, and its check mark pops when that finishes it.
void FinishAllTargets(HoldItemOverItem* tool) {
    if (!tool) return;
    std::fill(tool->itemsDone.begin(), tool->itemsDone.end(), true);
    for (auto& ring : tool->indicatorImagesObjects)
        if (engine::GameObject* go = ring.get()) go->SetActive(false);
}

}  // namespace

// ---- the panel ----

void MouthBacteriaItemGameManager::Awake() {
    // The count is static, so a new panel has to start it at zero, or the presses of an earlier
    // one would count here.
    s_Points = 0.0f;
    if (engine::GameObject* holder = closeButtonFinishedAnimationHolder.get())
        if (engine::Transform* p = holder->transform()->parent()) Place(p->gameObject(), {-57.0f, -55.0f});
    s_GameManager = this;
}

void MouthBacteriaItemGameManager::OnDestroy() {
    if (s_GameManager == this) s_GameManager = nullptr;
}

void MouthBacteriaItemGameManager::OnEnable() {
    // The sub-game is chosen once: re-opening the panel goes on with the same one and its count.
    if (m_IsInited) return;
    m_IsInited = true;
    if (!(s_Points < pointsForLevelComplete)) {
        engine::Log::Debug("完成，打勾");
        tool::PlayDoneMark(checkMark.get());
    }
    HoldItemOverItem* tools[3] = {item1.get(), item2.get(), item3.get()};
    for (int i = 0; i < 3; ++i)
        if (tools[i]) tools[i]->set_itemID(kSubItemIds[i]);
    ChooseSubGame();
    ShowRemaining();
}

void MouthBacteriaItemGameManager::ChooseSubGame() {
    // Drawn among the sub-games the panel's content has (the hunt always is one).
    engine::GameObject* games[4] = {item1 ? item1->gameObject() : nullptr, item2 ? item2->gameObject() : nullptr,
                                    item3 ? item3->gameObject() : nullptr, item4.get()};
    std::vector<int> present;
    for (int k = 0; k < 4; ++k)
        if (games[k]) present.push_back(k);
    if (present.empty()) {
        engine::Log::Error("NailPanel1: the panel has no sub-game; the mirror tool cannot be finished");
        return;
    }
    if (allSubGames) {
        // Every sub-game is played: each tool rests where the panel shows it, and so does the light.
        m_Chosen = kAllSubGames;
        for (int k : present) AwakeSubGame(games[k], k);
        return;
    }
    // The draw is over places in present, not over sub-game numbers: with {0, 3} present, a draw
    // of 1 picks sub-game 3, and the absent 1 and 2 cannot come up.
    m_Chosen = present[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(present.size())))];
    for (int k = 0; k < 4; ++k) {
        const bool on = k == m_Chosen;
        for (auto& ref : itemItems[static_cast<std::size_t>(k)])
            if (engine::GameObject* go = ref.get(); go && !on) go->SetActive(false);
        if (engine::GameObject* mark = itemDone[static_cast<std::size_t>(k)].get()) {
            if (on) Place(mark, {0.0f, 10.5f});
            else mark->SetActive(false);
        }
        // The hunt is laid out round the panel's middle; a sub-tool keeps its place at the panel's
        // edge (moved to the middle it would sit on its own spots).
        if (games[k]) {
            if (on && k == 3) Place(games[k], {0.0f, 10.5f});
            else if (!on) games[k]->SetActive(false);
        }
    }
    // Comes after the placing, because the light takes the local position it has at this moment as
    // its place of rest.
    AwakeSubGame(games[m_Chosen], m_Chosen);
}

void MouthBacteriaItemGameManager::AwakeSubGame(engine::GameObject* game, int k) {
    if (k < 3) {
        if (auto* d = game->GetComponent<ItemDragScript>()) d->ItemDragAwake();
        return;
    }
    // The light rests where the panel shows it first.
    std::vector<BlacknesDragScript*> lights;
    game->GetComponentsInChildren(lights, true);
    for (BlacknesDragScript* l : lights) l->ItemDragAwake();
}

bool MouthBacteriaItemGameManager::plays(int k) const { return m_Chosen == kAllSubGames || m_Chosen == k; }

void MouthBacteriaItemGameManager::ShowRemaining() {
    // Does not go below 0, and rounds to a whole number: 10 needed and 3 squashed shows 7.
    if (engine::Text* t = bacteriasNumberHolder.get())
        t->set_text(std::to_string(static_cast<int>(std::lround(std::max(0.0f, pointsForLevelComplete - s_Points)))));
}

void MouthBacteriaItemGameManager::GameCompleted() {
    // A second run of the routine would add the phase quest again, so completion is let through
    // once.
    if (m_Completed) return;
    m_Completed = true;
    StartCoroutine(CompletionRoutine());
}

engine::Routine MouthBacteriaItemGameManager::CompletionRoutine() {
    if (engine::GameObject* root = rootObjectsForBacterias.get()) {
        // Each bacterium with a body gets the squash, pressed before or not. The body first takes
        // on its inner child's local position, and the speed goes back to 1 so that the clip runs
        // at its normal pace.
        for (int i = 0; i < root->transform()->childCount(); ++i) {
            engine::GameObject* b = root->transform()->GetChild(i)->gameObject();
            if (!IsBacterium(b)) continue;
            engine::GameObject* body = FirstChild(b);
            if (!body) continue;
            auto* a = body->GetComponent<engine::Animator>();
            if (a) a->speed = 1.0f;
            if (engine::GameObject* inner = FirstChild(body)) body->transform()->set_localPosition(inner->transform()->localPosition());
            PlayIf(a, "MouthBacteriaSquashed");
        }
    }
    engine::Log::Debug("！！！！！！！！！！！！Game finished!！！！！！！！！！！！！！！！！！");
    FinishAllTargets(subitem.get());
    engine::Log::Debug("口腔镜-病毒完成，打勾");
    LevelManager* lm = LevelManager::levelManager();
    if (lm) lm->CheckIsDone(LevelManager::T_Window);
    tool::PlayDoneMark(checkMark.get());

    // Every sub-game of the panel is done (the check celebrates): the mirror tool finishes.
    HoldItemOverItem* sub = subitem.get();
    // Without a sub-tool the hunt alone finishes the mirror tool, and the sound and burst are
    // played here, since no sub-tool check has run to do it.
    if (!sub || sub->CheckIfAllSubitemsAreDone()) {
        if (!sub) {
            OrchidSoundManager::PlaySound("BigParticle");
            if (lm) UIParticle::PlayOn(lm->successParticleHolder.get());
        }
        HoldItemOverItem* parent = parentItem.get();
        FinishAllTargets(parent);
        if (parent && parent->CheckIfAllItemsAreFinished()) {
            LevelManager::AddPhaseQuestsCompleted();
            engine::Log::Debug("口腔镜完成，打勾");
            if (lm) lm->CheckIsDone(LevelManager::T_Window);
            tool::PlayDoneMark(parent->finishedUsingItemMarkHolder.get());
            if (engine::GameObject* close = closeButtonFinishedAnimationHolder.get()) close->SetActive(true);
            if (lm && lm->CheckIfPhaseIsFinished()) {
                UIParticle::PlayOn(lm->successParticleHolder.get());
                // Phases count from 0: with three of them, phase 2 is the last and calls
                // CameraButtonPhaseClicked, while 0 and 1 show the next-phase button.
                if (lm->currentPhase >= lm->numberOfPhases - 1) lm->CameraButtonPhaseClicked();
                else if (engine::GameObject* next = lm->nextPhaseButton.get()) next->SetActive(true);
            }
        }
    }
    co_await engine::WaitForSeconds{1.5f};
    co_await engine::WaitForSeconds{0.45f};
}

// ---- bacteria ----

void Bacteria::Awake() { set_visible(false); }

void Bacteria::set_visible(bool v) {
    m_Visible = v;
    // Out of the light a bacterium is neither drawn nor touched: the press goes to what is below.
    if (engine::GameObject* body = FirstChild(gameObject()))
        if (auto* img = body->GetComponent<engine::Image>()) {
            glm::vec4 c = img->color();
            // The condition groups as (v or squashed): a squashed bacterium stays drawn after the
            // light has moved on, but no longer takes presses.
            c.a = v || alreadySquashed ? 1.0f : 0.0f;
            img->set_color(c);
            img->set_raycastTarget(v && !alreadySquashed);
        }
}

void Bacteria::OnTriggerEnter(engine::GameObject* other) {
    if (other && other->name() == kLightName) set_visible(true);
}

void Bacteria::OnTriggerExit(engine::GameObject* other) {
    if (other && other->name() == kLightName) set_visible(false);
}

void Bacteria::OnPointerDown(engine::PointerEventData&) {
    if (m_Visible) BacteriaClicked();
}

void Bacteria::BacteriaClicked() {
    MouthBacteriaItemGameManager* gm = MouthBacteriaItemGameManager::gameManager();
    // Counts a bacterium once, and no press after the target is reached, so s_Points stops there
    // and GameCompleted is not asked for again.
    if (alreadySquashed || !gm || !(MouthBacteriaItemGameManager::s_Points < gm->pointsForLevelComplete)) return;
    alreadySquashed = true;
    MouthBacteriaItemGameManager::s_Points += 1.0f;
    if (engine::GameObject* body = FirstChild(gameObject())) {
        PlayIf(body->GetComponent<engine::Animator>(), "ExplosionAnimation");
        if (auto* img = body->GetComponent<engine::Image>()) img->set_raycastTarget(false);
    }
    OrchidSoundManager::PlaySound("BoneMatchedSound");
    gm->ShowRemaining();
    // The test is for equality, so pointsForLevelComplete has to be a whole number: steps of 1
    // meet 10 exactly but would pass over 9.5.
    if (MouthBacteriaItemGameManager::s_Points == gm->pointsForLevelComplete) gm->GameCompleted();
}

// ---- the light ----

void BlacknesDragScript::Start() {
    if (engine::GameObject* line = engine::GameObject::Find("TopLimit")) {
        // The chain is refreshed first so that the position read next fits the current layout.
        // When no such line is found, the last limit stays.
        if (auto* rt = line->GetComponent<engine::RectTransform>()) rt->RefreshChain();
        topLimit = glm::vec2(line->transform()->position());
    }
}

// Must run while the light is at its resting place, since after a Drop it glides back to the
// position stored here.
void BlacknesDragScript::ItemDragAwake() {
    isHoldingItem = false;
    startPosition = transform()->localPosition();
    returningToStartPosition = false;
}

void BlacknesDragScript::Drop() {
    isHoldingItem = false;
    if (scaleWhenGrabbed) transform()->set_localScale(glm::vec3(1.0f));
    returningToStartPosition = true;
}

void BlacknesDragScript::OnPointerDown(engine::PointerEventData&) {
    isHoldingItem = true;
    // The line follows the window's size: read it again at each grab.
    Start();
    if (scaleWhenGrabbed) transform()->set_localScale(scaleVector);
}

void BlacknesDragScript::Update() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    // Holding goes first: a light caught on its way back follows the pointer although its
    // returning flag is still set, and the glide waits until the light is dropped.
    if (isHoldingItem) {
        FollowPointer(t, offsetVector, topLimit.y, draggingSpeed * dt);
        return;
    }
    // Heads for the stored x and y but a fixed z of 70, at two thirds of the dragging speed: 15
    // becomes 10. The flag clears once GlideTo reports arrival; with returnToStartPosition off,
    // the light stays where it was dropped.
    if (returnToStartPosition && returningToStartPosition &&
        GlideTo(t, glm::vec3(startPosition.x, startPosition.y, 70.0f), draggingSpeed * dt / 1.5f))
        returningToStartPosition = false;
}

// ---- the throat ----

void ThroatObject::OnTriggerEnter(engine::GameObject* other) {
    // The light's arrival switches on the collider of the first child and its exit switches it
    // off, so once the light has left, that spot cannot be touched until it returns.
    if (!other || other->name() != kLightName) return;
    if (engine::GameObject* c = FirstChild(gameObject()))
        if (auto* box = c->GetComponent<engine::RectCollider2D>()) box->set_enabled(true);
}

void ThroatObject::OnTriggerExit(engine::GameObject* other) {
    if (!other || other->name() != kLightName) return;
    if (engine::GameObject* c = FirstChild(gameObject()))
        if (auto* box = c->GetComponent<engine::RectCollider2D>()) box->set_enabled(false);
}

}  // namespace DentistGame
