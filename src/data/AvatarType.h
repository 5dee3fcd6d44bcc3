#pragma once
// Who an avatar is. Stored as its number in avatar records.
#include <optional>
#include <string_view>

enum class AvatarType : int {
    customer = 0,
    doctor = 1,
    player = 2,
};

constexpr std::string_view AvatarTypeName(AvatarType type) {
    switch (type) {
        case AvatarType::customer: return "customer";
        case AvatarType::doctor: return "doctor";
        case AvatarType::player: return "player";
    }
    return "";
}

constexpr std::optional<AvatarType> AvatarTypeFromName(std::string_view name) {
    for (int i = 0; i <= 2; ++i)
        if (AvatarTypeName(static_cast<AvatarType>(i)) == name) return static_cast<AvatarType>(i);
    return std::nullopt;
}
