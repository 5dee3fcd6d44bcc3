/*
 * Keeps the table of fuzz targets and the process-wide set-up their bodies share. Registrars fill
 * the table during static initialization, and the entry points look bodies up by name afterwards.
 * Set-up that cannot be completed ends in Abort(), so a broken harness stops the run.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "data/GameSettings.h"
#include "framework/GameManagerData.h"
#include "platform/Log.h"

#include "FuzzTarget.h"

namespace fuzz {

namespace {
// Built on first use, because registrars in other source files may run before this file's own
// statics. std::less<> lets Find() search by string_view without building a string.
std::map<std::string, Body, std::less<>>& Registry() {
    static std::map<std::string, Body, std::less<>> registry;
    return registry;
}
}  // namespace

Registrar::Registrar(const char* name, Body body) { Registry()[name] = body; }

Body Find(std::string_view name) {
    const auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, body] : Registry()) names.push_back(name);
    return names;
}

void Quiet() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetConsole(false);
}

[[noreturn]] void Abort(std::string_view why) {
    // A string_view need not end in a null, so the precision bounds the read.
    std::fprintf(stderr, "fuzz harness: %.*s\n", static_cast<int>(why.size()), why.data());
    std::abort();
}

const std::filesystem::path& FreshFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        return base / ("wardwalk-fuzz-" + std::to_string(::getpid()));
    }();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec) Abort("cannot make " + folder.string() + ": " + ec.message());
    // The folder goes when the process ends (libFuzzer ends with exit(); a crash leaves it).
    static const bool cleanup = [] {
        // Registered after `folder` is constructed, so at exit it runs before that path is
        // destroyed.
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(folder, e);
        });
        return true;
    }();
    (void)cleanup;
    return folder;
}

void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) Abort("cannot write " + file.string());
}

void LoadGameSettings() {
    static bool loaded = false;
    if (loaded) return;
    Quiet();
    std::string error;
    // The || stops at the first failure, so `error` tells of the loader that failed.
    if (!GameSettings::Load(&error) || !GameManagerData::Load(&error)) Abort("the game's settings: " + error);
    loaded = true;
}

}  // namespace fuzz
