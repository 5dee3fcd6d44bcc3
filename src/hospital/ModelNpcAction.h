#pragma once
// A simple work spot: a place where the player or a doctor stands, with a progress bar, a
// first-come order of those standing there, and its own record ("G.ModelNpcAction" + the spot's
// object name). No room owns one; whoever adds one calls Init, Load, Save and DoUpdate as a room
// calls its parts.
#include <string>
#include <vector>

#include "avatars/ITriggerAble.h"
#include "framework/IUpdate.h"
#include "hospital/ModelCore.h"

class Avatar;
class UI_Progress;

class ModelNpcAction : public ModelCore, public ITriggerAble, public IUpdate {
public:
    UI_Progress* m_Progress = nullptr;
    std::string m_LocationID;  // nothing reads it
    std::vector<Avatar*> m_InArean;

    Avatar* actionAvatar() const { return m_ActionAvatar; }

    void Start() override;
    void DOShow() override;
    void DOHide() override;
    virtual void OnActionComplete();
    virtual void Init() {}
    virtual void Load();
    virtual void Save();
    virtual std::string m_SaveID() const;
    engine::GameObject* sceneObject() const override { return gameObject(); }
    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar* avatar) override;
    void DoUpdate(float deltaTime) override;

protected:
    Avatar* m_ActionAvatar = nullptr;
};

// The reception's single work spot, saved under a fixed key.
class ModelReceptionDesk : public ModelNpcAction {
public:
    static ModelReceptionDesk* GetInstance() { return m_Instance; }
    std::string m_SaveID() const override { return "G.Model_ReceptionDesk"; }
    void Awake() override { m_Instance = this; }
    void OnDestroy() override {
        if (m_Instance == this) m_Instance = nullptr;
    }

private:
    static inline ModelReceptionDesk* m_Instance = nullptr;
};
