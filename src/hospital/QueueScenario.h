#pragma once
// The hospital running by itself, for watching and soaking the characters: the real reception
// and first dental room, with the receptionist and the dental doctor hired from the start.
// Customers arrive at the reception on its timer while its queue has room, queue and move up, are
// registered at the counter and sent to the dental room, lie down, are treated and walk out
// through the door.
//
// Asked for on the command line (`--scenario queue`); the hospital scene adds it when enabled. It
// hires the two by completing their unlock events before the rooms start, and records the
// longest queue as the counter "max_wait_num".
#include "framework/MessageSystem.h"
#include "platform/Component.h"

class WaitLine;

class QueueScenario : public engine::Behaviour {
public:
    static bool enabled() { return s_Enabled; }
    static void set_enabled(bool on) { s_Enabled = on; }

    // Scene data: the reception's queue.
    WaitLine* m_Queue = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void DoUpdate(const MessageArgs* message);

private:
    static inline bool s_Enabled = false;
};
