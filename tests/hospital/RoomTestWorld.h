#pragma once
// A small hospital for room tests: settings with a reception and two treatment rooms, rooms built
// by hand from their parts (wait line, action spots with their bars), and a frame helper that
// drives the hospital as the main scene does (the manual clock, then the frame step).
#include <string>
#include <vector>

#include "avatars/AvatarTestWorld.h"
#include "avatars/PlayerManager.h"
#include "avatars/PlayerSpawn.h"
#include "data/SaveManager.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/PayPadLook.h"
#include "hospital/GameEventManager.h"
#include "hospital/ModelCore.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelRoomAction.h"
#include "hospital/RoomManager.h"
#include "hospital/UI_Progress.h"
#include "platform/Tween.h"

namespace room_test {

inline RoomDataProperty Row(RoomType type, bool treatment) {
    RoomDataProperty row;
    row.roomType = type;
    row.treatment = treatment;
    row.playerActionTime = 2.0f;
    row.registrationCost = 3;
    row.treatmentCost = 10;
    row.npcData.poolID = "Doctor";
    // The doctor is hired by a test that wants one.
    row.npcUnlockData = {100, {std::string(RoomTypeName(type)) + ".doctor", {}}};
    row.npcLevelupData = {{0, {}, 3.0f, 2.0f}, {50, {}, 2.0f, 3.0f}};
    row.roomLevelupData = {{0, {}, 0, 1.0f, {}}, {100, {}, 5, 2.5f, {}}, {200, {}, 7, 3.0f, {}}};
    return row;
}

inline GameSettings Settings() {
    GameSettings s = avatar_test::TestSettings();
    NPCProperty doctors;
    doctors.avatarPoolID = "Doctor";
    doctors.avatarProperties = {{"doc", "", 4.0f, 2.0f}};
    doctors.figureIDs = {"fig"};
    s.m_DoctorProperty = doctors;
    s.useSave = true;
    s.roomDataProperties = {Row(RoomType::receptionDesk, false), Row(RoomType::dentalRoom1, true),
                            Row(RoomType::surgicalRoom1, true)};
    return s;
}

// An action spot whose readiness the test decides.
class TestAction : public ModelRoomAction {
public:
    bool canDo = true;
    bool CheckCanDoAction() override { return m_ActionAvatar && canDo; }
};

class RoomWorld : public avatar_test::AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        GameSettings::SetInstanceForTests(Settings());
        RoomManager::ResetForTests();
        GameEventManager::ResetForTests();
        anchor = engine::GameObject::Create("Anchor")->transform();
        ModelCore::set_sightAnchor(anchor);
    }
    void TearDown() override {
        ModelCore::set_sightAnchor(nullptr);
        RoomManager::ResetForTests();
        GameEventManager::ResetForTests();
        AvatarWorld::TearDown();
    }

    // A room of `type` with `spots` action spots (each with its bar) and a wait line of `places`.
    template <typename Room = ModelRoom, typename Action = TestAction>
    Room* MakeRoom(RoomType type, int spots, int places, float x = 0.0f) {
        engine::GameObject* go = engine::GameObject::Create(std::string(RoomTypeName(type)));
        go->transform()->set_position({x, 0, 0});
        std::vector<ModelRoomAction*> actions;
        for (int i = 0; i < spots; ++i) {
            engine::GameObject* spot = engine::GameObject::Create("Spot" + std::to_string(i), go->transform());
            spot->transform()->set_position({x + i * 2.0f, 0, 5});
            auto* action = spot->AddComponent<Action>();
            action->m_Progress = UI_Progress::Build(spot->transform(), {0, 2, 0});
            actions.push_back(action);
        }
        auto* room = go->AddComponent<Room>();
        room->m_RoomType = type;
        room->m_RoomActions = actions;
        if (places > 0) room->m_WaitLine = Queue(places, 1.0f, x);
        return room;
    }

    // One frame of the hospital: the manual clock, the frame step, the engine frame.
    static void Frame(float dt = 1.0f / 60.0f) {
        engine::Tweens::ManualUpdate(dt, dt);
        Step(dt);
        Frames(1, dt);
    }
    static void Run(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds; t += dt) Frame(dt);
    }
    // Runs until `pred` holds (true) or the time is out (false, and a failure is added).
    template <typename Pred>
    static bool RunUntil(Pred pred, float seconds = 60.0f, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds; t += dt) {
            if (pred()) return true;
            Frame(dt);
        }
        if (pred()) return true;
        ADD_FAILURE() << "condition not reached within " << seconds << " s";
        return false;
    }

    // A stand-in for the player: avatar id 0, the player's id.
    Avatar* Player(float actionTime = 5.0f) {
        engine::GameObject* go = engine::GameObject::Create("Player");
        auto* player = go->AddComponent<Avatar>();
        player->avatarID = 0;
        player->avatarType = AvatarType::player;
        player->property = {"player", "", actionTime, 3.0f};
        return player;
    }

    // The real player (the rooms pay and earn through it), with `cash`.
    static PlayerManager* RealPlayer(int cash = 0) {
        PlayerManager* player = PlayerSpawn::Build(nullptr, nullptr, nullptr);
        player->set_cash(cash);
        return player;
    }

    // Gives a room its two pads.
    template <typename Room>
    static void AddPads(Room* room) {
        auto* roomPad = engine::GameObject::Create("RoomPad", room->transform())->template AddComponent<ModelRoomChangeTrigger>();
        BuildPayPad(roomPad);
        auto* npcPad = engine::GameObject::Create("DoctorPad", room->transform())->template AddComponent<ModelNpcChangeTrigger>();
        BuildPayPad(npcPad);
        room->m_RoomChangeTrigger = roomPad;
        room->m_NPCChangeTrigger = npcPad;
    }

    static std::optional<std::string> Stored(RoomType type) { return SaveManager::Load(ModelRoom::SaveKey(type)); }
    static bool Shown(const ModelChangeTrigger* pad) { return pad && pad->gameObject()->activeSelf(); }

    engine::Transform* anchor = nullptr;
};

}  // namespace room_test
