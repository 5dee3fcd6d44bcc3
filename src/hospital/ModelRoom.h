#pragma once
// One hospital room: the reception, a dental or surgical room, the rest room or its store. It owns
// the room's parts (action spots, wait line, gate, money stack, a pay pad for the room and one for
// its doctor), keeps the room's progress and its doctor's in two small records saved under
// "G.room.<type name>", spawns its doctor and sends it to free action spots, turns finished actions
// into bills that fly to the money stack, and frames the camera while the player is inside.
//
// Driven by the bus: "message.init" initialises it once (load, lock state, doctor, registry),
// "message.update" steps it and its parts, "message.save" saves it, "message.event.unlock" may
// release a rung of its ladder. The room kinds subclass it.
//
// A stored record that cannot be trusted (not JSON, not an object, members of the wrong type, a
// level past the table, a negative leftCash, an unknown special) never stops the game: the room
// takes the nearest sound state, logs an error naming the key, and keeps unreadable text under
// "<key>.corrupt".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "avatars/IAvatarRoom.h"
#include "avatars/ITriggerAble.h"
#include "data/GameSettings.h"
#include "data/RoomType.h"
#include "framework/IUpdate.h"
#include "framework/MessageSystem.h"
#include "hospital/ModelCore.h"
#include "platform/Format.h"
#include "platform/Json.h"
#include "platform/Log.h"

class Avatar;
class ModelGate;
class ModelMoneyStack;
class ModelNpcChangeTrigger;
class ModelRoomAction;
class ModelRoomChangeTrigger;
class NPC;
class TreatmentRoom;
class WaitLine;

class ModelRoom : public ModelCore, public ITriggerAble, public IAvatarRoom {
public:
    // The progress of the room or of its doctor.
    struct ValueData {
        bool unlock = false;
        int level = 0;     // 0 is the first level; pads show levels counted from 1
        int leftCash = 0;  // still to pay on the pad now offered; 0 when no payment has begun
        int special = -1;  // the choice made at the last special levelup, -1 for none

        void Init() { *this = ValueData{}; }
        engine::json::Value ToJsonValue() const;
        std::string ToJson() const;
        // Appends the text ToJson gives, without building a document.
        void AppendJson(std::string& out) const;
        // Nothing for an empty text. Members of the wrong type are left as they are and named in
        // `problems` (comma separated); false when the text is no JSON object at all.
        bool FromJson(std::string_view text, std::string* problems = nullptr);
    };

    // The room's look for the choices of one special level.
    struct SpecialLevelupPropertyDetail {
        engine::GameObject* layer = nullptr;  // shows this choice in the room
        std::string icon;                     // sprite of the choice panel (none: the swatch alone)
        std::string name;                     // the choice panel's name of the look
        glm::vec4 colour{1.0f};               // the choice panel's swatch of the look
    };
    struct SpecialLevelupProperty {
        int level = 0;
        std::vector<SpecialLevelupPropertyDetail> details;
    };

    static constexpr std::string_view kSaveKeyPrefix = "G.room.";

    // --- scene data ---
    engine::GameObject* m_LockShowLayer = nullptr;
    engine::GameObject* m_UnLockShowLayer = nullptr;
    std::vector<engine::GameObject*> m_LevelShowLayer;
    ModelRoomChangeTrigger* m_RoomChangeTrigger = nullptr;
    ModelNpcChangeTrigger* m_NPCChangeTrigger = nullptr;
    WaitLine* m_WaitLine = nullptr;
    ModelGate* m_Gate = nullptr;
    ModelMoneyStack* m_CashStack = nullptr;
    std::vector<ModelRoomAction*> m_RoomActions;
    bool m_CameraStack = false;
    glm::vec3 m_CameraPosition{0.0f};
    glm::vec3 m_CameraAngle{0.0f};
    bool log = false;
    RoomType m_RoomType = RoomType::nil;
    bool useSave = true;  // obeys the settings' save switch
    engine::GameObject* m_SpecialLevelupCommon = nullptr;
    std::vector<SpecialLevelupProperty> m_SpecialLevelups;
    bool actionIsMiniGame = false;

    // --- state ---
    ValueData roomData;
    ValueData npcData;
    NPC* npc() const { return m_Npc; }
    const RoomDataProperty* roomDataProperty() const { return m_RoomDataProperty; }
    int cashInStack() const { return m_CashInStack; }
    void set_cashInStack(int value) { m_CashInStack = value; }
    RoomType roomType() const { return m_RoomType; }
    WaitLine* waitLine() const { return m_WaitLine; }
    bool initialised() const { return m_Initialised; }

    // --- lifecycle ---
    void Awake() override;  // the creation hook
    void OnDestroy() override;
    virtual void AddMessage();
    virtual void UpdateMessage(const MessageArgs* message);
    virtual void InitMessage(const MessageArgs* message);
    virtual void SaveMessage(const MessageArgs* message);
    virtual void RemoveMessage();
    void Remove();

