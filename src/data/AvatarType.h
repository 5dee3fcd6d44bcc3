#pragma once
// Who an avatar is. Stored as its number in avatar records.
#include "platform/EnumNames.h"

#define WARDWALK_AVATAR_TYPES(X) \
    X(customer, 0)               \
    X(doctor, 1)                 \
    X(player, 2)

enum class AvatarType : int { WARDWALK_AVATAR_TYPES(WARDWALK_ENUM_MEMBER) };

// AvatarTypeNames, AvatarTypeName and AvatarTypeFromName.
WARDWALK_ENUM_NAMES(AvatarType, WARDWALK_AVATAR_TYPES)
