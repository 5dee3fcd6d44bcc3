#pragma once
// One running buff of a character: which number it adds to, how it runs out, what is left of it.
#include <optional>

#include "data/ItemType.h"
#include "platform/Json.h"

class AvatarBuffProperty {
public:
    ItemEffectType effectType = ItemEffectType::moveSpeed;
    ItemType type = ItemType::sustain;
    float activeLeftTime = 0;  // seconds
    float value = 0;           // added to the effect

    engine::json::Value ToJson() const;
    // None for a missing object, or for an effect or item type that is no member (a buff that
    // could never be matched or run out). A missing number counts as 0.
    static std::optional<AvatarBuffProperty> FromJson(const engine::json::Value* json);
};
