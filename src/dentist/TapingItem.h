#pragma once
// A tool that is dropped on a spot, settles there and is then tapped a number of times (a tool
// that taps, hammers or presses). Grabbed, it shows its hint board; touching one of its spots it
// flies onto it and shows the tap hint, and every other tool freezes; each tap plays its animation
// (the last one its final animation). After the last tap the spot is finished and the tool flies
// home; when every drawn spot is finished it counts one phase quest. It never reports a complaint
// itself: the tool that stands for the complaint does.
//
// The tap counter is not reset between spots, so a taping tool is given one spot a treatment.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/EventData.h"

namespace engine {
class Animator;
class Image;
class Transform;
}  // namespace engine

namespace DentistGame {

class ItemDragScript;

class TapingItem : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // How far (canvas units) the tool moves towards its spot each 0.02 s, and how near counts as there.
    static constexpr float kFlyStep = 20.0f;
    static constexpr float kArriveDistance = 10.0f;
    // How long one tap's animation takes; taps meanwhile are ignored.
    static constexpr float kTapTime = 0.7f;

    std::vector<engine::ObjectRef<engine::GameObject>> allTargetItems;
    int targetItemsCountMin = 1;
    int targetItemsCountMax = 1;
    std::vector<engine::ObjectRef<engine::GameObject>> targetItems;
    std::vector<bool> itemsDone;
    std::vector<int> targetIndices;
    std::vector<engine::ObjectRef<engine::GameObject>> allIndicatorImagesObjectHolders, indicatorImagesObjects;

    int tapsNeeded = 1;
    int tapsOnItem = 0;
    bool readyForTapping = false;
    bool canTap = true;

    // The hint board: the tool's picture and a check icon.
    engine::ObjectRef<engine::GameObject> tutorialObjectHolder;
    engine::ObjectRef<engine::Image> tutorialImageHolder;
    std::string thisItemTutorialImage;
    engine::ObjectRef<engine::GameObject> tutorialCheckImageObjectHolder;

    engine::ObjectRef<engine::GameObject> buttonsHolder;
    bool thisItemMakesCharacterSad = false;
    bool itemAnimatedWhenOverItem = true;
    engine::ObjectRef<engine::Animator> anim;
    std::string animationName;
    bool playFinishedItemUsingParticle = false;
    bool ObjectAnimateWhenTargetReached = false;
    bool hideTargetGraphics = false;
    engine::ObjectRef<engine::GameObject> activeTargetObject;
    bool swapItemGraphics = false;
    engine::ObjectRef<engine::GameObject> activeItemGraphicsHolder, inactiveItemGraphicsHoler;
    bool setItemScaleWhenTargetReached = false;
    glm::vec3 itemReachedScale{1.0f};
    std::string itemSound;
    engine::ObjectRef<engine::GameObject> tappingAnimationHolder;
    // The tool's check mark in the bar, shown once every spot is finished (as a held tool's).
    engine::ObjectRef<engine::GameObject> finishedUsingItemMarkHolder;
    // The complaint whose tool group this tool belongs to (the others' tools go at the start).
    int groupItem = -1;

    // The index of `target` among the drawn spots, or -1.
    int IndexOfTarget(const engine::GameObject* target) const;

    void SetItemAwake();
    bool CheckIfAllItemsAreFinished() const;
    // `timeOnPosition` has no effect: the tool stays until its taps are done.
    void GoToPositionAndAnimate(engine::Transform* targetPosition, float timeOnPosition);
    void EnableMovementForAllItems();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnTriggerEnter(engine::GameObject* other) override;

private:
    ItemDragScript* drag() const;
    void ShowIndicators(bool show);
    void PlayCheckIcon(std::string_view state);
    void DisableMovementAfter(float seconds);
    engine::Routine FlyTo(engine::ObjectRef<engine::GameObject> target);
    engine::Routine Tap();
    engine::Routine DisableMovementRoutine(float seconds);
};

}  // namespace DentistGame
