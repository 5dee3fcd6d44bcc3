#include "avatars/AvatarManager.h"

#include <algorithm>

#include "avatars/Avatar.h"
#include "avatars/IAvatarMove.h"
#include "avatars/NPC.h"
#include "avatars/WaitLine.h"
#include "avatars/WayPointManager.h"
#include "framework/GameConst.h"
#include "framework/Pool.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"

AvatarManager* AvatarManager::GetInstance() {
    static AvatarManager instance;
    m_Instance = &instance;
    return m_Instance;
}

void AvatarManager::Init() {
    // Registering the same (object, handler) pair again is a no-op, so a second Init is harmless.
    MessageSystem::AddListener(GameConst::Message_Update(), MessageSystem::Listener::Bind(this, &AvatarManager::DoUpdate));
    MessageSystem::AddListener(GameConst::Message_Save(), MessageSystem::Listener::Bind(this, &AvatarManager::DoSave));
}

void AvatarManager::ResetForTests() {
    AvatarManager* m = GetInstance();
    m->m_AvatarMap.clear();
    m->m_RemoveList.clear();
    m->m_Stepping.clear();
    m->m_SteppingStale = true;
    m->m_Watchdog.Reset();
    m_AvatarIDIndex = 0;
}

int AvatarManager::GetAvatarID() {
    do {
        ++m_AvatarIDIndex;
    } while (m_AvatarMap.count(m_AvatarIDIndex) != 0);
    return m_AvatarIDIndex;
}

Avatar* AvatarManager::GetAvatar(int avatarID) const {
    auto it = m_AvatarMap.find(avatarID);
    return it == m_AvatarMap.end() ? nullptr : it->second.get();
}

void AvatarManager::PublishLive() const { engine::Counters::Set("avatars_live", static_cast<std::int64_t>(m_AvatarMap.size())); }

Avatar* AvatarManager::CreateAvatar(std::string_view avatarPoolID, std::string_view figureID,
                                    const AvatarProperty& property, AvatarType type) {
    const int id = GetAvatarID();
    engine::GameObject* go = Pool::Spawn(avatarPoolID, poolID);
    if (!go) return nullptr;
    Avatar* avatar = go->GetComponent<Avatar>();
    if (!avatar) {
        engine::Log::Error(engine::Format("模板{0}没有Avatar组件", avatarPoolID));
        Pool::Remove(go);
        return nullptr;
    }
    // A room may have sent a character back to the pool itself; when the pool hands that object
    // out again, the old id must not keep stepping the same character a second time.
    // The object still carries the id it had; an entry under that id holding this object is the
    // stale one.
    if (auto old = m_AvatarMap.find(avatar->avatarID); old != m_AvatarMap.end() && old->second.get() == avatar)
        m_AvatarNodes.Erase(m_AvatarMap, old);
    avatar->avatarID = id;
    avatar->property = property;
    avatar->avatarType = type;
    avatar->figureID = std::string(figureID);
    avatar->Init();
    m_AvatarNodes.TryEmplace(m_AvatarMap, id).first->second = avatar;
    m_SteppingStale = true;
    engine::Counters::Add("avatars_created");
    PublishLive();
    return avatar;
}

Avatar* AvatarManager::CreateAvatar(std::string_view avatarPoolID, std::string_view figureID,
                                    std::string_view avatarPropertyID, AvatarType type) {
    return CreateAvatar(avatarPoolID, figureID, GameSettings::GetInstance().GetAvatarProperty(avatarPropertyID, type),
                        type);
}

Avatar* AvatarManager::CreateACustomer() {
    const GameSettings& settings = GameSettings::GetInstance();
    if (!settings.m_CustomerProperty) return nullptr;
    const AvatarProperty& property = settings.GetRandomAvatarProperty(AvatarType::customer);
    const std::string figureID = settings.GetRandomAvatarFigureID(AvatarType::customer);
    if (figureID.empty()) return nullptr;
    return CreateAvatar(settings.m_CustomerProperty->avatarPoolID, figureID, property, AvatarType::customer);
}

