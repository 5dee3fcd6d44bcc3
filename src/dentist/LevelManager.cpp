/*
 * Runs one dental treatment from its start message to the return to the game scene. DOStartGame
 * draws a patient and a complaint, prepares that complaint's tools and destroys the others;
 * OpenMouth then plays the opening and turns the tool bar on. Results arrive through CheckIsDone
 * and SetDetailValue, which mark projectData, and once each record and its details are true
 * BackToCore starts the closing sequence. Phase quests are counted apart from this, in phaseQuests
 * and phaseQuestsCompleted, which share the phase as their index. DOStartGame fills s_LevelManager
 * as its last step, and the static helpers reach the running game through it.
 */
#include "dentist/LevelManager.h"

#include <algorithm>

#include "dentist/DentistGameConst.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/TapingItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/PatientMarks.h"
#include "dentist/SideTools.h"
#include "dentist/SideToolsBar.h"
#include "dentist/ToolHelpers.h"
#include "dentist/UIParticle.h"
#include "dentist/VideoItem.h"
#include "framework/SceneSplash.h"
#include "platform/Animator.h"
#include "platform/Counters.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace DentistGame {

namespace {

using tool::PlayIf;

// Looks at the first child only. A null or childless holder gives null, so callers can pass the
// result of get() unchecked.
engine::Animator* FirstChildAnimator(engine::GameObject* holder) {
    if (!holder || holder->transform()->childCount() == 0) return nullptr;
    return holder->transform()->GetChild(0)->gameObject()->GetComponent<engine::Animator>();
}

void SetAnchored(engine::GameObject* go, glm::vec2 pos) {
    if (go)
        if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->set_anchoredPosition(pos);
}

}  // namespace

// Null before DOStartGame has finished and again after OnDestroy, so callers have to test the
// result.
OrchidMenuManager* LevelManager::Menus() {
    LevelManager* lm = s_LevelManager;
    return lm ? lm->menuManager.get() : nullptr;
}

void LevelManager::Awake() {
    engine::Log::Debug("牙医事件，增加监听");
    MessageSystem::AddListener(DentistGameConst::Message_StartGame,
                               MessageSystem::Listener::Bind(this, &LevelManager::DOStartGame));
}

void LevelManager::OnDestroy() {
    engine::Log::Debug("牙医事件，移除监听");
    // The treatment's music goes with its screen: the hospital plays its own sounds again.
    if (s_LevelManager == this) OrchidSoundManager::StopSound("Music");
    MessageSystem::RemoveAllListeners(DentistGameConst::Message_StartGame);
    // Must follow the music check above, which compares the same pointer. If another manager has
    // taken the slot in the meantime, this one leaves both the slot and the music alone.
    if (s_LevelManager == this) s_LevelManager = nullptr;
}

// The flag is not read, so the tools are let go on the way back from the background as well as on
// the way out.
void LevelManager::OnApplicationPause(bool) {
    // A tool held when the game goes to the background is let go, so nothing stays stuck to a
    // finger that has gone.
    if (s_LevelManager != this) return;
    if (engine::GameObject* inner = innerItemsHolder.get()) {
        std::vector<HoldItemOverItem*> tools;
        inner->GetComponentsInChildren(tools);
        for (HoldItemOverItem* t : tools) t->StopHoldingItem();
    }
}

