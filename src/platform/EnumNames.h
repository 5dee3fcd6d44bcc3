#pragma once
// Enumerations that assets and save keys write by member name. Each one lists its members once,
// in a list macro, and the enum and its name table are both made from that list, so a member
// added to the enum cannot be missing from the table (a hand-written table, or a loop up to the
// last member's number, went on compiling and silently stopped finding the new member):
//
//   #define WARDWALK_ROOM_TYPES(X) X(nil, 0) X(receptionDesk, 1) X(dentalRoom1, 2)
//   enum class RoomType : int { WARDWALK_ROOM_TYPES(WARDWALK_ENUM_MEMBER) };
//   WARDWALK_ENUM_NAMES(RoomType, WARDWALK_ROOM_TYPES)
//
// gives RoomTypeNames (the table, in the list's order), RoomTypeName(type) ("" for a number that
// is no member) and RoomTypeFromName(name). Names must be unique; the build checks it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

template <typename E>
struct EnumEntry {
    E value;
    std::string_view name;
};

template <typename E, std::size_t N>
struct EnumTable {
    std::array<EnumEntry<E>, N> entries;

    constexpr std::string_view Name(E value) const {
        for (const auto& e : entries)
            if (e.value == value) return e.name;
        return {};
    }
    constexpr std::optional<E> FromName(std::string_view name) const {
        for (const auto& e : entries)
            if (e.name == name) return e.value;
        return std::nullopt;
    }
    constexpr bool NamesUnique() const {
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (entries[i].name == entries[j].name || entries[i].value == entries[j].value) return false;
        return true;
    }
    // "a, b, c" for error texts, leaving out `skip` (a placeholder member such as nil).
    std::string Choices(std::optional<E> skip = std::nullopt) const {
        std::string out;
        for (const auto& e : entries) {
            if (skip && e.value == *skip) continue;
            if (!out.empty()) out += ", ";
            out += e.name;
        }
        return out;
    }
};

template <typename E, std::size_t N>
constexpr EnumTable<E, N> MakeEnumTable(const EnumEntry<E> (&entries)[N]) {
    EnumTable<E, N> t{};
    for (std::size_t i = 0; i < N; ++i) t.entries[i] = entries[i];
    return t;
}

}  // namespace engine

#define WARDWALK_ENUM_MEMBER(name, value) name = value,
#define WARDWALK_ENUM_ENTRY_(name, value) {E::name, #name},
#define WARDWALK_ENUM_NAMES(Type, LIST)                                                                  \
    inline constexpr auto Type##Names = [] {                                                             \
        using E = Type;                                                                                  \
        constexpr ::engine::EnumEntry<E> entries[] = {LIST(WARDWALK_ENUM_ENTRY_)};                      \
        return ::engine::MakeEnumTable(entries);                                                         \
    }();                                                                                                 \
    static_assert(Type##Names.NamesUnique(), #Type ": two members share a name or a number");            \
    constexpr std::string_view Type##Name(Type value) { return Type##Names.Name(value); }                \
    constexpr std::optional<Type> Type##FromName(std::string_view name) { return Type##Names.FromName(name); }
