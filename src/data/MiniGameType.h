#pragma once
// The mini-games a treatment room can offer.
#include <optional>
#include <string_view>

enum class MiniGameType : int {
    dentist = 0,
};

constexpr std::string_view MiniGameTypeName(MiniGameType type) {
    switch (type) {
        case MiniGameType::dentist: return "dentist";
    }
    return "";
}

constexpr std::optional<MiniGameType> MiniGameTypeFromName(std::string_view name) {
    if (name == "dentist") return MiniGameType::dentist;
    return std::nullopt;
}
