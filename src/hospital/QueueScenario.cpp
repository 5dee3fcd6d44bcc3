#include "hospital/QueueScenario.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/NPC.h"
#include "avatars/WaitLine.h"
#include "avatars/WayPointManager.h"
#include "data/GameSettings.h"
#include "framework/GameConst.h"
#include "platform/Counters.h"
#include "platform/Log.h"

void QueueScenario::Awake() {
    MessageSystem::AddListener(GameConst::Message_Update(), MessageSystem::Listener::Bind(this, &QueueScenario::DoUpdate));
}

void QueueScenario::Start() {
    if (m_SpawnTime <= 0.0f) m_SpawnTime = GameSettings::GetInstance().gateWayLineSpawnCustomerTime;
    // A pace of zero would spawn every frame; one second is the slowest sensible fallback.
    if (m_SpawnTime <= 0.0f) m_SpawnTime = 1.0f;
    if (m_Queue) m_Queue->Init(RoomType::receptionDesk);
    else engine::Log::Error("QueueScenario: the reception has no queue");
    engine::Counters::Set("max_wait_num", 0);
}

void QueueScenario::OnDestroy() {
    MessageSystem::RemoveListener(GameConst::Message_Update(), MessageSystem::Listener::Bind(this, &QueueScenario::DoUpdate));
}

void QueueScenario::DoUpdate(const MessageArgs* message) { Step(MessageArg<float>(message, 0, 0.0f)); }

void QueueScenario::SpawnCustomer() {
    Avatar* avatar = AvatarManager::GetInstance()->CreateACustomer();
    if (!avatar) return;
    ++m_Spawned;
    if (WayPointManager* points = WayPointManager::GetInstance())
        points->GetProperty(m_ArrivalPointID, avatar->transform());
    AvatarManager::GetInstance()->QueueupRoom(avatar, m_Queue, false);
}

void QueueScenario::Step(float deltaTime) {
    if (!m_Queue) return;
    m_SpawnTimer += deltaTime;
    if (m_SpawnTimer >= m_SpawnTime) {
        m_SpawnTimer = 0.0f;
        if (!m_Queue->isFull()) SpawnCustomer();
    }
    m_ServeTimer += deltaTime;
    // The counter serves only a customer who stands at the front; the clock waits for one.
    if (m_ServeTimer >= m_ServeTime && !m_Queue->isEmpty()) {
        m_ServeTimer = 0.0f;
        if (auto* served = dynamic_cast<NPC*>(m_Queue->Popout())) {
            ++m_Served;
            AvatarManager::GetInstance()->LeaveHospital(served);
        }
    }
    engine::Counters::Max("max_wait_num", m_Queue->GetWaitNum());
}
