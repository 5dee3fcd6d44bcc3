#pragma once
// Items in an avatar's bag and the buffs they give. Stored as their numbers in avatar records;
// the settings asset names them.
#include <optional>
#include <string_view>

// How an item works: a timed buff, used up at once, or a buff that never runs out.
enum class ItemType : int {
    sustain = 0,
    consume = 1,
    permanent = 2,
};

// Which number of the avatar an item's buff adds to.
enum class ItemEffectType : int {
    moveSpeed = 0,
    cash = 1,
    exp = 2,
    actionTime = 3,
};

constexpr std::string_view ItemTypeName(ItemType type) {
    switch (type) {
        case ItemType::sustain: return "sustain";
        case ItemType::consume: return "consume";
        case ItemType::permanent: return "permanent";
    }
    return "";
}

constexpr std::optional<ItemType> ItemTypeFromName(std::string_view name) {
    for (int i = 0; i <= 2; ++i)
        if (ItemTypeName(static_cast<ItemType>(i)) == name) return static_cast<ItemType>(i);
    return std::nullopt;
}

constexpr std::string_view ItemEffectTypeName(ItemEffectType type) {
    switch (type) {
        case ItemEffectType::moveSpeed: return "moveSpeed";
        case ItemEffectType::cash: return "cash";
        case ItemEffectType::exp: return "exp";
        case ItemEffectType::actionTime: return "actionTime";
    }
    return "";
}

constexpr std::optional<ItemEffectType> ItemEffectTypeFromName(std::string_view name) {
    for (int i = 0; i <= 3; ++i)
        if (ItemEffectTypeName(static_cast<ItemEffectType>(i)) == name) return static_cast<ItemEffectType>(i);
    return std::nullopt;
}
