#pragma once
// What the targets share: a quiet log, the game's own assets, and a scratch folder on a memory
// file system where one exists (the preferences store syncs every write, which a disk makes slow).
#include <filesystem>
#include <string_view>

namespace fuzz {

// Once per process: the log goes nowhere (a loader names every fault it finds, and a fuzzer makes
// millions), and Abort() on a fault that would be the harness's own.
void Quiet();
// A folder of its own for this process, emptied of everything in it.
const std::filesystem::path& FreshFolder();
// Writes `text` to `file`, replacing it.
void WriteFile(const std::filesystem::path& file, std::string_view text);
// The game's settings from assets/ (GameSettings, GameManagerData), loaded once; aborts if they
// cannot be loaded, which is no finding of the input.
void LoadGameSettings();
// Stops the process: the harness itself is broken (not a finding of a loader).
[[noreturn]] void Abort(std::string_view why);

}  // namespace fuzz
