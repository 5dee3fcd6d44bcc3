// A map whose entries come and go through the recycler holds the same entries as one used
// directly, in both kinds of map, and reuses the nodes it kept.
#include "platform/NodeRecycler.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <unordered_map>

using engine::NodeRecycler;

namespace {

template <typename Map>
void CheckAgainstPlainMap(const char* name) {
    SCOPED_TRACE(name);
    Map recycled, plain;
    NodeRecycler<Map> nodes;
    std::mt19937 rng(3);
    for (int step = 0; step < 2000; ++step) {
        const int key = static_cast<int>(rng() % 40);
        switch (rng() % 3) {
            case 0: {
                auto [it, added] = nodes.TryEmplace(recycled, key);
                auto [pit, padded] = plain.try_emplace(key);
                EXPECT_EQ(added, padded);
                EXPECT_EQ(it->second, pit->second);  // a new entry starts from a fresh value
                it->second += std::to_string(step);
                pit->second += std::to_string(step);
                break;
            }
            case 1:
                if (auto it = recycled.find(key); it != recycled.end()) nodes.Erase(recycled, it);
                plain.erase(key);
                break;
            default: {
                const int mod = static_cast<int>(rng() % 5) + 2;
                const auto odd = [mod](const auto& e) { return e.first % mod == 1; };
                const std::size_t before = plain.size();
                std::erase_if(plain, odd);
                EXPECT_EQ(nodes.EraseIf(recycled, odd), before - plain.size());
            }
        }
        ASSERT_EQ(recycled.size(), plain.size());
        for (const auto& [k, v] : plain) {
            auto it = recycled.find(k);
            ASSERT_NE(it, recycled.end());
            EXPECT_EQ(it->second, v);
        }
        // Every node is either in the map or kept: none is made beyond the most entries held.
        EXPECT_LE(recycled.size() + nodes.spare(), 40u);
    }
}

TEST(NodeRecycler, TheMapHoldsWhatAPlainMapWouldAndNodesAreReused) {
    CheckAgainstPlainMap<std::map<int, std::string>>("ordered");
    CheckAgainstPlainMap<std::unordered_map<int, std::string>>("hashed");
}

}  // namespace
