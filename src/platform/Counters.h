#pragma once
// Named counters that a run reports at exit (the --report file's "counters" object).
#include <cstdint>
#include <map>
#include <string>

namespace engine {

class Counters {
public:
    static void Add(const std::string& name, std::int64_t delta = 1) { Map()[name] += delta; }
    static void Set(const std::string& name, std::int64_t value) { Map()[name] = value; }
    static void Max(const std::string& name, std::int64_t value) {
        auto& v = Map()[name];
        if (value > v) v = value;
    }
    static std::int64_t Get(const std::string& name) {
        auto it = Map().find(name);
        return it == Map().end() ? 0 : it->second;
    }
    static const std::map<std::string, std::int64_t>& All() { return Map(); }
    static void Reset() { Map().clear(); }

private:
    static std::map<std::string, std::int64_t>& Map() {
        static std::map<std::string, std::int64_t> m;
        return m;
    }
};

}  // namespace engine
