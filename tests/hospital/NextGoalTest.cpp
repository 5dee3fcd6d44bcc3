// Which goal the arrow points at: the cheapest pad the player can pay in full, else the nearest
// full stack, else the nearest stack holding money; never a pad whose rung is locked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hospital/NextGoal.h"

namespace {

using NextGoal::Candidate;
using Kind = NextGoal::Candidate::Kind;

// Builds short lists of pads and stacks along the x axis, asks NextGoal::Choose for an index with
// the player at the origin, and compares it with the expected one. With y and z at zero, the
// distance is simply the absolute value of x, so -4 is nearer than 30. Each builder fills in just
// the fields that matter for its kind.
Candidate Pad(float x, int price, bool open = true) {
    Candidate c;
    c.kind = Kind::pad;
    c.position = {x, 0.0f, 0.0f};
    c.price = price;
    c.open = open;
    return c;
}

// full is set independently of cash, so a case states outright whether a stack is full; no
// capacity is worked out here.
Candidate Stack(float x, int cash, bool full = false) {
    Candidate c;
    c.kind = Kind::stack;
    c.position = {x, 0.0f, 0.0f};
    c.cash = cash;
    c.full = full;
    return c;
}

TEST(NextGoal, CheapestPayablePadElseNearestFullStackElseNearestMoneyNeverALockedRung) {
    const struct {
        const char* name;
        std::vector<Candidate> candidates;
        // A pad is payable when its price is above zero and no higher than this amount.
        int spendable;
        int goal;  // index, -1 for none
    } cases[] = {
        {"nothing at all", {}, 1000, -1},
        {"the cheapest payable pad, wherever it is", {Pad(2, 300), Pad(40, 90), Pad(5, 200)}, 300, 1},
        {"a pad costing exactly the cash counts", {Pad(2, 300), Pad(5, 500)}, 300, 0},
        {"equal prices: the nearer", {Pad(30, 90), Pad(-4, 90)}, 100, 1},
        {"a locked rung, however cheap, is never the goal", {Pad(1, 10, false), Pad(9, 80)}, 100, 1},
        {"only locked rungs and nothing else: none", {Pad(1, 10, false)}, 100, -1},
        {"pads beyond the cash give way to the nearest full stack",
         {Pad(1, 500), Stack(20, 600, true), Stack(8, 600, true), Stack(2, 50)}, 100, 2},
        {"no full stack: the nearest holding money", {Pad(1, 500), Stack(20, 40), Stack(-6, 10)}, 100, 2},
        {"a payable pad wins over a full stack", {Stack(1, 600, true), Pad(30, 100)}, 100, 1},
        {"empty stacks are no goal", {Stack(1, 0), Pad(2, 999)}, 100, -1},
        {"a pad with nothing left to pay is no goal", {Pad(1, 0), Stack(5, 20)}, 100, 1},
        {"no cash: stacks only", {Pad(1, 1), Stack(5, 20)}, 0, 1},
    };
    // The table order matters because the answer is a position in the case's own list.
    for (const auto& c : cases)
        EXPECT_EQ(NextGoal::Choose(c.candidates, c.spendable, glm::vec3(0.0f)), c.goal) << c.name;
}

}  // namespace
