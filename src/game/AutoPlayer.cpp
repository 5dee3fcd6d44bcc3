#include "game/AutoPlayer.h"

#include <algorithm>
#include <limits>

#include "avatars/PlayerManager.h"
#include "avatars/WaitLine.h"
#include "hospital/GameEventManager.h"
#include "hospital/HospitalWorld.h"
#include "hospital/ModelChangeTrigger.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelRoomAction.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/PlayerWallet.h"
#include "hospital/ReceptionDesk.h"
#include "hospital/RoomManager.h"
#include "hospital/TreatmentRoom.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/NavMesh.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace {

constexpr float kArrive = 0.15f;       // metres: standing on the spot
constexpr float kCornerReach = 0.3f;   // metres: on to the next corner of the path
constexpr double kReplanEvery = 1.0;   // seconds: the path again (characters move, doors open)
constexpr double kStuckAfter = 1.0;    // seconds without moving while steering
constexpr double kPadPatience = 8.0;   // seconds on a pad that does not complete
constexpr double kPadRest = 2.0;       // seconds a pad just left is left alone

bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

glm::vec3 Flat(glm::vec3 p) {
    p.y = 0.0f;
    return p;
}

float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

std::string Label(const ModelRoom* room) { return std::string(RoomTypeName(room->roomType())); }

}  // namespace

void AutoPlayer::ResetForTests() {
    s_Enabled = false;
    s_Timeline.clear();
    s_StartCash = -1;
}

void AutoPlayer::PublishCounters() {
    std::int64_t rooms = 0, doctors = 0;
    for (ModelRoom* room : RoomManager::GetInstance()->GetAllRooms()) {
        rooms += room->roomData.unlock;
        doctors += room->npcData.unlock;
    }
    engine::Counters::Set("rooms_unlocked", rooms);
    engine::Counters::Set("doctors_hired", doctors);
    engine::Counters::Set("events_completed",
                          static_cast<std::int64_t>(GameEventManager::GetInstance()->completeEvents().size()));
    if (PlayerManager* player = PlayerManager::GetInstance()) {
        engine::Counters::Set("start_cash", std::max(0, s_StartCash));
        engine::Counters::Set("player_cash", player->cash());
    }
}

void AutoPlayer::WatchPurchases() {
    const std::vector<ModelRoom*> rooms = RoomManager::GetInstance()->GetAllRooms();
    if (rooms.empty()) return;
    const double now = engine::Time::timeAsDouble();
    for (ModelRoom* room : rooms) {
        auto it = std::find_if(m_Rooms.begin(), m_Rooms.end(), [room](const RoomState& s) { return s.room.get() == room; });
        if (it == m_Rooms.end()) {
            // What the room holds when first seen (a new game's free room, a saved game) was not bought now.
            m_Rooms.push_back({room, room->roomData.unlock, room->roomData.level, room->npcData.unlock, room->npcData.level});
            continue;
        }
        const std::string name = Label(room);
        if (room->roomData.unlock && !it->unlock) s_Timeline.push_back({now, name + " unlocked"});
        for (int l = it->level + 1; l <= room->roomData.level; ++l)
            s_Timeline.push_back({now, name + " level " + std::to_string(l + 1)});
        if (room->npcData.unlock && !it->npcUnlock) s_Timeline.push_back({now, name + " doctor hired"});
        for (int l = it->npcLevel + 1; l <= room->npcData.level; ++l)
            s_Timeline.push_back({now, name + " doctor level " + std::to_string(l + 1)});
        *it = {room, room->roomData.unlock, room->roomData.level, room->npcData.unlock, room->npcData.level};
    }
}

