#include "platform/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

std::string ToText(bool v) { return v ? "True" : "False"; }
std::string ToText(int v) { return std::to_string(v); }
std::string ToText(long v) { return std::to_string(v); }
std::string ToText(long long v) { return std::to_string(v); }
std::string ToText(unsigned v) { return std::to_string(v); }
std::string ToText(unsigned long v) { return std::to_string(v); }

// Shortest text that reads back as the same float, like the game's logs print numbers.
std::string ToText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string ToText(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = pattern.substr(i + 1, close - i - 1);
                size_t idx = 0;
                auto [p, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), idx);
                if (ec == std::errc() && p == inner.data() + inner.size() && idx < args.size()) {
                    out += args[idx];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace engine
