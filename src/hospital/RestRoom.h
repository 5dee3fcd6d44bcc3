#pragma once
// The rest room and its store. Some treated patients come here to drink from a water machine
// before they leave, and every drink pays a fee. A machine runs on buckets: the bucket on it is
// good for `bucketUseTimes` drinks, and a few spare buckets stand in its supply area beside it.
// Buckets come from the store's shelf: the player (or the porter, once hired) takes a load there
// and carries it to a machine, which puts one bucket on and the rest into its supply area. An
// empty machine serves nobody and its bar shows the empty look until a bucket comes.
//
// The store has no ladder, pads or record of its own: it opens and closes with the rest room. The
// buckets on the machines and in their supply areas are kept in the rest room's record, so a
// restart finds the machines as they were.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "avatars/CarryBuketLogic.h"
#include "avatars/ICarryBuket.h"
#include "avatars/NPC.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelRoomAction.h"
#include "hospital/UI_Progress.h"
#include "platform/Scene.h"

namespace engine {
class Transform;
}

class RestRoom_Action;
class RestRoom_Store;
class RestRoom_StoreAction;
class Restroom_NPC;

// A machine's bar, with a look of its own for a machine that has run dry.
class RestRoom_Progress : public UI_Progress {
public:
    engine::Transform* m_EmptyBG = nullptr;

    static RestRoom_Progress* Build(engine::Transform* parent, const glm::vec3& localPosition);
    // The empty look instead of the common background; true also empties the fill and the text.
    void set_isEmpty(bool value);
    bool isEmpty() const { return m_IsEmpty; }

private:
    bool m_IsEmpty = false;
};

class RestRoom : public ModelRoom {
public:
    // Scene data.
    RestRoom_Store* m_StoreRoom = nullptr;
    engine::Transform* waitPoint = nullptr;  // where the porter waits before choosing a machine

    static RestRoom* GetInstance() { return s_Instance; }

    glm::vec3 npcSpawnPoint() const { return DoctorSpawnPosition(); }
    // The machines, in spot order. Kept between calls (the room and its porter ask every frame),
    // and found again when the room's spots are not those they were found among.
    const std::vector<RestRoom_Action*>& actions() const;
    // A treated patient may come: the room is open, its line has a free place, and a machine
    // holds water (nobody queues for machines that have all run dry).
    bool isReady() const;
    Restroom_NPC* porter() const;

    void Awake() override;
    void OnDestroy() override;
    void Init() override;
    void UpdateRoomUnlock() override;
    void SpawnNPC() override;
    // The porter runs its own errands; the end of its appearance (which calls this) starts them.
    void SetNpcToAction() override;
    void DoUpdate(float deltaTime) override;

    void Load() override;
    void FromJson(const engine::json::Value& json) override;
    // The room's record with the machines after it: "machines":[{"useTimes":N,"supply":N},...].
    void WriteRecord(std::string& out) const override;

    // One machine as stored: drinks left in the bucket on it, spare buckets beside it.
    struct MachineRecord {
        int useTimes = 0;
        int supply = 0;
    };

private:
    // How long each machine has stood dry while the porter works, and the longest such stretch
    // (the counter "restroom_dry_longest", whole seconds): a measure that the porter keeps up.
    void WatchDryMachines(float deltaTime);
    std::vector<float> m_DrySeconds;
    float m_DryLongest = 0.0f;

    static inline RestRoom* s_Instance = nullptr;
    std::vector<MachineRecord> m_Loaded;  // read by Load, put on the machines by Init
    bool m_MachinesRestored = false;
    mutable std::vector<ModelRoomAction*> m_MachinesAmong;  // the spots m_Machines was found among
    mutable std::vector<RestRoom_Action*> m_Machines;
};

// One water machine with its supply area.
class RestRoom_Action : public ModelRoomAction {
public:
    // Scene data.
    std::vector<engine::Transform*> m_BucketPositions;  // the supply area's places, in filling order
    engine::Transform* m_MachinePosition = nullptr;     // the top of the machine

    Avatar* customer() const { return m_Customer.get(); }
    int bucketUseTimes() const { return m_BucketUseTimes; }
    int supplyCount() const { return static_cast<int>(m_Buckets.size()); }
    int supplyPlaces() const { return static_cast<int>(m_BucketPositions.size()); }
    bool isFull() const;
    // Which machine ran dry first: lower is earlier (machines dry from the start count in order).
    long long dryOrder() const { return m_DryOrder; }
    // Free for the next customer: nobody sent here, water in it, nobody at it.
    bool isReady() const;

