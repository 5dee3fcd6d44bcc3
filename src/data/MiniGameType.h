#pragma once
// The mini-games a treatment room can offer.
#include "platform/EnumNames.h"

#define WARDWALK_MINI_GAME_TYPES(X) X(dentist, 0)

enum class MiniGameType : int { WARDWALK_MINI_GAME_TYPES(WARDWALK_ENUM_MEMBER) };

// MiniGameTypeNames, MiniGameTypeName and MiniGameTypeFromName.
WARDWALK_ENUM_NAMES(MiniGameType, WARDWALK_MINI_GAME_TYPES)
