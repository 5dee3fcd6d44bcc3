#include "avatars/PlayerSave.h"

#include "avatars/Avatar.h"
#include "data/SaveManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

void PlayerSave::Load() {
    if (!m_Avatar) return;
    const std::string key = Avatar::SaveKey(m_Avatar->avatarID);
    const auto text = SaveManager::Load(key);
    if (!text || text->empty()) return;
    const auto record = engine::json::ParseObject(*text, key);  // logs a record it cannot read
    if (!record) {
        // The player's next earning rewrites the record; keep what could not be read beside it.
        SaveManager::Save(key + kCorruptSuffix, *text);
        engine::Log::Error(key + ": kept as " + key + kCorruptSuffix + "; the player starts from the settings");
        return;
    }
    const int id = m_Avatar->avatarID;
    const AvatarType type = m_Avatar->avatarType;
    m_Avatar->Load(&*record);
    if (m_Avatar->avatarID != id || m_Avatar->avatarType != type) {
        engine::Log::Warning(key + ": the record names another character; kept as the player");
        m_Avatar->avatarID = id;
        m_Avatar->avatarType = type;
    }
}

void PlayerSave::Save() {
    if (m_Avatar) m_Avatar->Save();
}
