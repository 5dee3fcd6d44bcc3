#pragma once
// Every number of the hospital game: camera and sight, characters, items, rooms with their costs,
// unlocks and levels, doctors' levels, money stacks, the cash box, the rest room, experience
// thresholds and the save switch. Authored in assets/settings/GameSettings.json, loaded once and
// read-only afterwards.
//
// The file is checked field by field when it is loaded: every field must be present with its
// type (only `specialDatas` may be left out, for an ordinary level). Enumerations are written by
// member name ("dentalRoom1", "sustain", "dentist"). Vectors are [x, y, z]. Numbers must be
// finite and in range: no cost, experience, time or distance below 0; speeds, the rotation
// speed, the spawn interval, carryNum, bucketUseTimes and the money-stack sizes above 0; rates
// from 0 to 1; the room, figure and record lists not empty. Ids must name their records: a
// room's doctor record in m_DoctorProperty, and, when the file gives avatarFigures, every figure
// it names.
#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AvatarType.h"
#include "data/ItemType.h"
#include "data/RoomType.h"
#include "data/MiniGameType.h"

class GameSettings {
public:
    // A character's base numbers. An empty record (no id, zeros) stands for "not found".
    struct AvatarProperty {
        std::string id;
        std::string desc;
        float actionTime = 0;  // seconds
        float moveSpeed = 0;
    };

    // Customers or doctors: where they are spawned from, their records and their looks.
    struct NPCProperty {
        std::string avatarPoolID;
        std::vector<AvatarProperty> avatarProperties;
        std::vector<std::string> figureIDs;
    };

    struct ItemProperty {
        std::string id;
        ItemType type = ItemType::sustain;
        float activeTime = 0;  // seconds a timed item's effect lasts
        ItemEffectType effectType = ItemEffectType::moveSpeed;
        float value = 0;
        std::string title;
        std::string desc;
    };

    struct MiniData {
        float rate = 0;  // chance per room action, 0..1
        MiniGameType gameType = MiniGameType::dentist;
        float actionTime = 60;  // seconds
    };

    struct NPCData {
        std::string poolID;
        std::string figureID;    // empty: a random doctor figure
        std::string propertyID;  // empty: a random doctor record
    };

    struct LevelupEvent {
        std::string eventID;                   // completed when this rung is bought; empty for none
        std::vector<std::string> lockEventID;  // all must be complete before the rung is offered
    };

    struct UnlockData {
        int cost = 0;
        LevelupEvent eventProperty;
    };

    struct RoomSpecialData {
        bool ads = false;  // taken by watching a rewarded video
        int exp = 0;
        float cashGainTimes = 0;
    };

    struct RoomLevelupData {
        int cost = 0;
        LevelupEvent eventProperty;
        int exp = 0;
        float cashGainTimes = 0;  // below 1 counts as 1
        std::vector<RoomSpecialData> specialDatas;  // empty for an ordinary level
    };

    struct NPCLevelupData {
        int cost = 0;
        LevelupEvent eventProperty;
        float actionTime = 0;
        float moveSpeed = 0;
    };

    struct RoomDataProperty {
        RoomType roomType = RoomType::nil;
        bool treatment = false;
        float playerActionTime = 2;  // 0 or less: the player's own action time
        int registrationCost = 5;
        int treatmentCost = 5;
        MiniData miniGame;
        NPCData npcData;
        UnlockData npcUnlockData;
        std::vector<NPCLevelupData> npcLevelupData;  // entry n: doctor level n
        UnlockData roomUnlockData;
        std::vector<RoomLevelupData> roomLevelupData;  // entry n: room level n
    };

    // How a character figure looks: one record per figure template id. Colours are [r, g, b] in
    // 0..1. `outfit` is "casual", "coat" (a doctor's white coat) or "scrubs"; `hairStyle` is
    // "short", "long", "bun", "cap" or "bald". `height` and `width` scale the body (1 = usual).
    struct AvatarFigureProperty {
        std::string id;
        std::string outfit = "casual";
        std::string hairStyle = "short";
        float height = 1;
        float width = 1;
        glm::vec3 skin{0.96f, 0.8f, 0.66f};
        glm::vec3 hair{0.25f, 0.16f, 0.1f};
        glm::vec3 top{0.3f, 0.5f, 0.8f};
        glm::vec3 bottom{0.2f, 0.22f, 0.3f};
    };

