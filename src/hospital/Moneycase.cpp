#include "hospital/Moneycase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "data/GameSettings.h"
#include "hospital/HospitalLayout.h"
#include "hospital/IHospitalEffects.h"
#include "hospital/IHospitalPanels.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelSensor.h"
#include "hospital/RoomManager.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace {

void Part(const char* name, engine::Transform* parent, engine::Primitive shape, const glm::vec3& at,
          const glm::vec3& size, const glm::vec4& colour) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    glm::vec3 scale = size;
    if (shape == engine::Primitive::Cylinder) scale.y *= 0.5f;
    go->transform()->set_localScale(scale);
    go->AddComponent<engine::MeshRenderer>(shape, colour);
}

}  // namespace

Moneycase* Moneycase::Build(engine::GameObject* hospital, const HospitalLayout& layout) {
    if (!hospital) return nullptr;
    engine::Transform* at = hospital->transform()->Find("Markers/CashBox");
    engine::GameObject* root = engine::GameObject::Create("CashBox", at ? at : hospital->transform());
    if (!at) root->transform()->set_position(layout.cashBox().position);
    // A gold-banded case standing on a green disc that reads as something to step on.
    engine::GameObject* layer = engine::GameObject::Create("Layer", root->transform());
    engine::Transform* t = layer->transform();
    Part("Disc", t, engine::Primitive::Cylinder, {0.0f, 0.01f, 0.0f}, {1.8f, 0.02f, 1.8f}, {0.4f, 0.9f, 0.5f, 0.9f});
    engine::GameObject* body = engine::GameObject::Create("Case", t);
    body->transform()->set_localPosition({0.0f, 0.5f, 0.0f});
    engine::Transform* b = body->transform();
    Part("Shell", b, engine::Primitive::Box, {0.0f, 0.0f, 0.0f}, {1.1f, 0.75f, 0.4f}, {0.66f, 0.4f, 0.2f, 1.0f});
    Part("Band", b, engine::Primitive::Box, {0.0f, 0.0f, 0.0f}, {1.14f, 0.12f, 0.42f}, {1.0f, 0.8f, 0.25f, 1.0f});
    Part("Lock", b, engine::Primitive::Box, {0.0f, 0.02f, 0.0f}, {0.2f, 0.2f, 0.46f}, {1.0f, 0.9f, 0.45f, 1.0f});
    Part("Handle", b, engine::Primitive::Box, {0.0f, 0.46f, 0.0f}, {0.42f, 0.1f, 0.1f}, {0.35f, 0.2f, 0.1f, 1.0f});
    Part("Bill", b, engine::Primitive::Box, {0.22f, 0.41f, 0.0f}, {0.5f, 0.05f, 0.3f}, {0.4f, 0.78f, 0.42f, 1.0f});
    auto* sensor = layer->AddComponent<ModelSensor>();
    sensor->halfExtents = {0.9f, 0.9f};
    auto* box = root->AddComponent<Moneycase>();
    box->m_Layer = layer;
    return box;
}

long long Moneycase::CheckCanGetCash() {
    long long sum = 0;
    RoomManager::GetInstance()->ForEachRoom([&sum](ModelRoom* room) {
        const RoomDataProperty* row = room->roomDataProperty();
        if (!row) return;
        if (!room->roomData.unlock) {
            sum += row->roomUnlockData.cost;
            return;
        }
        const int roomLevels = static_cast<int>(row->roomLevelupData.size());
        if (room->roomData.level >= 0 && room->roomData.level + 1 < roomLevels)
            sum += row->roomLevelupData[static_cast<std::size_t>(room->roomData.level + 1)].cost;
        if (!room->npcData.unlock) {
            sum += row->npcUnlockData.cost;
        } else {
            const int npcLevels = static_cast<int>(row->npcLevelupData.size());
            if (room->npcData.level >= 0 && room->npcData.level + 1 < npcLevels)
                sum += row->npcLevelupData[static_cast<std::size_t>(room->npcData.level + 1)].cost;
        }
    });
    return sum;
}

