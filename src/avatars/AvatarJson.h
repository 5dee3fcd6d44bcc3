#pragma once
// Numbers in character records. A float is stored as its shortest decimal form (0.1, not
// 0.10000000149011612), which reads back as the same float; a value that is not finite is stored
// and read as 0, so one bad number cannot make the record unreadable.
#include <charconv>
#include <cmath>

namespace AvatarJson {

inline float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

inline double Number(float v) {
    if (!std::isfinite(v)) return 0.0;
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof(buf), v).ptr;
    double d = static_cast<double>(v);
    std::from_chars(buf, end, d);  // locale-free, unlike strtod
    return d;
}

}  // namespace AvatarJson
