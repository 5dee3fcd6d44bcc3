/*
 * Keeps the process-wide list of rooms and answers queries over it. Rooms enter through AddRoom
 * and leave through RemoveRoom; the list holds handles that can turn null, so each walk skips dead
 * entries. The treatment queries build on one another: the filter that fills a caller's vector
 * feeds both the overload returning an optional and the random pick among rooms with a free place.
 */
#include "hospital/RoomManager.h"

#include <algorithm>
#include <memory>

#include "avatars/WaitLine.h"
#include "hospital/ModelRoom.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {
std::unique_ptr<RoomManager>& Instance() {
    static std::unique_ptr<RoomManager> instance;
    return instance;
}
}  // namespace

RoomManager* RoomManager::GetInstance() {
    auto& instance = Instance();
    if (!instance) instance = std::make_unique<RoomManager>();
    return instance.get();
}

void RoomManager::ResetForTests() { Instance().reset(); }

void RoomManager::AddRoom(ModelRoom* room) {
    if (!room) return;
    if (std::find(m_Rooms.begin(), m_Rooms.end(), engine::ObjectRef<ModelRoom>(room)) != m_Rooms.end()) {
        if (engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format("房间{0}已经添加过了！", RoomTypeName(room->roomType())));
        return;
    }
    m_Rooms.push_back(room);
}

void RoomManager::RemoveRoom(ModelRoom* room) {
    // The predicate also matches handles that have gone null, so each removal sweeps out dead
    // entries; a null or unregistered `room` removes nothing else.
    m_Rooms.erase(std::remove_if(m_Rooms.begin(), m_Rooms.end(),
                                 [room](const engine::ObjectRef<ModelRoom>& r) { return !r || r.get() == room; }),
                  m_Rooms.end());
}

std::vector<ModelRoom*> RoomManager::GetAllRooms() const {
    std::vector<ModelRoom*> rooms;
    GetAllRooms(rooms);
    return rooms;
}

void RoomManager::GetAllRooms(std::vector<ModelRoom*>& out) const {
    out.clear();
    for (const auto& r : m_Rooms)
        if (ModelRoom* room = r.get()) out.push_back(room);
}

bool RoomManager::GetAllTreatmentRooms(std::vector<ModelRoom*>& out) const {
    out.clear();
    for (const auto& ref : m_Rooms)
        if (ModelRoom* room = ref.get(); room && room->roomDataProperty() && room->roomDataProperty()->treatment && room->roomData.unlock) out.push_back(room);
    return !out.empty();
}

std::optional<std::vector<ModelRoom*>> RoomManager::GetAllTreatmentRooms() const {
    std::vector<ModelRoom*> rooms;
    if (!GetAllTreatmentRooms(rooms)) return std::nullopt;
    return rooms;
}

ModelRoom* RoomManager::GetTreatmentNotFullRoom() const {
    std::vector<ModelRoom*> rooms;
    if (!GetAllTreatmentRooms(rooms)) return nullptr;
    // A room without a wait line is dropped like a full one. Only the local vector shrinks; the
    // registered list is untouched.
    rooms.erase(std::remove_if(rooms.begin(), rooms.end(),
                               [](ModelRoom* r) { return !r->waitLine() || r->waitLine()->isFull(); }),
                rooms.end());
    if (rooms.empty()) return nullptr;
    // The drawn index is used unchecked, so the upper bound must be an excluded one: with three
    // rooms left, 0, 1 or 2.
    return rooms[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(rooms.size())))];
}