    struct RestroomData {
        float inRoomRate = 0.5f;
        float bucketHeight = 0.9f;
        int carryNum = 2;
        float playerActionTime = 2;
        float customerActionTime = 2;
        int bucketUseTimes = 2;
    };

    // --- the asset's fields, in the file's order ---
    glm::vec3 playerCameraDistance{0, 10, -10};
    glm::vec3 playerCameraAngle{45, 0, 0};  // degrees
    float playerCameraActiveTime = 0.05f;
    float avatarRotateSpeed = 10;
    float playerSightDistance = 22;
    std::string playerFigureID;
    AvatarProperty playerPropety;  // sic: the asset's field name
    std::optional<NPCProperty> m_CustomerProperty;
    std::optional<NPCProperty> m_DoctorProperty;
    std::vector<ItemProperty> m_ItemProperties;
    int moneyStackMaxLayerNum = 0;
    int moneyStackPerCashNum = 0;
    float moneyBoxValueScale = 0;
    float moneyBoxHideTime = 0;
    int moneyBoxMinValue = 300;
    bool useSave = false;
    float gateWayLineSpawnCustomerTime = 0;
    std::vector<int> levelExps;
    std::vector<RoomDataProperty> roomDataProperties;
    RestroomData restroomData;
    // Optional in the file: figure templates without a record get a look made up from their id.
    std::vector<AvatarFigureProperty> avatarFigures;

    // The loaded asset. The first call loads the resource "GameSettings"; after a failed load
    // it answers an empty instance (defaults, no tables) and the error has been logged.
    static const GameSettings& GetInstance();
    // (Re)loads assets/settings/GameSettings.json. On failure returns false, fills `error` with
    // "<file>: <field path>: <what>" (or the file's own problem), logs it and leaves the empty
    // instance in place.
    static bool Load(std::string* error = nullptr);
    // Checks and reads a settings text; `fileName` is only used in error texts.
    static std::optional<GameSettings> Parse(std::string_view text, std::string_view fileName, std::string* error);
    // The event the tutorial completes; a rung may wait for it like for a rung's own event.
    static constexpr std::string_view kTutorialEvent = "教学";
    // The resource and file the game loads.
    static constexpr const char* kResource = "settings/GameSettings.json";

    // Tests and tools: use these settings instead of the file, or forget them (the next
    // GetInstance loads the file again).
    static void SetInstanceForTests(GameSettings settings);
    static void ResetForTests();

    void Init() {}

    // The record with that id: the player's whatever the type, else the doctors' or customers'
    // record for those types; an empty record and an error log when none matches.
    AvatarProperty GetAvatarProperty(std::string_view id, AvatarType avatarType) const;
    // Doctors' or customers' set; nullptr for the player or a missing set.
    const NPCProperty* GetNPCProperty(AvatarType avatarType) const;
    // Uniform draws from the type's set; empty record / empty string (none) for other types, a
    // missing set or an empty list.
    // One of the settings' own rows (an empty one when the type has none); no copy is made.
    const AvatarProperty& GetRandomAvatarProperty(AvatarType avatarType) const;
    std::string GetRandomAvatarFigureID(AvatarType avatarType) const;
    // The first item with that id; an empty record and an error log when none matches.
    ItemProperty GetItemProperty(std::string_view id) const;
    // The look of that figure template, nullptr when the asset has none.
    const AvatarFigureProperty* GetAvatarFigureProperty(std::string_view id) const;
    // The first room row of that type, nullptr when there is none.
    const RoomDataProperty* GetRoomDataProperty(RoomType roomType) const;
};

// The records are used all over the game under their own names.
using AvatarProperty = GameSettings::AvatarProperty;
using NPCProperty = GameSettings::NPCProperty;
using ItemProperty = GameSettings::ItemProperty;
using RoomDataProperty = GameSettings::RoomDataProperty;
using MiniData = GameSettings::MiniData;
using NPCData = GameSettings::NPCData;
using UnlockData = GameSettings::UnlockData;
using RoomLevelupData = GameSettings::RoomLevelupData;
using NPCLevelupData = GameSettings::NPCLevelupData;
using RoomSpecialData = GameSettings::RoomSpecialData;
using LevelupEvent = GameSettings::LevelupEvent;
using RestroomData = GameSettings::RestroomData;
using AvatarFigureProperty = GameSettings::AvatarFigureProperty;
