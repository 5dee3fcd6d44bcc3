#pragma once
// Three small tools of the treatment screen:
// - SideTool: a tool of the side bar with one fixed target (the water-removal tool's is the water
//   in the mouth). Dropped on it, the tool flies there, works for a set time with every other tool
//   frozen and the item bar hidden, and flies home.
// - DressingItem: dresses the patient at the end, dropped on the "DressingPlace"; only once both
//   its prerequisite tools are finished (until then it makes them blink). Dressed, the patient's
//   mood no longer follows the tools.
// - Rendgen: the X-ray viewer frame. The bones picture inside it stays still on the screen while
//   the frame moves, so moving the frame reveals the bones behind it.
#include <array>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/EventData.h"

namespace engine {
class Animator;
}

namespace DentistGame {

class ItemDragScript;

class SideTool : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // How far (canvas units) the tool moves towards its target each 0.02 s, and how near counts as there.
    static constexpr float kFlyStep = 1600.0f;
    static constexpr float kArriveDistance = 10.0f;

    engine::ObjectRef<engine::GameObject> buttonsHolder;
    engine::ObjectRef<engine::Animator> anim;
    float activeAnimationLength = 1.0f;
    engine::ObjectRef<engine::GameObject> itemsHolder;
    engine::ObjectRef<engine::GameObject> target;
    bool doingWork = false;
    engine::ObjectRef<engine::GameObject> indicator;
    std::string soundName;
    bool playTargetAnimation = false;

    // `timeOnPosition` has no effect: the work lasts `activeAnimationLength`.
    void GoToPositionAndAnimate(engine::Transform* targetPosition, float timeOnPosition);

    void Start() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnTriggerEnter(engine::GameObject* other) override;

private:
    ItemDragScript* drag() const;
    void SetMovement(bool on);
    engine::Routine Work();
    engine::Routine DisableMovementRoutine(float seconds);
};

class DressingItem : public engine::Behaviour {
public:
    static constexpr const char* kPlace = "DressingPlace";

    engine::ObjectRef<engine::Animator> characterAnimator;
    bool alreadyDressed = false;
    // Tools held over targets or taping tools that must be finished first.
    std::array<engine::ObjectRef<engine::GameObject>, 2> lastTwoItems;
    // What the content does to the patient once dressed (puts the clothes on).
    std::function<void()> onDressed;

    bool CheckIfLastTwoItemsAreFinished() const;

    void Start() override;
    void OnTriggerEnter(engine::GameObject* other) override;
    void OnTriggerExit(engine::GameObject* other) override;
};

class Rendgen : public engine::Behaviour {
public:
    engine::ObjectRef<engine::GameObject> bonesImage;
    bool holdingRendgen = false;
    bool brokenBoneFound = false;
    glm::vec3 rendgenStartPosition{0.0f}, bonesStartPosition{0.0f}, bonesStartPositionOffset{0.0f};

    void SetStartPosition();

    void Start() override;
    void LateUpdate() override;
};

}  // namespace DentistGame