bool AutoPlayer::Choose(PlayerManager& player, glm::vec3& target) {
    const double now = engine::Time::timeAsDouble();
    const int spendable = PlayerWallet::Spendable(player);
    const std::vector<ModelRoom*> rooms = RoomManager::GetInstance()->GetAllRooms();

    // The pad being bought: stay on it until its price changes (bought) or it goes.
    if (ModelChangeTrigger* pad = m_Pad.get()) {
        const bool done = !Shown(pad) || pad->cash() != m_PadPrice || spendable < m_PadPrice ||
                          now - m_PadSince > kPadPatience;
        if (!done) {
            m_Errand = "pad";
            target = Flat(pad->transform()->position());
            return true;
        }
        m_RestingPad = pad;
        m_RestingUntil = now + kPadRest;
        m_Pad = nullptr;
    }

    // 1. The cheapest pad that can be paid in full.
    ModelChangeTrigger* cheapest = nullptr;       // of those it can afford
    int cheapestPrice = std::numeric_limits<int>::max();  // of all that are offered
    for (ModelRoom* room : rooms)
        for (ModelChangeTrigger* pad : {static_cast<ModelChangeTrigger*>(room->m_RoomChangeTrigger),
                                        static_cast<ModelChangeTrigger*>(room->m_NPCChangeTrigger)}) {
            if (!Shown(pad) || pad->cash() <= 0) continue;
            if (pad == m_RestingPad.get() && now < m_RestingUntil) continue;
            cheapestPrice = std::min(cheapestPrice, pad->cash());
            if (pad->cash() <= spendable && (!cheapest || pad->cash() < cheapest->cash())) cheapest = pad;
        }
    if (cheapest) {
        m_Pad = cheapest;
        m_PadPrice = cheapest->cash();
        m_PadSince = now;
        m_Errand = "pad";
        target = Flat(cheapest->transform()->position());
        return true;
    }

    // 2. A patient lying on a bed where no doctor works.
    for (ModelRoom* room : rooms) {
        auto* treatment = dynamic_cast<TreatmentRoom*>(room);
        if (!treatment || !room->roomData.unlock || room->npc()) continue;
        auto& customers = treatment->customers();
        for (size_t i = 0; i < customers.size() && i < room->m_RoomActions.size(); ++i)
            if (customers[i].isReady() && room->m_RoomActions[i]) {
                m_Errand = "treat";
                target = Flat(room->m_RoomActions[i]->transform()->position());
                return true;
            }
    }

    // The stacks: the biggest, and what they hold together.
    ModelRoom* biggest = nullptr;
    long long inStacks = 0;
    for (ModelRoom* room : rooms) {
        if (!room->m_CashStack || !Shown(room->m_CashStack) || room->cashInStack() <= 0) continue;
        inStacks += room->cashInStack();
        if (!biggest || room->cashInStack() > biggest->cashInStack()) biggest = room;
    }
    // 3. Money lying about that would buy the cheapest pad.
    if (biggest && cheapestPrice != std::numeric_limits<int>::max() && spendable + inStacks >= cheapestPrice) {
        m_Errand = "collect";
        target = Flat(biggest->m_CashStack->transform()->position());
        return true;
    }

    // 4. The counter, while patients wait, nobody works it and a treatment room has room.
    ModelRoom* reception = nullptr;
    for (ModelRoom* room : rooms)
        if (dynamic_cast<ReceptionDesk_Room*>(room)) reception = room;
    const bool counterNeeded = reception && !reception->npc() && reception->waitLine() &&
                               !reception->waitLine()->isEmpty() && RoomManager::GetInstance()->GetTreatmentNotFullRoom();
    if (counterNeeded && !reception->m_RoomActions.empty() && reception->m_RoomActions[0]) {
        m_Errand = "counter";
        target = Flat(reception->m_RoomActions[0]->transform()->position());
        return true;
    }

    // 5. Any money in a stack.
    if (biggest) {
        m_Errand = "collect";
        target = Flat(biggest->m_CashStack->transform()->position());
        return true;
    }

    // 6. Wait behind the counter (or where the player stands).
    m_Errand = "wait";
    if (reception && !reception->m_RoomActions.empty() && reception->m_RoomActions[0]) {
        target = Flat(reception->m_RoomActions[0]->transform()->position());
        return true;
    }
    return false;
}

void AutoPlayer::Stop(PlayerManager& player) {
    if (player.moveIntent().driven()) player.moveIntent().Drive(glm::vec2(0.0f));
}

void AutoPlayer::SteerTo(PlayerManager& player, const glm::vec3& target) {
    const double now = engine::Time::timeAsDouble();
    const glm::vec3 at = player.transform()->position();
    if (DistanceXZ(at, target) < kArrive) {
        Stop(player);
        m_LastMovedAt = now;
        return;
    }
    if (DistanceXZ(at, m_LastPosition) > 0.05f) {
        m_LastPosition = at;
        m_LastMovedAt = now;
    }
    const bool stuck = now - m_LastMovedAt > kStuckAfter;
    if (DistanceXZ(target, m_PathTarget) > 0.01f || now - m_PlannedAt > kReplanEvery || stuck ||
        m_Corner >= m_Corners.size()) {
        m_PathTarget = target;
        m_PlannedAt = now;
        m_Corners.clear();
        m_Corner = 0;
        if (engine::NavMesh* nav = HospitalWorld::nav())
            if (nav->FindPath(at, target, m_Corners) == engine::PathResult::failed) m_Corners.clear();
        if (m_Corners.empty()) m_Corners.push_back(target);
        // The path's last corner may stop short of a spot near a wall: finish on the spot itself.
        if (DistanceXZ(m_Corners.back(), target) > 0.01f) m_Corners.push_back(target);
        if (stuck) m_LastMovedAt = now;
    }
    while (m_Corner + 1 < m_Corners.size() && DistanceXZ(at, m_Corners[m_Corner]) < kCornerReach) ++m_Corner;
    const glm::vec3 to = m_Corners[m_Corner];
    const glm::vec2 d(to.x - at.x, to.z - at.z);
    const float len = glm::length(d);
    if (len < 1e-4f) return;
    // Full stick on the way, easing off on the last stretch so the player stops on the spot.
    const float push = m_Corner + 1 < m_Corners.size() ? 1.0f : std::min(1.0f, 0.25f + len);
    player.moveIntent().Drive(d / len * push);
}

void AutoPlayer::Update() {
    PlayerManager* player = PlayerManager::GetInstance();
    if (!player) return;
    if (s_StartCash < 0) s_StartCash = player->cash();
    WatchPurchases();
    glm::vec3 target;
    const std::string before = m_Errand;
    if (Choose(*player, target)) SteerTo(*player, target);
    else Stop(*player);
    if (m_Errand != before) engine::Log::Debug("autoplay: " + m_Errand);
}
