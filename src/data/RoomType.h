#pragma once
// The hospital's rooms. The member names are part of the save keys ("G.room." + name) and of the
// settings asset, so they are spelled exactly; the numbers are stored too (dentalRoom2 is 5).
#include <optional>
#include <string_view>

enum class RoomType : int {
    nil = 0,
    receptionDesk = 1,
    dentalRoom1 = 2,
    surgicalRoom1 = 3,
    surgicalRoom2 = 4,
    dentalRoom2 = 5,
    restroom = 6,
    restroomStore = 7,
};

// "nil", "receptionDesk", ...; "" for a number that is no member.
constexpr std::string_view RoomTypeName(RoomType type) {
    switch (type) {
        case RoomType::nil: return "nil";
        case RoomType::receptionDesk: return "receptionDesk";
        case RoomType::dentalRoom1: return "dentalRoom1";
        case RoomType::surgicalRoom1: return "surgicalRoom1";
        case RoomType::surgicalRoom2: return "surgicalRoom2";
        case RoomType::dentalRoom2: return "dentalRoom2";
        case RoomType::restroom: return "restroom";
        case RoomType::restroomStore: return "restroomStore";
    }
    return "";
}

constexpr std::optional<RoomType> RoomTypeFromName(std::string_view name) {
    for (int i = 0; i <= 7; ++i)
        if (RoomTypeName(static_cast<RoomType>(i)) == name) return static_cast<RoomType>(i);
    return std::nullopt;
}