// The order of the steps matters. The complaint and its projectData record must be in place before
// SetItemsIndices, which looks the complaint up and adds details to the record, and the water test
// further down reads the same complaint list.
void LevelManager::DOStartGame(const MessageArgs* values) {
    // The scene's own event system is switched on only when none is current, so that two do not
    // run side by side.
    if (!engine::EventSystem::current())
        if (engine::GameObject* es = m_EventSystem.get()) es->SetActive(true);

    // Chooses between two sets of characters that do not overlap; a message without arguments
    // counts as true.
    const bool group = MessageArg<bool>(values, 0, true);
    static const std::vector<int> kGroupTrue = {1, 3, 5, 6}, kGroupFalse = {0, 2, 4};
    const std::vector<int>& candidates = group ? kGroupTrue : kGroupFalse;
    int index = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    if (s_ChosenCharacter >= 0) index = s_ChosenCharacter;
    // Comes after the forced choice so that it covers both. With a characterCount of 5, a draw or
    // a forced choice of 6 falls back to character 0.
    if (index >= characterCount) index = 0;
    OrchidGlobalVariables::selectedCharacterIndex = index;

    if (OrchidSoundManager* sounds = OrchidSoundManager::m_Instance) sounds->Init();
    StartCoroutine(PlayMusic());

    s_AllItemsDone = false;
    toothOneSet = toothTwoSet = false;

    // The complaint: drawn among the built ones, unless a developer run asked for one.
    const std::vector<int>& table = treatmentTable.empty() ? std::vector<int>{T_CorrectTooth} : treatmentTable;
    // The table has at least one entry here, because an empty treatmentTable was replaced by
    // T_CorrectTooth, so the index is valid.
    int item = table[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(table.size())))];
    if (s_ForcedComplaint >= 0) {
        if (std::find(table.begin(), table.end(), s_ForcedComplaint) != table.end()) item = s_ForcedComplaint;
        else
            engine::Log::Error("Dentist: complaint " + std::to_string(s_ForcedComplaint) +
                               " cannot be treated yet; drew complaint " + std::to_string(item));
    }
    // One phase, holding a quest for each tool of the complaint's group (every held and every
    // taping tool in the bar counts one when it is done): the phase ends with the last of them.
    const std::vector<int> phases = {QuestsOfGroup(item)};
    // phases has a single entry, so this is 1: OpenMouthRoutine leaves the next-phase button
    // alone, and NextPhaseClicked and PreviousPhaseClicked return at once.
    numberOfPhases = static_cast<int>(phases.size());
    // How often each complaint came up: a long run's report shows the draw reaches them all.
    engine::Counters::Add("dentist_complaint_" + std::to_string(item));
    // The three lists grow together, so one index means the same complaint in each of them.
    thisCharacterItemsIndices.push_back(item);
    itemDependOnThisItemIndices.push_back(-1);
    itemNeedToBeDoneBeforeIndices.push_back(-1);
    // A detail entered as false is a gate: CheckIsDone holds the treatment open until
    // SetDetailValue turns it true. T_PullOutTooth therefore waits for two selections as well as
    // for its isDone.
    ProjectDoneProperty record;
    switch (item) {
        case T_PullOutTooth:
            record.detail["Tooth1Select"] = false;
            record.detail["Tooth2Select"] = false;
            break;
        case T_XRay: record.detail["BonesPuzzleGame"] = false; break;
        case T_Window: record.detail["NailPanel1"] = false; break;
        case T_ToothFilling: record.detail["MiniGameToothFilling"] = false; break;
        default: break;
    }
    // Stored before the placing loop, since SetItemsIndices adds the taping tools to this record;
    // storing it afterwards would wipe them out.
    projectData[item] = record;

    for (int p = 0; p < numberOfPhases; ++p) {
        phaseQuests.push_back(phases[static_cast<std::size_t>(p)]);
        phaseQuestsCompleted.push_back(0);
        // Phases lie side by side: with a distance of 1000, phase 0 is at x 0 and phase 1 at x
        // 1000. The point is passed twice because SetItemsIndices reads the first for held tools
        // and the second for a lone taping tool.
        const glm::vec3 at(static_cast<float>(p * distanceBetweenPhases), -600.0f, 0.0f);
        SetItemsIndices(p, {at, at});
    }

    RemoveOtherTools(item);
    // The tools placement leaves unprepared ("Item20") draw their spots once the bar is laid out.
    if (engine::GameObject* inner = innerItemsHolder.get()) {
        std::vector<HoldItemOverItem*> tools;
        inner->GetComponentsInChildren(tools, true);
        // A tool that waits for another one is skipped, because its spots come from the tool ahead
        // of it in the chain.
        for (HoldItemOverItem* t : tools)
            if (t->groupItem == item && !t->prepared() && !t->itemNeedsToBeDoneBeforeThisOne) t->SetItemAwake();
    }

    // The animator is expected on the first child of the built character. If it is not found,
    // ShowMouth returns without doing anything.
    if (characters)
        if (engine::GameObject* holder = characterHolder.get()) {
            engine::GameObject* character = characters(index, holder->transform());
            if (character && character->transform()->childCount() > 0)
                characterAnimator = character->transform()->GetChild(0)->gameObject()->GetComponent<engine::Animator>();
        }

    // Injuries and bar stay hidden until OpenMouthRoutine brings them back. The bar is hidden
    // through its CanvasGroup, so all three values have to be restored there.
    if (engine::GameObject* inj = injuriesHolder.get()) inj->SetActive(false);
    if (engine::Animator* a = itemsHolderAnimator.get())
        if (auto* g = a->gameObject()->GetComponent<engine::CanvasGroup>()) {
            g->set_alpha(0.0f);
            g->set_interactable(false);
            g->set_blocksRaycasts(false);
        }

    if (engine::GameObject* holder = characterHolder.get()) {
        // Only T_PullOutTooth keeps the bad teeth as they were built, and only T_CorrectTooth the
        // front ones. The searches include inactive objects, since the open mouth may be hidden at
        // this point.
        if (item != T_PullOutTooth) {
            std::vector<ToothBad*> bad;
            holder->GetComponentsInChildren(bad, true);
            for (ToothBad* t : bad) t->set_show(false);
            std::vector<ToothGood*> good;
            holder->GetComponentsInChildren(good, true);
            for (ToothGood* t : good) t->set_show(true);
        }
        if (item != T_CorrectTooth) {
            std::vector<ToothFront*> front;
            holder->GetComponentsInChildren(front, true);
            for (ToothFront* t : front) t->SetRight();
        }
    }

    // One phase with one complaint gives 1, so the water tool goes unless the complaint is in
    // waterItems. ActivateWaterInMouth makes the same test, and the two must stay in step. The
    // hidden tool is passed on so that the remaining ones can be centred without it.
    if (numberOfPhases * static_cast<int>(thisCharacterItemsIndices.size()) < 2 && !LeavesWater()) {
        engine::Log::Debug("只有一个项目，不用充水");
        if (TreatmentToolWater* water = TreatmentToolWater::Instance) {
            engine::GameObject* gone = water->gameObject();
            water->set_show(false);
            SideToolsBar::CentreTheToolsLeft(sidetoolsHolder.get(), gone);
        }
    }
    ApplyScreenLayout();
    // Set last, so that Menus, AddPhaseQuestsCompleted and OnApplicationPause do not act on this
    // manager while it is half prepared.
    s_LevelManager = this;
}