int Moneycase::OfferAmount() {
    const GameSettings& settings = GameSettings::GetInstance();
    const double scaled = static_cast<double>(CheckCanGetCash()) * static_cast<double>(settings.moneyBoxValueScale);
    // Halves go to the even neighbour (nearbyint under the default rounding mode).
    const double amount = std::min(std::nearbyint(scaled), static_cast<double>(std::numeric_limits<int>::max()));
    return std::max(static_cast<int>(amount), settings.moneyBoxMinValue);
}

void Moneycase::Awake() { m_Instance = this; }

void Moneycase::OnDestroy() {
    if (m_Layer) engine::Tweens::Kill(m_Layer->transform());
    if (m_Instance == this) m_Instance = nullptr;
}

void Moneycase::Start() {
    m_Show = false;
    if (m_Layer) m_Layer->SetActive(false);
}

void Moneycase::SetVolume(bool on) {
    if (!m_Layer) return;
    if (auto* sensor = m_Layer->GetComponent<ModelSensor>(); sensor && sensor->enabled() != on) sensor->set_enabled(on);
}

void Moneycase::Update() {
    const float dt = engine::Time::deltaTime();
    if (m_Show) {
        // The case turns slowly on its disc while it is on offer.
        if (m_Layer)
            if (engine::Transform* body = m_Layer->transform()->Find("Case")) {
                m_Spin = std::fmod(m_Spin + dt * 45.0f, 360.0f);
                body->set_localEulerAngles({0.0f, m_Spin, 0.0f});
            }
        return;
    }
    if (m_HideTime > 0.0f) {
        m_HideTime -= dt;
        return;
    }
    if (m_CheckTime > 0.0f) {
        m_CheckTime -= dt;
        return;
    }
    m_CheckTime = kCheckEvery;
    bool surgicalOpen = false;
    RoomManager::GetInstance()->ForEachRoom([&surgicalOpen](const ModelRoom* room) {
        surgicalOpen = surgicalOpen || (room->roomType() == RoomType::surgicalRoom1 && room->roomData.unlock);
    });
    if (!surgicalOpen) return;
    if (CheckCanGetCash() <= 0) {
        engine::Log::Debug("没有任何升级和解锁");
        return;
    }
    Offer();
}

void Moneycase::Offer() {
    m_Show = true;
    if (!m_Layer) return;
    engine::Transform* t = m_Layer->transform();
    m_Layer->SetActive(true);
    SetVolume(true);
    t->set_localScale(glm::vec3(0.0f));
    engine::Tweens::Kill(t);
    engine::Tweens::Scale(t, 1.0f, kPopTime).SetEase(engine::Ease::outBack).SetLink(m_Layer);
}

void Moneycase::EnterByAvatar(Avatar* avatar) {
    // Only the player, and only while the box is on offer (after a hide the box stands at scale 0,
    // with its volume switched off).
    if (!avatar || avatar->avatarID != AvatarManager::GetPlayerID() || !m_Show) return;
    const int amount = OfferAmount();
    if (engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format("所有房间的升级和解锁费用总和:{0}", amount));
    ICashBoxPanel* panel = ICashBoxPanel::current();
    if (!panel) return;
    panel->Show(amount);
    engine::ObjectRef<Moneycase> self = this;
    panel->set_onConfirm([self] {
        if (!self) return;
        if (IHospitalEffects* effects = IHospitalEffects::current())
            if (PlayerManager* player = PlayerManager::GetInstance()) effects->GetCash(player->transform()->position());
        self->Hide();
    });
}

void Moneycase::Hide() {
    m_CheckTime = kCheckEvery;
    SetVolume(false);
    if (!m_Layer) {
        m_Show = false;
        m_HideTime = GameSettings::GetInstance().moneyBoxHideTime;
        return;
    }
    engine::Transform* t = m_Layer->transform();
    engine::Tweens::Kill(t);
    engine::ObjectRef<Moneycase> self = this;
    engine::Tweens::Scale(t, 0.0f, kPopTime).SetEase(engine::Ease::inBack).SetLink(m_Layer).OnComplete([self] {
        if (!self) return;
        self->m_Show = false;
        self->m_HideTime = GameSettings::GetInstance().moneyBoxHideTime;
        if (self->m_Layer) self->m_Layer->SetActive(true);
    });
}
