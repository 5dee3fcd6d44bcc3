/*
 * Holds one entry per item id, found by linear search; both changing and loading look for the id
 * before they append, so bag order is kept. A change is made in the list first and then saved
 * through the owning character, whose record includes the bag. Without an owner from Init the bag
 * still works but saves nothing.
 */
#include "avatars/AvatarBagManager.h"

#include <algorithm>

#include "avatars/Avatar.h"

namespace json = engine::json;

void AvatarBagManager::Init(Avatar* avatar) {
    m_Avatar = avatar;
    m_Items.clear();
}

void AvatarBagManager::Save() {
    if (m_Avatar) m_Avatar->Save();
}

const ItemData* AvatarBagManager::Find(std::string_view itemID) const {
    for (const ItemData& i : m_Items)
        if (i.property.id == itemID) return &i;
    return nullptr;
}

ItemData* AvatarBagManager::FindMutable(std::string_view itemID) {
    return const_cast<ItemData*>(Find(itemID));
}

void AvatarBagManager::ChangeItemInBag(std::string_view itemID, int value) {
    value = std::max(value, 0);
    if (ItemData* item = FindMutable(itemID)) {
        if (item->num == value) return;
        item->num = value;
    } else {
        ItemData added;
        added.property = GameSettings::GetInstance().GetItemProperty(itemID);
        added.property.id = std::string(itemID);  // keyed by the id asked for, known or not
        added.num = value;
        m_Items.push_back(std::move(added));
    }
    Save();
}

void AvatarBagManager::UseItem(std::string_view itemID) {
    auto it = std::find_if(m_Items.begin(), m_Items.end(), [&](const ItemData& i) { return i.property.id == itemID; });
    if (it == m_Items.end()) return;
    // A copy, because the entry may be erased below while the listener still needs it. It carries
    // the count after the use, so using up a count of 1 reports 0.
    ItemData used = *it;
    used.num -= 1;
    if (used.num <= 0)
        m_Items.erase(it);
    else
        it->num = used.num;
    // Saved before the listener runs, so the stored bag already shows the use when the listener
    // acts.
    Save();
    if (onUseItem) onUseItem(used);
}

json::Value AvatarBagManager::ToJson() const {
    json::Value a = json::Value::array();
    for (const ItemData& i : m_Items) a.push_back(i.ToJson());
    return a;
}

void AvatarBagManager::Load(const json::Value& j) {
    if (!j.is_array()) return;
    m_Items.clear();
    for (const json::Value& e : j) {
        auto item = ItemData::FromJson(&e);
        if (!item) continue;
        // A record edited by hand may name an item twice; the later count wins, the order stays.
        if (ItemData* have = FindMutable(item->property.id))
            *have = std::move(*item);
        else
            m_Items.push_back(std::move(*item));
    }
}