// Places the tools of the complaint at index itemsPlaced and returns the next index, or the same
// index when nothing could be placed. positions needs at least one entry.
int LevelManager::SetItemsIndices(int itemsPlaced, const std::vector<glm::vec3>& positions) {
    if (itemsPlaced >= static_cast<int>(thisCharacterItemsIndices.size())) return itemsPlaced;
    const int n = thisCharacterItemsIndices[static_cast<std::size_t>(itemsPlaced)];
    // allItems is indexed by complaint number, so its order must match the complaint values. An
    // index out of range ends in the error below.
    engine::GameObject* tool = n >= 0 && n < static_cast<int>(allItems.size()) ? allItems[static_cast<std::size_t>(n)].get() : nullptr;
    if (!tool) {
        engine::Log::Error("Dentist: complaint " + std::to_string(n) + " has no tool in the scene");
        return itemsPlaced;
    }
    auto* hold = tool->GetComponent<HoldItemOverItem>();
    // A complaint whose own tool is not a HoldItemOverItem must have a TapingItem there. That tool
    // is placed alone, without the group handling below.
    if (!hold) {
        auto* taping = tool->GetComponent<TapingItem>();
        if (!taping) return itemsPlaced;
        tool->transform()->set_localPosition(positions.size() > 1 ? positions[1] : positions[0]);
        taping->SetItemAwake();
        projectData[n].detail[tool->name()] = false;
        if (auto* d = tool->GetComponent<ItemDragScript>()) d->ItemDragAwake();
        return itemsPlaced + 1;
    }
    // Has to come before ItemDragAwake, which reads the id to decide whether the tool rests at an
    // offset. Only the complaint's own tool gets the id here.
    hold->set_itemID(n);
    // The other tools of the group sit beside the item's own, each at its offset from the place.
    const glm::vec3 place = positions[0];
    std::vector<HoldItemOverItem*> group;
    if (engine::GameObject* inner = innerItemsHolder.get()) {
        std::vector<HoldItemOverItem*> all;
        inner->GetComponentsInChildren(all, true);
        for (HoldItemOverItem* h : all)
            if (h->groupItem == n) group.push_back(h);
    }
    // A tool whose groupItem was not set to this complaint is still placed, as a group of one.
    if (group.empty()) group.push_back(hold);
    for (HoldItemOverItem* h : group) {
        engine::Transform* t = h->transform();
        // The position a tool has in the scene serves as its offset: one at (120, 30) with the
        // place at (0, -600) ends at (120, -570). A second call would add the place again. Tools
        // without a RectTransform all go to the place itself.
        const glm::vec3 offset = h->gameObject()->GetComponent<engine::RectTransform>()
                                     ? glm::vec3(t->localPosition().x, t->localPosition().y, 0.0f)
                                     : glm::vec3(0.0f);
        t->set_localPosition(place + offset);
    }
    // Prepared in the group's order: a chain's first tool draws the spots its chained tool gets.
    for (HoldItemOverItem* h : group)
        if (h->gameObject()->name() != "Item20") h->SetItemAwake();
    // A loop of its own, after the whole group has been placed and prepared, because ItemDragAwake
    // records the position it finds as the tool's home.
    for (HoldItemOverItem* h : group) {
        if (auto* d = h->gameObject()->GetComponent<ItemDragScript>()) d->ItemDragAwake();
        if (auto* v = h->gameObject()->GetComponent<VideoItem>()) v->ApplyStoredUnlock();
    }
    // A taping tool of the group sits beside the others and draws its own spots.
    if (engine::GameObject* inner = innerItemsHolder.get()) {
        std::vector<TapingItem*> taping;
        inner->GetComponentsInChildren(taping, true);
        for (TapingItem* t : taping) {
            if (t->groupItem != n) continue;
            engine::Transform* tt = t->transform();
            // The same offset rule as for the held tools, and again before ItemDragAwake records
            // the position.
            tt->set_localPosition(place + glm::vec3(tt->localPosition().x, tt->localPosition().y, 0.0f));
            t->SetItemAwake();
            if (auto* d = t->gameObject()->GetComponent<ItemDragScript>()) d->ItemDragAwake();
            // A taping tool never reports the complaint, but the complaint is not treated until it
            // has been used: it is one of the complaint's parts, done when its spots are.
            projectData[n].detail[t->gameObject()->name()] = false;
        }
    }
    return itemsPlaced + 1;
}

