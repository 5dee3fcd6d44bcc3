// fuzz_replay TARGET PATH...: runs every file under the PATHs (files or folders) through one fuzz
// target, as libFuzzer would run one input; the seed corpus and every past finding pass through
// it in the ordinary suite. fuzz_replay --list names the targets; --expect NAME... fails unless
// they are exactly those.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const std::string& name : fuzz::Names()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--expect") {
        std::vector<std::string> expected(argv + 2, argv + argc);
        std::sort(expected.begin(), expected.end());
        if (expected == fuzz::Names()) return 0;
        std::fprintf(stderr, "fuzz_replay: the targets built are not the targets listed in fuzz/CMakeLists.txt\n");
        for (const std::string& n : fuzz::Names()) std::fprintf(stderr, "  built:  %s\n", n.c_str());
        for (const std::string& n : expected) std::fprintf(stderr, "  listed: %s\n", n.c_str());
        return 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET PATH... | --list | --expect TARGET...\n");
        return 2;
    }
    const fuzz::Body target = fuzz::Find(argv[1]);
    if (!target) {
        std::fprintf(stderr, "fuzz_replay: no target %s (--list names them)\n", argv[1]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::exists(p)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "fuzz_replay: %s does not exist\n", argv[i]);
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "fuzz_replay: no input for %s\n", argv[1]);
        return 2;
    }
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Named first, so that a crash or a sanitizer's report follows the input that caused it.
        std::printf("%s\n", f.string().c_str());
        std::fflush(stdout);
        target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu passed, 0 failed\n", files.size());
    return 0;
}
