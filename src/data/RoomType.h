#pragma once
// The hospital's rooms. The member names are part of the save keys ("G.room." + name) and of the
// settings asset, so they are spelled exactly; the numbers are stored too (dentalRoom2 is 5).
#include "platform/EnumNames.h"

#define WARDWALK_ROOM_TYPES(X) \
    X(nil, 0)                  \
    X(receptionDesk, 1)        \
    X(dentalRoom1, 2)          \
    X(surgicalRoom1, 3)        \
    X(surgicalRoom2, 4)        \
    X(dentalRoom2, 5)          \
    X(restroom, 6)             \
    X(restroomStore, 7)

enum class RoomType : int { WARDWALK_ROOM_TYPES(WARDWALK_ENUM_MEMBER) };

// RoomTypeNames, RoomTypeName ("nil", "receptionDesk", ...; "" for a number that is no member)
// and RoomTypeFromName.
WARDWALK_ENUM_NAMES(RoomType, WARDWALK_ROOM_TYPES)
