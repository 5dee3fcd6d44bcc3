// The ladder of a room and of its doctor: locked, unlocked at level 0, then level 1, 2 ... up to
// the last row of the levelup table. Which pad is shown with which price and level, the cash a
// completed pad takes, and what a purchase gives.
#include <algorithm>

#include "avatars/AvatarManager.h"
#include "avatars/NPC.h"
#include "avatars/PlayerManager.h"
#include "framework/GameConst.h"
#include "hospital/GameEventManager.h"
#include "hospital/IHospitalEffects.h"
#include "hospital/ModelGate.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelSensor.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/Log.h"

namespace {

GameEventManager& Events() { return *GameEventManager::GetInstance(); }

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// A locked room keeps its door shut: its volume hears nobody.
void SetDoorWorks(ModelGate* gate, bool works) {
    if (!gate) return;
    if (auto* sensor = gate->GetComponent<ModelSensor>(); sensor && sensor->enabled() != works) sensor->set_enabled(works);
}

void SendCashChange(int amount) {
    const MessageArgs args{amount};
    MessageSystem::TriggerListener(GameConst::Message_Change_Cash(), &args);
}

}  // namespace

void ModelRoom::UpdateRoomUnlock() {
    if (!m_RoomDataProperty) return;
    const UnlockData& unlock = m_RoomDataProperty->roomUnlockData;
    const std::string& eventID = unlock.eventProperty.eventID;
    if (!roomData.unlock) {
        roomData.unlock = eventID.empty() || Events().IsEventComplete(eventID);
        if (!roomData.unlock) {
            SetActive(m_LockShowLayer, true);
            SetActive(m_UnLockShowLayer, false);
            SetDoorWorks(m_Gate, false);
            ShowStack(false);
            ShowPad(Pad::npc, false);
            for (engine::GameObject* layer : m_LevelShowLayer) SetActive(layer, false);
            // Not offered until every event it waits for is complete.
            if (!unlock.eventProperty.lockEventID.empty() && !Events().IsEventsComplete(unlock.eventProperty.lockEventID))
                return;
            if (unlock.cost > 0) {
                if (HasPad(Pad::room)) {
                    PadSetIsLock(Pad::room);
                    if (roomData.leftCash <= 0) roomData.leftCash = unlock.cost;
                    PadSetCash(Pad::room, roomData.leftCash);
                    ShowPad(Pad::room, true);
                    LogDebug("{0}当前房间处于解锁状态!", RoomTypeName(m_RoomType));
                }
                return;
            }
            roomData.unlock = true;
            Events().SetEventComplete(eventID);
        }
    }
    SetActive(m_LockShowLayer, false);
    SetActive(m_UnLockShowLayer, true);
    SetDoorWorks(m_Gate, true);
    ShowStack(true);
    if (HasPad(Pad::npc)) ShowPad(Pad::npc, !(npcData.unlock && npcData.level >= npcLevelCount() - 1));
}

void ModelRoom::UpdateRoomLevelup() {
    if (!m_RoomDataProperty) return;
    const auto& rows = m_RoomDataProperty->roomLevelupData;
    for (;;) {
        if (!roomData.unlock) return;
        for (std::size_t i = 0; i < m_LevelShowLayer.size(); ++i)
            SetActive(m_LevelShowLayer[i], static_cast<int>(i) == roomData.level);
        if (roomData.level >= static_cast<int>(rows.size()) - 1) {
            LogDebug("{0}当前等级{1}，已经是最大等级!", RoomTypeName(m_RoomType), roomData.level);
            ShowPad(Pad::room, false);
            DOShowSpecialCommon();
            return;
        }
        const RoomLevelupData& next = rows[static_cast<std::size_t>(roomData.level + 1)];
        if (!next.eventProperty.eventID.empty()) {
            if (Events().IsEventComplete(next.eventProperty.eventID)) {
                // Reached already (the event says so): no payment, no reward.
                ++roomData.level;
                continue;
            }
            if (!next.eventProperty.lockEventID.empty() && !Events().IsEventsComplete(next.eventProperty.lockEventID)) {
                ShowPad(Pad::room, false);
                return;
            }
        }
        if (!HasPad(Pad::room)) return;
        DOShowSpecialCommon();
        PadSetLevel(Pad::room, roomData.level + 1);
        if (roomData.leftCash <= 0) roomData.leftCash = next.cost;
        PadSetCash(Pad::room, roomData.leftCash);
        ShowPad(Pad::room, true);
        return;
    }
}

