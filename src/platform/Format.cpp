#include "platform/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <fmt/args.h>
#include <fmt/format.h>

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
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    store.reserve(args.size(), 0);
    for (const std::string& a : args) store.push_back(std::string_view(a));
    try {
        return fmt::vformat(fmt::string_view(pattern.data(), pattern.size()), store);
    } catch (const fmt::format_error&) {
        // A pattern that names an argument it does not get is a slip in the caller's text: show
        // the text as written rather than lose the line.
        return std::string(pattern);
    }
}

}  // namespace engine
