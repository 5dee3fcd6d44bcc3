/*
 * Settles the queue's save key before its places are reset or loaded, and routes saving to the
 * room when there is one.
 */
#include "avatars/WaitLine.h"

void WaitLine::Init(IAvatarRoom* room) {
    m_Room = room;
    Init(room ? room->avatarRoomType() : RoomType::nil);
}

void WaitLine::Init(RoomType roomType) {
    FixSaveID(roomType);
    WayLine::Init();
}

void WaitLine::FixSaveID(RoomType roomType) {
    if (m_SaveID.empty()) m_SaveID = "G.waitLine." + std::string(RoomTypeName(roomType));
}

void WaitLine::Load() {
    // Without a key the places stay as they are.
    if (!m_SaveID.empty()) WayLine::Load(m_SaveID);
}

void WaitLine::Load(RoomType roomType) {
    FixSaveID(roomType);
    Load();
}

void WaitLine::Save() {
    if (m_Room) {
        m_Room->SaveRoom();
        return;
    }
    if (!m_SaveID.empty()) WayLine::Save(m_SaveID);
}

void WaitLine::DoUpdate(float) {}
