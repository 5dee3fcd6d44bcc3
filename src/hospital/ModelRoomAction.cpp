/*
 * Runs one spot as a small state machine fed from three sides. Avatars entering and leaving decide
 * m_ActionAvatar, DoUpdate handles one step per call, and the progress bar's callback ends a timed
 * run. These paths meet only in m_RunStep, m_IsWaitToRun and the acting avatar, so a change made
 * on one side is picked up by the next DoUpdate. Init supplies the room, whose wait line and type
 * steer the bar, the poses and the action time; without a room the line counts as empty.
 */
#include "hospital/ModelRoomAction.h"

#include <algorithm>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/NPC.h"
#include "avatars/WaitLine.h"
#include "hospital/ModelRoom.h"
#include "hospital/TreamentWayPoint.h"
#include "hospital/UI_Progress.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Transform.h"

bool ModelRoomAction::IsPlayer(const Avatar* avatar) {
    return avatar && avatar->avatarID == AvatarManager::GetPlayerID();
}

glm::vec3 ModelRoomAction::targetPosition() const {
    return m_TargetPoint ? m_TargetPoint->position() : transform()->position();
}

float ModelRoomAction::progress() const { return m_Progress ? m_Progress->progress() : 0.0f; }

void ModelRoomAction::Start() {
    ModelCore::Start();
    if (m_Progress) m_Progress->onComplete = [this] { OnProgressDone(); };
}

void ModelRoomAction::DOShow() {
    ModelCore::DOShow();
    // Brings back the size that DOHide sets to zero.
    if (m_Progress) m_Progress->transform()->set_localScale(glm::vec3(UI_Progress::kCanvasScale));
}

void ModelRoomAction::DOHide() {
    ModelCore::DOHide();
    if (m_Progress) m_Progress->transform()->set_localScale(glm::vec3(0.0f));
}

void ModelRoomAction::Init(ModelRoom* room, int index) {
    m_Room = room;
    m_Index = index;
    if (!m_TargetPointID.empty() && m_TreamentWayPoint) {
        const WayPointProperty* p = m_TreamentWayPoint->GetProperty(m_TargetPointID, nullptr);
        if (p && p->point) {
            m_TargetPoint = p->point;
            const glm::vec3 at = m_TargetPoint->position();
            // The point is dropped to height 0 in the scene itself, so targetPosition returns a
            // place on the floor plane.
            m_TargetPoint->set_position({at.x, 0.0f, at.z});
        }
    }
    if (m_Progress) {
        m_Progress->Init();
        // The flag is read through the room at each call, so switching log on later takes effect;
        // the room must outlive this callback.
        if (room) m_Progress->SetLogOwner(room->roomType(), [room] { return room->log; });
        // A bar built before the spot started still reports here.
        if (!m_Progress->onComplete) m_Progress->onComplete = [this] { OnProgressDone(); };
    }
    m_InArean.clear();
    m_TargetNPC = nullptr;
    m_IsWaitToRun = false;
    m_RunStep = RunStep::stop;
}

// Only names the doctor: it starts to act when EnterByAvatar sees it arrive. Null brings back the
// queue rules.
void ModelRoomAction::SetToNPC(NPC* npc) { m_TargetNPC = npc; }

bool ModelRoomAction::CheckIsReadyForNPC() {
    WaitLine* line = m_Room ? m_Room->waitLine() : nullptr;
    return !m_ActionAvatar && line && !line->isEmpty();
}

// The base spot never starts an action and stays in waitToRun until a subclass overrides this.
bool ModelRoomAction::CheckCanDoAction() { return false; }

// Acts only when the bar's visibility disagrees with the line, so a bar already showing is not
// initialised again on every frame.
void ModelRoomAction::CheckProgressWhenLineIsEmpty() {
    if (!m_Progress) return;
    WaitLine* line = m_Room ? m_Room->waitLine() : nullptr;
    const bool someoneWaits = line && !line->isEmpty();
    if (m_Progress->isHide() && someoneWaits) {
        // An empty bar says that someone is waiting here.
        m_Progress->InitData();
        m_Progress->Show();
    } else if (!m_Progress->isHide() && !someoneWaits) {
        m_Progress->Hide();
    }
}

void ModelRoomAction::AvatarWorkFigure() {
    if (!m_ActionAvatar) return;
    const RoomType type = m_Room ? m_Room->roomType() : RoomType::nil;
    if (IsPlayer(m_ActionAvatar)) {
        // A player walking across the spot keeps its walk.
        if (m_ActionAvatar->actionState != AvatarActionState::idle) return;
        if (type == RoomType::receptionDesk) m_ActionAvatar->FigureIdle();
        else if (type == RoomType::restroomStore) m_ActionAvatar->FigureCarryIdle();
        else m_ActionAvatar->FigureWork();
        return;
    }
    if (type == RoomType::restroomStore) m_ActionAvatar->FigureCarryIdle();
    else m_ActionAvatar->FigureWork();
}

float ModelRoomAction::ActionTime() const {
    if (!m_ActionAvatar) return 0.0f;
    // A room time of 0 or less counts as unset: with playerActionTime 0 the player takes its own
    // actionTime().
    if (IsPlayer(m_ActionAvatar) && m_Room && m_Room->roomDataProperty() &&
        m_Room->roomDataProperty()->playerActionTime > 0)
        return m_Room->roomDataProperty()->playerActionTime;
    return m_ActionAvatar->actionTime();
}

