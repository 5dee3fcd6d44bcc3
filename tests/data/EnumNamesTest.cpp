// The enumerations that assets and saves write by name or number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/AvatarType.h"
#include "data/ItemType.h"
#include "data/MiniGameType.h"
#include "data/RoomType.h"

namespace {

// Flattens a name table to pairs in table order, so that one comparison pins names, numbers, order
// and length together: a member added, dropped or moved fails the test.
template <typename Table>
std::vector<std::pair<std::string, int>> Listed(const Table& table) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& e : table.entries) out.emplace_back(std::string(e.name), static_cast<int>(e.value));
    return out;
}

// Names and numbers are stored (save keys, settings, avatar records), so they are pinned here;
// every listed member reads back from its name.
TEST(EnumNames, EveryMemberHasItsStoredNameAndNumber) {
    using L = std::vector<std::pair<std::string, int>>;
    // The number is not a matter of grouping: dentalRoom2 is 5, after both surgical rooms.
    // Renumbering it would change what stored numbers mean.
    EXPECT_EQ(Listed(RoomTypeNames), (L{{"nil", 0}, {"receptionDesk", 1}, {"dentalRoom1", 2}, {"surgicalRoom1", 3},
                                        {"surgicalRoom2", 4}, {"dentalRoom2", 5}, {"restroom", 6}, {"restroomStore", 7}}));
    EXPECT_EQ(Listed(AvatarTypeNames), (L{{"customer", 0}, {"doctor", 1}, {"player", 2}}));
    EXPECT_EQ(Listed(ItemTypeNames), (L{{"sustain", 0}, {"consume", 1}, {"permanent", 2}}));
    EXPECT_EQ(Listed(ItemEffectTypeNames), (L{{"moveSpeed", 0}, {"cash", 1}, {"exp", 2}, {"actionTime", 3}}));
    EXPECT_EQ(Listed(MiniGameTypeNames), (L{{"dentist", 0}}));

    // Walks the table itself, so a room type added later is checked in both directions too.
    for (const auto& e : RoomTypeNames.entries) {
        EXPECT_EQ(RoomTypeFromName(e.name), e.value);
        EXPECT_EQ(RoomTypeName(e.value), e.name);
    }
}

// A name that is not listed gives nullopt and a number that is not listed gives an empty name. 8
// is one past restroomStore (7), and -1 lies below the first avatar type.
TEST(EnumNames, OtherNamesAndNumbersAreNoMembers) {
    EXPECT_EQ(RoomTypeFromName("kitchen"), std::nullopt);
    EXPECT_EQ(RoomTypeFromName("DentalRoom1"), std::nullopt);  // names are exact
    EXPECT_EQ(RoomTypeFromName(""), std::nullopt);
    EXPECT_EQ(RoomTypeName(static_cast<RoomType>(8)), "");
    EXPECT_EQ(AvatarTypeName(static_cast<AvatarType>(-1)), "");
    EXPECT_EQ(ItemTypeNames.Choices(), "sustain, consume, permanent");
    // The argument is the member to leave out, here nil, which is no room to choose.
    EXPECT_EQ(RoomTypeNames.Choices(RoomType::nil),
              "receptionDesk, dentalRoom1, surgicalRoom1, surgicalRoom2, dentalRoom2, restroom, restroomStore");
    static_assert(RoomTypeFromName("restroom") == RoomType::restroom, "usable at compile time");
}

}  // namespace