// Two held tools and one taping tool give 3. The minimum of 1 matters: a phase with 0 quests would
// equal its 0 completed ones, and CheckIfPhaseIsFinished would report it finished from the start.
int LevelManager::QuestsOfGroup(int item) const {
    engine::GameObject* inner = innerItemsHolder.get();
    if (!inner) return 1;
    std::vector<HoldItemOverItem*> held;
    inner->GetComponentsInChildren(held, true);
    std::vector<TapingItem*> taping;
    inner->GetComponentsInChildren(taping, true);
    const auto inGroup = [item](const auto* t) { return t->groupItem == item; };
    const auto n = std::count_if(held.begin(), held.end(), inGroup) + std::count_if(taping.begin(), taping.end(), inGroup);
    return std::max(1, static_cast<int>(n));
}

// Marks and targets are only referenced by their tool, so they are destroyed one by one along with
// it. A mark or target must therefore not be shared between tools of different groups, or the
// drawn complaint would lose it.
void LevelManager::RemoveOtherTools(int item) {
    engine::GameObject* inner = innerItemsHolder.get();
    if (!inner) return;
    std::vector<HoldItemOverItem*> tools;
    inner->GetComponentsInChildren(tools, true);
    for (HoldItemOverItem* t : tools) {
        if (t->groupItem == item) continue;
        for (auto& m : t->usingItemMarkHolder)
            if (engine::GameObject* go = m.get()) engine::GameObject::Destroy(go);
        if (engine::GameObject* go = t->finishedUsingItemMarkHolder.get()) engine::GameObject::Destroy(go);
        for (auto& target : t->allTargetItems)
            if (engine::GameObject* go = target.get()) engine::GameObject::Destroy(go);
        engine::GameObject::Destroy(t->gameObject());
    }
    std::vector<TapingItem*> taping;
    inner->GetComponentsInChildren(taping, true);
    for (TapingItem* t : taping) {
        if (t->groupItem == item) continue;
        for (auto& target : t->allTargetItems)
            if (engine::GameObject* go = target.get()) engine::GameObject::Destroy(go);
        engine::GameObject::Destroy(t->gameObject());
    }
}

