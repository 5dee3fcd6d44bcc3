#pragma once
// The tutorial on the HUD: a pointing hand over the step's world target, a tip box with the step's
// text, a world arrow standing on the target, and a dark mask over the screen with a hole round
// the target. It holds the player still and puts the camera on the registered patient while the
// patient walks to the treatment room (step 2), and lets go when the patient lies down (step 3).
// The rooms announce the steps (see hospital/Tutorial.h); each step done is recorded, so a step
// never shows twice, and a step shown but not recorded shows again when its moment comes.
//
// A saved game whose reception already works (its receptionist is hired, or the tutorial's event
// is complete from an earlier build) skips the tutorial: every step is recorded at once and
// nothing shows.
//
// The mask only darkens: the player walks by swiping anywhere on the screen, so it takes no
// touches. The hole is worked out when the mask's target is set; the target here is a rectangle
// that follows the step's target on the screen, set again whenever it has moved.
#include <glm/glm.hpp>

#include "hospital/Tutorial.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

class TutorialMask;

namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class TutorialManager : public engine::Behaviour, public ITutorial {
public:
    static TutorialManager* GetInstance() { return m_Instance; }

    static constexpr const char* kStep1Tip = "Swipe the screen to move and greet the first patient";
    static constexpr const char* kStep2Tip = "To help patients with their problems";
    // The hand never leaves this box round the canvas's centre (canvas units), nor the canvas.
    static constexpr glm::vec2 kHandClamp{500.0f, 640.0f};
    static constexpr float kHandMargin = 60.0f;     // kept from the canvas's edges
    static constexpr float kHandBob = 14.0f;        // canvas units the hand bobs up
    static constexpr glm::vec2 kHandSize{110.0f, 150.0f};
    static constexpr glm::vec2 kHoleSize{280.0f, 220.0f};  // the lit rectangle round the target
    static constexpr glm::vec4 kMaskColour{0.0f, 0.0f, 0.0f, 0.5f};

    // Scene data (Build fills it).
    engine::ObjectRef<engine::Text> m_Tip;              // its parent is the tip box
    engine::ObjectRef<engine::RectTransform> m_Hand;    // fingertip at its pivot
    engine::ObjectRef<engine::GameObject> m_Arrow;      // world arrow, standing on the target
    engine::ObjectRef<engine::GameObject> m_Step2_Target;
    engine::ObjectRef<TutorialMask> m_Mask;
    engine::ObjectRef<engine::RectTransform> m_Hole;    // the mask's target

    int step() const { return m_Step; }
    engine::Transform* handTarget() const;
    engine::Transform* cameraFollowTarget() const;
    // The hand, tip box, arrow and mask are up.
    bool shown() const { return m_Shown; }

    // ITutorial
    void TutorialStep(engine::Transform* target, int step) override;
    void TutorialSetCameraFollowTarget(engine::Transform* target, int step) override;
    void TutorialStepDone(int step) override;
    void Hide() override;

    // Where the hand's fingertip goes for a target at `local` (canvas units from the centre) on a
    // canvas `halfSize` across from its centre: the hand, drawn up from the fingertip, stays whole
    // on the screen.
    static glm::vec2 HandPosition(const glm::vec2& local, const glm::vec2& halfSize);

    // Builds the hand, tip box and mask under the HUD's screen canvas `hud`, the world arrow, and
    // step 2's target at the floor plan's marker.
    static TutorialManager* Build(engine::Transform* hud);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Once the rooms have read their records: a saved game whose desk works needs no tutorial.
    void SkipIfTheDeskWorks();
    void SetShown(bool shown);
    void FollowOnScreen(const glm::vec3& world);

    static inline TutorialManager* m_Instance = nullptr;
    int m_Step = 0;
    engine::ObjectRef<engine::GameObject> m_HandTarget;
    engine::ObjectRef<engine::GameObject> m_CameraFollowTarget;
    bool m_Shown = false;
    bool m_SkipChecked = false;
    bool m_HoleSet = false;  // the mask's target has been set since it was last shown
};
