/*
 * Runs the reception from arrival to hand-over. A timer puts new customers into the wait line, the
 * counter's action checks whether the first of them can be registered, and its completion moves
 * that customer into a treatment room's line and books the fee. The target room is drawn during
 * the check and remembered by the counter; the completion reads it back and draws again if it has
 * filled up since.
 */
#include "hospital/ReceptionDesk.h"

#include <algorithm>
#include <cmath>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/AvatarTemplates.h"
#include "avatars/NPC.h"
#include "avatars/WayPointManager.h"
#include "hospital/IHospitalHud.h"
#include "hospital/RoomManager.h"
#include "hospital/Tutorial.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

// --- arrivals ---

void ReceptionDesk_WaitLine::Init(IAvatarRoom* room) {
    WaitLine::Init(room);
    m_Time = GameSettings::GetInstance().gateWayLineSpawnCustomerTime;
    if (WayPointManager* points = WayPointManager::GetInstance())
        if (const WayPointProperty* p = points->GetProperty(m_SpawnPointID); p && p->point) m_SpawnPoint = p->point;
}

// The timer restarts at the full period before the queue is looked at, so a full queue costs that
// arrival instead of postponing it by a frame. Time overshot by a long frame is not carried over.
// A period of 0 leaves the timer at 0, and the first test then ends every later update.
void ReceptionDesk_WaitLine::DoUpdate(float deltaTime) {
    if (m_Time <= 0.0f) return;
    m_Time -= deltaTime;
    if (m_Time > 0.0f) return;
    m_Time = GameSettings::GetInstance().gateWayLineSpawnCustomerTime;
    if (isFull()) return;
    Avatar* customer = AvatarManager::GetInstance()->CreateACustomer();
    if (!customer) return;
    if (m_SpawnPoint) {
        const glm::vec3 at = m_SpawnPoint->position();
        customer->transform()->set_position({at.x, 0.0f, at.z});
    }
    Push(customer, false);
    Save();
}

// --- the counter ---

void ReceptionDesk_Action::Start() {
    ModelRoomAction::Start();
    m_TutorialIn = kTutorialDelay;
}

void ReceptionDesk_Action::DoUpdate(float deltaTime) {
    // Fires once: the step that takes the timer below 0 makes the offer, and from then on this
    // test fails.
    if (m_TutorialIn >= 0.0f) {
        m_TutorialIn -= deltaTime;
        if (m_TutorialIn < 0.0f) Tutorial::Step(m_TargetPoint ? m_TargetPoint : transform(), 1);
    }
    ModelRoomAction::DoUpdate(deltaTime);
}

void ReceptionDesk_Action::OnProgressDone() {
    Tutorial::StepDone(1);
    ModelRoomAction::OnProgressDone();
}

void ReceptionDesk_Action::EnterByAvatar(Avatar* avatar) {
    ModelRoomAction::EnterByAvatar(avatar);
    if (IsPlayer(avatar)) m_CanShowTip = true;
}

void ReceptionDesk_Action::ExitByAvatar(Avatar* avatar) {
    ModelRoomAction::ExitByAvatar(avatar);
    if (IsPlayer(avatar)) m_CanShowTip = false;
}

ModelRoom* ReceptionDesk_Action::DrawTargetRoom() {
    if (!RoomManager::GetInstance()->GetAllTreatmentRooms(m_Rooms)) return nullptr;
    // Goes backwards so that erasing an entry does not shift those still to be looked at. A room
    // without a wait line counts as full.
    for (std::size_t i = m_Rooms.size(); i-- > 0;)
        if (!m_Rooms[i]->waitLine() || m_Rooms[i]->waitLine()->isFull()) m_Rooms.erase(m_Rooms.begin() + static_cast<std::ptrdiff_t>(i));
    if (m_Rooms.empty()) return nullptr;
    return m_Rooms[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(m_Rooms.size())))];
}

bool ReceptionDesk_Action::CheckCanDoAction() {
    if (!m_ActionAvatar || !m_Room || !m_Room->waitLine() || m_Room->waitLine()->isEmpty()) return false;
    const bool anyRoom = RoomManager::GetInstance()->GetAllTreatmentRooms(m_Rooms);
    // Kept apart from the draw because DrawTargetRoom empties m_Rooms of full rooms; afterwards
    // the list could not tell "no room yet" from "all full", which need different tips.
    if (anyRoom) {
        m_TagetRoom = DrawTargetRoom();
        if (m_TagetRoom) return true;
    }
    if (m_CanShowTip) {
        // Spent on first use, since this check repeats while the player stands here. Stepping out
        // and in again arms it anew.
        m_CanShowTip = false;
        if (IHospitalHud* hud = IHospitalHud::current()) hud->ShowTip(anyRoom ? kFullTip : kNoRoomTip);
    }
    return false;
}

// --- registration ---

void ReceptionDesk_Room::OnActionComplete(int index) {
    // A wrong index or another kind of action leaves no target, so nobody is moved and no fee is
    // booked, but the base completion still runs.
    auto* counter = index >= 0 && index < static_cast<int>(m_RoomActions.size())
                        ? dynamic_cast<ReceptionDesk_Action*>(m_RoomActions[static_cast<std::size_t>(index)])
                        : nullptr;
    ModelRoom* target = counter ? counter->tagetRoom() : nullptr;
    // The room drawn when the action started may have filled up meanwhile: draw again, and keep the
    // customer at the counter when no room can take them now.
    if (target && (!target->waitLine() || target->waitLine()->isFull())) target = counter->DrawTargetRoom();
    if (target && m_WaitLine) {
        if (Avatar* customer = m_WaitLine->Popout()) {
            AvatarManager::GetInstance()->QueueupRoom(customer, target->waitLine(), true);
            Tutorial::Step(nullptr, 2);
            Tutorial::SetCameraFollowTarget(customer->transform(), 2);
            Tutorial::StepDone(2);
            engine::Counters::Add("customers_served");
            Save();
            const RoomDataProperty* row = target->roomDataProperty();
            float gain = 1.0f;
            if (row && target->roomData.level >= 0 &&
                target->roomData.level < static_cast<int>(row->roomLevelupData.size()))
                gain = row->roomLevelupData[static_cast<std::size_t>(target->roomData.level)].cashGainTimes;
            // A gain below 1 never lowers the fee, and fractions are dropped: a cost of 25 at gain
            // 1.5 earns 37.
            const int fee = row ? static_cast<int>(std::floor(std::max(gain, 1.0f) * static_cast<float>(row->registrationCost))) : 0;
            if (fee > 0) GetCash(fee, index);
        }
    }
    ModelRoom::OnActionComplete(index);
}

// --- the receptionist ---

void ReceptionDesk_NPC::RegisterTemplate(engine::Scene home) {
    const engine::Prefab* prefab = engine::Prefabs::Find(kTemplate);
    if (!prefab)
        prefab = engine::Prefabs::Register(kTemplate, [](engine::Transform* parent) {
            engine::GameObject* root = engine::GameObject::Create(kTemplate, parent);
            root->AddComponent<ReceptionDesk_NPC>();
            AvatarTemplates::AddWalkerParts(root);
            return root;
        });
    AvatarTemplates::AddToPool(prefab, 0, home);
}

void ReceptionDesk_NPC::AIReachedDestination() {
    NPC::AIReachedDestination();
    // Ends tweens still running on the transform, which could otherwise work against the turn to
    // the counter.
    engine::Tweens::Kill(transform());
    engine::Tweens::LocalRotate(transform(), glm::vec3(0.0f, 180.0f, 0.0f), 0.35f);
}