engine::Routine LevelManager::PlayMusic() {
    co_await engine::WaitForSeconds{0.5f};
    OrchidSoundManager::PlaySound("Music");
}

// m_Opening covers the time the sequence runs and m_MouthOpen the time after it. The first is set
// before the coroutine starts, so a second tap cannot start another sequence.
void LevelManager::OpenMouth() {
    if (m_Opening || m_MouthOpen) return;
    m_Opening = true;
    StartCoroutine(OpenMouthRoutine());
}

// The waits add up to 1.64 s before the bar takes touches. References are fetched again after each
// wait, because an object may have gone in the meantime.
engine::Routine LevelManager::OpenMouthRoutine() {
    if (engine::GameObject* b = engine::GameObject::Find("OpenMouthButton")) engine::GameObject::Destroy(b);
    OrchidSoundManager::PlaySound("PressurePumpSound");
    if (engine::GameObject* h = startGameHandClickHolder.get()) engine::GameObject::Destroy(h);
    co_await engine::WaitForSeconds{1.0f};
    if (engine::GameObject* holder = characterHolder.get()) PlayIf(holder->GetComponent<engine::Animator>(), "CharacterZoomAnimation");
    co_await engine::WaitForSeconds{0.2f};
    if (engine::GameObject* bar = itemsHolder.get()) bar->SetActive(true);
    PlayIf(characterAnimator.get(), "CharacterDNormalMouthOpen");
    ShowMouth(true);
    PlayIf(itemsHolderAnimator.get(), "ShowItems");
    co_await engine::WaitForSeconds{0.14f};
    OrchidSoundManager::PlaySound("SnowShowelSound");
    co_await engine::WaitForSeconds{0.3f};
    if (engine::GameObject* cover = engine::GameObject::Find("ItemsCoverImage")) engine::GameObject::Destroy(cover);
    if (numberOfPhases > 1)
        if (engine::GameObject* b = nextPhaseButton.get()) b->SetActive(true);
    if (engine::GameObject* inj = injuriesHolder.get()) inj->SetActive(true);
    // ActivateWaterInMouth does nothing while waterInMouth is empty, and the water tool gets its
    // target from here too, so both depend on this lookup.
    waterInMouth = engine::GameObject::Find("WaterRemovalPlace");
    if (TreatmentToolWater* water = TreatmentToolWater::Instance)
        if (auto* side = water->gameObject()->GetComponent<SideTool>()) side->target = waterInMouth;
    // The bar shows and takes touches once the mouth is open.
    if (engine::Animator* a = itemsHolderAnimator.get())
        if (auto* g = a->gameObject()->GetComponent<engine::CanvasGroup>()) {
            g->set_alpha(1.0f);
            g->set_interactable(true);
            g->set_blocksRaycasts(true);
        }
    m_MouthOpen = true;
    m_Opening = false;
}

