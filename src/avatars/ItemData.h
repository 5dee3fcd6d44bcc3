#pragma once
// One kind of item in a character's bag: its settings record and how many are held.
#include <optional>

#include "data/GameSettings.h"
#include "platform/Json.h"

class ItemData {
public:
    ItemProperty property;
    int num = 0;

    // {"id": ..., "num": ...}, as the bag stores it.
    engine::json::Value ToJson() const;
    // Rebuilds an entry from its id (looked up in the settings) and count; none for a missing
    // object. An id the settings do not know keeps that id with an otherwise empty record (the
    // lookup logs it), so the entry survives the next save instead of being dropped.
    static std::optional<ItemData> FromJson(const engine::json::Value* json);
};
