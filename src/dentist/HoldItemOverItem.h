#pragma once
// A dental tool worked over spots in the mouth. When it is prepared it draws some of its candidate
// spots; the player grabs it (its ItemDragScript does the following) and, as its switches say,
// holds it over a spot for a while, rubs it over the spot, or only drops it on the spot (and then
// waits a fixed time there). When every drawn spot is finished it shows its check mark and reports
// to the treatment: the phase counter always, and the item itself for the complaints it stands for.
//
// Tools can be chained: the chained tool works the same spots, in the same order, and a spot opens
// to it only once this tool has finished that spot. A tool whose prerequisite has not finished the
// spot it touches makes the required tool blink instead.
//
// A new kind of tool is data (its switches, its spots) plus, where it needs a behaviour of its own,
// one small component beside this one that reacts to the hooks below (onTargetFinished, onFinished).
#include <functional>
#include <string>
#include <vector>

#include "dentist/DentistSceneData.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/EventData.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace DentistGame {

class ItemDragScript;

class HoldItemOverItem : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // Targets and progress
    std::vector<engine::ObjectRef<engine::GameObject>> allTargetItems;
    int targetItemsCountMin = 1;
    int targetItemsCountMax = 1;
    std::vector<engine::ObjectRef<engine::GameObject>> targetItems;
    float progressTime = 1.0f;
    std::vector<float> progressTimeByItem;
    std::vector<bool> itemsDone;
    float itemsProgressSpeed = 1.0f;

    // The tool's look over a spot
    bool itemAnimatedWhenOverItem = false;
    engine::ObjectRef<engine::Animator> anim;
    std::string animationName;
    bool itemParticlePlayWhenOverItem = false;
    bool itemParticlePlayWhenGrabed = false;
    bool playAnimationWhenGrabbed = false;
    std::string grabbedAnimationName;

    // The spots' look
    bool fadeout = false;
    bool scale = false;
    std::vector<engine::ObjectRef<engine::Image>> allFadeoutImages, fadeoutImages;
    std::vector<engine::ObjectRef<engine::GameObject>> allIndicatorImagesObjectHolders, indicatorImagesObjects;

    // Modes
    bool justDragToAppropriatePlace = false;
    bool animateWhenJustDragIsTrue = false;
    bool rub = false;
    bool opensPopup = false;
    engine::ObjectRef<engine::GameObject> itemPopup;
    bool justOpensPopup = false;
    bool opensAppropriatePanel = false;
    // One per candidate spot as set up; from the draw on, one per drawn spot.
    std::vector<engine::ObjectRef<engine::GameObject>> popupItems;
    engine::ObjectRef<engine::GameObject> buttonsHolder;
    bool needsWaitTime = false;
    float waitTime = 0.0f;
    bool alreadyWaiting = false;
    bool playFinishedItemUsingParticle = false;
    engine::ObjectRef<engine::GameObject> activeTargetObject;
    bool hideTargetGraphics = false;
    bool itemDependsOnThisItem = false;
    engine::ObjectRef<HoldItemOverItem> itemThatDependsOnThisItem;
    bool itemNeedsToBeDoneBeforeThisOne = false;
    engine::ObjectRef<HoldItemOverItem> itemThatNeedToBeDone;
    bool thisItemMakesCharacterSad = false;
    bool thisItemOpensMiniGame = false;
    bool soundNeedsToPlayWhenOnTarget = false;
    std::string soundName;
    bool needsToShowClockAnimation = false;
    bool graphicsDissappearWhenTargetReached = false;
    std::vector<int> targetIndices;
    bool swapItemGraphics = false;
    engine::ObjectRef<engine::GameObject> activeItemGraphicsHolder, inactiveItemGraphicsHoler;
    engine::ObjectRef<engine::GameObject> finishedUsingItemMarkHolder;
    std::vector<engine::ObjectRef<engine::GameObject>> usingItemMarkHolder;
    bool needSpriteSetAndAnimationPlay = false;
    std::string spriteThatNeedsToBeSet, spriteThatNeedsToBeSet2;
    // A sub-tool in a panel that a parent tool's spot opened: the panel's sub-tools together
    // finish that one spot of the parent (`subItemIndex`, found when they are all done).
    bool subItem = false;
    engine::ObjectRef<HoldItemOverItem> parentItem;
    int subItemIndex = -1;
    // The panel's close button, shown once the panel's sub-tools are all done.
    engine::ObjectRef<engine::GameObject> panelCloseButton;

    // What a finished spot does to the patient (the crooked tooth straightens).
    TargetEffect onTargetDone = TargetEffect::none;
    // The complaint whose tool group this tool belongs to.
    int groupItem = -1;
    // Hooks for a tool's own small behaviour.
    std::function<void(int targetIndex)> onTargetFinished;
    std::function<void()> onFinished;

    int itemID() const { return m_ItemID; }
    void set_itemID(int id) { m_ItemID = id; }
    bool prepared() const { return m_Prepared; }
    // The index of `target` among the drawn spots, or -1.
    int IndexOfTarget(const engine::GameObject* target) const;

    void SetItemAwake();
    // Finishes drawn spot `index` as working it would (for the mini-games that finish a spot).
    void MarkTargetFinished(int index);
    bool CheckIfAllItemsAreFinished() const;
    // True once every sub-tool beside this one (the children of its parent that are in play) has
    // finished its spots; then the panel celebrates and shows its close button.
    bool CheckIfAllSubitemsAreDone();
    bool CheckIfNeededItemIsFinishedForCurrentObject(const engine::GameObject* target) const;
    bool CheckIfAppropriatePanelIsOpened() const;
    void StopHoldingItem();
    void SetSpriteForImageHolderAndPlayAnimation();
    void WaitForItemToFinishWorking(float time);
    void EnableMovementForAllItems();
    void DisableMovementAfter(float seconds);

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnTriggerEnter(engine::GameObject* other) override;
    void OnTriggerStay(engine::GameObject* other) override;
    void OnTriggerExit(engine::GameObject* other) override;
    void OnApplicationPause(bool paused) override;
    void Start() override;

private:
    void SetMovementAround(bool on);
    ItemDragScript* drag() const;
    bool dragEnabled() const;
    bool holding() const;
    void Drop();
    void ShowIndicators(bool show);
    void SetCharacterMood(bool sad);
    void PhaseCheck();
    void ItemDone(const std::string& message);
    void ContactSteps(int index, float popupDelay);
    void FinishTarget(int index);
    void ReportHeldOrRubbedDone();
    void PlayIdle();
    void PlaySound();
    void StopSound();
    void SetOverParticles(bool play);
    void SetUpChain();
    void PlayTargetParticles(int index);
    engine::Routine WaitRoutine(float time);
    engine::Routine DisableMovementRoutine(float seconds);

    int m_ItemID = 0;
    bool m_Prepared = false;
    engine::ObjectRef<engine::GameObject> m_WaitingTarget;
    bool m_SoundPlaying = false;
    // The per-spot popups as the content lists them, parallel to the candidate spots.
    std::vector<engine::ObjectRef<engine::GameObject>> m_CandidatePopups;
};

// A spot a tool works on, with the two pictures a tool may replace before the spot's animation.
class TargetItem : public engine::Behaviour {
public:
    engine::ObjectRef<engine::Image> imageHolderForAnimatedSprite;
    engine::ObjectRef<engine::Image> imageHolderForAnimatedSprite2;
};

}  // namespace DentistGame
