/*
 * Turns a buff into a JSON object and back, with both enums stored as their numbers, so
 * renumbering a member changes what existing records mean.
 */
#include "avatars/AvatarBuffProperty.h"

#include "avatars/AvatarJson.h"

namespace json = engine::json;

json::Value AvatarBuffProperty::ToJson() const {
    json::Value o = json::Value::object();
    o["effectType"] = static_cast<int>(effectType);
    o["type"] = static_cast<int>(type);
    o["activeLeftTime"] = AvatarJson::Number(activeLeftTime);
    o["value"] = AvatarJson::Number(value);
    return o;
}

std::optional<AvatarBuffProperty> AvatarBuffProperty::FromJson(const json::Value* j) {
    if (!j || !j->is_object()) return std::nullopt;
    const int effect = json::GetInt(*j, "effectType", 0);
    const int type = json::GetInt(*j, "type", 0);
    // Checked before the casts, so an effect of 4 or a type of 3 drops the buff; an absent field
    // reads as 0 and passes.
    if (effect < 0 || effect > 3 || type < 0 || type > 2) return std::nullopt;
    AvatarBuffProperty b;
    b.effectType = static_cast<ItemEffectType>(effect);
    b.type = static_cast<ItemType>(type);
    b.activeLeftTime = AvatarJson::Finite(json::GetFloat(*j, "activeLeftTime", 0.0f));
    b.value = AvatarJson::Finite(json::GetFloat(*j, "value", 0.0f));
    return b;
}