// Switches only when both mouths are found, so a missing one cannot leave the face without a
// mouth.
void LevelManager::ShowMouth(bool open) {
    engine::Animator* a = characterAnimator.get();
    if (!a) return;
    engine::Transform* body = a->transform();
    engine::Transform* closed = body->Find("MouthClosed");
    engine::Transform* mouth = body->Find("MouthOpen");
    if (!closed || !mouth) return;
    closed->gameObject()->SetActive(!open);
    mouth->gameObject()->SetActive(open);
    // The spots (and the teeth put into pulled ones) are in the mouth: they go when it closes.
    if (!open)
        if (engine::GameObject* inj = injuriesHolder.get()) inj->SetActive(false);
    if (open) {
        // The jaw drops: the open mouth grows from a slit to its full height.
        mouth->set_localScale(glm::vec3(1.0f, 0.15f, 1.0f));
        // outBack runs a little past full height before it settles. The link ties the tween to the
        // mouth object, so it does not outlive it.
        engine::Tweens::Scale(mouth, glm::vec3(1.0f), 0.3f).SetEase(engine::Ease::outBack).SetLink(mouth->gameObject());
    }
}

// Being done is not enough to end the treatment, since the record's details must be true as well.
// A type that was not drawn is ignored.
void LevelManager::CheckIsDone(int type) {
    auto it = projectData.find(type);
    if (it == projectData.end()) return;
    it->second.isDone = true;
    CheckIsDone();
}

// The type is checked but the name is not: an unknown detailName adds an entry, and if its state
// is false the treatment stays open until the same name is set to true.
void LevelManager::SetDetailValue(int type, const std::string& detailName, bool state) {
    auto it = projectData.find(type);
    if (it == projectData.end()) return;
    it->second.detail[detailName] = state;
    CheckIsDone();
}

// A finished T_XRay with BonesPuzzleGame still false returns here, and the later SetDetailValue
// call runs the check again. Without the empty test, a call before any complaint was drawn would
// pass both loops and end the game. Repeated passes are harmless because BackToCore acts only
// once.
void LevelManager::CheckIsDone() {
    if (projectData.empty()) return;
    for (const auto& [item, record] : projectData) {
        if (!record.isDone) return;
        for (const auto& [name, done] : record.detail)
            if (!done) return;
    }
    engine::Log::Debug("全部结束");
    BackToCore(true);
}

// Credits the quest to whichever phase is current; without a running manager, or with a phase
// outside the list, it is dropped.
void LevelManager::AddPhaseQuestsCompleted() {
    LevelManager* lm = s_LevelManager;
    if (!lm || lm->currentPhase < 0 || lm->currentPhase >= static_cast<int>(lm->phaseQuestsCompleted.size())) return;
    lm->phaseQuestsCompleted[static_cast<std::size_t>(lm->currentPhase)] += 1;
}

// The counts must match exactly, so each quest may be reported only once: 4 completed out of 3
// does not count as finished.
bool LevelManager::CheckIfPhaseIsFinished() {
    if (currentPhase < 0 || currentPhase >= static_cast<int>(phaseQuests.size())) return false;
    const std::size_t p = static_cast<std::size_t>(currentPhase);
    if (phaseQuests[p] != phaseQuestsCompleted[p]) return false;
    engine::Log::Debug("全部修好 " + std::to_string(currentPhase));
    return true;
}

void LevelManager::CameraButtonPhaseClicked() {
    // The buttons stay active objects and are only made invisible and unresponsive, so showing
    // them again means restoring both values.
    for (auto* b : {&nextPhaseButton, &previousPhaseButton, &cameraPhaseButton})
        if (engine::GameObject* go = b->get())
            if (auto* g = go->GetComponent<engine::CanvasGroup>()) {
                g->set_alpha(0.0f);
                g->set_interactable(false);
            }
    if (engine::GameObject* b = nextPatientButton.get()) b->SetActive(true);
}

// Lets a complaint from waterItems use water even when it is the only one. Both the hiding of the
// water tool and the filling of the mouth rely on it; if they disagreed, water could pool with no
// tool shown for it.
bool LevelManager::LeavesWater() const {
    for (int item : thisCharacterItemsIndices)
        if (std::find(waterItems.begin(), waterItems.end(), item) != waterItems.end()) return true;
    return false;
}

