#pragma once
// Positional text formatting with "{0}", "{1}" placeholders, so the game's log texts and labels
// can be written exactly as they read; "{{" and "}}" stand for braces. The arguments are printed
// first as the game's logs print them (booleans as True and False, floats as the shortest text
// that reads back as the same number), then placed by fmt. A pattern with a placeholder that has
// no argument comes back as written. The custom number formats of the game's texts ("{0:0.0}",
// "{1:0.}", "{0:F2}") are no fmt formats; the callers that need them format those numbers
// themselves.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string ToText(bool v);
std::string ToText(int v);
std::string ToText(long v);
std::string ToText(long long v);
std::string ToText(unsigned v);
std::string ToText(unsigned long v);
std::string ToText(float v);
std::string ToText(double v);
inline std::string ToText(const std::string& v) { return v; }
inline std::string ToText(std::string_view v) { return std::string(v); }
inline std::string ToText(const char* v) { return v ? std::string(v) : std::string(); }

std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return FormatArgs(pattern, {ToText(args)...});
}

}  // namespace engine
