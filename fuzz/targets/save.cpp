// The save document and the records in it, as the store hands them over: "G.save" holds any text,
// and the player's record "G.Avatar.0", a customer's "G.Avatar.<id>" and a queue's
// "G.waitLine.<room>" any text inside it. Each loader either takes what it can or sets the text
// aside; what is saved afterwards reads back as it was written.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "avatars/Avatar.h"
#include "avatars/PlayerSave.h"
#include "avatars/WaitLine.h"
#include "avatars/WaitLineManager.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/PlayerPrefs.h"
#include "platform/Transform.h"

namespace json = engine::json;

namespace {

// A fresh store whose save document is `document` (any text), read anew by the save manager.
void StoreWithDocument(std::string_view document) {
    engine::PlayerPrefs::Open(fuzz::FreshFolder());
    engine::PlayerPrefs::SetString(SaveManager::kSaveKey, document);
    SaveManager::ResetForTests();
}

// A save document holding one entry `key` whose value is `text`.
std::string DocumentWith(const std::string& key, std::string_view text) {
    json::Value doc = json::Value::object();
    doc[key] = std::string(text);
    return json::Dump(doc);
}

Avatar* MakeAvatar(int id, AvatarType type) {
    auto* a = engine::GameObject::Create("Avatar")->AddComponent<Avatar>();
    a->avatarID = id;
    a->avatarType = type;
    a->property = GameSettings::GetInstance().GetAvatarProperty("", type);
    a->Init();
    return a;
}

}  // namespace

WARDWALK_FUZZ_TARGET(save_document) {
    fuzz::Quiet();
    StoreWithDocument(fuzz::Text(data, size));
    const auto before = SaveManager::Load("G.Avatar.0");
    SaveManager::Save("G.fuzz", "mark");
    // The document as written back is read again from the store, not from memory.
    SaveManager::ResetForTests();
    if (SaveManager::Load("G.fuzz") != std::optional<std::string>("mark")) fuzz::Abort("a saved entry was lost");
    if (SaveManager::Load("G.Avatar.0") != before) fuzz::Abort("an entry changed when another was saved");
    SaveManager::Remove("G.fuzz");
    SaveManager::ResetForTests();
    if (SaveManager::Load("G.fuzz")) fuzz::Abort("a removed entry came back");
    SaveManager::ResetForTests();
    return 0;
}

WARDWALK_FUZZ_TARGET(avatar_record) {
    fuzz::LoadGameSettings();
    engine::Engine::ResetWorld();
    const std::string_view text = fuzz::Text(data, size);

    // The player's record, through the player's own loader.
    StoreWithDocument(DocumentWith(Avatar::SaveKey(0), text));
    Avatar* player = MakeAvatar(0, AvatarType::player);
    PlayerSave save;
    save.Init(player);
    save.Load();
    if (player->avatarID != 0 || player->avatarType != AvatarType::player) fuzz::Abort("the player became someone else");
    // What the player saves now reads back to the same record.
    player->Save();
    const std::string written = SaveManager::Load(Avatar::SaveKey(0)).value_or("");
    Avatar* copy = MakeAvatar(0, AvatarType::player);
    PlayerSave again;
    again.Init(copy);
    again.Load();
    if (json::Dump(copy->ToJson()) != json::Dump(player->ToJson()))
        fuzz::Abort("the player's record changed on the way through the save: " + written);

    // A customer's record, straight into Avatar::Load.
    if (const auto record = json::Parse(text)) {
        Avatar* customer = MakeAvatar(7, AvatarType::customer);
        customer->Load(&*record);
        (void)json::Dump(customer->ToJson());
    }
    engine::Engine::ResetWorld();
    SaveManager::ResetForTests();
    return 0;
}

WARDWALK_FUZZ_TARGET(wait_line) {
    fuzz::LoadGameSettings();
    engine::Engine::ResetWorld();
    constexpr int kPlaces = 6;
    engine::GameObject* row = engine::GameObject::Create("Row");
    auto* points = row->AddComponent<WaitLineManager>();
    for (int k = 0; k < kPlaces; ++k) {
        engine::GameObject* p = engine::GameObject::Create("P" + std::to_string(k), row->transform());
        p->transform()->set_position({0.0f, 0.0f, 2.0f * k});
        points->m_Line.push_back(p->transform());
    }
    auto* line = row->AddComponent<WaitLine>();
    line->m_WaitLineManager = points;
    line->Init(RoomType::receptionDesk);
    StoreWithDocument(DocumentWith(line->m_SaveID, fuzz::Text(data, size)));
    line->Load();
    if (line->placeCount() != kPlaces || static_cast<int>(line->m_Avatars().size()) != kPlaces)
        fuzz::Abort("loading a queue changed its number of places");
    const int waiting = line->GetWaitNum();
    if (waiting < 0 || waiting > kPlaces) fuzz::Abort("a queue with a count of waiting people outside its places");
    // The queue's promise: the taken places are one run from the front, each id in one place.
    const std::vector<int>& ids = line->m_Avatars();
    for (int k = 0; k < kPlaces; ++k) {
        const int id = ids[static_cast<std::size_t>(k)];
        if (id < 0) fuzz::Abort("a loaded queue holds a negative id");
        if (k >= waiting && id != 0) fuzz::Abort("a loaded queue has a gap before a taken place");
        for (int j = 0; j < k; ++j)
            if (id > 0 && ids[static_cast<std::size_t>(j)] == id) fuzz::Abort("a loaded queue holds one id twice");
    }
    (void)line->isEmpty();
    (void)line->isFull();
    (void)line->Popout();  // the ids name no live character: the queue must cope
    line->Save();
    engine::Engine::ResetWorld();
    SaveManager::ResetForTests();
    return 0;
}
