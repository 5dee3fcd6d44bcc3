/*
 * Turns a cash value into a number of bills and keeps the spawned objects in step with it while
 * the stack is shown. MathStoreIndex derives the last filled place from the cash; DOChangeCash
 * then spawns or returns just the difference, whereas DOShow rebuilds the pile from nothing.
 * m_Locations holds the places in filling order. EnterByAvatar launches the bills and zeroes the
 * stack's state before it tells the room.
 */
#include "hospital/ModelMoneyStack.h"

#include <algorithm>
#include <cmath>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "data/GameSettings.h"
#include "framework/Pool.h"
#include "hospital/HospitalAds.h"
#include "hospital/ModelMoney.h"
#include "platform/Transform.h"

// With 3 columns and 4 rows, index 17 is layer 1, column 1, row 1, which gives (0.156, 0.15,
// -0.03).
glm::vec3 ModelMoneyStack::PlacePosition(int layer, int column, int row) {
    return {0.49f - 0.334f * static_cast<float>(row), 0.15f * static_cast<float>(layer),
            0.516f - 0.546f * static_cast<float>(column)};
}

void ModelMoneyStack::Init(int cashNum) {
    m_Cash = cashNum;
    m_MaxLayer = std::max(0, GameSettings::GetInstance().moneyStackMaxLayerNum);
    if (m_Locations.empty() && m_MaxLayer > 0) {
        m_Locations.reserve(static_cast<size_t>(capacity()));
        for (int i = 0; i < m_MaxLayer; ++i)
            for (int j = 0; j < m_Column; ++j)
                for (int k = 0; k < m_Row; ++k) m_Locations.push_back(PlacePosition(i, j, k));
    }
    MathStoreIndex();
    DOHide();
}

void ModelMoneyStack::MathStoreIndex() {
    const int perBill = GameSettings::GetInstance().moneyStackPerCashNum;
    // A stack without a bill size (the settings refuse one) shows a bill for any cash at all.
    const double per = perBill > 0 ? static_cast<double>(perBill) : std::max(1.0, static_cast<double>(m_Cash));
    // At 100 per bill, 250 cash gives 3 bills and index 2. With 2 layers of 12 places, 2500 cash
    // would need 25 bills and a third layer, so it is cut to 24 and index 23. No cash gives index
    // -1.
    double bills = m_Cash > 0 ? std::ceil(static_cast<double>(m_Cash) / per) : 0.0;
    const int perLayer = std::max(1, m_Column * m_Row);
    const double layers = std::ceil(bills / perLayer);
    if (layers > m_MaxLayer) bills = static_cast<double>(capacity());
    m_StoreIndex = static_cast<int>(bills) - 1;
}

void ModelMoneyStack::AddCash(int num) {
    // The value never wraps round: past the largest int it stays there.
    const long long sum = static_cast<long long>(m_Cash) + num;
    m_Cash = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    DOChangeCash();
}

void ModelMoneyStack::ChangeCash(int num) {
    m_Cash = num;
    DOChangeCash();
}

void ModelMoneyStack::DOChangeCash() {
    MathStoreIndex();
    if (!m_Show) return;  // laid out when it is shown
    const size_t want = static_cast<size_t>(m_StoreIndex + 1);
    // Surplus bills are taken from the end, so those that stay need no new position.
    if (m_Money.size() > want) ReturnBillsFrom(want);
    for (size_t n = m_Money.size(); n < want && n < m_Locations.size(); ++n) SpawnMoney(m_Locations[n]);
}

void ModelMoneyStack::SpawnMoney(const glm::vec3& position) {
    engine::GameObject* go = Pool::Spawn(ModelMoney::kTemplate, ModelMoney::kPoolID, transform());
    if (!go) return;  // the pool front has said what is missing
    auto* money = go->GetComponent<ModelMoney>();
    if (!money) {
        Pool::Remove(go);
        return;
    }
    // Ends any flight or tween left from the last use before the bill gets its place.
    money->Init();
    go->transform()->set_localPosition(position);
    go->transform()->set_localScale(kBillScale);
    go->transform()->set_localEulerAngles(kBillAngles);
    m_Money.emplace_back(money);
}

void ModelMoneyStack::ReturnBillsFrom(size_t first) {
    for (size_t n = first; n < m_Money.size(); ++n)
        if (ModelMoney* money = m_Money[n].get()) Pool::Remove(money->gameObject());
    // The minimum keeps resize from growing the list with empty references when first lies past
    // its end.
    m_Money.resize(std::min(first, m_Money.size()));
}

void ModelMoneyStack::DOShow() {
    m_Show = true;
    // Clearing first keeps a repeated call from putting a second bill on a filled place.
    ReturnBillsFrom(0);
    for (int n = 0; n <= m_StoreIndex && n < static_cast<int>(m_Locations.size()); ++n) SpawnMoney(m_Locations[n]);
}

void ModelMoneyStack::DOHide() {
    m_Show = false;
    ReturnBillsFrom(0);
}

void ModelMoneyStack::DoUpdate(float) {
    if (m_Cash > 0) CheckIsInPlayerSight();
}

void ModelMoneyStack::EnterByAvatar(Avatar* avatar) {
    if (!avatar || avatar->avatarID != AvatarManager::GetPlayerID() || m_Cash <= 0) return;
    auto* player = dynamic_cast<PlayerManager*>(avatar);
    engine::Transform* collector = player && player->collector() ? player->collector() : avatar->transform();
    // The delay grows with the index: bill 0 leaves at once, bill 10 after 0.03 seconds.
    for (size_t n = 0; n < m_Money.size(); ++n)
        if (ModelMoney* money = m_Money[n].get()) money->Collection(collector, static_cast<float>(n) * kCollectInterval);
    // Zeroed before the callback, so code it runs sees an empty stack and cash it adds is not
    // wiped afterwards.
    m_StoreIndex = -1;
    m_Cash = 0;
    m_Money.clear();  // the flying bills go back to the pool by themselves
    if (onGiveMoneyToPlayer) onGiveMoneyToPlayer();
    HospitalAds::ShowInterAds();
}

std::vector<ModelMoney*> ModelMoneyStack::bills() const {
    std::vector<ModelMoney*> out;
    for (const auto& m : m_Money)
        if (ModelMoney* money = m.get()) out.push_back(money);
    return out;
}
