#pragma once
// The automatic player: it plays the hospital the way a person does, only by steering the
// player's move intent (never by calling a room, a pad or a stack). Each frame it looks at what a
// player would see and picks one errand:
//   1. a pay pad it can pay in full: the cheapest one; it stands on it until the pad completes;
//      then the cash box, when its offer is worth a video's time (AutoPlayerOffers);
//   2. a patient lying on a bed where no doctor works: it stands at that bed's spot; then, while
//      no porter works, buckets: it fetches a load at the store's shelf when a water machine has
//      run dry and takes what it carries to a machine that can take it;
//   3. money in the stacks that would buy the cheapest pad: it collects the biggest stack;
//   4. patients waiting at the reception with no receptionist and a treatment room with room: it
//      works the counter;
//   5. any money in a stack: it collects it;
//   6. otherwise it waits behind the counter.
// An open offer panel comes before every errand: it taps its buttons through the pointer.
// It walks along the navigation mesh's path to its errand and stops on the spot. It is the game's
// own tester and the measure of its balance: it keeps a timeline of every purchase (game time and
// what was bought), and at the end publishes what stands unlocked and hired.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/AutoPlayerOffers.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

class ModelChangeTrigger;
class ModelRoom;
class TreatmentRoom;
class PlayerManager;

class AutoPlayer : public engine::Behaviour {
public:
    struct Purchase {
        double time = 0;  // seconds of game time
        std::string name;
    };

    // Whether the hospital scene gets an automatic player (--autoplay).
    static bool enabled() { return s_Enabled; }
    static void set_enabled(bool on) { s_Enabled = on; }
    // Every purchase of this run, in order.
    static const std::vector<Purchase>& timeline() { return s_Timeline; }
    // Sets the counters rooms_unlocked, doctors_hired (what stands unlocked and hired now,
    // including what a new game starts with), tutorial_done (1 once every step is recorded) and
    // tutorial_seconds (the game second the tutorial ended in, when it ended in this run),
    // events_completed, and start_cash / player_cash (the
    // player's cash when the automatic player first saw it, and now).
    static void PublishCounters();
    static void ResetForTests();

    // The errand now, for tests and the log: "pad", "cashbox", "treat", "buckets", "collect",
    // "counter", "wait" or "".
    const std::string& errand() const { return m_Errand; }

    void Update() override;

private:
    struct RoomState {
        engine::ObjectRef<ModelRoom> room;
        bool unlock = false;
        int level = 0;
        bool npcUnlock = false;
        int npcLevel = 0;
    };
    void WatchPurchases();
    // Picks the errand and the point to stand on; false for none.
    bool Choose(PlayerManager& player, glm::vec3& target);
    void SteerTo(PlayerManager& player, const glm::vec3& target);
    void Stop(PlayerManager& player);

    static inline bool s_Enabled = false;
    static inline std::vector<Purchase> s_Timeline;
    static inline int s_StartCash = -1;
    static inline double s_TutorialAt = -1;  // game time the tutorial ended in this run

    // The cash box and the special levels' choice: taps on their panels.
    AutoPlayerOffers m_Offers;
    std::vector<RoomState> m_Rooms;
    std::vector<ModelRoom*> m_SeenRooms, m_ChoiceRooms;  // the rooms as last listed, storage kept
    // The treatment rooms (in the list's order) and the reception desk (the last one listed) among
    // m_ChoiceRooms, sorted out again only when the list of rooms changes: a room's kind never does.
    void SortRooms(const std::vector<ModelRoom*>& rooms);
    std::vector<engine::ObjectRef<ModelRoom>> m_SortedFor;
    std::vector<TreatmentRoom*> m_TreatmentRooms;
    ModelRoom* m_Reception = nullptr;
    bool m_Watching = false;
    bool m_TutorialOver = false;
    std::string m_Errand;
    // This frame's errand is waiting while something on offer costs more than the player holds.
    bool m_IdleForCash = false;
    // The pad being bought: its price when the errand began, and pads to leave alone for a while
    // (one just bought offers its next rung only after the player steps off and on).
    engine::ObjectRef<ModelChangeTrigger> m_Pad;
    int m_PadPrice = 0;
    double m_PadSince = 0;
    double m_OnPadSince = -1;
    engine::ObjectRef<ModelChangeTrigger> m_RestingPad;
    double m_RestingUntil = 0;
    // Buckets: empty-handed to the store's shelf while a machine has run dry and no porter works,
    // and with buckets to a machine that can take them (AutoPlayerBuckets.cpp).
    bool Buckets(PlayerManager& player, glm::vec3& target);
    engine::ObjectRef<engine::Behaviour> m_BucketSpot;
    double m_OnBucketSpotSince = -1;
    int m_BucketsWhenOn = 0;
    engine::ObjectRef<engine::Behaviour> m_RestingBucketSpot;
    double m_BucketSpotRestUntil = 0;
    // Collecting: a stack only pays out when the player walks into it, so one that filled up
    // while the player stood on it is left and walked into again.
    bool Collect(ModelRoom& room, PlayerManager& player, glm::vec3& target);
    double m_OnStackSince = -1;
    bool m_SteppingOff = false;
    glm::vec3 m_StepOffFrom{0.0f};
    // The path to the current target.
    glm::vec3 m_PathTarget{1e9f};
    std::vector<glm::vec3> m_Corners;
    size_t m_Corner = 0;
    double m_PlannedAt = -1e9;
    glm::vec3 m_LastPosition{0.0f};
    double m_LastMovedAt = 0;
};
