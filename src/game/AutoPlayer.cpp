#include "game/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "avatars/PlayerManager.h"
#include "avatars/WaitLine.h"
#include "game/BalanceSamples.h"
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
#include "hospital/RestRoom.h"
#include "hospital/RoomManager.h"
#include "hospital/TreatmentRoom.h"
#include "hospital/Tutorial.h"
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
constexpr double kPadWalkLimit = 90.0; // seconds to reach a pad before giving up on it
constexpr double kPadRest = 2.0;       // seconds a pad just left is left alone
constexpr float kOnStack = 0.6f;       // metres: inside a stack's volume
constexpr float kStepOff = 2.2f;       // metres: clear of it again
constexpr double kStackWait = 0.5;     // seconds on a stack that did not pay out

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
    BalanceSamples::Reset();
    s_TutorialAt = -1;
}

void AutoPlayer::PublishCounters() {
    // The counters the game keeps as things happen, present even when nothing of the kind happened.
    for (const char* name : {"customers_served", "treatments_done", "cash_earned", "cash_spent", "levelups", "rewarded_watched",
                             "drinks", "restroom_dry_longest"})
        engine::Counters::Add(name, 0);
    std::int64_t rooms = 0, doctors = 0, roomsTotal = 0, doctorsTotal = 0;
    for (ModelRoom* room : RoomManager::GetInstance()->GetAllRooms()) {
        rooms += room->roomData.unlock;
        doctors += room->npcData.unlock;
        ++roomsTotal;
        doctorsTotal += room->m_NPCChangeTrigger != nullptr;
    }
    // The store has no record of its own: it stands open with the rest room.
    if (RestRoom* rest = RestRoom::GetInstance(); rest && rest->m_StoreRoom) {
        ++roomsTotal;
        rooms += rest->m_StoreRoom->isUnlocked();
    }
    engine::Counters::Set("rooms_unlocked", rooms);
    engine::Counters::Set("doctors_hired", doctors);
    // What the whole hospital holds, so a report can tell when all of it was bought.
    engine::Counters::Set("rooms_total", roomsTotal);
    engine::Counters::Set("doctors_total", doctorsTotal);
    engine::Counters::Set("tutorial_done", Tutorial::IsFinished() ? 1 : 0);
    if (s_TutorialAt >= 0) engine::Counters::Set("tutorial_seconds", static_cast<std::int64_t>(std::ceil(s_TutorialAt)));
    engine::Counters::Set("events_completed",
                          static_cast<std::int64_t>(GameEventManager::GetInstance()->completeEvents().size()));
    if (PlayerManager* player = PlayerManager::GetInstance()) {
        engine::Counters::Set("start_cash", std::max(0, s_StartCash));
        engine::Counters::Set("player_cash", player->cash());
        BalanceSamples::Publish(engine::Time::timeAsDouble(), player->cash());
    }
}

void AutoPlayer::WatchPurchases() {
    std::vector<ModelRoom*>& rooms = m_SeenRooms;  // kept: this runs every frame
    RoomManager::GetInstance()->GetAllRooms(rooms);
    if (rooms.empty()) return;
    const double now = engine::Time::timeAsDouble();
    // The tutorial ends with its event; one already complete when first seen was not done now.
    const bool tutorialOver = GameEventManager::GetInstance()->IsEventComplete(Tutorial::kEvent);
    if (tutorialOver && !m_TutorialOver && m_Watching) s_TutorialAt = now;
    m_TutorialOver = tutorialOver;
    m_Watching = true;
    for (ModelRoom* room : rooms) {
        auto it = std::find_if(m_Rooms.begin(), m_Rooms.end(), [room](const RoomState& s) { return s.room.get() == room; });
        if (it == m_Rooms.end()) {
            // What the room holds when first seen (a new game's free room, a saved game) was not bought now.
            m_Rooms.push_back({room, room->roomData.unlock, room->roomData.level, room->npcData.unlock, room->npcData.level});
            continue;
        }
        const bool changed = room->roomData.unlock != it->unlock || room->roomData.level != it->level ||
                             room->npcData.unlock != it->npcUnlock || room->npcData.level != it->npcLevel;
        if (!changed) continue;
        const std::string name = Label(room);
        if (room->roomData.unlock && !it->unlock) s_Timeline.push_back({now, name + " unlocked"});
        for (int l = it->level + 1; l <= room->roomData.level; ++l) {
            // A special level names the look taken (counted from 1).
            const auto* row = room->roomDataProperty();
            const bool special = row && l < static_cast<int>(row->roomLevelupData.size()) &&
                                 !row->roomLevelupData[static_cast<std::size_t>(l)].specialDatas.empty();
            s_Timeline.push_back({now, name + " level " + std::to_string(l + 1) +
                                           (special ? " look " + std::to_string(room->roomData.special + 1) : "")});
        }
        if (room->npcData.unlock && !it->npcUnlock) s_Timeline.push_back({now, name + " doctor hired"});
        for (int l = it->npcLevel + 1; l <= room->npcData.level; ++l)
            s_Timeline.push_back({now, name + " doctor level " + std::to_string(l + 1)});
        *it = {room, room->roomData.unlock, room->roomData.level, room->npcData.unlock, room->npcData.level};
    }
}

