#pragma once
// Reading a whole file that the game did not make itself (a save, an asset): only a regular
// file is read, so that a FIFO in its place cannot block start-up and a folder is not taken for
// an empty file, and only up to a size far above anything the game writes or ships, so that a
// huge file is refused before it fills the memory.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

inline constexpr std::size_t kMaxReadBytes = 16u << 20;

// The file's bytes, or nothing with the reason in `why` ("missing", "a folder, not a file",
// "a FIFO, not a file", "20971520 bytes, more than the 16777216 a file may hold", "read error: ...").
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* why);

}  // namespace engine
