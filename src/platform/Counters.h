#pragma once
// Named counters that a run reports at exit (the --report file's "counters" object).
//
// Names are looked up as views, so counting a name already known builds no string: the hospital
// counts every customer served and every bill collected.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Counters {
public:
    using Table = std::map<std::string, std::int64_t, std::less<>>;

    static void Add(std::string_view name, std::int64_t delta = 1) { Slot(name) += delta; }
    static void Set(std::string_view name, std::int64_t value) { Slot(name) = value; }
    static void Max(std::string_view name, std::int64_t value) {
        auto& v = Slot(name);
        if (value > v) v = value;
    }
    static std::int64_t Get(std::string_view name) {
        auto it = Map().find(name);
        return it == Map().end() ? 0 : it->second;
    }
    static const Table& All() { return Map(); }
    static void Reset() { Map().clear(); }

private:
    static std::int64_t& Slot(std::string_view name) {
        Table& m = Map();
        auto it = m.find(name);
        if (it == m.end()) it = m.emplace(std::string(name), 0).first;
        return it->second;
    }
    static Table& Map() {
        static Table m;
        return m;
    }
};

}  // namespace engine
