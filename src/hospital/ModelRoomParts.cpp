// The room's reach into the economy's parts: its pay pads, its money stack and the bills that fly
// into it, and the player's wallet.
#include "avatars/PlayerManager.h"
#include "hospital/ModelGate.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/PlayerWallet.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

ModelChangeTrigger* Of(ModelRoomChangeTrigger* room, ModelNpcChangeTrigger* npc, bool isRoom) {
    return isRoom ? static_cast<ModelChangeTrigger*>(room) : static_cast<ModelChangeTrigger*>(npc);
}

}  // namespace

void ModelRoom::WirePadsAndStack() {
    if (m_RoomChangeTrigger) m_RoomChangeTrigger->onTrigger = [this] { OnRoomChangeTrigger(); };
    if (m_NPCChangeTrigger) m_NPCChangeTrigger->onTrigger = [this] { OnNPCChangeTrigger(); };
}

void ModelRoom::InitPadsAndStack() {
    if (m_RoomChangeTrigger) m_RoomChangeTrigger->Init();
    if (m_NPCChangeTrigger) m_NPCChangeTrigger->Init();
}

void ModelRoom::UpdatePadsAndStack(float deltaTime) {
    // A hidden pad does not count for the player, and its sight check must not show it.
    if (m_RoomChangeTrigger && m_RoomChangeTrigger->gameObject()->activeSelf()) UpdateLogic(m_RoomChangeTrigger, deltaTime);
    if (m_NPCChangeTrigger && m_NPCChangeTrigger->gameObject()->activeSelf()) UpdateLogic(m_NPCChangeTrigger, deltaTime);
    UpdateLogic(m_Gate, deltaTime);
}

bool ModelRoom::HasPad(Pad pad) const { return Of(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room) != nullptr; }

void ModelRoom::ShowPad(Pad pad, bool show) {
    if (ModelChangeTrigger* p = Of(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room)) p->gameObject()->SetActive(show);
}

void ModelRoom::PadSetIsLock(Pad pad) {
    if (ModelChangeTrigger* p = Of(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room)) p->SetIsLock();
}

void ModelRoom::PadSetCash(Pad pad, int cash) {
    if (ModelChangeTrigger* p = Of(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room)) p->SetCash(cash);
}

void ModelRoom::PadSetLevel(Pad pad, int level) {
    if (ModelChangeTrigger* p = Of(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room)) p->SetLevel(level);
}

glm::vec3 ModelRoom::PadPosition(Pad pad) const {
    const ModelChangeTrigger* p = Of(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room);
    return p ? p->transform()->position() : transform()->position();
}

glm::vec3 ModelRoom::DoctorSpawnPosition() const {
    return m_NPCChangeTrigger ? m_NPCChangeTrigger->GetSpawnPosition() : transform()->position();
}

void ModelRoom::ShowStack(bool) {}
void ModelRoom::StackAddCash(int) {}
void ModelRoom::StackChangeCash(int) {}
glm::vec3 ModelRoom::StackPosition() const { return transform()->position(); }
bool ModelRoom::FlyBill(const glm::vec3&, std::function<void()>) { return false; }

int ModelRoom::PlayerSpendable() {
    PlayerManager* player = PlayerManager::GetInstance();
    return player ? PlayerWallet::Spendable(*player) : 0;
}

int ModelRoom::PlayerPay(int amount) {
    PlayerManager* player = PlayerManager::GetInstance();
    return player ? PlayerWallet::Pay(*player, amount) : 0;
}

void ModelRoom::PlayerEarn(int amount) {
    if (PlayerManager* player = PlayerManager::GetInstance()) PlayerWallet::Earn(*player, amount);
}
