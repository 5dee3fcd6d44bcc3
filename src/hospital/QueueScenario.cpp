#include "hospital/QueueScenario.h"

#include "avatars/WaitLine.h"
#include "data/GameSettings.h"
#include "framework/GameConst.h"
#include "hospital/GameEventManager.h"
#include "platform/Counters.h"

void QueueScenario::Awake() {
    MessageSystem::AddListener(GameConst::Message_Update(), MessageSystem::Listener::Bind(this, &QueueScenario::DoUpdate));
    engine::Counters::Set("max_wait_num", 0);
    // Every object wakes before the main scene starts the rooms, so the two are hired by the time
    // the rooms read their ladders.
    const GameSettings& settings = GameSettings::GetInstance();
    for (RoomType type : {RoomType::receptionDesk, RoomType::dentalRoom1})
        if (const RoomDataProperty* row = settings.GetRoomDataProperty(type))
            GameEventManager::GetInstance()->SetEventComplete(row->npcUnlockData.eventProperty.eventID);
}

void QueueScenario::OnDestroy() {
    MessageSystem::RemoveListener(GameConst::Message_Update(), MessageSystem::Listener::Bind(this, &QueueScenario::DoUpdate));
}

void QueueScenario::DoUpdate(const MessageArgs*) {
    if (m_Queue) engine::Counters::Max("max_wait_num", m_Queue->GetWaitNum());
}
