#pragma once
// Owns every character but the player: makes customers and doctors from their templates, gives
// them ids, steps them each hospital frame, and takes away the ones dismissed during a frame only
// after all of them were stepped. It also runs the two errands many rooms start: joining a room's
// queue, and leaving the hospital.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "avatars/AvatarWatchdog.h"
#include "data/AvatarType.h"
#include "data/GameSettings.h"
#include "framework/MessageSystem.h"
#include "platform/GameObject.h"
#include "platform/NodeRecycler.h"

class Avatar;
class NPC;
class WaitLine;

class AvatarManager {
public:
    // The pool that holds the character and figure templates.
    static inline const std::string poolID = "Avatar";
    // Where leaving customers walk before they vanish.
    static inline const std::string kExitPointName = "顾客出生点";

    static AvatarManager* GetInstance();

    // Listens to the hospital's frame step and save messages.
    void Init();

    // The next id from 1 up that no live character holds. Ids are not reused while the game runs.
    int GetAvatarID();
    static int GetPlayerID() { return 0; }
    Avatar* GetAvatar(int avatarID) const;

    // Spawns the template `avatarPoolID` from the character pool and makes it a live character.
    // None when the template cannot be spawned or carries no character behaviour.
    Avatar* CreateAvatar(std::string_view avatarPoolID, std::string_view figureID, const AvatarProperty& property,
                         AvatarType type);
    Avatar* CreateAvatar(std::string_view avatarPoolID, std::string_view figureID, std::string_view avatarPropertyID,
                         AvatarType type);
    // A customer with a record and a figure drawn at random from the settings; none when the drawn
    // figure id is empty (or there is no customer set).
    Avatar* CreateACustomer();
    // Marks the character for removal at the end of the current step; a second mark is ignored.
    void RemoveAvatar(int avatarID);

    // Sends a customer to the exit point; it is removed in the frame it gets there.
    void LeaveHospital(NPC* npc);
    // Sends a character to join a queue: its place is reserved at once, it crosses the hospital to
    // the tail, and there walks the row to the place it holds by then. With `save` the queue's
    // room records the new waiting customer.
    void QueueupRoom(Avatar* avatar, WaitLine* waitLine, bool save);

    void DoUpdate(const MessageArgs* message);
    void DoSave(const MessageArgs* message);
    void Load() {}
    void Save() {}

    // The live characters by id, and the ids marked during this step. Held by handle: a character
    // whose object went with its scene is dropped instead of being touched.
    const std::map<int, engine::ObjectRef<Avatar>>& m_Avatars() const { return m_AvatarMap; }
    const std::vector<int>& m_Removes() const { return m_RemoveList; }
    int liveCount() const { return static_cast<int>(m_AvatarMap.size()); }

    // Steps every live character by `deltaTime` and then removes the marked ones.
    void Step(float deltaTime);

    // Who has made no progress for a long time (checked once a game second during the step).
    const AvatarWatchdog& watchdog() const { return m_Watchdog; }

    // Tests: forget every character (without touching the pool) and start the ids from 0 again.
    static void ResetForTests();

private:
    void PublishLive() const;

    static inline AvatarManager* m_Instance = nullptr;
    static inline int m_AvatarIDIndex = 0;
    std::map<int, engine::ObjectRef<Avatar>> m_AvatarMap;
    engine::NodeRecycler<std::map<int, engine::ObjectRef<Avatar>>> m_AvatarNodes;  // customers come and go
    std::vector<int> m_RemoveList;
    // The characters in id order as a flat list, for the per-frame step: walking a map of
    // thousands each frame costs more than stepping them. Rebuilt only when the map has changed,
    // and never during a step, so one created during the step waits for the next frame.
    struct Stepped {
        int id;
        engine::ObjectRef<Avatar> avatar;
    };
    std::vector<Stepped> m_Stepping;
    bool m_SteppingStale = true;
    AvatarWatchdog m_Watchdog;
};