void AutoPlayer::SortRooms(const std::vector<ModelRoom*>& rooms) {
    // A handle no longer resolving to the listed room means a room went (even if another took its place).
    const bool same = m_SortedFor.size() == rooms.size() &&
                      std::equal(rooms.begin(), rooms.end(), m_SortedFor.begin(),
                                 [](ModelRoom* r, const engine::ObjectRef<ModelRoom>& s) { return s.get() == r; });
    if (same) return;
    m_SortedFor.assign(rooms.begin(), rooms.end());
    m_TreatmentRooms.clear();
    m_Reception = nullptr;
    for (ModelRoom* room : rooms) {
        if (auto* treatment = dynamic_cast<TreatmentRoom*>(room)) m_TreatmentRooms.push_back(treatment);
        if (dynamic_cast<ReceptionDesk_Room*>(room)) m_Reception = room;
    }
}

bool AutoPlayer::Choose(PlayerManager& player, glm::vec3& target) {
    const double now = engine::Time::timeAsDouble();
    const int spendable = PlayerWallet::Spendable(player);
    std::vector<ModelRoom*>& rooms = m_ChoiceRooms;  // kept: this runs every frame
    RoomManager::GetInstance()->GetAllRooms(rooms);
    SortRooms(rooms);

    // The pad being bought: stay on it until its price changes (bought) or it goes.
    if (ModelChangeTrigger* pad = m_Pad.get()) {
        // Patience counts from stepping on (a walk across the hospital takes a while), with a
        // limit on the walk itself for a pad that cannot be reached.
        const bool onPad = DistanceXZ(player.transform()->position(), pad->transform()->position()) < kOnStack;
        if (onPad && m_OnPadSince < 0) m_OnPadSince = now;
        const bool done = !Shown(pad) || pad->cash() != m_PadPrice || spendable < m_PadPrice ||
                          (m_OnPadSince >= 0 && now - m_OnPadSince > kPadPatience) || now - m_PadSince > kPadWalkLimit;
        if (!done) {
            m_Errand = "pad";
            target = Flat(pad->transform()->position());
            return true;
        }
        m_RestingPad = pad;
        m_RestingUntil = now + kPadRest;
        m_Pad = nullptr;
    }

    // 1. The cheapest pad that can be paid in full. Unlocks and hires come first, since they are
    //    what earns more: while one is on offer, the money is saved for it rather than spent on
    //    levels (which are bought when no unlock or hire is offered).
    ModelChangeTrigger* cheapest = nullptr;               // of those it may buy and can afford
    int cheapestPrice = std::numeric_limits<int>::max();  // of those it may buy
    for (int pass = 0; pass < 2 && !cheapest && cheapestPrice == std::numeric_limits<int>::max(); ++pass)
        for (ModelRoom* room : rooms)
            for (ModelChangeTrigger* pad : {static_cast<ModelChangeTrigger*>(room->m_RoomChangeTrigger),
                                            static_cast<ModelChangeTrigger*>(room->m_NPCChangeTrigger)}) {
                if (!Shown(pad) || pad->cash() <= 0) continue;
                if (pass == 0 && !pad->isLocked()) continue;  // first pass: unlocks and hires only
                if (pad == m_RestingPad.get() && now < m_RestingUntil) continue;
                cheapestPrice = std::min(cheapestPrice, pad->cash());
                if (pad->cash() <= spendable && (!cheapest || pad->cash() < cheapest->cash())) cheapest = pad;
            }
    if (cheapest) {
        m_Pad = cheapest;
        m_PadPrice = cheapest->cash();
        m_PadSince = now;
        m_OnPadSince = -1;
        m_Errand = "pad";
        target = Flat(cheapest->transform()->position());
        return true;
    }
    // The cash box, when its offer pays for the video's time.
    if (m_Offers.WantCashBox(player, target)) {
        m_Errand = "cashbox";
        return true;
    }
    // 2. A patient lying on a bed where no doctor works.
    for (TreatmentRoom* treatment : m_TreatmentRooms) {
        ModelRoom* room = treatment;
        if (!room->roomData.unlock || room->npc()) continue;
        auto& customers = treatment->customers();
        for (size_t i = 0; i < customers.size() && i < room->m_RoomActions.size(); ++i)
            if (customers[i].isReady() && room->m_RoomActions[i]) {
                m_Errand = "treat";
                target = Flat(room->m_RoomActions[i]->transform()->position());
                return true;
            }
    }

    if (Buckets(player, target)) return true;

    // The stacks: the biggest, and what they hold together.
    ModelRoom* biggest = nullptr;
    long long inStacks = 0;
    for (ModelRoom* room : rooms) {
        if (!room->m_CashStack || !Shown(room->m_CashStack) || room->cashInStack() <= 0) continue;
        inStacks += room->cashInStack();
        if (!biggest || room->cashInStack() > biggest->cashInStack()) biggest = room;
    }
    // 3. Money lying about that would buy the cheapest pad.
    if (biggest && cheapestPrice != std::numeric_limits<int>::max() && spendable + inStacks >= cheapestPrice)
        return Collect(*biggest, player, target);

    // 4. The counter, while patients wait, nobody works it and a treatment room has room.
    ModelRoom* const reception = m_Reception;
    const bool counterNeeded = reception && !reception->npc() && reception->waitLine() &&
                               !reception->waitLine()->isEmpty() && RoomManager::GetInstance()->GetTreatmentNotFullRoom();
    if (counterNeeded && !reception->m_RoomActions.empty() && reception->m_RoomActions[0]) {
        m_Errand = "counter";
        target = Flat(reception->m_RoomActions[0]->transform()->position());
        return true;
    }

    // 5. Any money in a stack.
    if (biggest) return Collect(*biggest, player, target);

    // 6. Wait behind the counter (or where the player stands).
    m_Errand = "wait";
    m_IdleForCash = cheapestPrice != std::numeric_limits<int>::max();
    if (reception && !reception->m_RoomActions.empty() && reception->m_RoomActions[0]) {
        target = Flat(reception->m_RoomActions[0]->transform()->position());
        return true;
    }
    return false;
}

