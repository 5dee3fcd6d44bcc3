#pragma once
// The X-ray tool's puzzle ("BonesPuzzleGame"): the film shows a broken tooth over a jaw with gaps,
// and the loose bone pieces lie beside it. The player drags each piece into its gap: a piece fits
// only the place with its own bone index, and only while it is held (its collider is on only
// then), so it snaps in the moment it touches its place. A piece let go anywhere else flies back
// to where it lay (unless it was let go within 2 units of there).
//
// When the last piece is in (at the end of that frame, once), the tooth heals, the X-ray tool's
// spot is done and the complaint reported, and the tool is given back; the treatment still waits
// for the panel to be closed.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/EventData.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

namespace DentistGame {

class HoldItemOverItem;

class BonePuzzleManager : public engine::Behaviour {
public:
    // The movable pieces (each with its BonePartScript and ItemDragScript).
    std::vector<engine::ObjectRef<engine::GameObject>> boneParts;
    // A released piece's fly-back step, in canvas units per 0.01 s at 96 dots per inch.
    float bonePartsReturningSpeed = 10.0f;
    // The pieces' follow speed while held.
    float bonePartsDraggingSpeed = 12.0f;
    int maxPoints = 1;
    engine::ObjectRef<HoldItemOverItem> rendgenItem;
    bool gameStarted = false;
    engine::ObjectRef<engine::GameObject> closeButtonFinishedAnimationHolder;
    engine::ObjectRef<engine::Button> closeButton;
    engine::ObjectRef<engine::Animator> brokenToothAnimator;

    // Matches so far, shared by every puzzle panel; only the set-up resets it.
    static int points() { return s_Points; }
    static BonePuzzleManager* bonePuzzleManager() { return s_Manager; }
    // The completion has started (it starts once).
    bool completed() const { return m_Completed; }

    void StartGame();
    // Counts a match; at the end of the frame the puzzle may be finished.
    void UpdateProgressBar();
    bool CheckForLevelFinished();
    void GameCompleted();

    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine SetUp();
    engine::Routine CheckAtEndOfFrame();
    engine::Routine Completion();

    static inline int s_Points = 0;
    static inline BonePuzzleManager* s_Manager = nullptr;
    bool m_Completed = false;
};

// A piece (`part` true) or a place (`part` false) of the puzzle.
class BonePartScript : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // How near (canvas units) a released piece must be to its start to stay where it is, and how
    // near the fly-back puts it there.
    static constexpr float kHome = 2.0f;

    int boneIndex = 0;
    bool boneMatched = false;
    glm::vec3 startPosition{0.0f};
    bool holdingThisPart = false;
    engine::ObjectRef<engine::GameObject> smallImageObject;
    bool part = false;

    // Flies the piece back to where it lay.
    void ReturnToStartPosition();
    // The fly-back or the glide into a place is under way.
    bool moving() const { return m_Returning || m_Gliding; }

    void Start() override;
    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnTriggerEnter(engine::GameObject* other) override;

private:
    void SetCollider(bool on);
    engine::Routine FlyBack();
    engine::Routine Glide(engine::ObjectRef<engine::GameObject> place);

    bool m_Started = false;
    bool m_Returning = false;
    bool m_Gliding = false;
    engine::ObjectRef<engine::GameObject> m_Place;
};

}  // namespace DentistGame
