// The rest room's store and its shelf, where carriers take their loads of buckets.
#include <algorithm>

#include "avatars/Avatar.h"
#include "data/GameSettings.h"
#include "hospital/ModelGate.h"
#include "hospital/ModelSensor.h"
#include "hospital/RestRoom.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

// --- the store ---

RestRoom_StoreAction* RestRoom_Store::action() const {
    // Null when the store has no actions or when its first one is of another type, so callers
    // check the result before using it.
    return m_RoomActions.empty() ? nullptr : dynamic_cast<RestRoom_StoreAction*>(m_RoomActions.front());
}

glm::vec3 RestRoom_Store::actionPosition() const {
    // Without a shelf the answer is the world origin, which is no real place to walk to; the
    // porter therefore checks action() for null before it asks for this position.
    const RestRoom_StoreAction* shelf = action();
    return shelf ? shelf->targetPosition() : glm::vec3(0.0f);
}

void RestRoom_Store::Init() {
    WireParts();
    // An empty slot is skipped but still counts, so the index handed to an action is its position
    // in m_RoomActions.
    for (std::size_t i = 0; i < m_RoomActions.size(); ++i)
        if (m_RoomActions[i]) m_RoomActions[i]->Init(this, static_cast<int>(i));
}

void RestRoom_Store::OnActionComplete(int) {
    LogDebug("{0}房间触发的为行为进度条读完", RoomTypeName(m_RoomType));
}

void RestRoom_Store::SetUnlock() { SetLook(true); }
void RestRoom_Store::SetLock() { SetLook(false); }

void RestRoom_Store::SetLook(bool unlocked) {
    // The flag is more than a look: the shelf reads it through StoreOpen, both when a carrier
    // enters and before an action may run.
    m_Unlocked = unlocked;
    if (m_LockShowLayer) m_LockShowLayer->SetActive(!unlocked);
    if (m_UnLockShowLayer) m_UnLockShowLayer->SetActive(unlocked);
    // A closed store's door stays shut, as a locked room's does.
    if (m_Gate)
        if (auto* sensor = m_Gate->GetComponent<ModelSensor>(); sensor && sensor->enabled() != unlocked) sensor->set_enabled(unlocked);
}

// --- the shelf ---

namespace {

// Only a store that is locked counts as closed. A shelf placed in another kind of room, or given
// no room, fails the cast and counts as open.
bool StoreOpen(const ModelRoom* room) {
    const auto* store = dynamic_cast<const RestRoom_Store*>(room);
    return !store || store->isUnlocked();
}

}  // namespace

void RestRoom_StoreAction::Init(ModelRoom* room, int index) {
    ModelRoomAction::Init(room, index);
    m_ActionAvatar = nullptr;
    m_LastActionAvatar = nullptr;
    // The bar's colour says what the action does (pick up, put back), so it does not fade.
    if (m_Progress) m_Progress->m_ChangeColor = false;
}

void RestRoom_StoreAction::EnterByAvatar(Avatar* avatar) {
    // The shelf of a closed store hands out nothing.
    if (!avatar || !StoreOpen(m_Room)) return;
    // An avatar can enter again while it is already queued; this keeps it from standing in the
    // line twice.
    const bool inList = std::find(m_InArean.begin(), m_InArean.end(), avatar) != m_InArean.end();
    if (IsPlayer(avatar)) {
        // A player who finds the shelf free takes it and halts the porter, if one has been here
        // before to be remembered in m_Npc. A player who finds it taken joins the line and the
        // porter is not paused, since it may be the one being served.
        if (!m_ActionAvatar) {
            TakeOver(avatar);
            if (Restroom_NPC* porter = m_Npc.get()) porter->PauseMove();
        } else if (avatar != m_ActionAvatar && !inList) {
            m_InArean.push_back(avatar);
        }
        return;
    }
    auto* porter = dynamic_cast<Restroom_NPC*>(avatar);
    if (!porter) return;  // only the porter comes here on its errands
    if (!m_Npc) m_Npc = porter;
    if (!m_ActionAvatar) TakeOver(avatar);
    else if (avatar != m_ActionAvatar && !inList) m_InArean.push_back(avatar);
}

