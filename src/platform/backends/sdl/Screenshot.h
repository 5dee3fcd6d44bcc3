#pragma once
// Reading the frame back and saving it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The back buffer of the current context (`width` x `height` pixels) as RGBA rows from the top.
std::vector<std::uint8_t> ReadBackBuffer(int width, int height, int* outWidth, int* outHeight);
// RGBA rows from the top into a PNG; false with the reason in `error`.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error);

}  // namespace engine