bool AutoPlayer::Collect(ModelRoom& room, PlayerManager& player, glm::vec3& target) {
    const double now = engine::Time::timeAsDouble();
    const glm::vec3 stack = Flat(room.m_CashStack->transform()->position());
    const glm::vec3 at = Flat(player.transform()->position());
    m_Errand = "collect";
    if (m_SteppingOff) {
        if (DistanceXZ(at, m_StepOffFrom) < kStepOff && DistanceXZ(stack, m_StepOffFrom) < 0.01f) {
            // Straight back the way the player came in, or south when it stands on the stack's middle.
            glm::vec3 away = at - m_StepOffFrom;
            away = glm::length(away) > 0.05f ? glm::normalize(away) : glm::vec3(0.0f, 0.0f, -1.0f);
            target = m_StepOffFrom + away * (kStepOff + 0.3f);
            return true;
        }
        m_SteppingOff = false;
    }
    if (DistanceXZ(at, stack) < kOnStack) {
        if (m_OnStackSince < 0) m_OnStackSince = now;
        if (now - m_OnStackSince > kStackWait) {
            m_SteppingOff = true;
            m_StepOffFrom = stack;
            m_OnStackSince = -1;
        }
    } else {
        m_OnStackSince = -1;
    }
    target = stack;
    return true;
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
    if (m_Offers.Step()) {
        // Busy with an offer panel: not idle, and the money series keeps its grid meanwhile.
        Stop(*player);
        BalanceSamples::Step(engine::Time::timeAsDouble(), engine::Time::deltaTime(), player->cash(), false);
        return;
    }
    glm::vec3 target;
    const std::string before = m_Errand;
    m_IdleForCash = false;
    if (Choose(*player, target)) SteerTo(*player, target);
    else Stop(*player);
    BalanceSamples::Step(engine::Time::timeAsDouble(), engine::Time::deltaTime(), player->cash(), m_IdleForCash);
    if (m_Errand != before && engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug("autoplay: " + m_Errand);
}
