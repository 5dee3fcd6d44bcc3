#pragma once
// Items in an avatar's bag and the buffs they give. Stored as their numbers in avatar records;
// the settings asset names them.
#include "platform/EnumNames.h"

// How an item works: a timed buff, used up at once, or a buff that never runs out.
#define WARDWALK_ITEM_TYPES(X) \
    X(sustain, 0)              \
    X(consume, 1)              \
    X(permanent, 2)

enum class ItemType : int { WARDWALK_ITEM_TYPES(WARDWALK_ENUM_MEMBER) };

// Which number of the avatar an item's buff adds to.
#define WARDWALK_ITEM_EFFECT_TYPES(X) \
    X(moveSpeed, 0)                   \
    X(cash, 1)                        \
    X(exp, 2)                         \
    X(actionTime, 3)

enum class ItemEffectType : int { WARDWALK_ITEM_EFFECT_TYPES(WARDWALK_ENUM_MEMBER) };

// ItemTypeNames, ItemTypeName, ItemTypeFromName and the same for ItemEffectType.
WARDWALK_ENUM_NAMES(ItemType, WARDWALK_ITEM_TYPES)
WARDWALK_ENUM_NAMES(ItemEffectType, WARDWALK_ITEM_EFFECT_TYPES)
