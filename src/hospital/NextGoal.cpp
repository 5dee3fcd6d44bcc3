/*
 * Turns the live state of the rooms into a flat list of candidates and picks one of them as the
 * player's next destination. Gather copies what matters about the pads and stacks into plain
 * values, so Choose works on that list alone and touches no room. Call Gather first and hand its
 * list to Choose: the answer is an index into that same list and means nothing after the next
 * Gather.
 */
#include "hospital/NextGoal.h"

#include <algorithm>

#include "data/GameSettings.h"
#include "hospital/GameEventManager.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/RoomManager.h"
#include "platform/Transform.h"

namespace NextGoal {

namespace {

float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Looks at the row after the current level, since that is the one the pad would buy. With two
// rows, level 0 asks about rows[1], while level 1 finds no further row and answers false.
template <typename Row>
bool RowOpen(const std::vector<Row>& rows, int level) {
    const auto next = static_cast<std::size_t>(level + 1);
    if (level + 1 < 0 || next >= rows.size()) return false;  // at the top: nothing to buy
    return GameEventManager::GetInstance()->IsEventsComplete(rows[next].eventProperty.lockEventID);
}

// Whether the rung a pad sells is released: every event it waits for is complete.
bool RungOpen(const ModelRoom& room, bool roomPad) {
    const RoomDataProperty* row = room.roomDataProperty();
    if (!row) return false;
    const GameEventManager& events = *GameEventManager::GetInstance();
    if (roomPad) {
        // The same pad sells the unlocking first and the levels afterwards, so the event to wait
        // for changes with the room's state.
        if (!room.roomData.unlock) return events.IsEventsComplete(row->roomUnlockData.eventProperty.lockEventID);
        return RowOpen(row->roomLevelupData, room.roomData.level);
    }
    if (!room.roomData.unlock) return false;
    if (!room.npcData.unlock) return events.IsEventsComplete(row->npcUnlockData.eventProperty.lockEventID);
    return RowOpen(row->npcLevelupData, room.npcData.level);
}

}  // namespace

int Choose(const std::vector<Candidate>& candidates, int spendable, const glm::vec3& from) {
    // One pass keeps three winners as indexes, with -1 for none yet, and the order of preference
    // is applied only at the end.
    int pad = -1, full = -1, any = -1;
    float padDistance = 0, fullDistance = 0, anyDistance = 0;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        const Candidate& c = candidates[static_cast<std::size_t>(i)];
        const float d = DistanceXZ(c.position, from);
        if (c.kind == Candidate::Kind::pad) {
            if (!c.open || c.price <= 0 || c.price > spendable) continue;
            const Candidate* best = pad >= 0 ? &candidates[static_cast<std::size_t>(pad)] : nullptr;
            // With 50 to spend, pads of 30 at 5 m, 30 at 8 m and 20 at 12 m give the pad of 20:
            // distance only settles equal prices.
            if (!best || c.price < best->price || (c.price == best->price && d < padDistance)) {
                pad = i;
                padDistance = d;
            }
            continue;
        }
        if (c.cash <= 0) continue;
        if (c.full && (full < 0 || d < fullDistance)) {
            full = i;
            fullDistance = d;
        }
        // A full stack competes here too.
        if (any < 0 || d < anyDistance) {
            any = i;
            anyDistance = d;
        }
    }
    if (pad >= 0) return pad;
    return full >= 0 ? full : any;
}

void Gather(std::vector<Candidate>& out, std::vector<ModelRoom*>& rooms) {
    out.clear();
    RoomManager::GetInstance()->GetAllRooms(rooms);
    // At least 1, because 0 would make every stack with a capacity count as full below.
    const int perBill = std::max(1, GameSettings::GetInstance().moneyStackPerCashNum);
    for (ModelRoom* room : rooms) {
        for (const bool roomPad : {true, false}) {
            ModelChangeTrigger* pad = roomPad ? static_cast<ModelChangeTrigger*>(room->m_RoomChangeTrigger)
                                              : static_cast<ModelChangeTrigger*>(room->m_NPCChangeTrigger);
            if (!pad || !pad->gameObject()->activeInHierarchy() || pad->cash() <= 0) continue;
            Candidate c;
            c.kind = Candidate::Kind::pad;
            c.at = pad->transform();
            c.position = c.at->position();
            c.price = pad->cash();
            c.open = RungOpen(*room, roomPad);
            out.push_back(c);
        }
        ModelMoneyStack* stack = room->m_CashStack;
        if (!stack || !room->roomData.unlock || room->cashInStack() <= 0) continue;
        Candidate c;
        c.kind = Candidate::Kind::stack;
        c.at = stack->transform();
        c.position = c.at->position();
        c.cash = room->cashInStack();
        // Multiplied in 64 bits so that large settings cannot overflow. A capacity of 40 bills at
        // 5 each is full from 200 on.
        c.full = stack->capacity() > 0 && static_cast<long long>(c.cash) >= static_cast<long long>(stack->capacity()) * perBill;
        out.push_back(c);
    }
}

}  // namespace NextGoal
