#pragma once
// The reception: where every patient enters. New customers keep arriving into its wait line;
// whoever stands behind the counter (the player, or the receptionist once hired) registers the
// first in line, which sends them to a treatment room drawn among the unlocked ones with a free
// place, and earns the registration fee for the reception's stack.
#include <string>
#include <vector>

#include "avatars/NPC.h"
#include "avatars/WaitLine.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelRoomAction.h"
#include "platform/Scene.h"

namespace engine {
class Transform;
}

// The arrival queue: a customer every `gateWayLineSpawnCustomerTime` seconds while it has a free
// place (the timer goes round whether or not one could come; a period of 0 brings nobody).
class ReceptionDesk_WaitLine : public WaitLine {
public:
    std::string m_SpawnPointID;  // a name of the scene's way-point table
    engine::Transform* m_SpawnPoint = nullptr;

    void Init(IAvatarRoom* room) override;
    void DoUpdate(float deltaTime) override;
    float time() const { return m_Time; }

private:
    float m_Time = 0.0f;
};

// The counter: its action may start once a customer waits and a treatment room can take them.
// A moment after it starts it offers the tutorial's first step, pointing at itself; its first
// finished registration completes that step.
class ReceptionDesk_Action : public ModelRoomAction {
public:
    static constexpr float kTutorialDelay = 0.1f;  // seconds of hospital time after the start

    static constexpr const char* kNoRoomTip = "There is no treatment room yet!";
    static constexpr const char* kFullTip = "All Treatment rooms are fully booked !";

    ModelRoom* tagetRoom() const { return m_TagetRoom; }
    bool canShowTip() const { return m_CanShowTip; }

    void Start() override;
    void DoUpdate(float deltaTime) override;
    void OnProgressDone() override;
    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar* avatar) override;
    bool CheckCanDoAction() override;
    // Draws the target room among the unlocked treatment rooms with a free place; none when none.
    ModelRoom* DrawTargetRoom();

private:
    ModelRoom* m_TagetRoom = nullptr;
    bool m_CanShowTip = false;
    float m_TutorialIn = -1.0f;  // time to the tutorial's first step; below 0 once offered
    std::vector<ModelRoom*> m_Rooms;  // kept between draws: the counter asks every frame it waits
};

class ReceptionDesk_Room : public ModelRoom {
public:
    void OnActionComplete(int index) override;
};

// The receptionist: a doctor whose walks end facing the waiting patients across the counter.
class ReceptionDesk_NPC : public NPC {
public:
    static constexpr const char* kTemplate = "ReceptionDesk_NPC";
    // Its template in the "Avatar" pool, which the reception's doctor row names as its pool id.
    static void RegisterTemplate(engine::Scene home);

    void AIReachedDestination() override;
};

// A marker on the reception's door; it does nothing.
class ReceptionDesk_Gate : public engine::Behaviour {};