    // ITriggerAble: the player entering or leaving the room's area.
    engine::GameObject* sceneObject() const override { return gameObject(); }
    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar* avatar) override;

    // IAvatarRoom
    RoomType avatarRoomType() const override { return m_RoomType; }
    void SaveRoom() override { Save(); }
    const NPCLevelupData* currentNPCLevelup() const override;

    // Money earned by action `actionIndex` flies from that spot (the room itself for an index
    // outside the spots) into the money stack.
    virtual void GetCash(int cash, int actionIndex);
    virtual void OnActionComplete(int index);
    virtual void OnGiveMoneyToPlayer();

    // --- the ladder: unlock, levels, doctor ---
    virtual void OnRoomChangeTrigger();
    virtual void DOShowSpecialCommon();
    virtual void DOCheckRoomLevelUp(int changeCash);
    virtual void DORoomTriggerParticle(int changeCash);
    virtual void OnNPCChangeTrigger();
    virtual void UpdateRoomUnlock();
    virtual void UpdateRoomLevelup();
    virtual void UpdateNPCUnlock();
    virtual void UpdateNPCLevelup();
    virtual void OnEventUnlock(const MessageArgs* messages);
    void IsTriggerUnlockEvent(const std::string& eventID, const std::vector<std::string>& lockEventID,
                              const std::function<void()>& onComplete);

    // --- records ---
    virtual void GetRoomData();
    virtual void Load();
    virtual void FromJson(const engine::json::Value& json);
    // The record as stored: WriteRecord appends it to `out`; ToJson gives it as a new text.
    std::string ToJson() const;
    virtual void WriteRecord(std::string& out) const;
    virtual void Save();
    virtual std::string m_SaveID() const;
    static std::string SaveKey(RoomType type);

    // --- doctor ---
    virtual void SpawnNPC();
    virtual void SetNpcToAction();

    virtual void Init();
    virtual void SetRoomLevel(int level, bool useAnimation);
    virtual void SetNpcLevel(int level, bool useAnimation);
    virtual void DOLevelRoomAnimation() {}
    virtual void DOLevelRoom() {}
    virtual void DOLevelNPCAnimation() {}
    virtual void DOLevelNPC() {}
    virtual void DoUpdate(float deltaTime);

    // Draws whether the next treatment may be played as the room's mini-game.
    void CheckIsMiniGameAction();
    static void UpdateLogic(IUpdate* logic, float deltaTime);

    // The treatment room behaviour of this room, or none (the player's `inRoom`).
    virtual TreatmentRoom* treatmentRoom() { return nullptr; }
    // Links the parts' callbacks to the room; safe to call again (the builder fills the parts
    // after the room is made).
    void WireParts();

protected:
    // The parts the economy provides (pads, money stack, bills, the player's wallet), reached
    // only through these so the room's own rules read without their details.
    enum class Pad { room, npc };
    void WirePadsAndStack();
    void InitPadsAndStack();
    void UpdatePadsAndStack(float deltaTime);
    bool HasPad(Pad pad) const;
    void ShowPad(Pad pad, bool show);
    void PadSetIsLock(Pad pad);
    void PadSetCash(Pad pad, int cash);
    void PadSetLevel(Pad pad, int level);
    glm::vec3 PadPosition(Pad pad) const;
    glm::vec3 DoctorSpawnPosition() const;
    void ShowStack(bool show);
    void StackAddCash(int cash);
    void StackChangeCash(int cash);
    glm::vec3 StackPosition() const;
    // A bill flying from `from` into the stack, then `onArrive`; false when no bill can be had
    // (the caller then books the money at once).
    bool FlyBill(const glm::vec3& from, std::function<void()> onArrive);
    static int PlayerSpendable();
    static int PlayerPay(int amount);
    static void PlayerEarn(int amount);

    // A debug line of the room's when its `log` is on; the line is only made then (rooms tell of
    // every finished action, many times a second headless).
    template <typename... Args> void LogDebug(std::string_view pattern, const Args&... args) const {
        if (log && engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format(pattern, args...));
    }
    // Keeps the records within what the settings allow, naming each repair.
    void SanitizeRecords();
    int roomLevelCount() const;
    int npcLevelCount() const;

    NPC* m_Npc = nullptr;
    const RoomDataProperty* m_RoomDataProperty = nullptr;
    int m_CashInStack = 0;
    MessageArgs m_CashArgs;  // the cash message's arguments, kept: the stack pays out every few seconds
    int m_WaitNumToRestore = 0;
    bool m_Initialised = false;
    bool m_Loaded = false;  // the record has been read (Save writes only after that)
    bool m_Subscribed = false;
    std::vector<std::string> m_RecordProblems;  // what Load and the checks after it repaired
    std::string m_LoadedText;
    // What Save writes through, kept: a room saves on every treatment and every collection.
    std::string m_SaveKeyText, m_SaveText;
};
