#pragma once
// The character the user steers with the on-screen stick: always avatar 0. Its cash and experience
// are what the whole hospital spends and earns. It walks with a character controller, so walls and
// furniture stop it and it slides along them, turns toward the way it walks, has the camera follow
// it, and can carry a stack of buckets.
#include <string>

#include <glm/glm.hpp>

#include "avatars/Avatar.h"
#include "avatars/CarryBuketLogic.h"
#include "avatars/ICarryBuket.h"
#include "avatars/MoveIntent.h"
#include "avatars/PlayerSave.h"

class TreatmentRoom;

namespace engine {
class CharacterController;
class Joystick;
class Transform;
}  // namespace engine

class PlayerManager : public Avatar, public ICarryBuket {
public:
    static PlayerManager* GetInstance() { return m_Instance; }
    static constexpr const char* kDefaultSpawnPointID = "玩家出生点";

    // Set by the template: the on-screen stick a person steers with; it fills the move intent.
    engine::Joystick* m_Joystick = nullptr;
    engine::Transform* m_Collecter = nullptr;  // where collected money flies to
    std::string m_SpawnPointID = kDefaultSpawnPointID;
    engine::Transform* m_SpawnPoint = nullptr;  // kept with the template; nothing reads it
    engine::Transform* m_BucketLayer = nullptr;  // carried buckets stack under it

    // The treatment room the player stands in; the rooms write it.
    TreatmentRoom* inRoom = nullptr;

    engine::Transform* collector() const { return m_Collecter; }
    PlayerSave& save() { return m_Save; }
    // Where the player is asked to walk: filled by the stick, or by an automatic player. The player
    // reads nothing else to walk.
    MoveIntent& moveIntent() { return m_MoveIntent; }
    // While paused (the tutorial holds the player) the move intent is ignored.
    bool pause() const { return m_Pause; }
    void set_pause(bool value) { m_Pause = value; }
    bool touchJoystick() const { return m_TouchJoystick; }
    engine::CharacterController* controller() const { return m_Controller; }
    const CarryBuketLogic& carryBuketLogic() const { return m_CarryBuketLogic; }

    // Refreshes the move intent first, so the step walks by this frame's input rather than the
    // last one's.
    void DoUpdate(float deltaTime) override;
    // Once at start, by the main scene: resets the player, restores its record, puts it on its
    // spawn point and places the camera.
    void Init() override;
    // Asks the camera to follow the player, gliding or at once.
    void CameraFollow(bool useAnimation);

    // While carrying, walking shows "carry" and standing or working "carryIdle". Starting work while
    // walking changes nothing, so a player crossing an action spot keeps its walk.
    void FigureWork() override;
    void FigureMove() override;
    void FigureIdle() override;

    // ICarryBuket
    void Reload() override;
    void Unload(int num) override;
    int bucketNum() const override { return m_CarryBuketLogic.bucketNum(); }

    // The move intent's report: true when steering began (a finger went down on the stick), false
    // when it ended.
    void OnTouchJoystick(bool touch);

    float m_CameraActiveTime = 0.05f;
    glm::vec3 m_CameraDistance{0.0f, 10.0f, -10.0f};
    glm::vec3 m_CameraAngle{45.0f, 0.0f, 0.0f};

    void Awake() override;
    void OnDestroy() override;

protected:
    void OnUpdate(float deltaTime) override;

private:
    void PlaceAtSpawnPoint();

    static inline PlayerManager* m_Instance = nullptr;
    bool m_Pause = false;
    bool m_TouchJoystick = false;
    CarryBuketLogic m_CarryBuketLogic;
    engine::CharacterController* m_Controller = nullptr;
    MoveIntent m_MoveIntent;
    PlayerSave m_Save;
};
