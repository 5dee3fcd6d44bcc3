#pragma once
// A character's running buffs. A timed (`sustain`) buff runs out; a `permanent` one never does.
#include <vector>

#include "avatars/AvatarBuffProperty.h"
#include "avatars/ItemData.h"
#include "platform/Json.h"

class Avatar;

class AvatarBuffManager {
public:
    // Sets the owner and drops every buff.
    void Init(Avatar* avatar);
    void Remove() { m_BuffList.clear(); }
    void Save();

    const std::vector<AvatarBuffProperty>& m_Buffs() const { return m_BuffList; }

    // Starts the item's buff. Items that are used up at once (`consume`) and counts of 0 or less
    // give none. A buff of the same item type and effect is renewed (its value and time replaced)
    // rather than stacked. Saves.
    void AddBuff(const ItemData& itemData);
    // The sum of the values of every buff on that effect; 0 when there is none.
    float GetBuffEffectValue(ItemEffectType effectType) const;
    // Counts the timed buffs down and drops those that ran out; saves when any timed buff ran.
    void Update(float deltaTime);

    engine::json::Value ToJson() const;
    // Replaces the list by the array's entries; unreadable entries are skipped. Does not save.
    void Load(const engine::json::Value& json);

    Avatar* m_Avatar = nullptr;

private:
    std::vector<AvatarBuffProperty> m_BuffList;
};
