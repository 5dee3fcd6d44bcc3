#pragma once
// The tooth-filling game in its popup: the player traces six stars in order with a fingertip
// that follows the pointer and leaves a trail. A star out of order, or lifting the finger,
// lights every star again and the tracing starts over; the sixth star in order fills the tooth,
// finishes the filling tool's spot and, once the tool has no spot left, the complaint.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace engine {
class Animator;
class Button;
class Image;
}  // namespace engine

namespace DentistGame {

class HoldItemOverItem;

class ToothFillingGame : public engine::Behaviour {
public:
    std::string lastColliderName;
    std::vector<engine::ObjectRef<engine::GameObject>> stars;  // "Star1" .. "Star6", each with a canvas group
    int starsCollected = 0;
    engine::ObjectRef<engine::Animator> fillingAnimationHolder;
    bool gameWon = false;
    engine::ObjectRef<engine::GameObject> closeButtonFinishedAnimationHolder;
    bool isHoldingFingerDown = false;
    engine::ObjectRef<engine::Image> holeInToothImageHolder;
    engine::ObjectRef<engine::Button> closeFillingWindowButton;
    engine::ObjectRef<HoldItemOverItem> itemForThisGame;
    // The trail's dots, laid along the finger's path while it is down (oldest reused first).
    std::vector<engine::ObjectRef<engine::GameObject>> trailDots;
    float trailSpacing = 14.0f;  // canvas units between dots

    // Back to untraced: every star lit, nothing collected.
    void ResetGame();
    // A star's collider touched by the finger (the trigger's handler; tests call it directly).
    void StarTouched(engine::GameObject* star);

    void Awake() override { ResetGame(); }
    void OnEnable() override { ResetGame(); }
    void Update() override;
    void OnTriggerEnter(engine::GameObject* other) override { StarTouched(other); }

private:
    void LightAllStars();
    void ClearTrail();
    void LayTrail();
    engine::Routine Closing();

    std::size_t m_NextDot = 0;
    glm::vec3 m_LastDot{0.0f};
    bool m_HasDot = false;
    bool m_WasHeld = false;
};

}  // namespace DentistGame
