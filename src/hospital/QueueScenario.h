#pragma once
// The reception queue on its own, for watching and soaking the characters: customers appear at
// the reception's arrival point every few seconds while the queue has room, cross to the tail and
// queue up, move up whenever the front is served (taken out every few seconds once it stands at
// the counter), and the served one walks out through the door and is removed.
//
// Asked for on the command line (`--scenario queue`); the hospital scene adds it when enabled.
#include <string>

#include "framework/MessageSystem.h"
#include "platform/Component.h"

class WaitLine;

class QueueScenario : public engine::Behaviour {
public:
    static bool enabled() { return s_Enabled; }
    static void set_enabled(bool on) { s_Enabled = on; }

    // Scene data: the reception's queue and the way point where its customers appear.
    WaitLine* m_Queue = nullptr;
    std::string m_ArrivalPointID;
    // Seconds between arrivals (the settings' reception pace when 0 or less) and between serves.
    float m_SpawnTime = 0.0f;
    float m_ServeTime = 5.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void DoUpdate(const MessageArgs* message);
    // One step of the scenario by `deltaTime` seconds of hospital time.
    void Step(float deltaTime);

    int spawned() const { return m_Spawned; }
    int served() const { return m_Served; }

private:
    void SpawnCustomer();

    static inline bool s_Enabled = false;
    float m_SpawnTimer = 0.0f;
    float m_ServeTimer = 0.0f;
    int m_Spawned = 0;
    int m_Served = 0;
};
