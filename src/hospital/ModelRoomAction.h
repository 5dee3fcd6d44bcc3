#pragma once
// One action spot of a room: the reception's counter, the place beside a treatment bed, the rest
// room's water machine, the store's shelf. It decides who acts there (the player, or the room's
// doctor once one is assigned), runs a timed action with the spot's progress bar through five
// steps, and reports every finished action to its room by index. What an action needs before it
// may start (CheckCanDoAction) and what a finished one earns belong to the room kinds, which
// subclass this spot and its room.
//
// Steps, one per frame of the room's step:
//   waitToStart  -> waitToRun       (unless the wait-to-run flag is set)
//   waitToRun    -> running         once CheckCanDoAction holds; meanwhile an empty bar shows
//                                   that someone is waiting
//   running      the bar drains; its completion -> waitToStop and the room hears onComplete
//   waitToStop   -> stop            (the bar is reset; an avatar still there starts again)
//   stop         an empty bar while someone waits
// Someone leaving while the action runs cancels it. With no doctor assigned, eligible avatars
// queue at the spot in order of arrival (the player, or a doctor of this room's kind); with one
// assigned, only that doctor counts.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "avatars/ITriggerAble.h"
#include "framework/IUpdate.h"
#include "hospital/ModelCore.h"

class Avatar;
class ModelRoom;
class NPC;
class TreamentWayPoint;
class UI_Progress;

namespace engine {
class Transform;
}

class ModelRoomAction : public ModelCore, public IUpdate, public ITriggerAble {
public:
    enum class RunStep { waitToStart = 0, waitToRun = 1, running = 2, waitToStop = 3, stop = 4 };

    // Scene data.
    UI_Progress* m_Progress = nullptr;
    TreamentWayPoint* m_TreamentWayPoint = nullptr;
    std::string m_TargetPointID;          // where the acting doctor stands; the spot itself when empty
    glm::vec3 m_ActionNPCAngle{0.0f};     // local Euler angles the doctor turns to on arrival

    // Called with the spot's index when an action finishes; the room sets it.
    std::function<void(int)> onComplete;
    // Further eligible avatars standing at the spot, in order of entry.
    std::vector<Avatar*> m_InArean;

    Avatar* actionAvatar() const { return m_ActionAvatar; }
    NPC* targetNPC() const { return m_TargetNPC; }
    RunStep runStep() const { return m_RunStep; }
    bool isWaitToRun() const { return m_IsWaitToRun; }
    engine::Transform* targetPoint() const { return m_TargetPoint; }
    glm::vec3 targetPosition() const;
    const glm::vec3& actionNPCAngle() const { return m_ActionNPCAngle; }
    ModelRoom* room() const { return m_Room; }
    float progress() const;
    bool isRunning() const { return m_RunStep == RunStep::running || m_RunStep == RunStep::waitToStop; }
    int index() const { return m_Index; }

    void Start() override;
    void DOShow() override;
    void DOHide() override;

    virtual bool CheckIsReadyForNPC();
    // Finishes the running action at once, as if its bar had run out (a won mini-game).
    virtual void MackActionDone();
    virtual void OnProgressDone();
    virtual void Init(ModelRoom* room, int index);
    virtual void SetToNPC(NPC* npc);
    engine::GameObject* sceneObject() const override { return gameObject(); }
    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar* avatar) override;
    // Takes `avatar` out of those at the spot; when it was acting, the first one waiting acts next
    // (from waitToStart), or with nobody waiting the action stops and nobody acts.
    void RemoveActionAvatar(Avatar* avatar);
    virtual void ChangeStepToWaitToRun();
    virtual void ChangeStepToRunning();
    virtual void ChangeStepToStop();
    virtual void AvatarWorkFigure();
    virtual bool CheckCanDoAction();
    virtual void CheckProgressWhenLineIsEmpty();
    void DoUpdate(float deltaTime) override;

protected:
    // The action time for the acting avatar: the room's time for the player when it has one,
    // else the avatar's own.
    virtual float ActionTime() const;
    void LogRun(float actionTime) const;
    // `avatar` becomes the acting one and the steps start again from waitToStart.
    void TakeOver(Avatar* avatar);
    static bool IsPlayer(const Avatar* avatar);

    engine::Transform* m_TargetPoint = nullptr;
    ModelRoom* m_Room = nullptr;
    Avatar* m_ActionAvatar = nullptr;
    NPC* m_TargetNPC = nullptr;
    RunStep m_RunStep = RunStep::stop;
    int m_Index = 0;
    bool m_IsWaitToRun = false;
};
