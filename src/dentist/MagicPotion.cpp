/*
 * Runs a potion-mixing game in which the kinds shown on the mission displays have to be poured
 * into a blender. A bottle dragged onto the blender, or picked by MakerRoutine, runs PourRoutine,
 * which tints the liquid and then asks CheckIfPotionIsMission to judge the kind. A match ticks a
 * display and the last tick starts CompletionRoutine; a miss redraws all the missions. Bottles and
 * displays share PotionScript and are matched by potionIndex. pouringSequenceStarted and
 * makingPotionAutomatically together lock the bottles, so each path that sets them has to release
 * them or end the game.
 */
#include "dentist/MagicPotion.h"

#include <algorithm>

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/SmallTools.h"
#include "dentist/UIParticle.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace DentistGame {

namespace {

// A missing object, animator or state is passed over, so callers need no checks of their own. `at`
// is the point of the animation to start from: SetUsed passes 1 to show the finished tick at once.
void PlayIf(engine::GameObject* go, std::string_view state, float at = 0.0f) {
    if (!go) return;
    if (auto* a = go->GetComponent<engine::Animator>(); a && a->HasState(state)) a->Play(state, at);
}

PotionScript* PotionOf(const engine::ObjectRef<engine::GameObject>& ref) {
    engine::GameObject* go = ref.get();
    return go ? go->GetComponent<PotionScript>() : nullptr;
}

// The particles take on a colour: every picture of the burst is tinted with it.
void TintParticles(engine::GameObject* holder, const glm::vec4& c) {
    UIParticle* p = UIParticle::Of(holder);
    if (!p) return;
    engine::Transform* t = p->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* img = t->GetChild(i)->gameObject()->GetComponent<engine::Image>()) img->set_color(c);
}

glm::vec3 WorldOf(engine::GameObject* go) {
    if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->RefreshChain();
    return go->transform()->position();
}

}  // namespace

// ---- the panel ----

void MagicPotionManager::OnEnable() {
    // Opening the panel again keeps the missions and ticks, because gameStarted is set once
    // SetUpRoutine gets past its short wait. Only a game not yet started fills the pool with the
    // kinds 0 to kKinds - 1.
    if (!gameStarted) {
        indices.clear();
        for (int k = 0; k < kKinds; ++k) indices.push_back(k);
        usedIndices.clear();
        // Registered before StartGame, since the bottles reach the game only through this pointer
        // and count as locked while it is empty.
        s_Manager = this;
        StartGame();
    }
    if (engine::GameObject* b = clickBlocker.get()) b->SetActive(false);
}

void MagicPotionManager::OnDestroy() {
    if (s_Manager.get() == this) s_Manager = nullptr;
}

void MagicPotionManager::StartGame() { StartCoroutine(SetUpRoutine(), "SetUp"); }

engine::Routine MagicPotionManager::SetUpRoutine() {
    co_await engine::WaitForSeconds{0.1f};
    if (engine::Image* lock = potionLockImage.get(); lock && !potionAutoUnlockedSprite.empty())
        lock->set_sprite(potionAutoUnlockedSprite);
    gameStarted = true;
    makingPotionAutomatically = false;
    gameFinished = false;
    for (auto& b : potionObjects)
        if (engine::GameObject* go = b.get())
            if (auto* d = go->GetComponent<ItemDragScript>()) d->ItemDragAwake();
    RestartMissionPotions();
}

// Draws without repeats: the kinds of the last round go back into the pool, then each display
// takes one out. From a pool of 0, 1, 2, 3, position 2 gives kind 2 and leaves 0, 1, 3; position 2
// again would then give kind 3.
void MagicPotionManager::DrawMissions() {
    indices.insert(indices.end(), usedIndices.begin(), usedIndices.end());
    usedIndices.clear();
    std::sort(indices.begin(), indices.end());
    for (auto& m : missionItems) {
        PotionScript* p = PotionOf(m);
        // With the pool used up, a display keeps the kind and the tick it had.
        if (!p || indices.empty()) continue;
        const std::size_t at = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(indices.size())));
        const int kind = indices[at];
        if (auto* img = p->GetComponent<engine::Image>(); img && kind < static_cast<int>(allPotions.size()))
            img->set_sprite(allPotions[static_cast<std::size_t>(kind)]);
        p->potionIndex = kind;
        // Takes off the tick of the round before, so a redraw also wipes out the missions already
        // done.
        p->SetUsed(false);
        PlayIf(p->gameObject(), "MissionPotionIdle");
        indices.erase(indices.begin() + static_cast<std::ptrdiff_t>(at));
        usedIndices.push_back(kind);
    }
}

