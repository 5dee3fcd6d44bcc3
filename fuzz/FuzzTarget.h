#pragma once
// One fuzz target: WARDWALK_FUZZ_TARGET(name) { ... return 0; } defines the body that takes one
// input and registers it under its name. libfuzzer_main.cpp makes it a libFuzzer program of its
// own (fuzz_<name>); replay_main.cpp makes fuzz_replay, which runs the seed corpus and every past
// finding through it in the ordinary (and the sanitized) suite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Body = int (*)(const std::uint8_t* data, std::size_t size);

struct Registrar {
    Registrar(const char* name, Body body);
};
// The body registered under `name`, or null.
Body Find(std::string_view name);
// Every registered name, in order.
std::vector<std::string> Names();

// The input as text (loaders read text; bytes that are no UTF-8 are part of what they must take).
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

#define WARDWALK_FUZZ_TARGET(name)                                    \
    static int name##_Body(const std::uint8_t* data, std::size_t size); \
    static const ::fuzz::Registrar name##_registrar(#name, &name##_Body); \
    static int name##_Body(const std::uint8_t* data, std::size_t size)
