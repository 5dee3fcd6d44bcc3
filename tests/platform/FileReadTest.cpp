/*
 * Makes one filesystem entry per table row in a private temporary folder, reads it with a 64-byte
 * limit, and compares both the returned text and the stated reason. Refused rows expect no text
 * and an exact message, while successful rows expect an empty reason.
 */
#include "platform/FileRead.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Only a regular file within the size limit is read; anything else is refused at once (a FIFO
// without a writer would otherwise block the reader for ever).
TEST(FileRead, OnlyARegularFileWithinTheLimitIsRead) {
    // mkdtemp overwrites the six X's in place, so the template has to be a writable string, and
    // the folder path is taken from it only afterwards.
    std::string templ = (fs::path(::testing::TempDir()) / "wardwalk-read-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    const fs::path dir = templ;
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the read.
    auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::optional<std::string> text;
        const char* why;
    } cases[] = {
        {"a file", [&](const fs::path& p) { write(p, "hello"); }, "hello", ""},
        {"an empty file", [&](const fs::path& p) { write(p, ""); }, "", ""},
        {"at the limit", [&](const fs::path& p) { write(p, std::string(64, 'x')); }, std::string(64, 'x'), ""},
        {"past the limit", [&](const fs::path& p) { write(p, std::string(65, 'x')); }, std::nullopt,
         "65 bytes, more than the 64 a file may hold"},
        {"missing", [](const fs::path&) {}, std::nullopt, "missing"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, std::nullopt, "a folder, not a file"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, std::nullopt,
         "a FIFO, not a file"},
        {"a link to a file", [&](const fs::path& p) { write(dir / "target", "via link"); fs::create_symlink(dir / "target", p); },
         "via link", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name per row keeps a folder or FIFO from colliding with the next entry.
        const fs::path p = dir / ("f" + std::to_string(n++));
        c.make(p);
        std::string why;
        const auto text = engine::ReadRegularFile(p, 64, &why);
        // Comparing optionals tells an empty file, which gives "", from a refusal, which gives
        // nullopt.
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(why, c.why);
    }
    fs::remove_all(dir);
}

}  // namespace