void LevelManager::ActivateWaterInMouth() {
    if (numberOfPhases * static_cast<int>(thisCharacterItemsIndices.size()) <= 1 && !LeavesWater()) {
        engine::Log::Debug("只有一个项目，不用充水");
        return;
    }
    // A dressed patient is done: nothing more pools in the mouth.
    if (s_AllItemsDone) return;
    engine::GameObject* water = waterInMouth.get();
    auto* box = water ? water->GetComponent<engine::RectCollider2D>() : nullptr;
    // The collider doubles as the record that water is present. While it is enabled a further call
    // changes nothing, so the fill animation does not restart over standing water.
    if (!box || box->enabled()) return;
    PlayIf(FirstChildAnimator(water), "WaterFill");
    box->set_enabled(true);
}

void LevelManager::PlayClockAnimation() { StartCoroutine(ClockRoutine()); }

engine::Routine LevelManager::ClockRoutine() {
    OrchidSoundManager::PlaySound("SmallClockSound");
    // A copy of the reference, so the object that was shown is the one hidden after the wait even
    // if clockAnimationHolder changes. It is resolved again then, as the object may be gone.
    engine::ObjectRef<engine::GameObject> holder = clockAnimationHolder;
    if (engine::GameObject* h = holder.get()) {
        h->SetActive(true);
        PlayIf(FirstChildAnimator(h), "SmallClockActive");
    }
    co_await engine::WaitForSeconds{3.9f};
    if (engine::GameObject* h = holder.get()) h->SetActive(false);
}

void LevelManager::ActivateInnerItemsMovement() {
    // A tool still locked behind a video stays locked.
    if (engine::GameObject* inner = innerItemsHolder.get()) tool::SetChildrenMovement(inner->transform(), true, false);
}

// Reaches direct children only. A disabled drag script keeps its flags, so a tool stopped in
// mid-flight goes on from there once it is enabled again.
void LevelManager::DeactivateInnerItemsMovement() {
    if (engine::GameObject* inner = innerItemsHolder.get())
        for (int i = 0; i < inner->transform()->childCount(); ++i)
            if (auto* d = inner->transform()->GetChild(i)->gameObject()->GetComponent<ItemDragScript>()) d->set_enabled(false);
}

void LevelManager::DeactivateOuterItemsMovement() {
    for (auto& o : outerItems)
        if (engine::GameObject* go = o.get())
            if (auto* d = go->GetComponent<ItemDragScript>()) d->set_enabled(false);
}

void LevelManager::QuitGame() { BackToCore(false); }

// Both ways out meet here: QuitGame passes false and a finished treatment passes true. The first
// call decides the result.
void LevelManager::BackToCore(bool isDone) {
    // Once on the way out, the treatment's result is settled: a quit during the done sequence, or
    // a second done report, would only ask for the loading screen again.
    if (m_Leaving) return;
    m_Leaving = true;
    StartCoroutine(BackToCoreRoutine(isDone));
}

// A finished treatment closes the mouth, while a quit plays the sad animation and leaves the mouth
// as it is. The waits add up to 2.5 s before loading starts, which gives the animation time to be
// seen.
engine::Routine LevelManager::BackToCoreRoutine(bool isDone) {
    if (engine::CanvasGroup* mask = m_MainMask.get()) mask->set_blocksRaycasts(false);
    co_await engine::WaitForSeconds{0.5f};
    PlayIf(characterAnimator.get(), isDone ? "CharacterDMouthOpenClosing" : "CharacterSad");
    if (isDone) ShowMouth(false);
    co_await engine::WaitForSeconds{1.5f};
    const MessageArgs done{true};
    MessageSystem::TriggerListener(DentistGameConst::Message_Done, &done);
    co_await engine::WaitForSeconds{0.5f};
    // The treatment scene is unloaded from the first callback, whose log line reports the loading
    // screen as ready, so that screen covers the change. The callbacks capture nothing and so do
    // not depend on this object, which goes with its scene. The result is passed on as the last
    // argument.
    SceneSplash::JustStartLoading(
        "Scene_Game", DentistGameConst::Message_CloseGame,
        [] {
            engine::Log::Debug("Loading界面加载完毕");
            engine::SceneManager::UnloadSceneAsync(DentistGameConst::SceneName);
        },
        [] { engine::Log::Debug("游戏加载完毕"); }, MessageArgs{isDone});
}

