#pragma once
// Keeps the nodes of a node-based map (std::map, std::unordered_map) that lose their entry, and
// hands them to the next entry added, so a map whose entries come and go (characters arriving
// and leaving) allocates only up to the most entries it ever held at once.
#include <utility>
#include <vector>

namespace engine {

template <typename Map>
class NodeRecycler {
public:
    // Removes the entry at `it` from `map`, keeping its node; returns the entry after it.
    typename Map::iterator Erase(Map& map, typename Map::iterator it) {
        auto next = std::next(it);
        m_Spare.push_back(map.extract(it));
        return next;
    }
    // Removes every entry for which `remove(entry)` holds; the number removed.
    template <typename Pred> std::size_t EraseIf(Map& map, Pred remove) {
        std::size_t n = 0;
        for (auto it = map.begin(); it != map.end();)
            if (remove(*it)) {
                it = Erase(map, it);
                ++n;
            } else {
                ++it;
            }
        return n;
    }
    // The entry of `key`, added with a value-initialised mapped value when missing; true when added.
    std::pair<typename Map::iterator, bool> TryEmplace(Map& map, const typename Map::key_type& key) {
        if (auto it = map.find(key); it != map.end()) return {it, false};
        if (m_Spare.empty()) return map.try_emplace(key);
        typename Map::node_type node = std::move(m_Spare.back());
        m_Spare.pop_back();
        node.key() = key;
        node.mapped() = typename Map::mapped_type{};
        auto result = map.insert(std::move(node));
        return {result.position, true};
    }
    void Clear() { m_Spare.clear(); }
    std::size_t spare() const { return m_Spare.size(); }

private:
    std::vector<typename Map::node_type> m_Spare;
};

}  // namespace engine
