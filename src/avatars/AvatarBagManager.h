#pragma once
// The items a character carries, by item id, in the order they were first added.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "avatars/ItemData.h"
#include "platform/Json.h"

class Avatar;

class AvatarBagManager {
public:
    // Sets the owner and empties the bag.
    void Init(Avatar* avatar);
    void Remove() { m_Items.clear(); }
    void Save();

    const std::vector<ItemData>& m_Bag() const { return m_Items; }
    // The entry of that item, or none.
    const ItemData* Find(std::string_view itemID) const;

    // Sets the count of an item (a negative count counts as 0), adding the item from its settings
    // record when absent. Setting the count it already has changes nothing and saves nothing.
    void ChangeItemInBag(std::string_view itemID, int value);
    // Uses one of the item: the count drops by one and an entry at 0 leaves the bag; then saves and
    // reports the use through onUseItem. Nothing for an item not in the bag.
    void UseItem(std::string_view itemID);

    // [{"id", "num"}, ...] in bag order.
    engine::json::Value ToJson() const;
    // Replaces the bag by the array's entries; entries that are no objects are skipped. Does not save.
    void Load(const engine::json::Value& json);

    std::function<void(const ItemData&)> onUseItem;
    Avatar* m_Avatar = nullptr;

private:
    ItemData* FindMutable(std::string_view itemID);
    std::vector<ItemData> m_Items;
};
