#pragma once
// A room's door: it opens while at least one character stands in its trigger and closes when the
// last one leaves. Anyone counts (the player, patients, doctors); the same character entering twice
// must leave twice. The door's look answers the animator triggers "Open" and "Close".
#include <vector>

#include "avatars/ITriggerAble.h"
#include "framework/IUpdate.h"
#include "hospital/ModelCore.h"

class Avatar;

namespace engine {
class Animator;
}

class ModelGate : public ModelCore, public ITriggerAble, public IUpdate {
public:
    static constexpr const char* kOpenTrigger = "Open";
    static constexpr const char* kCloseTrigger = "Close";

    void Start() override;

    engine::GameObject* sceneObject() const override { return gameObject(); }
    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar* avatar) override;
    void DoUpdate(float deltaTime) override;

    bool isOpen() const { return m_IsOpen; }
    const std::vector<Avatar*>& inAreaAvatars() const { return m_InAreanAvatar; }

private:
    engine::Animator* m_Animator = nullptr;
    std::vector<Avatar*> m_InAreanAvatar;
    bool m_IsOpen = false;
};
