/*
 * Stores a bag entry as just its id and count; the other properties are looked up in the settings
 * on loading, so changed settings reach old saves too.
 */
#include "avatars/ItemData.h"

namespace json = engine::json;

json::Value ItemData::ToJson() const {
    json::Value o = json::Value::object();
    o["id"] = property.id;
    o["num"] = num;
    return o;
}

std::optional<ItemData> ItemData::FromJson(const json::Value* j) {
    if (!j || !j->is_object()) return std::nullopt;
    const std::string id = json::GetString(*j, "id", "");
    ItemData item;
    item.property = GameSettings::GetInstance().GetItemProperty(id);
    if (item.property.id.empty()) item.property.id = id;
    item.num = json::GetInt(*j, "num", 0);
    return item;
}