    // Sends `customer` here; on arrival it turns to the machine.
    void SetCustomer(Avatar* customer);
    // A carrier delivers `num` buckets; returns how many found no place.
    int GetBuckets(int num);
    // A customer drank: one use less, and the next spare bucket goes on when the bucket is empty.
    void UseMachine();
    // Puts the stored state back without the delivery's flights (a restart).
    void Restore(int useTimes, int supply);

    void Init(ModelRoom* room, int index) override;
    void OnDestroy() override;
    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar* avatar) override;
    bool CheckCanDoAction() override;
    void ChangeStepToRunning() override;
    void OnProgressDone() override;
    void ChangeStepToStop() override;
    void CheckProgressWhenLineIsEmpty() override;

private:
    void SpawnBucketOnMachine(engine::GameObject* bucket);
    engine::GameObject* PlaceSupplyBucket(int place, float delay);
    void ClearBuckets();
    RestRoom_Progress* bar() const;
    int MaxUseTimes() const;

    engine::ObjectRef<Avatar> m_Customer;
    int m_BucketUseTimes = 0;
    long long m_DryOrder = 0;
    static inline long long s_DryCount = 0;
    std::vector<engine::ObjectRef<engine::GameObject>> m_Buckets;
};

// The store: only its shelf; it opens and closes with the rest room.
class RestRoom_Store : public ModelRoom {
public:
    engine::Transform* waitPoint = nullptr;  // where the porter waits for the shelf

    RestRoom_StoreAction* action() const;
    glm::vec3 actionPosition() const;
    bool isUnlocked() const { return m_Unlocked; }

    void Init() override;
    void OnActionComplete(int index) override;
    void SetUnlock();
    void SetLock();

private:
    void SetLook(bool unlocked);
    bool m_Unlocked = false;
};

// The store's shelf: an empty-handed carrier takes a load, a carrier with buckets puts them back.
class RestRoom_StoreAction : public ModelRoomAction {
public:
    static constexpr glm::vec4 kPickUpColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr glm::vec4 kPutBackColor{1.0f, 0.0f, 0.0f, 1.0f};

    Restroom_NPC* npc() const { return m_Npc.get(); }

    void Init(ModelRoom* room, int index) override;
    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar* avatar) override;
    bool CheckCanDoAction() override;
    void ChangeStepToRunning() override;
    void ChangeStepToStop() override;
    void CheckProgressWhenLineIsEmpty() override;

private:
    engine::ObjectRef<Restroom_NPC> m_Npc;
    engine::ObjectRef<Avatar> m_LastActionAvatar;
};

// The porter: keeps the machines in water, fetching loads from the store's shelf.
class Restroom_NPC : public NPC, public ICarryBuket {
public:
    static constexpr const char* kTemplate = "Restroom_NPC";
    // Its template in the "Avatar" pool, which the rest room's doctor row names as its pool id.
    static void RegisterTemplate(engine::Scene home);

    enum class Step {
        nil = 0,
        idle = 1,
        moveToStoreRoomWaitPoint = 2,
        moveToStoreRoomActionPoint = 3,
        inStoreRoomAction = 4,
        moveToMainRoomWaitPoint = 5,
        moveToMainRoomActionPoint = 6,
        inMainRoomAction = 7,
        backToIdle = 8,
        backToIdleAnimation = 9,
    };

    engine::Transform* m_BucketLayer = nullptr;  // carried buckets stack under it
    RestRoom_Store* storeRoom = nullptr;
    RestRoom* mainRoom = nullptr;
    Step step = Step::nil;

    bool isArrived() const { return m_IsArrived; }
    const CarryBuketLogic& carryBuketLogic() const { return m_CarryBuketLogic; }

    void Init() override;
    void Remove() override;
    // Out of the player's sight the porter gives its figure back; its load goes out of view too.
    void DOShow() override;
    void DOHide() override;
    void AIReachedDestination() override;
    void MoveToByAI(const glm::vec3& position) override;
    void MoveToByAI(const engine::Transform* target);
    void PauseMove();
    void ResumeMove();

    void FigureWork() override;
    void FigureMove() override;
    void FigureIdle() override;

    void GotoStoreRoom();
    void BackToMainRoom();
    void BackToIdle();
    void MoveToMainRoomActionPoint();

    // ICarryBuket
    void Reload() override;
    void Unload(int num) override;
    int bucketNum() const override { return m_CarryBuketLogic.bucketNum(); }

    void OnDestroy() override;

protected:
    void OnUpdate(float deltaTime) override;

private:
    bool m_IsArrived = true;
    CarryBuketLogic m_CarryBuketLogic;
};

// The pooled bucket ("Bucket" of pool "Game") that carriers, machines and supply areas show.
namespace RestRoomBuckets {
void RegisterTemplate(engine::Scene home);
}
