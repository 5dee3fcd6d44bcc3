#pragma once
// Loads and saves the player's record "G.Avatar.0".
class Avatar;

class PlayerSave {
public:
    void Init(Avatar* avatar) { m_Avatar = avatar; }
    // Reads the record when the save document holds one. The player stays avatar 0 of type player
    // whatever the record says, since every room recognises the player by that id. A record that
    // cannot be read is kept under its key + kCorruptSuffix before anything overwrites it.
    void Load();

    static constexpr const char* kCorruptSuffix = ".corrupt";
    void Save();

    Avatar* m_Avatar = nullptr;
};