void ModelRoom::UpdateNPCUnlock() {
    if (!m_RoomDataProperty) return;
    if (!roomData.unlock) {
        ShowPad(Pad::npc, false);
        npcData.unlock = false;
        return;
    }
    ShowPad(Pad::npc, true);
    if (npcData.unlock) return;
    const UnlockData& unlock = m_RoomDataProperty->npcUnlockData;
    const std::string& eventID = unlock.eventProperty.eventID;
    if (eventID.empty()) {
        npcData.unlock = true;
        return;
    }
    npcData.unlock = Events().IsEventComplete(eventID);
    if (npcData.unlock) return;
    if (!unlock.eventProperty.lockEventID.empty() && !Events().IsEventsComplete(unlock.eventProperty.lockEventID)) {
        ShowPad(Pad::npc, false);
        return;
    }
    if (unlock.cost <= 0) {
        npcData.unlock = true;
        Events().SetEventComplete(eventID);
        return;
    }
    if (HasPad(Pad::npc)) {
        PadSetIsLock(Pad::npc);
        if (npcData.leftCash <= 0) npcData.leftCash = unlock.cost;
        PadSetCash(Pad::npc, npcData.leftCash);
        ShowPad(Pad::npc, true);
        LogDebug("{0}当前NPC处于解锁状态!", RoomTypeName(m_RoomType));
    }
}

void ModelRoom::UpdateNPCLevelup() {
    if (!m_RoomDataProperty) return;
    const auto& rows = m_RoomDataProperty->npcLevelupData;
    bool show = false;
    for (;;) {
        if (!roomData.unlock) {
            npcData.unlock = false;
            show = false;
            break;
        }
        if (!npcData.unlock) return;  // the unlock's own pad stays as it is
        if (npcData.level >= static_cast<int>(rows.size()) - 1) {
            show = false;
            break;
        }
        const NPCLevelupData& next = rows[static_cast<std::size_t>(npcData.level + 1)];
        const std::string& eventID = next.eventProperty.eventID;
        if (!eventID.empty() && Events().IsEventComplete(eventID)) {
            ++npcData.level;
            continue;
        }
        if (!eventID.empty() && !next.eventProperty.lockEventID.empty() &&
            !Events().IsEventsComplete(next.eventProperty.lockEventID)) {
            show = false;
            break;
        }
        if (HasPad(Pad::npc)) {
            PadSetLevel(Pad::npc, npcData.level + 1);
            if (npcData.leftCash <= 0) npcData.leftCash = next.cost;
            PadSetCash(Pad::npc, npcData.leftCash);
            show = true;
        }
        break;
    }
    ShowPad(Pad::npc, show);
}

void ModelRoom::OnRoomChangeTrigger() {
    if (!m_RoomDataProperty) return;
    const int P = PlayerSpendable();
    const int L = roomData.leftCash;
    if (L - P <= 0) {
        roomData.leftCash = 0;
        if (!roomData.unlock) {
            LogDebug("触发的为{0}房间Room解锁", RoomTypeName(m_RoomType));
            roomData.unlock = true;
            Events().SetEventComplete(m_RoomDataProperty->roomUnlockData.eventProperty.eventID);
            UpdateRoomUnlock();
            UpdateRoomLevelup();
            UpdateNPCUnlock();
            UpdateNPCLevelup();
            SpawnNPC();
            DORoomTriggerParticle(L);
            DOShowSpecialCommon();
        } else if (roomData.level < roomLevelCount() - 1) {
            DOCheckRoomLevelUp(L);
        }
        return;
    }
    roomData.leftCash = L - P;
    PadSetCash(Pad::room, L - P);
    LogDebug("触发{0}Room触发器, 不够完成触发，剩余需要花费{1}", RoomTypeName(m_RoomType), L - P);
    DORoomTriggerParticle(P);
}

void ModelRoom::DOCheckRoomLevelUp(int changeCash) {
    if (!m_RoomDataProperty) return;
    const int L = roomData.level;
    if (L < 0 || L >= roomLevelCount()) return;
    const RoomLevelupData& row = m_RoomDataProperty->roomLevelupData[static_cast<std::size_t>(L)];
    Events().SetEventComplete(row.eventProperty.eventID);
    if (PlayerManager* player = PlayerManager::GetInstance()) player->set_exp(player->currentProperty.m_Exp + row.exp);
    const MessageArgs exp{true};
    MessageSystem::TriggerListener(GameConst::Message_Change_Exp(), &exp);
    roomData.level = L + 1;
    LogDebug("触发的为{0}房间Room升级, 等级{1}", RoomTypeName(m_RoomType), roomData.level);
    engine::Counters::Add("levelups");
    UpdateRoomLevelup();
    DORoomTriggerParticle(changeCash);
}

void ModelRoom::DORoomTriggerParticle(int changeCash) {
    if (IHospitalEffects* effects = IHospitalEffects::current()) {
        glm::vec3 at = PadPosition(Pad::room);
        at.y = 0.0f;
        effects->CastCash(at);
    }
    const int paid = PlayerPay(changeCash);
    engine::Counters::Add("cash_spent", paid);
    SendCashChange(paid);
    Save();
}