void RestRoom_StoreAction::ExitByAvatar(Avatar* avatar) {
    if (!avatar) return;
    // The player's leaving lets the porter walk on to the shelf. ResumeMove ignores a porter that
    // has already arrived, so this does no harm when nothing was paused.
    if (IsPlayer(avatar))
        if (Restroom_NPC* porter = m_Npc.get()) porter->ResumeMove();
    RemoveActionAvatar(avatar);
}

// More than a query: it also moves the porter from walking to working. The player may act as soon
// as it holds the shelf, while the porter must have finished its walk, because it enters the area
// some steps before its target.
bool RestRoom_StoreAction::CheckCanDoAction() {
    if (!m_ActionAvatar || !StoreOpen(m_Room)) return false;
    if (IsPlayer(m_ActionAvatar)) return true;
    auto* porter = dynamic_cast<Restroom_NPC*>(m_ActionAvatar);
    if (!porter) return false;
    m_Npc = porter;
    if (porter->step == Restroom_NPC::Step::inStoreRoomAction) return true;
    if (porter->step == Restroom_NPC::Step::moveToStoreRoomActionPoint && porter->isArrived()) {
        porter->step = Restroom_NPC::Step::inStoreRoomAction;
        // Ends a turn still under way, so that two tweens don't pull at the same rotation. The
        // step has changed by now, so later calls return earlier and the turn is started once per
        // visit.
        engine::Tweens::Kill(porter->transform());
        engine::Tweens::LocalRotate(porter->transform(), m_ActionNPCAngle, 0.2f);
        return true;
    }
    return false;
}

void RestRoom_StoreAction::ChangeStepToRunning() {
    m_IsWaitToRun = false;
    m_RunStep = RunStep::running;
    if (m_Progress) m_Progress->InitData();
    Avatar* a = m_ActionAvatar;
    if (!a) return;
    const float playerTime = GameSettings::GetInstance().restroomData.playerActionTime;
    // The player's time comes from the settings when it is above zero; otherwise, and for the
    // porter, the avatar's own action time counts.
    const float time = IsPlayer(a) && playerTime > 0.0f ? playerTime : a->actionTime();
    // Remembers who is being served, so that ChangeStepToStop and CheckProgressWhenLineIsEmpty can
    // tell a newcomer from a carrier who merely stays.
    m_LastActionAvatar = a;
    AvatarWorkFigure();
    LogRun(time);
    if (!m_Progress) return;
    m_Progress->Show(time, true);
    if (auto* carrier = dynamic_cast<ICarryBuket*>(a))
        m_Progress->SetColor(carrier->bucketNum() <= 0 ? kPickUpColor : kPutBackColor);
}

void RestRoom_StoreAction::ChangeStepToStop() {
    m_IsWaitToRun = false;
    m_RunStep = RunStep::stop;
    if (m_Progress) m_Progress->ResetState();
    Avatar* a = m_ActionAvatar;
    if (!a) return;
    if (auto* carrier = dynamic_cast<ICarryBuket*>(a)) {
        // One finished action turns the load over: a carrier with 0 buckets reloads, one with 3
        // unloads all 3. FigureIdle follows the change because the porter picks its pose by the
        // bucket count.
        if (carrier->bucketNum() <= 0) carrier->Reload();
        else carrier->Unload(carrier->bucketNum());
        engine::Log::Debug("储藏室桶拿好了");
        a->FigureIdle();
    }
    if (!IsPlayer(a))
        if (auto* porter = dynamic_cast<Restroom_NPC*>(a)) porter->BackToMainRoom();
    // A carrier still standing here after its turn leaves the shelf stopped; otherwise it would
    // pick up and put back in endless turns. Only a different avatar sets the shelf waiting for a
    // new start.
    if (m_ActionAvatar && m_ActionAvatar != m_LastActionAvatar.get()) m_RunStep = RunStep::waitToStart;
}

void RestRoom_StoreAction::CheckProgressWhenLineIsEmpty() {
    if (!m_Progress) return;
    // The bar is for someone not yet served. The carrier served last gets it hidden, even while it
    // remains at the shelf.
    const bool newcomer = m_ActionAvatar && m_ActionAvatar != m_LastActionAvatar.get();
    if (m_Progress->isHide() && newcomer) {
        m_Progress->InitData();
        m_Progress->Show();
    } else if (!m_Progress->isHide() && !newcomer) {
        m_Progress->Hide();
    }
}