void MagicPotionManager::SetCloseInteractable(bool on) {
    if (engine::Button* b = closeButton.get()) b->set_interactable(on);
}

// The first call, from SetUpRoutine, draws at once. Each later call means a wrong potion and goes
// through the spoiled brew, which ends in a fresh draw.
void MagicPotionManager::RestartMissionPotions() {
    if (!firstTimeStarted) {
        firstTimeStarted = true;
        DrawMissions();
        pouringSequenceStarted = false;
        return;
    }
    StartCoroutine(SpoiledBrewRoutine(), "SpoiledBrew");
}

engine::Routine MagicPotionManager::SpoiledBrewRoutine() {
    // The bottles stay locked until the new missions are up.
    makingPotionAutomatically = true;
    co_await engine::WaitForSeconds{0.7f};
    UIParticle::PlayOn(puffParticleHolder.get());
    OrchidSoundManager::PlaySound("WrongFruitBlenderedSound");
    co_await engine::WaitForSeconds{1.2f};
    // The animation sits on the displays' common parent. The new kinds are drawn 0.34 seconds into
    // it, about 2.24 seconds after the wrong pour was judged.
    if (!missionItems.empty())
        if (engine::GameObject* first = missionItems.front().get())
            if (engine::Transform* parent = first->transform()->parent()) PlayIf(parent->gameObject(), "SwapMissionPotions");
    co_await engine::WaitForSeconds{0.34f};
    DrawMissions();
    // PourRoutine set this flag and turned the close button off; after a miss nothing else gives
    // them back, so both are restored here, once the new missions are in place.
    pouringSequenceStarted = false;
    SetCloseInteractable(true);
    makingPotionAutomatically = false;
}

// Judges one poured kind against the displays still open. With missions 1, 4 and 6, pouring 4
// ticks the second; pouring 4 again finds no open display and counts as a miss, which costs the
// first tick too.
void MagicPotionManager::CheckIfPotionIsMission(int index) {
    bool matched = false;
    for (auto& m : missionItems) {
        PotionScript* p = PotionOf(m);
        if (!p || p->potionIndex != index || p->potionUsed) continue;
        p->SetUsed(true);
        matched = true;
        CheckIfGameIsFinished();
    }
    if (!matched) {
        RestartMissionPotions();
        return;
    }
    pouringSequenceStarted = false;
    // During the maker's run the close button stays off between pours; CompletionRoutine turns it
    // on at the end.
    if (!makingPotionAutomatically) SetCloseInteractable(true);
}

void MagicPotionManager::CheckIfGameIsFinished() {
    // Reported once: the completion charges the tool and reports the game's end.
    if (gameFinished) return;
    // An empty list starts as false, so a game without missions does not finish by itself. A
    // display that has gone also holds the result at false.
    bool all = !missionItems.empty();
    for (auto& m : missionItems) {
        PotionScript* p = PotionOf(m);
        all = all && p && p->potionUsed;
    }
    gameFinished = all;
    if (gameFinished) StartCoroutine(CompletionRoutine(), "Completion");
}

void MagicPotionManager::ChangeLiquidColor(const glm::vec4& c) {
    // Stops the blend still running from the pour before; otherwise two routines would pull the
    // same pictures towards different colours.
    StopCoroutine("LiquidColour");
    StartCoroutine(ColourRoutine(c), "LiquidColour");
}

