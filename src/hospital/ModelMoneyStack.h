#pragma once
// The pile of bills beside a room: the money its actions earned, not yet collected. The value is
// `cash`; the pile shows one bill per `moneyStackPerCashNum` of it (rounded up), laid out on a
// grid of m_Column x m_Row places per layer, bottom layer first, up to `moneyStackMaxLayerNum`
// layers (more cash adds no bills). When the player walks into a stack that holds cash, every bill
// flies to the player's collector point, the stack hands its value to its room (onGiveMoneyToPlayer)
// and the ads manager is asked for an interstitial (its pacing may refuse).
//
// Bills exist only while the stack is shown (the player near): hidden, it gives them all back to
// the pool. Each place holds exactly one bill however the value got there, so the number of bill
// objects is storeIndex + 1 while shown, and collecting sends exactly those flying.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "avatars/ITriggerAble.h"
#include "framework/IUpdate.h"
#include "hospital/ModelCore.h"
#include "platform/GameObject.h"

class ModelMoney;

class ModelMoneyStack : public ModelCore, public ITriggerAble, public IUpdate {
public:
    int m_Column = 3;
    int m_Row = 4;
    std::function<void()> onGiveMoneyToPlayer;

    // A bill stands stretched in height and turned across the stack.
    static constexpr glm::vec3 kBillScale{1.0f, 2.5f, 1.0f};
    static constexpr glm::vec3 kBillAngles{0.0f, 90.0f, 0.0f};
    // Seconds between two bills leaving for the player.
    static constexpr float kCollectInterval = 0.003f;

    // The local position of place index (layer i, column j, row k): index = (i*m_Column + j)*m_Row + k.
    static glm::vec3 PlacePosition(int layer, int column, int row);

    engine::GameObject* sceneObject() const override { return gameObject(); }

    // Sets the value and the number of layers (settings), lays out the places once, hides.
    void Init(int cashNum);
    // A flying bill from the room has arrived with `num`.
    void AddCash(int num);
    // Sets the value outright (the room's saved cash at start).
    void ChangeCash(int num);

    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar*) override {}
    void DoUpdate(float deltaTime) override;

    void DOShow() override;
    void DOHide() override;

    int cash() const { return m_Cash; }
    int storeIndex() const { return m_StoreIndex; }
    int maxLayer() const { return m_MaxLayer; }
    // Bills the stack can show at most.
    int capacity() const { return m_MaxLayer * m_Column * m_Row; }
    const std::vector<glm::vec3>& locations() const { return m_Locations; }
    // The bill objects standing in the stack now.
    int billCount() const { return static_cast<int>(m_Money.size()); }
    std::vector<ModelMoney*> bills() const;

private:
    void MathStoreIndex();
    void DOChangeCash();
    void SpawnMoney(const glm::vec3& position);
    void ReturnBillsFrom(size_t first);

    std::vector<glm::vec3> m_Locations;
    int m_StoreIndex = -1;
    int m_Cash = 0;
    std::vector<engine::ObjectRef<ModelMoney>> m_Money;
    int m_MaxLayer = 0;
};