void LevelManager::OpenSettings() {
    // Only once the strip has come to rest: a second tap mid-slide would jump it.
    engine::Animator* a = FirstChildAnimator(settingsButtonHolder.get());
    // normalizedTime reaches 1 when the clip has played through, so a tap at 0.5 is ignored.
    if (a && a->normalizedTime() >= 1.0f) PlayIf(a, "OpenSettings");
}

void LevelManager::CloseSettings() {
    engine::Animator* a = FirstChildAnimator(settingsButtonHolder.get());
    if (a && a->normalizedTime() >= 1.0f) PlayIf(a, "CloseSettings");
}

// Which side shows is read from the animator's state, so there is no flag to keep in step. In any
// other state the hand is left alone, but the character's animation still plays.
void LevelManager::ToggleTurnHandButton() {
    if (engine::Animator* h = handAnimator.get()) {
        if (h->IsInState("FrontToBackTurn")) PlayIf(h, "BackToFrontTurn");
        else if (h->IsInState("BackToFrontTurn")) PlayIf(h, "FrontToBackTurn");
    }
    PlayIf(characterAnimator.get(), "CharacterClothes");
}

// Each case plays the slide out of the current phase and adjusts the buttons for the one it
// enters. The default returns before the increment, so currentPhase cannot go past 3.
void LevelManager::NextPhaseClicked() {
    if (numberOfPhases < 2) return;
    engine::Animator* a = phasesAnimator.get();
    auto show = [](engine::ObjectRef<engine::GameObject>& b, bool v) {
        if (engine::GameObject* go = b.get()) go->SetActive(v);
    };
    switch (currentPhase) {
        case 0: PlayIf(a, "Phase1To2"); show(previousPhaseButton, true); break;
        case 1: PlayIf(a, "Phase2To3"); show(nextPhaseButton, false); break;
        case 2: PlayIf(a, "Phase3To4"); show(nextPatientButton, true); show(nextPhaseButton, false); break;
        default: return;
    }
    ++currentPhase;
}

// Reverses the button changes of NextPhaseClicked: going from 2 to 1 brings the next button back,
// and going from 1 to 0 hides the previous one. The return at phase 0 keeps the index from turning
// negative.
void LevelManager::PreviousPhaseClicked() {
    if (numberOfPhases < 2) return;
    engine::Animator* a = phasesAnimator.get();
    if (currentPhase == 0) return;
    if (currentPhase == 2) {
        PlayIf(a, "Phase3To2");
        if (engine::GameObject* b = nextPhaseButton.get()) b->SetActive(true);
    } else if (currentPhase == 1) {
        PlayIf(a, "Phase2To1");
        if (engine::GameObject* b = previousPhaseButton.get()) b->SetActive(false);
    }
    --currentPhase;
}

void LevelManager::ShowVideoRewardPopup() {
    if (OrchidMenuManager* m = menuManager.get()) m->ShowPopUpMenu(showVideoRewardPopup.get());
}

// The main buttons take their x from the settings holder so that the two line up, or 0 if it has
// none. The other positions are fixed, and SetAnchored skips whatever is not in the scene.
void LevelManager::ApplyScreenLayout() {
    if (engine::GameObject* main = mainButtonsHolder.get()) {
        float x = 0.0f;
        if (engine::GameObject* s = settingsButtonHolder.get())
            if (auto* rt = s->GetComponent<engine::RectTransform>()) x = rt->anchoredPosition().x;
        SetAnchored(main, {x, 130.0f});
    }
    SetAnchored(throatCloseButton.get(), {-62.0f, -59.0f});
    SetAnchored(tutorialHolder.get(), {106.0f, -140.0f});
    SetAnchored(tutorialHolder2.get(), {106.0f, -140.0f});
    SetAnchored(engine::GameObject::Find("PhaseOneTreatmentBoard"), {276.0f, 555.0f});
    SetAnchored(engine::GameObject::Find("PhaseTwoTreatmentBoard"), {276.0f, 555.0f});
}

}  // namespace DentistGame
