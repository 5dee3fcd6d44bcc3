// The room's reach into the economy's parts: its pay pads, its money stack and the bills that fly
// into it, and the player's wallet.
#include <algorithm>
#include <limits>

#include "avatars/PlayerManager.h"
#include "hospital/ModelGate.h"
#include "hospital/ModelRoom.h"
#include "platform/Transform.h"

void ModelRoom::WirePadsAndStack() {}
void ModelRoom::InitPadsAndStack() {}

void ModelRoom::UpdatePadsAndStack(float deltaTime) { UpdateLogic(m_Gate, deltaTime); }

bool ModelRoom::HasPad(Pad pad) const { return pad == Pad::room ? m_RoomChangeTrigger != nullptr : m_NPCChangeTrigger != nullptr; }
void ModelRoom::ShowPad(Pad, bool) {}
void ModelRoom::PadSetIsLock(Pad) {}
void ModelRoom::PadSetCash(Pad, int) {}
void ModelRoom::PadSetLevel(Pad, int) {}
glm::vec3 ModelRoom::PadPosition(Pad) const { return transform()->position(); }
glm::vec3 ModelRoom::DoctorSpawnPosition() const { return transform()->position(); }
void ModelRoom::ShowStack(bool) {}
void ModelRoom::StackAddCash(int) {}
void ModelRoom::StackChangeCash(int) {}
glm::vec3 ModelRoom::StackPosition() const { return transform()->position(); }
bool ModelRoom::FlyBill(const glm::vec3&, std::function<void()>) { return false; }

int ModelRoom::PlayerSpendable() {
    PlayerManager* player = PlayerManager::GetInstance();
    return player ? std::max(0, player->currentProperty.cash()) : 0;
}

int ModelRoom::PlayerPay(int amount) {
    PlayerManager* player = PlayerManager::GetInstance();
    if (!player) return 0;
    const int taken = std::clamp(amount, 0, PlayerSpendable());
    if (taken > 0) player->set_cash(player->currentProperty.cash() - taken);
    return taken;
}

void ModelRoom::PlayerEarn(int amount) {
    PlayerManager* player = PlayerManager::GetInstance();
    if (!player || amount <= 0) return;
    const long long sum = static_cast<long long>(player->currentProperty.cash()) + amount;
    player->set_cash(static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max())));
}