engine::Routine MagicPotionManager::ColourRoutine(glm::vec4 c) {
    co_await engine::WaitForSeconds{0.2f};
    // About 70 steps, counted by the nominal 0.02 and not by the time really spent. Each step
    // closes a share of the remaining gap: at 0.02 seconds a frame k is 0.04, and after 70 steps
    // some 6 percent of the first difference is left, so the liquid comes near the colour without
    // quite reaching it.
    for (float spent = 0.0f; spent < 1.4f; spent += 0.02f) {
        const float k = std::clamp(2.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
        for (engine::Image* img : {liquidImage1.get(), liquidImage2.get(), liquidImage3.get()})
            if (img) img->set_color(img->color() + (c - img->color()) * k);
        // The particles are not blended: they take the full colour from the first step.
        TintParticles(liquidParticle.get(), c);
        TintParticles(puffParticleHolder.get(), c);
        co_await engine::WaitForSeconds{0.02f};
    }
}

// Gives true when no bottle is pouring and false as soon as one is; MakerRoutine relies on this
// sense and starts only on true.
bool MagicPotionManager::CheckIfAtLeastOnePotionIsPouring() const {
    for (auto& b : potionObjects)
        if (PotionScript* p = PotionOf(b); p && p->pouring) return false;
    return true;
}

void MagicPotionManager::WatchVideoForAutomaticalyCreatePotion() { MakePotionAutomatically(); }

void MagicPotionManager::MakePotionAutomatically() { StartCoroutine(MakerRoutine(), "Maker"); }

engine::Routine MagicPotionManager::MakerRoutine() {
    // A press that cannot be served now (a pour or a spoiled brew running) leaves the button for
    // later; it goes only with the maker's own run.
    if (gameFinished || makingPotionAutomatically || !CheckIfAtLeastOnePotionIsPouring()) co_return;
    if (engine::GameObject* b = makePotionAutomaticallyButton.get()) b->SetActive(false);
    SetCloseInteractable(false);
    // Stays set until the game completes: the player cannot interfere with the maker's pours.
    makingPotionAutomatically = true;
    // Serves the first three displays at most. One already ticked is skipped without a wait, so
    // with the first done the other two pours start at 0 and 2 seconds.
    for (std::size_t i = 0; i < missionItems.size() && i < 3; ++i) {
        PotionScript* m = PotionOf(missionItems[i]);
        if (!m || m->potionUsed) continue;
        const int kind = m->potionIndex;
        if (kind < 0 || kind >= static_cast<int>(potionObjects.size())) continue;
        // The mission's kind serves as the position in potionObjects, so the bottles must be
        // listed by kind, with potionIndex equal to their position. Otherwise the maker would pour
        // a kind that is judged a miss.
        PotionScript* bottle = PotionOf(potionObjects[static_cast<std::size_t>(kind)]);
        if (!bottle) continue;
        if (ItemDragScript* d = bottle->drag()) {
            d->draggingSpeed = potionsDraggingSpeed;
            d->returningToStartPosition = false;
        }
        // Sets up the bottle as OnPointerDown would for a finger. The press itself cannot be used,
        // because the maker's own flag makes BottlesFree false.
        bottle->holdingThisPotion = true;
        if (engine::RectCollider2D* c = bottle->body()) c->set_enabled(true);
        bottle->GoToPouringPositionAndPour();
        // A pour is judged 1.18 seconds after the bottle arrives, which leaves about 0.8 seconds
        // for the glide before the next bottle sets off.
        if (i < 2) co_await engine::WaitForSeconds{2.0f};
    }
}

// Runs once per game, guarded by gameFinished. Each part is optional, and a missing one does not
// stop the rest.
engine::Routine MagicPotionManager::CompletionRoutine() {
    if (LevelManager* lm = LevelManager::levelManager()) UIParticle::PlayOn(lm->successParticleHolder.get());
    if (engine::GameObject* b = makePotionAutomaticallyButton.get())
        if (engine::Transform* p = b->transform()->parent())
            if (engine::Transform* gp = p->parent()) gp->gameObject()->SetActive(false);
    // With its collider off the blender can no longer set off a pour.
    if (engine::GameObject* b = blender.get())
        if (auto* c = b->GetComponent<engine::RectCollider2D>()) c->set_enabled(false);
    if (HoldItemOverItem* tool = item.get())
        if (auto* click = tool->GetComponent<ClickItem>()) click->SwapGraphicsWhenMiniGameIsCompleted();
    if (auto* g = GetComponent<ItemGame>()) g->GameFinished();
    if (engine::GameObject* h = closeButtonFinishedAnimationHolder.get()) h->SetActive(true);
    SetCloseInteractable(true);
    co_await engine::WaitForSeconds{1.5f};
    engine::Log::Debug("Game finished!");
}

void MagicPotionManager::OnMiniGameClosed() {
    if (HoldItemOverItem* tool = item.get())
        if (engine::GameObject* b = tool->buttonsHolder.get()) b->SetActive(true);
    // The panel is closed through the running treatment's menu manager; when there is none, only
    // the tool's buttons come back.
    if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ClosePopUpMenu(gameObject());
}

void MagicPotionManager::BlockClicks() {
    if (engine::GameObject* b = clickBlocker.get()) b->SetActive(true);
}

void MagicPotionManager::UnblockClicks() {
    if (engine::GameObject* b = clickBlocker.get()) b->SetActive(false);
}

// ---- a bottle or a mission display ----

ItemDragScript* PotionScript::drag() const { return gameObject()->GetComponent<ItemDragScript>(); }
engine::RectCollider2D* PotionScript::body() const { return gameObject()->GetComponent<engine::RectCollider2D>(); }

// Also false when no game is registered, so a bottle cannot be picked up before the panel has
// started one.
bool PotionScript::BottlesFree() {
    MagicPotionManager* gm = MagicPotionManager::magicPotionManager();
    return gm && !gm->pouringSequenceStarted && !gm->makingPotionAutomatically;
}

void PotionScript::Start() {
    startPosition = WorldOf(gameObject());
    // Kept because picking up, pouring and blocking all overwrite the drag speed; Release puts
    // this value back.
    if (ItemDragScript* d = drag()) startSpeed = d->draggingSpeed;
    pouring = false;
    m_Started = true;
}

void PotionScript::OnEnable() {
    MagicPotionManager* gm = MagicPotionManager::magicPotionManager();
    // The first enabling can come before Start, when there is nothing to restore yet, so it is
    // left to Start.
    if (!m_Started || !gm || !gm->firstTimeStarted) return;
    // The panel opened again: a bottle is back on its shelf, a ticked mission shows its tick.
    if (potion) {
        // Put back by its resting place in the shelf, not by a world point: the panel pops in from
        // nothing, and a world point set under a parent of no size is no point at all.
        if (ItemDragScript* d = drag()) {
            transform()->set_localPosition(glm::vec3(d->startPosition.x, d->startPosition.y, 10.0f));
            d->isHoldingItem = false;
            d->returningToStartPosition = false;
        }
    } else if (potionUsed) {
        SetUsed(true, true);
    }
}

void PotionScript::SetUsed(bool used, bool atOnce) {
    potionUsed = used;
    if (engine::GameObject* t = tick.get()) t->SetActive(used);
    if (used) PlayIf(gameObject(), "MissionPotionUsed", atOnce ? 1.0f : 0.0f);
}

void PotionScript::OnPointerDown(engine::PointerEventData&) {
    if (!potion) return;
    ItemDragScript* d = drag();
    engine::RectCollider2D* c = body();
    if (BottlesFree()) {
        if (MagicPotionManager* gm = MagicPotionManager::magicPotionManager(); gm && d) d->draggingSpeed = gm->potionsDraggingSpeed;
        holdingThisPotion = true;
        if (d) d->returningToStartPosition = false;
        // The collider is on only while the bottle is held or served by the maker, so one resting
        // on the shelf or gliding back does not touch off the blender.
        if (c) c->set_enabled(true);
        return;
    }
    // A pour or the maker is running: the bottle stays where it is.
    if (d) d->draggingSpeed = 0.0f;
    holdingThisPotion = false;
    if (c) c->set_enabled(false);
}

void PotionScript::OnPointerUp(engine::PointerEventData&) {
    // Letting go in the middle of a pour is ignored: PourRoutine is moving the bottle and calls
    // Release itself when done.
    if (!potion || pouring) return;
    Release();
}

void PotionScript::Release() {
    holdingThisPotion = false;
    if (engine::RectCollider2D* c = body()) c->set_enabled(false);
    if (ItemDragScript* d = drag()) {
        d->isHoldingItem = false;
        // The bottle is not moved here; this flag leaves the way back to the drag script.
        d->returningToStartPosition = true;
        d->draggingSpeed = startSpeed;
    }
}

void PotionScript::OnTriggerEnter(engine::GameObject* other) {
    if (!potion || pouring || !other || other->name() != "BlenderImage") return;
    MagicPotionManager* gm = MagicPotionManager::magicPotionManager();
    // One pour at a time: a bottle that reaches the blender during another's pour is turned away
    // here. The pouring test above also covers the maker's bottle, whose collider may meet the
    // blender on its way.
    if (!gm || gm->pouringSequenceStarted) return;
    pouring = true;
    if (ItemDragScript* d = drag()) d->draggingSpeed = 0.0f;
    if (engine::RectCollider2D* c = body()) c->set_enabled(false);
    GoToPouringPositionAndPour();
}

void PotionScript::GoToPouringPositionAndPour() {
    // Raised before the routine starts, so that triggers and releases see the pour from this
    // moment on.
    pouring = true;
    StartCoroutine(PourRoutine(), "Pour");
}

engine::Routine PotionScript::PourRoutine() {
    MagicPotionManager* gm = MagicPotionManager::magicPotionManager();
    if (!gm) co_return;
    // The game may be gone after any of the waits below, so later uses go through this reference
    // and test it, not the plain pointer.
    engine::ObjectRef<MagicPotionManager> game = gm;
    gm->SetCloseInteractable(false);
    gm->pouringSequenceStarted = true;
    if (ItemDragScript* d = drag()) d->draggingSpeed = 0.0f;
    if (engine::GameObject* at = gm->potionPouringPosition.get()) {
        const glm::vec3 goal = WorldOf(at);
        engine::Transform* t = transform();
        // Each step covers a share of what is left: at 0.02 seconds a frame k is 0.14, so a
        // distance of 1.0 shrinks to 0.86. Such a glide would only creep towards the goal, so it
        // ends within 0.05 and snaps onto it. Distance is measured in x and y alone, while z is
        // drawn to 14 along the way.
        while (glm::distance(glm::vec2(t->position()), glm::vec2(goal)) >= 0.05f) {
            const float k = std::clamp(7.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
            const glm::vec3 p = t->position();
            t->set_position(p + (glm::vec3(goal.x, goal.y, 14.0f) - p) * k);
            co_await engine::WaitForSeconds{0.01f};
            if (glm::distance(glm::vec2(t->position()), glm::vec2(goal)) < 0.05f) t->set_position(glm::vec3(goal.x, goal.y, 14.0f));
        }
    }
    PlayIf(gameObject(), "PotionPour");
    co_await engine::WaitForSeconds{0.34f};
    OrchidSoundManager::PlaySound("FruitInBlenderSound");
    engine::GameObject* stream = transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
    UIParticle::PlayOn(stream, 0.0f);
    if (MagicPotionManager* m = game.get()) m->ChangeLiquidColor(streamColour);
    co_await engine::WaitForSeconds{0.52f};
    UIParticle::StopOn(stream);
    co_await engine::WaitForSeconds{0.32f};
    // Judged only after the stream has stopped. On a miss this starts the spoiled brew, which
    // keeps the bottles locked although this one is released just below.
    if (MagicPotionManager* m = game.get()) m->CheckIfPotionIsMission(potionIndex);
    if (ItemDragScript* d = drag()) d->draggingSpeed = startSpeed;
    pouring = false;
    Release();
    co_await engine::WaitForSeconds{0.33f};
    PlayIf(gameObject(), "PotionAppear");
}

}  // namespace DentistGame