void AvatarManager::RemoveAvatar(int avatarID) {
    if (std::find(m_RemoveList.begin(), m_RemoveList.end(), avatarID) == m_RemoveList.end())
        m_RemoveList.push_back(avatarID);
}

void AvatarManager::LeaveHospital(NPC* npc) {
    if (!npc) return;
    const int id = npc->avatarID;
    WayPointManager* points = WayPointManager::GetInstance();
    const WayPointProperty* exit = points ? points->GetProperty(kExitPointName) : nullptr;
    if (!exit || !exit->point) {
        // Without the exit the customer could never arrive; it leaves at once rather than
        // standing in the hospital for good.
        engine::Log::Error(engine::Format("没有路点:{0}", kExitPointName));
        RemoveAvatar(id);
        return;
    }
    // Two words of capture: a listener that small is kept inside the event's own list, not on the heap.
    npc->onArrive().AddListener([npc, id] {
        npc->onArrive().RemoveAllListeners();
        GetInstance()->RemoveAvatar(id);
    });
    npc->MoveToByAI(exit->point->position());
}

void AvatarManager::QueueupRoom(Avatar* avatar, WaitLine* waitLine, bool save) {
    if (!avatar || !waitLine) return;
    if (auto* mover = dynamic_cast<IAvatarMove*>(avatar)) {
        // Two words of capture (the mover is the avatar), so the listener needs no heap block.
        mover->onArrive().AddListener([avatar, waitLine] {
            auto* mover = dynamic_cast<IAvatarMove*>(avatar);
            mover->onArrive().RemoveAllListeners();
            // Asked only now, so the path ends at the place the avatar holds after every move-up
            // that happened while it was on its way.
            mover->MoveTo(waitLine->GetDestination(avatar));
        });
        mover->MoveToByAI(waitLine->GetLastPosition());
    }
    waitLine->Push(avatar, true);
    if (save) waitLine->Save();
}

void AvatarManager::DoUpdate(const MessageArgs* message) { Step(MessageArg<float>(message, 0, 0.0f)); }

void AvatarManager::DoSave(const MessageArgs*) {}

void AvatarManager::Step(float deltaTime) {
    if (m_SteppingStale) {
        m_Stepping.clear();
        bool dead = false;
        for (const auto& [id, ref] : m_AvatarMap) {
            if (ref) m_Stepping.push_back({id, ref});
            else dead = true;
        }
        // Characters that went with their scene leave the map here, where nobody walks it.
        if (dead) m_AvatarNodes.EraseIf(m_AvatarMap, [](const auto& entry) { return !entry.second; });
        m_SteppingStale = false;
    }
    // By index, with the length fixed: characters created during the step wait for the next one.
    const std::size_t count = m_Stepping.size();
    for (std::size_t i = 0; i < count; ++i) {
        Avatar* avatar = m_Stepping[i].avatar.get();
        // Gone with its scene, sent back to the pool by a room, or handed out again under a new
        // id during this step: nothing to step under this id.
        if (!avatar || avatar->avatarID != m_Stepping[i].id || !avatar->gameObject()->activeInHierarchy()) continue;
        avatar->DoUpdate(deltaTime);
    }
    // By index: a removal may dismiss further characters, which go in this same pass.
    for (std::size_t i = 0; i < m_RemoveList.size(); ++i) {
        auto it = m_AvatarMap.find(m_RemoveList[i]);
        if (it == m_AvatarMap.end()) continue;
        Avatar* avatar = it->second.get();
        m_AvatarNodes.Erase(m_AvatarMap, it);
        m_SteppingStale = true;
        if (avatar) avatar->Remove();
        engine::Counters::Add("avatars_removed");
    }
    if (!m_RemoveList.empty()) PublishLive();
    m_RemoveList.clear();
    m_Watchdog.Step(engine::Time::timeAsDouble(), m_AvatarMap);
}