void ModelRoom::OnNPCChangeTrigger() {
    if (!m_RoomDataProperty) return;
    const int P = PlayerSpendable();
    const int L = npcData.leftCash;
    int paid = 0;
    if (L - P <= 0) {
        npcData.leftCash = 0;
        paid = PlayerPay(L);
        const auto& rows = m_RoomDataProperty->npcLevelupData;
        if (npcData.unlock && npcData.level < npcLevelCount() - 1) {
            Events().SetEventComplete(rows[static_cast<std::size_t>(std::max(npcData.level, 0))].eventProperty.eventID);
            ++npcData.level;
            Events().SetEventComplete(rows[static_cast<std::size_t>(npcData.level)].eventProperty.eventID);
            LogDebug("触发的为{0}房间NPC升级, 等级{1}", RoomTypeName(m_RoomType), npcData.level);
            engine::Counters::Add("levelups");
            UpdateNPCLevelup();
        } else if (!npcData.unlock) {
            LogDebug("触发的为{0}房间NPC解锁", RoomTypeName(m_RoomType));
            npcData.unlock = true;
            Events().SetEventComplete(m_RoomDataProperty->npcUnlockData.eventProperty.eventID);
            UpdateNPCUnlock();
            UpdateNPCLevelup();
            SpawnNPC();
        }
    } else {
        npcData.leftCash = L - P;
        paid = PlayerPay(P);
        PadSetCash(Pad::npc, npcData.leftCash);
        LogDebug("触发{0}房间NPC触发器, 不够完成触发，剩余需要花费{1}", RoomTypeName(m_RoomType), npcData.leftCash);
    }
    if (IHospitalEffects* effects = IHospitalEffects::current()) {
        glm::vec3 at = PadPosition(Pad::npc);
        at.y = 0.0f;
        effects->CastCash(at);
    }
    engine::Counters::Add("cash_spent", paid);
    SendCashChange(paid);
    Save();
}

void ModelRoom::DOShowSpecialCommon() {
    bool anyShown = false;
    for (const SpecialLevelupProperty& entry : m_SpecialLevelups) {
        const bool current = entry.level == roomData.level;
        for (std::size_t j = 0; j < entry.details.size(); ++j) {
            const bool show = current && static_cast<int>(j) == roomData.special;
            SetActive(entry.details[j].layer, show);
            anyShown = anyShown || (show && entry.details[j].layer);
        }
    }
    SetActive(m_SpecialLevelupCommon, !anyShown);
}

void ModelRoom::IsTriggerUnlockEvent(const std::string& eventID, const std::vector<std::string>& lockEventID,
                                     const std::function<void()>& onComplete) {
    std::vector<std::string> rest = lockEventID;
    auto it = std::find(rest.begin(), rest.end(), eventID);
    if (it == rest.end()) return;
    rest.erase(it);
    if (Events().IsEventsComplete(rest) && onComplete) onComplete();
}

void ModelRoom::OnEventUnlock(const MessageArgs* messages) {
    if (!m_RoomDataProperty) return;
    const std::string eventID = MessageArg<std::string>(messages, 0, "");
    const char* type = RoomTypeName(m_RoomType).data();
    auto roomUpdate = [this] {
        UpdateRoomUnlock();
        UpdateRoomLevelup();
    };
    auto npcUpdate = [this] {
        UpdateNPCUnlock();
        UpdateNPCLevelup();
    };
    const auto& roomRows = m_RoomDataProperty->roomLevelupData;
    const auto& npcRows = m_RoomDataProperty->npcLevelupData;
    if (!roomData.unlock) {
        IsTriggerUnlockEvent(eventID, m_RoomDataProperty->roomUnlockData.eventProperty.lockEventID, [&] {
            LogDebug("{0}房间,事件解锁: {1},房间解锁触发:{2}", type, eventID, true);
            roomUpdate();
        });
    } else if (roomData.level < static_cast<int>(roomRows.size()) - 1) {
        const int next = roomData.level + 1;
        IsTriggerUnlockEvent(eventID, roomRows[static_cast<std::size_t>(next)].eventProperty.lockEventID, [&] {
            LogDebug("{0}房间,事件解锁: {1}，房间升级{2}触发:{3}", type, eventID, next, true);
            roomUpdate();
        });
    }
    if (!npcData.unlock) {
        IsTriggerUnlockEvent(eventID, m_RoomDataProperty->npcUnlockData.eventProperty.lockEventID, [&] {
            LogDebug("{0}房间,事件解锁: {1},NPC解锁触发:{2}", type, eventID, true);
            npcUpdate();
        });
    } else if (npcData.level < static_cast<int>(npcRows.size()) - 1) {
        const int next = npcData.level + 1;
        IsTriggerUnlockEvent(eventID, npcRows[static_cast<std::size_t>(next)].eventProperty.lockEventID, [&] {
            LogDebug("{0}房间,事件解锁: {1}，NPC升级{2}触发:{3}", type, eventID, next, true);
            npcUpdate();
        });
    }
}
