// The hospital's records in the save document: a room's "G.room.<room>" (the rest room's with its
// machines) and the completed events "G.GameEvent" hold any text. The loaders take what they can (and say what they could not);
// what they save afterwards loads to the same record again.
#include <string>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "data/RoomType.h"
#include "data/SaveManager.h"
#include "hospital/GameEventManager.h"
#include "hospital/ModelRoom.h"
#include "hospital/RestRoom.h"
#include "hospital/RoomManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/PlayerPrefs.h"
#include "platform/Transform.h"

namespace {

void StoreWith(const std::string& key, std::string_view text) {
    engine::PlayerPrefs::Open(fuzz::FreshFolder());
    engine::json::Value doc = engine::json::Value::object();
    doc[key] = std::string(text);
    engine::PlayerPrefs::SetString(SaveManager::kSaveKey, engine::json::Dump(doc));
    SaveManager::ResetForTests();
}

void Forget() {
    engine::Engine::ResetWorld();
    RoomManager::ResetForTests();
    GameEventManager::ResetForTests();
    SaveManager::ResetForTests();
}

// What the room read, saved and read again, is what it read.
void RoundTrip(ModelRoom* room, const std::string& what) {
    room->Load();
    const std::string once = room->ToJson();
    room->Save();
    room->Load();
    if (room->ToJson() != once) fuzz::Abort(what + " changed on the way through the save: " + once);
    Forget();
}

}  // namespace

WARDWALK_FUZZ_TARGET(room_record) {
    fuzz::LoadGameSettings();
    Forget();
    const RoomType type = RoomType::dentalRoom1;
    StoreWith(ModelRoom::SaveKey(type), fuzz::Text(data, size));
    auto* room = engine::GameObject::Create("Room")->AddComponent<ModelRoom>();
    room->m_RoomType = type;
    RoundTrip(room, "a room's record");
    return 0;
}

// The rest room as the floor plan makes it: three machines with three supply places each.
WARDWALK_FUZZ_TARGET(rest_room_record) {
    fuzz::LoadGameSettings();
    Forget();
    const RoomType type = RoomType::restroom;
    StoreWith(ModelRoom::SaveKey(type), fuzz::Text(data, size));
    engine::GameObject* go = engine::GameObject::Create("restroom");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* spot = engine::GameObject::Create("Machine", go->transform());
        auto* machine = spot->AddComponent<RestRoom_Action>();
        for (int j = 0; j < 3; ++j) machine->m_BucketPositions.push_back(engine::GameObject::Create("Place", spot->transform())->transform());
    }
    auto* room = go->AddComponent<RestRoom>();
    room->m_RoomType = type;
    for (engine::Transform* spot : go->transform()->children())
        if (auto* machine = spot->gameObject()->GetComponent<RestRoom_Action>()) room->m_RoomActions.push_back(machine);
    RoundTrip(room, "the rest room's record");
    return 0;
}

WARDWALK_FUZZ_TARGET(game_events) {
    fuzz::LoadGameSettings();
    Forget();
    StoreWith(std::string(GameEventManager::kSaveID), fuzz::Text(data, size));
    GameEventManager* events = GameEventManager::GetInstance();
    events->Init();
    const auto loaded = events->completeEvents();
    events->Save();
    GameEventManager::ResetForTests();
    SaveManager::ResetForTests();
    GameEventManager* again = GameEventManager::GetInstance();
    again->Init();
    if (again->completeEvents() != loaded) fuzz::Abort("the completed events changed on the way through the save");
    Forget();
    return 0;
}
