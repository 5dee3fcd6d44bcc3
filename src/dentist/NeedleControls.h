#pragma once
// The stitching panel: the needle tool, dropped on a wound the lancet opened, opens it. The player
// holds a finger on the panel and the needle follows it; a stitch is made each time the needle's
// point passes from the start point of a thread to its end point (never the other way), and when
// every thread is sewn the wound is closed: the needle tool's wound is done, the close button
// shows and, once the needle has closed all its wounds, the treatment counts its quest.
//
// A needle that lags far behind the finger makes no stitches: its point only touches while it is
// within `needleReach` of the finger, so a quick swipe across the wound sews nothing.
//
// Each thread holds two trigger colliders named "Collider" + its number + 1 (the start point) or
// 2 (the end point), and its second child is the finished stitch, shown once it is sewn.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/EventData.h"

namespace DentistGame {

class HoldItemOverItem;

class NeedleControls : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // How far apart (whole degrees) a wound may be turned either way.
    static constexpr int kAngleMin = -30, kAngleMax = 30;  // the upper bound is never drawn

    // The fraction of the remaining way to the finger the needle covers in a second.
    float needleMovementSpeed = 12.0f;
    // How near the finger (canvas units) the needle's point must be to touch the threads.
    float needleReach = 48.0f;
    bool holdingMouseDown = false;
    std::vector<engine::ObjectRef<engine::GameObject>> threads;
    int threadsPatched = 0;
    engine::ObjectRef<engine::GameObject> needle;
    // Where the needle rests when the panel opens, in its parent's units.
    glm::vec3 needleStartPosition{0.0f};
    // The wound's animator; its parent (with the threads) is turned to the wound's angle.
    engine::ObjectRef<engine::GameObject> woundAnimationHolder;
    int woundAngle1 = 0, woundAngle2 = 0;
    engine::ObjectRef<engine::GameObject> closeButtonFinishedAnimationHolder;
    engine::ObjectRef<HoldItemOverItem> needleItem;

    // The open panel, or none.
    static NeedleControls* needleControls() { return s_NeedleControls; }
    // Whether the two wounds' angles have been drawn (at the panel's first opening).
    bool anglesDrawn() const { return m_AnglesDrawn; }
    bool completing() const { return m_Completing; }

    void StartGame();
    // One stitch more; the last one starts the completion.
    void AddPoint();
    bool CheckForLevelFinished() const;
    void GameCompleted();
    void MouseDown();
    void MouseUp();

    void OnPointerDown(engine::PointerEventData&) override { MouseDown(); }
    void OnPointerUp(engine::PointerEventData&) override { MouseUp(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine CompletionRoutine();
    void SetNeedleTouching(bool on);
    // The completion's end: the needle tool's buttons back and every tool free to move (once).
    void ReleaseTools();

    static inline NeedleControls* s_NeedleControls = nullptr;
    bool m_AnglesDrawn = false;
    bool m_Completing = false;
    bool m_ToolsReleased = false;
};

// On the needle: recognises its point's passes over the threads' points.
class NeedleScript : public engine::Behaviour {
public:
    // The start point passed last, empty when none.
    std::string lastColliderName;

    void OnTriggerEnter(engine::GameObject* other) override;

    // A thread point's collider name: its thread number and whether it is the start (1) or the
    // end (2). False for any other name.
    static bool ParsePoint(const std::string& name, int& thread, bool& start);
};

}  // namespace DentistGame
