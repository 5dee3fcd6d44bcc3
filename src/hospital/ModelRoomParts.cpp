// The room's reach into the economy's parts: its pay pads, its money stack and the bills that fly
// into it, and the player's wallet.
#include <array>
#include <utility>

#include "avatars/PlayerManager.h"
#include "framework/Pool.h"
#include "hospital/ModelGate.h"
#include "hospital/ModelMoney.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/PlayerWallet.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace {

// A bill earned by an action: an arc from the spot up and into the stack.
constexpr float kBillFlyTime = 0.4f;
constexpr float kBillArcHeight = 1.5f;
constexpr float kBillShrinkDelay = 0.2f;
constexpr float kBillShrinkTime = 0.2f;

}  // namespace

void ModelRoom::WirePadsAndStack() {
    if (m_RoomChangeTrigger) m_RoomChangeTrigger->onTrigger = [this] { OnRoomChangeTrigger(); };
    if (m_NPCChangeTrigger) m_NPCChangeTrigger->onTrigger = [this] { OnNPCChangeTrigger(); };
    if (m_CashStack) m_CashStack->onGiveMoneyToPlayer = [this] { OnGiveMoneyToPlayer(); };
}

void ModelRoom::InitPadsAndStack() {
    if (m_RoomChangeTrigger) m_RoomChangeTrigger->Init();
    if (m_NPCChangeTrigger) m_NPCChangeTrigger->Init();
    if (m_CashStack) m_CashStack->Init(0);
}

void ModelRoom::UpdatePadsAndStack(float deltaTime) {
    // A hidden pad does not count for the player, and its sight check must not show it.
    if (m_RoomChangeTrigger && m_RoomChangeTrigger->gameObject()->activeSelf()) UpdateLogic(m_RoomChangeTrigger, deltaTime);
    if (m_NPCChangeTrigger && m_NPCChangeTrigger->gameObject()->activeSelf()) UpdateLogic(m_NPCChangeTrigger, deltaTime);
    UpdateLogic(m_Gate, deltaTime);
    UpdateLogic(m_CashStack, deltaTime);
}

namespace {

ModelChangeTrigger* PadOf(ModelRoomChangeTrigger* room, ModelNpcChangeTrigger* npc, bool isRoom) {
    return isRoom ? static_cast<ModelChangeTrigger*>(room) : static_cast<ModelChangeTrigger*>(npc);
}

}  // namespace

bool ModelRoom::HasPad(Pad pad) const { return PadOf(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room) != nullptr; }

void ModelRoom::ShowPad(Pad pad, bool show) {
    ModelChangeTrigger* p = PadOf(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room);
    if (p && p->gameObject()->activeSelf() != show) p->gameObject()->SetActive(show);
}

void ModelRoom::PadSetIsLock(Pad pad) {
    if (ModelChangeTrigger* p = PadOf(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room)) p->SetIsLock();
}

void ModelRoom::PadSetCash(Pad pad, int cash) {
    if (ModelChangeTrigger* p = PadOf(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room)) p->SetCash(cash);
}

void ModelRoom::PadSetLevel(Pad pad, int level) {
    if (ModelChangeTrigger* p = PadOf(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room)) p->SetLevel(level);
}

glm::vec3 ModelRoom::PadPosition(Pad pad) const {
    const ModelChangeTrigger* p = PadOf(m_RoomChangeTrigger, m_NPCChangeTrigger, pad == Pad::room);
    return p ? p->transform()->position() : transform()->position();
}

glm::vec3 ModelRoom::DoctorSpawnPosition() const {
    if (m_NPCChangeTrigger) return m_NPCChangeTrigger->GetSpawnPosition();
    return transform()->position();
}

void ModelRoom::ShowStack(bool show) {
    if (m_CashStack && m_CashStack->gameObject()->activeSelf() != show) m_CashStack->gameObject()->SetActive(show);
}

void ModelRoom::StackAddCash(int cash) {
    if (m_CashStack) m_CashStack->AddCash(cash);
}

void ModelRoom::StackChangeCash(int cash) {
    if (m_CashStack) m_CashStack->ChangeCash(cash);
}

glm::vec3 ModelRoom::StackPosition() const {
    return m_CashStack ? m_CashStack->transform()->position() : transform()->position();
}

bool ModelRoom::FlyBill(const glm::vec3& from, std::function<void()> onArrive) {
    if (!m_CashStack) return false;
    engine::GameObject* go = Pool::Spawn(ModelMoney::kTemplate, ModelMoney::kPoolID, nullptr);
    if (!go) return false;
    if (auto* money = go->GetComponent<ModelMoney>()) money->Init();
    engine::Transform* t = go->transform();
    engine::Tweens::Kill(t);
    t->set_position(from);
    t->set_localScale(ModelMoneyStack::kBillScale);
    t->set_localEulerAngles(ModelMoneyStack::kBillAngles);
    const glm::vec3 to = StackPosition();
    const std::array<glm::vec3, 3> path{from, from + (to - from) * 0.5f + glm::vec3(0.0f, kBillArcHeight, 0.0f), to};
    // The money is booked only if the room is still there when the bill lands.
    const engine::ObjectRef<ModelRoom> self(this);
    engine::Tweens::Path(t, path, kBillFlyTime).OnComplete([go, self, onArrive = std::move(onArrive)] {
        Pool::Remove(go);
        if (self && onArrive) onArrive();
    });
    engine::Tweens::Scale(t, 0.0f, kBillShrinkTime).SetDelay(kBillShrinkDelay);
    return true;
}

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
