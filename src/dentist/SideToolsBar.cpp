/*
 * Builds the side bar from scene data and then governs when it can be used. Places are made before
 * tools because each tool is given its place as target, and the place named as the water place
 * decides both which picture gets the water states and which tool gets the water component. State
 * names are put together from the definitions' names, matching what SideTool asks for while it
 * works. Dressing tools are wired separately, through lookups by name, once the tools exist. At
 * run time the bar follows the level's mouth state, and its remaining tools can be centred again
 * when one leaves.
 */
#include "dentist/SideToolsBar.h"

#include <algorithm>
#include <vector>

#include "dentist/DentistSceneParts.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/PatientMarks.h"
#include "dentist/SideTools.h"
#include "dentist/ToolHelpers.h"
#include "dentist/VideoItem.h"
#include "dentist/WatchVideoDialog.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"

namespace DentistGame {

using namespace parts;
using engine::GameObject;
using engine::Transform;
using P = engine::AnimatedProperty;

namespace {

// A place with its picture as first child; the picture's animator plays the place's states.
GameObject* BuildPlace(const PlacedDef& def, Transform* injuries, bool water) {
    // The collider sits on the place and the animator on the picture below it, so scaling the
    // picture away leaves the touch area its full size.
    GameObject* place = Holder(def.name, injuries, def.position, def.size);
    auto* box = place->AddComponent<engine::RectCollider2D>();
    engine::Image* pic = Picture(water ? "Water" : "Shine", place->transform(), def.sprite, {0, 0}, def.size);
    auto* a = pic->gameObject()->AddComponent<engine::Animator>();
    // Nothing shows until the place is used: the water pools in, the shine flashes while it works.
    a->AddState(Pose("Empty", 1.0f, true, P::localScale, glm::vec3(-1.0f, -1.0f, 0.0f)));
    if (water) {
        // Scale values are offsets from the picture's own scale: -1 takes a scale of 1 to nothing.
        // Filling starts at -1 and adds 1, ending at full size; removal starts at 0 and ends at
        // -1.
        a->AddState(Slide("WaterFill", 0.5f, P::localScale, glm::vec3(-1.0f, -1.0f, 0.0f), glm::vec3(1.0f, 1.0f, 0.0f)));
        // Taken away: it shrinks to nothing and stays gone.
        a->AddState(Slide(def.name + "Active", 1.2f, P::localScale, glm::vec3(0.0f), glm::vec3(-1.0f, -1.0f, 0.0f)));
        // Dry until a tool leaves water: the water tool has nothing to take.
        box->set_enabled(false);
    } else {
        a->AddState(Pose(def.name + "Active", 1.2f, false, P::localScale, glm::vec3(-1.0f, -1.0f, 0.0f),
                         glm::vec3(1.0f, 1.0f, 0.0f), 0.5f, "Empty"));
    }
    a->set_defaultState("Empty");
    return place;
}

GameObject* BuildSideTool(const SideToolDef& def, const std::string& indicatorSprite, Transform* bar, GameObject* itemBar,
                          GameObject* target, bool water) {
    engine::Image* img = Picture(def.name, bar, def.sprite, def.offset, def.size, true);
    GameObject* go = img->gameObject();
    // The drag first: a press must find the tool held before the tool reacts to it.
    go->AddComponent<ItemDragScript>();
    auto* collider = go->AddComponent<engine::RectCollider2D>();
    collider->kind = engine::BodyKind::triggerBody;
    // The touch area is smaller than the picture and off its middle: a 100 by 200 tool gets a 50
    // by 100 box moved 40 units along y.
    collider->sizeScale = {0.5f, 0.5f};
    collider->offset = {0.0f, def.size.y * 0.2f};
    auto* a = go->AddComponent<engine::Animator>();
    // A zero offset is the tool at its own size; the Active state turns it about z instead.
    a->AddState(Pose(def.name + "Idle", 1.0f, true, P::localScale, glm::vec3(0.0f)));
    a->AddState(Pose(def.name + "Active", 0.4f, true, P::localEulerAngles, glm::vec3(0.0f), glm::vec3(0, 0, 10.0f)));
    a->set_defaultState(def.name + "Idle");
    engine::Image* ring = Picture("Indicator", go->transform(), indicatorSprite, {0, 0}, def.size * 1.2f);
    auto* tool = go->AddComponent<SideTool>();
    tool->anim = a;
    tool->activeAnimationLength = def.activeAnimationLength;
    tool->itemsHolder = itemBar;
    tool->target = target;
    tool->indicator = ring->gameObject();
    tool->soundName = def.sound;
    tool->playTargetAnimation = def.playTargetAnimation;
    if (water) go->AddComponent<TreatmentToolWater>();
    // A negative videoTool marks a tool that needs no video, so it gets neither lock nor
    // VideoItem.
    if (def.videoTool >= 0) {
        auto* video = go->AddComponent<VideoItem>();
        video->toolIndex = def.videoTool;
        // The lock lies towards a corner: for a 100 by 200 tool its offset is (-30, 60). It is
        // handed to the VideoItem before the stored unlock is applied, so that step has the image
        // to work with.
        engine::Image* lock = Picture("VideoLock", go->transform(), "lock", {-def.size.x * 0.3f, def.size.y * 0.3f}, {50, 50});
        video->videoItemLockedImage = lock->gameObject();
        // Unlocked in an earlier treatment it is a plain tool from the start.
        video->ApplyStoredUnlock();
    }
    return go;
}

void BuildVideoPopups(const SideToolsDef& def, Transform* popups) {
    // A dialog without a name in the data means no popups are built, the "not available" one
    // included.
    if (def.watchVideo.name.empty()) return;
    std::map<std::string, engine::Button*> ask, told;
    GameObject* dialog = Dialog(def.watchVideo, popups, ask);
    auto* d = dialog->AddComponent<WatchVideoDialog>();
    // Dialog fills the map by button name; a name it did not add reads as null here.
    d->watchBtn = ask["WatchButton"];
    d->notNowBtn = ask["NotNowButton"];
    if (!def.videoNotAvailable.name.empty()) {
        d->notAvailable = Dialog(def.videoNotAvailable, popups, told);
        d->notAvailableOkBtn = told["OkButton"];
    }
    // Last, because the buttons and the second dialog must be in their fields before they are
    // wired.
    d->Wire();
}

}  // namespace

GameObject* BuildSideToolsBar(const SideToolsDef& def, const std::string& indicatorSprite, Transform* layer, Transform* injuries,
                              Transform* popups, GameObject* itemBar) {
    std::map<std::string, GameObject*> places;
    // Keyed by name for the tools below. With two places of one name, both are built but tools
    // find the later one.
    for (const PlacedDef& p : def.places) places[p.name] = BuildPlace(p, injuries, p.name == def.waterPlace);
    engine::Image* back = Picture("SideToolsBar", layer, def.bar.sprite, def.bar.position, def.bar.size);
    // The tray fills exactly the size given in the data, even where that stretches its sprite.
    back->preserveAspect = false;
    GameObject* bar = back->gameObject();
    bar->AddComponent<engine::CanvasGroup>();
    bar->AddComponent<SideToolsBar>();
    for (const SideToolDef& t : def.tools) {
        // A target name that matches no place yields null, and such a tool never starts work,
        // since no contact equals it.
        GameObject* go = BuildSideTool(t, indicatorSprite, bar->transform(), itemBar, places[t.target], t.target == def.waterPlace);
        // Hidden at once rather than left to SideTool's Start, which runs later.
        tool::SetActive(go->GetComponent<SideTool>()->indicator, false);
    }
    BuildVideoPopups(def, popups);
    return bar;
}

void WireDressingTools(const DentistSceneData& d, const std::map<std::string, HoldItemOverItem*>& tools,
                       const std::map<std::string, GameObject*>& objects) {
    for (const ItemDef& item : d.items)
        for (const ToolDef& def : item.tools) {
            if (!def.dressing) continue;
            auto found = tools.find(def.name);
            if (found == tools.end()) continue;
            HoldItemOverItem* tool = found->second;
            auto* dressing = tool->gameObject()->GetComponent<DressingItem>();
            if (!dressing) continue;
            // Stops at the shorter of the two slots and the listed names. A name not found leaves
            // its slot empty, and an empty slot counts as finished.
            for (std::size_t k = 0; k < dressing->lastTwoItems.size() && k < def.prerequisites.size(); ++k)
                if (auto o = objects.find(def.prerequisites[k]); o != objects.end()) dressing->lastTwoItems[k] = o->second;
            // Copied into the callback, which runs long after this loop and so must not refer to
            // the scene data.
            const PlacedDef clothes = def.clothes;
            dressing->onDressed = [clothes] {
                // Worn by the patient's body, so it stays on as the mouth closes.
                LevelManager* lm = LevelManager::levelManager();
                engine::Animator* body = lm ? lm->characterAnimator.get() : nullptr;
                // The search by name keeps a patient who already wears the clothes from getting a
                // second set.
                if (body && !body->transform()->Find("Clothes"))
                    Picture("Clothes", body->transform(), clothes.sprite, clothes.position, clothes.size);
            };
            // Captured by value for the same reason: the finished tool reports the number of the
            // item it belongs to.
            const int complaint = item.item;
            tool->onFinished = [complaint] {
                if (LevelManager* lm = LevelManager::levelManager()) lm->CheckIsDone(complaint);
            };
        }
}

void SideToolsBar::CentreTheToolsLeft(GameObject* bar, const GameObject* leaving) {
    if (!bar) return;
    std::vector<Transform*> left;
    for (int i = 0; i < bar->transform()->childCount(); ++i) {
        Transform* t = bar->transform()->GetChild(i);
        // The leaving tool may still be a child of the bar, so it is left out by hand, as are
        // objects already destroyed and children that are not side tools.
        if (t->gameObject() != leaving && !t->gameObject()->destroyed() && t->gameObject()->GetComponent<SideTool>())
            left.push_back(t);
    }
    if (left.empty()) return;
    float low = left.front()->localPosition().y, high = low;
    for (Transform* t : left) {
        low = std::min(low, t->localPosition().y);
        high = std::max(high, t->localPosition().y);
    }
    // Tools at y 150 and 50 have their middle at 100, so both move by -100, to 50 and -50. A lone
    // tool at -80 moves by 80 and lands on 0.
    const float shift = -(low + high) * 0.5f;
    for (Transform* t : left) {
        t->set_localPosition(t->localPosition() + glm::vec3(0.0f, shift, 0.0f));
        // The drag's home moves along too; otherwise the next return would take the tool back to
        // its old slot.
        if (auto* d = t->gameObject()->GetComponent<ItemDragScript>()) d->startPosition = t->localPosition();
    }
}

void SideToolsBar::LateUpdate() {
    LevelManager* lm = LevelManager::levelManager();
    const bool show = lm && lm->mouthOpen() && !lm->leaving();
    // m_Shown starts at -1, which equals neither 0 nor 1, so the first frame always applies a
    // state; after that only a change does.
    if (static_cast<int>(show) == m_Shown) return;
    m_Shown = show ? 1 : 0;
    if (auto* g = gameObject()->GetComponent<engine::CanvasGroup>()) {
        // Alpha alone would leave an invisible bar that still takes presses, so input is switched
        // with it. The object itself stays active, which lets this method go on watching the
        // mouth.
        g->set_alpha(show ? 1.0f : 0.0f);
        g->set_interactable(show);
        g->set_blocksRaycasts(show);
    }
}

}  // namespace DentistGame
