/*
 * Keeps the buffs that count on top of a character's stored numbers. AddBuff starts or renews one
 * from an item, GetBuffEffectValue sums those on one effect, and Update runs the timed ones down.
 * What AddBuff and Update change is saved through the owner set by Init; without an owner nothing
 * is stored.
 */
#include "avatars/AvatarBuffManager.h"

#include "avatars/Avatar.h"

namespace json = engine::json;

void AvatarBuffManager::Init(Avatar* avatar) {
    m_Avatar = avatar;
    m_BuffList.clear();
}

void AvatarBuffManager::Save() {
    if (m_Avatar) m_Avatar->Save();
}

void AvatarBuffManager::AddBuff(const ItemData& itemData) {
    const ItemProperty& p = itemData.property;
    if (p.type == ItemType::consume || itemData.num <= 0) return;
    // Type and effect must both match, so a timed and a permanent buff on one effect stand side by
    // side: with values 2 and 1, GetBuffEffectValue gives 3.
    for (AvatarBuffProperty& b : m_BuffList)
        if (b.type == p.type && b.effectType == p.effectType) {
            b.value = p.value;
            b.activeLeftTime = p.activeTime;
            Save();
            return;
        }
    AvatarBuffProperty b;
    b.effectType = p.effectType;
    b.type = p.type;
    b.activeLeftTime = p.activeTime;
    b.value = p.value;
    m_BuffList.push_back(b);
    Save();
}

float AvatarBuffManager::GetBuffEffectValue(ItemEffectType effectType) const {
    float sum = 0.0f;
    for (const AvatarBuffProperty& b : m_BuffList)
        if (b.effectType == effectType) sum += b.value;
    return sum;
}

void AvatarBuffManager::Update(float deltaTime) {
    bool ranTimed = false;
    // From the back, so removing in place leaves the entries still to visit where they were.
    for (std::size_t i = m_BuffList.size(); i-- > 0;) {
        AvatarBuffProperty& b = m_BuffList[i];
        if (b.type != ItemType::sustain) continue;
        ranTimed = true;
        b.activeLeftTime -= deltaTime;
        // Exactly 0 counts as run out. After the erase `b` no longer refers to this buff, so this
        // has to stay the last step of the loop.
        if (b.activeLeftTime <= 0.0f) m_BuffList.erase(m_BuffList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (ranTimed) Save();
}

json::Value AvatarBuffManager::ToJson() const {
    json::Value a = json::Value::array();
    for (const AvatarBuffProperty& b : m_BuffList) a.push_back(b.ToJson());
    return a;
}

void AvatarBuffManager::Load(const json::Value& j) {
    if (!j.is_array()) return;
    m_BuffList.clear();
    for (const json::Value& e : j)
        if (auto b = AvatarBuffProperty::FromJson(&e)) m_BuffList.push_back(*b);
}