void ModelRoomAction::LogRun(float actionTime) const {
    if (m_Room && m_Room->log && engine::Log::Writes(engine::LogLevel::debug))
        engine::Log::Debug(engine::Format("执行房间{0}行为{1}，执行时间{2}", RoomTypeName(m_Room->roomType()), m_Index, actionTime));
}

void ModelRoomAction::ChangeStepToWaitToRun() {
    m_IsWaitToRun = true;
    m_RunStep = RunStep::waitToRun;
    if (m_Progress) {
        m_Progress->InitData();
        m_Progress->Hide();
    }
}

// The step is set before the bar starts, so a completion reported from inside Show would not be
// overwritten by running.
void ModelRoomAction::ChangeStepToRunning() {
    m_IsWaitToRun = false;
    m_RunStep = RunStep::running;
    if (m_Progress) m_Progress->InitData();
    const float time = ActionTime();
    AvatarWorkFigure();
    LogRun(time);
    if (m_Progress) m_Progress->Show(time, true);
}

void ModelRoomAction::OnProgressDone() {
    // Set before the callback, so the room's handler finds the spot in waitToStop, which
    // isRunning() still counts as running.
    m_RunStep = RunStep::waitToStop;
    if (onComplete) onComplete(m_Index);
}

void ModelRoomAction::MackActionDone() {
    if (m_Progress) {
        m_Progress->ResetState();
        m_Progress->Hide();
    }
    m_RunStep = RunStep::waitToStop;
    if (onComplete) onComplete(m_Index);
    // Checked after the callback, since the handler may have changed who acts.
    if (m_ActionAvatar) m_ActionAvatar->FigureIdle();
}

// With an avatar still present the stop becomes waitToStart at once. The flag must be cleared for
// that, as DoUpdate leaves waitToStart only while it is false. The next run then begins two
// updates later at the earliest: one to reach waitToRun, one to pass CheckCanDoAction.
void ModelRoomAction::ChangeStepToStop() {
    m_IsWaitToRun = false;
    m_RunStep = RunStep::stop;
    if (m_Progress) m_Progress->ResetState();
    if (m_ActionAvatar) {
        m_RunStep = RunStep::waitToStart;
        m_ActionAvatar->FigureIdle();
    }
}

// Without an assigned doctor the first eligible avatar acts and later ones queue once each. With
// one assigned, other avatars are ignored, and its repeated entry does not restart a run in
// progress.
void ModelRoomAction::EnterByAvatar(Avatar* avatar) {
    if (!avatar) return;
    if (!m_TargetNPC) {
        if (!IsPlayer(avatar)) {
            auto* npc = dynamic_cast<NPC*>(avatar);
            if (!npc || !m_Room || npc->workInRoom() != m_Room->roomType()) return;
        }
        if (!m_ActionAvatar) {
            TakeOver(avatar);
        } else if (avatar != m_ActionAvatar &&
                   std::find(m_InArean.begin(), m_InArean.end(), avatar) == m_InArean.end()) {
            m_InArean.push_back(avatar);
        }
        return;
    }
    if (avatar != m_TargetNPC) return;
    if (m_ActionAvatar != m_TargetNPC) TakeOver(avatar);
    m_InArean.clear();
}

void ModelRoomAction::ExitByAvatar(Avatar* avatar) {
    if (!avatar) return;
    m_InArean.erase(std::remove(m_InArean.begin(), m_InArean.end(), avatar), m_InArean.end());
    if (m_TargetNPC) {
        if (avatar == m_TargetNPC) {
            m_ActionAvatar = nullptr;
            // With nobody acting, the next update resets the bar and rests in stop.
            m_RunStep = RunStep::waitToStop;
        }
        m_InArean.clear();
        return;
    }
    RemoveActionAvatar(avatar);
}

// The avatar leaves the queue first, so it cannot be its own successor. With A acting and B, C
// queued, removing A makes B act and leaves C; removing C only shortens the queue.
void ModelRoomAction::RemoveActionAvatar(Avatar* avatar) {
    m_InArean.erase(std::remove(m_InArean.begin(), m_InArean.end(), avatar), m_InArean.end());
    if (!avatar || avatar != m_ActionAvatar) return;
    if (m_InArean.empty()) {
        m_RunStep = RunStep::waitToStop;
        m_ActionAvatar = nullptr;
        return;
    }
    Avatar* next = m_InArean.front();
    m_InArean.erase(m_InArean.begin());
    TakeOver(next);
}

void ModelRoomAction::TakeOver(Avatar* avatar) {
    m_ActionAvatar = avatar;
    m_RunStep = RunStep::waitToStart;
    // A newcomer starts the steps afresh. Left set from the one before (who was waiting to run),
    // the flag would hold the spot in waitToStart for as long as the newcomer stayed.
    m_IsWaitToRun = false;
}

void ModelRoomAction::DoUpdate(float) {
    if (m_Show && m_Progress) m_Progress->UpdateAngle();
    CheckIsInPlayerSight();
    switch (m_RunStep) {
        case RunStep::waitToStart:
            if (!m_IsWaitToRun) ChangeStepToWaitToRun();
            break;
        case RunStep::waitToRun:
            if (CheckCanDoAction()) ChangeStepToRunning();
            else CheckProgressWhenLineIsEmpty();
            break;
        case RunStep::running:
            // Repeated each frame so that a player who walked during the run takes the working
            // pose again once idle.
            AvatarWorkFigure();
            break;
        case RunStep::waitToStop:
            ChangeStepToStop();
            break;
        case RunStep::stop:
            CheckProgressWhenLineIsEmpty();
            break;
    }
}
